/*
 * Keeps the process-wide editor factory in an atomic; the release store and acquire load let a
 * reader see the registered factory fully built.
 */
#include "effect/IVorlaneEditorFactory.h"

#include <atomic>

namespace {

std::atomic<IVorlaneEditorFactory*> gEditorFactory{nullptr};

} // namespace

void setVorlaneEditorFactory(IVorlaneEditorFactory* factory)
{
    gEditorFactory.store(factory, std::memory_order_release);
}

IVorlaneEditorFactory* getVorlaneEditorFactory()
{
    return gEditorFactory.load(std::memory_order_acquire);
}

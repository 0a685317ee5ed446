#include "editor/CFXEditorWrapper.h"

#include "effect/CDiruvudev_ZentilPlugin.h"

CFXEditorWrapper::CFXEditorWrapper(Zentil::ZentilOS* plugin)
    : plugin_(plugin), shell_(dynamic_cast<CDiruvudev_ZentilPlugin*>(plugin))
{
    for (int i = 0; i < 2; ++i) {
        input_[i].store(0.0f);
        output_[i].store(0.0f);
    }
    // The panel must exist before the first block: the effect pokes it from the audio thread.
    if (shell_)
        panel_ = shell_->getInsertFXEditor();
}

CFXEditorWrapper::~CFXEditorWrapper() = default;

void CFXEditorWrapper::notifyProcessedSamples(long n, float sampleRate)
{
    samplesSinceRefresh_ += n;
    if (static_cast<double>(samplesSinceRefresh_) <= 25.0 * sampleRate * 0.001)
        return;
    samplesSinceRefresh_ = 0;
    if (!shell_)
        return;
    float in[2], out[2], gain = 1.0f;
    shell_->getInputVUValues(in);
    shell_->getOutputVUValues(out);
    shell_->getLimiterGR(gain);
    for (int i = 0; i < 2; ++i) {
        input_[i].store(in[i], std::memory_order_relaxed);
        output_[i].store(out[i], std::memory_order_relaxed);
    }
    limiterGain_.store(gain, std::memory_order_relaxed);
    metersDirty_.store(true, std::memory_order_release);
}

void CFXEditorWrapper::setBypassState(bool on)
{
    if (!isOpen())
        return;
    bypassButton_.store(on ? 1 : 0, std::memory_order_relaxed);
    bypassDirty_.store(true, std::memory_order_release);
}

#pragma once
// Reference-counted root of every toolkit and drawing object.

#include <atomic>
#include <cstdint>

namespace Ambri {

class CBaseObject;

class IMessageResponder {
public:
    // 1 when the message was taken. Messages are compared by address, never by text.
    virtual long notify(CBaseObject* sender, const char* message) = 0;

protected:
    ~IMessageResponder() = default;
};

class CBaseObject : public IMessageResponder {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    long notify(CBaseObject* sender, const char* message) override;
    virtual ~CBaseObject() = default;
    // Deletes the object when the last reference goes.
    virtual void forget();
    virtual void remember();

    int32_t getNbReference() const { return refCount_.load(); }

private:
    std::atomic<int32_t> refCount_{1};
};

extern const char kMsgCheckIfViewContainer[];

// Milliseconds from the 60 Hz tick count, in wrapping 32-bit arithmetic.
uint32_t Ambri_getTicks();

} // namespace Ambri

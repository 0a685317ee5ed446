#pragma once
// What a scope display reads: layers of (minimum, maximum) points, guarded by the provider's lock.

namespace Ambri {

class IScopeDataProvider {
public:
    struct scope_data_point_t {
        float minimum;
        float maximum;
    };

    virtual int getNumDataLayer() = 0;
    // Never waits; true when the lock was taken.
    virtual bool tryLock() = 0;
    virtual void unlock() = 0;
    virtual void lock() = 0;
    virtual void setNumDataPoints(int n) = 0;
    // The caller holds the lock. Copies at most n points of a layer, oldest first.
    virtual bool getScopeData(int layer, scope_data_point_t* out, int n) = 0;
    virtual ~IScopeDataProvider() = default;
};

} // namespace Ambri

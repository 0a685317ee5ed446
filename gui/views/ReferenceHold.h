#pragma once
// Keeps a reference-counted object alive for a scope: event handlers and listeners may release the
// object that is calling them.

namespace Ambri {

template <class T>
class ReferenceHold {
public:
    explicit ReferenceHold(T* object) : object_(object)
    {
        if (object_)
            object_->remember();
    }
    ~ReferenceHold()
    {
        if (object_)
            object_->forget();
    }
    ReferenceHold(const ReferenceHold&) = delete;
    ReferenceHold& operator=(const ReferenceHold&) = delete;

private:
    T* object_;
};

} // namespace Ambri

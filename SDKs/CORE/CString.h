#pragma once
// Fixed-capacity strings that live in place inside objects that must not allocate. Every copy and
// comparison covers at most capacity - 1 characters; the last byte is always the terminator.

#include <cstring>

namespace Core {

class IString {
public:
    virtual void set(const char* text) = 0;
    virtual const char* get() const = 0;

protected:
    ~IString() = default;
};

class CString : public IString {
public:
    CString(char* buffer, int capacity) : buffer_(buffer), capacity_(capacity) {}

    void set(const char* text) override
    {
        if (capacity_ < 1)
            return;
        std::strncpy(buffer_, text ? text : "", static_cast<size_t>(capacity_ - 1));
        buffer_[capacity_ - 1] = 0;
    }
    const char* get() const override { return buffer_; }
    char* get() { return buffer_; }
    int capacity() const { return capacity_; }

    // The destination holds at least capacity - 1 bytes; the caller terminates it.
    void copyTo(char* destination) const
    {
        if (capacity_ > 1)
            std::strncpy(destination, buffer_, static_cast<size_t>(capacity_ - 1));
    }
    int compare(const char* text) const
    {
        return capacity_ > 1 ? std::strncmp(buffer_, text ? text : "", static_cast<size_t>(capacity_ - 1)) : 0;
    }

protected:
    CString(const CString&) = delete;
    CString& operator=(const CString&) = delete;

    char* buffer_;
    int capacity_;
};

template <int N>
class CStringBufferd : public CString {
    static_assert(N >= 1, "capacity must hold the terminator");

public:
    CStringBufferd() : CString(storage_, N) { std::memset(storage_, 0, sizeof storage_); }
    explicit CStringBufferd(const char* text) : CStringBufferd() { set(text); }
    CStringBufferd(const CStringBufferd& other) : CStringBufferd() { std::memcpy(storage_, other.storage_, N); }
    CStringBufferd& operator=(const CStringBufferd& other)
    {
        std::memcpy(storage_, other.storage_, N);
        return *this;
    }

private:
    char storage_[N];
};

} // namespace Core

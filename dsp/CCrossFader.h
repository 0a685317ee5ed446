#pragma once

namespace DSP {

// A value holder an adapter writes; nothing reads it back yet.
class CCrossFader {
public:
    CCrossFader() = default;
    void setCrossFade(float value);

private:
    float crossFade_ = 1.0f;
    float second_ = 1.0f;
};

} // namespace DSP

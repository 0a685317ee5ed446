#pragma once

namespace DSP {

// A value holder an adapter writes; the audio path does not read it.
class CCrossFader {
public:
    CCrossFader() = default;
    void setCrossFade(float value);

    float getCrossFade() const { return crossFade_; }
    float getSecondValue() const { return second_; }

private:
    float crossFade_ = 1.0f;
    float second_ = 1.0f;
};

} // namespace DSP

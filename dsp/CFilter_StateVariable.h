#pragma once
// Twelve-mode filter of one-pole, two-pole (state-variable) and four-pole (two cascaded stages)
// structures with normalised controls, coefficient glide and an optional amplitude-dependent term.
//
// Modes: 0 one-pole low-pass, 1 two-pole low-pass, 2 four-pole low-pass, 3 one-pole high-pass,
// 4 two-pole high-pass, 5 four-pole high-pass, 6 one-pole band-pass, 7 two-pole band-pass (inverted
// sign), 8 four-pole band-pass, 9 one-pole band-reject, 10 two-pole peak, 11 four-pole peak.
// Any other mode leaves the audio unchanged.

namespace DSP {
namespace Filter {

class CFilter_StateVariable {
public:
    enum Control { kCutoff = 0, kResonance = 1, kSaturation = 2 };

    CFilter_StateVariable();

    // Clears both channel states (state values, coefficients in use, priming, working controls).
    void resetModule();
    // Required before the first process; clears both channel states. Rates not positive and finite are ignored.
    void setSamplerate(float rate);
    // 0 cutoff, 1 resonance, 2 saturation; other ids are ignored. Not clamped here.
    void setParameter(int id, float value);
    // Latches the controls, clamped to -1 ... 1, into a channel state (0 or 1).
    void update(int channel);
    // Filters buffers[0] and then buffers[1] in place, n samples each; a null pointer ends the list.
    void process(float** buffers, int n, int channel);

    // Written directly by the owner; there is no setter.
    int mode = 2;

private:
    struct Slot {
        float s[6];
        float F;
        float C;
    };
    struct ChannelState {
        Slot slot[2];
        bool primed;
        float X, R, S;
    };

    struct Coefficients {
        float a, c, d, h;
    };

    static void clear(ChannelState& state);

    float controls_[3] = {1.0f, 0.0f, 0.0f};
    float rateFactor_ = 1.0f;
    float glide_ = 1.0f;
    ChannelState states_[2];
};

} // namespace Filter
} // namespace DSP

/*
 * Filters two buffers in place for one of two channel states, with the structure chosen by the
 * public mode field. Controls go in through setParameter, are clamped and latched per channel by
 * update, and process turns them into coefficients once per call. It then runs a runSlot
 * specialisation chosen by mode and by whether saturation exceeds 0.01, once for each buffer. Each
 * buffer has its own Slot of state values and gliding coefficients F and C. The first process
 * after a clear primes those straight to their targets, and setSamplerate clears everything.
 */
#include "dsp/CFilter_StateVariable.h"

#include <cmath>

namespace DSP {
namespace Filter {

namespace {

// Anti-denormal offsets; sums that take the double constant are formed in double and rounded once.
constexpr double kTiny = 1e-24;
// Added to the cutoff coefficient so that it stays above zero even when the cutoff control is 0.
constexpr float kCoeffFloor = 1e-12f;

inline float clampUnit(float v)
{
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

// Rounded once to float; for ordinary sample sizes the offset is lost to rounding, so it only
// moves values very near zero.
inline float plusTiny(float x)
{
    return static_cast<float>(static_cast<double>(x) + kTiny);
}

template <bool Sat>
struct Drive {
    float d, h;
    // With Sat, the gain grows with the magnitude as d * |v| + h, and h = 1 - d makes it 1 at |v|
    // = 1; e.g. d = 0.5 gives 0.5 at v = 0. Without Sat it is always 1 and the product drops out.
    inline float operator()(float v) const { return Sat ? std::fabs(v) * d + h : 1.0f; }
};

constexpr bool isOnePole(int mode)
{
    return mode == 0 || mode == 3 || mode == 6 || mode == 9;
}

constexpr bool usesXd(int mode)
{
    return mode == 10 || mode == 11;
}

constexpr bool isFourPole(int mode)
{
    return mode == 2 || mode == 5 || mode == 8 || mode == 11;
}

// Runs n samples of x in place with state s; F and C are loaded, glided each sample, and written
// back through the references.
template <int Mode, bool Sat>
void runSlot(float* s, float& Fio, float& Cio, float* x, int n, float a, float c, float b, float d, float h)
{
    const Drive<Sat> g{d, h};
    float F = Fio;
    float C = Cio;
    for (int i = 0; i < n; ++i) {
        const float in = x[i];
        float y;
        if constexpr (isOnePole(Mode)) {
            if constexpr (Mode == 0) {
                const float e = static_cast<float>(static_cast<double>(in) + kTiny - static_cast<double>(s[0]));
                // One-pole integrator: the state moves toward the input by F times the error.
                s[0] = s[0] + F * e * g(e);
                y = s[0];
            } else if constexpr (Mode == 3) {
                const float xd = plusTiny(in);
                const float e = xd - s[0];
                s[0] = s[0] + F * e * g(e);
                // High-pass as the input minus the one-pole low-pass.
                y = xd - s[0];
            } else if constexpr (Mode == 6) {
                const float e = plusTiny(in) - s[0];
                s[0] = s[0] + F * e * g(e);
                const float e1 = e - s[1];
                s[1] = s[1] + F * e1 * g(e1);
                // Two cascaded one-pole stages, the second fed with the first stage's error; the
                // result is doubled.
                y = 2.0f * s[1];
            } else { // 9
                const float xd = plusTiny(in);
                if constexpr (Sat) {
                    const float e = xd - s[0];
                    s[0] = s[0] + F * e * g(e);
                    const float e1 = e - s[1];
                    s[1] = s[1] + F * e1 * g(e1);
                } else {
                    // The unsaturated band-reject uses a separate form: s[1] integrates what the
                    // input exceeds both states by, and the output is the input minus s[1].
                    s[0] = s[0] + F * (xd - s[0]);
                    s[1] = s[1] + F * (xd - s[1] - s[0]);
                }
                y = xd - s[1];
            }
        } else {
            // Two-pole core: B is the band signal with inverted sign, L the low-pass, H the high-pass.
            const float B = s[2] - F * s[1];
            // State layout: s[0] low, s[1] high and s[2] band of the first stage; s[3], s[4] and
            // s[5] are the same for the second stage.
            s[2] = B;
            const float G = g(B);
            // The drive term scales only the low-pass update, using the magnitude of the band
            // signal.
            const float L = s[0] - F * G * B;
            s[0] = L;
            float H;
            float xd = 0.0f;
            if constexpr (usesXd(Mode)) {
                xd = plusTiny(in);
                H = xd - L + C * B;
            } else {
                // C is the damping on the band feedback; kTiny enters in double, and the sum is
                // rounded once.
                H = static_cast<float>(kTiny - static_cast<double>(L) + static_cast<double>(C * B) +
                                       static_cast<double>(in));
            }
            s[1] = H;
            if constexpr (isFourPole(Mode)) {
                // The second stage reads the high-pass of the sample before.
                const float B2 = s[5] - F * s[4];
                s[5] = B2;
                const float L2 = s[3] - F * G * B2;
                s[3] = L2;
                if constexpr (Mode == 2) {
                    // s[4] becomes the second stage's input for the next sample; each mode mixes
                    // it from this sample's signals.
                    s[4] = L + 1.05f * B2 - L2;
                    y = L2;
                } else if constexpr (Mode == 5) {
                    s[4] = static_cast<float>(static_cast<double>(H) + kTiny + static_cast<double>(B2) -
                                              static_cast<double>(L2));
                    y = s[4];
                } else if constexpr (Mode == 8) {
                    s[4] = B + B2 - L2;
                    y = B2;
                } else { // 11
                    s[4] = xd - B + B2 - L2;
                    y = xd - B2;
                }
            } else {
                if constexpr (Mode == 1)
                    y = L;
                else if constexpr (Mode == 4)
                    y = H;
                else if constexpr (Mode == 7)
                    y = B;
                else // 10
                    y = xd - B;
            }
        }
        x[i] = y;
        // F moves toward a by the fraction b each sample; with glide_ at 1.0, F equals a after one
        // sample.
        F = F + (a - F) * b;
        // Only the two-pole and four-pole forms read C.
        if constexpr (!isOnePole(Mode))
            C = C + (c - C) * b;
    }
    Fio = F;
    Cio = C;
}

using SlotFn = void (*)(float*, float&, float&, float*, int, float, float, float, float, float);

template <int Mode>
SlotFn pick(bool sat)
{
    return sat ? &runSlot<Mode, true> : &runSlot<Mode, false>;
}

// Mode and saturation choose one of 24 instantiations; any other mode gives nullptr, and process
// then leaves the audio unchanged.
SlotFn slotFunction(int mode, bool sat)
{
    switch (mode) {
    case 0: return pick<0>(sat);
    case 1: return pick<1>(sat);
    case 2: return pick<2>(sat);
    case 3: return pick<3>(sat);
    case 4: return pick<4>(sat);
    case 5: return pick<5>(sat);
    case 6: return pick<6>(sat);
    case 7: return pick<7>(sat);
    case 8: return pick<8>(sat);
    case 9: return pick<9>(sat);
    case 10: return pick<10>(sat);
    case 11: return pick<11>(sat);
    default: return nullptr;
    }
}

} // namespace

CFilter_StateVariable::CFilter_StateVariable()
{
    // ChannelState has no member initialisers, so the states are cleared here before any use.
    resetModule();
}

void CFilter_StateVariable::clear(ChannelState& state)
{
    for (Slot& slot : state.slot) {
        for (float& v : slot.s)
            v = 0.0f;
        slot.F = 0.0f;
        slot.C = 0.0f;
    }
    state.primed = false;
    // The working controls are cleared too, so before update a process runs with X = 0, which
    // leaves only kCoeffFloor as the cutoff coefficient.
    state.X = state.R = state.S = 0.0f;
}

void CFilter_StateVariable::resetModule()
{
    for (ChannelState& state : states_)
        clear(state);
}

void CFilter_StateVariable::setSamplerate(float rate)
{
    // The positive test also rejects NaN, since NaN compares false.
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    // Scales the cutoff coefficient for the rate; at 48 kHz the factor is 44100 / 48000 = 0.91875.
    rateFactor_ = 44100.0f / rate;
    resetModule();
}

void CFilter_StateVariable::setParameter(int id, float value)
{
    if (id >= 0 && id < 3)
        controls_[id] = value;
}

void CFilter_StateVariable::update(int channel)
{
    if (channel < 0 || channel > 1)
        return;
    ChannelState& state = states_[channel];
    state.X = clampUnit(controls_[kCutoff]);
    state.R = clampUnit(controls_[kResonance]);
    state.S = clampUnit(controls_[kSaturation]);
}

void CFilter_StateVariable::process(float** buffers, int n, int channel)
{
    if (!buffers || channel < 0 || channel > 1)
        return;
    ChannelState& state = states_[channel];

    // Coefficients once per call; the cutoff acts squared, so -X and X tune alike.
    float a = state.X * state.X * rateFactor_;
    a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    a = a + kCoeffFloor;
    // More resonance lowers the damping: X = 0.5 with R = 1 gives 1.05 - 0.9 = 0.15, and R = 0
    // gives 1.05.
    const float c = 1.05f - (0.2f * state.X + 0.8f) * state.R;
    const float m = a < 0.5f ? a : 0.5f;
    // m caps a at 0.5, so the drive depth fades to zero as the cutoff rises: a = 0.23 with S = 1
    // gives d = 0.54 and h = 0.46.
    const float d = (1.0f - m - m) * state.S;
    const float h = 1.0f - d;
    // Priming happens before the mode and length checks, so even a call that filters nothing sets
    // F and C to their targets.
    if (!state.primed) {
        for (Slot& slot : state.slot) {
            slot.F = a;
            slot.C = c;
        }
        state.primed = true;
    }

    // The saturating variant runs only when S exceeds 0.01; otherwise d and h are passed but never
    // read.
    const SlotFn fn = slotFunction(mode, state.S > 0.01f);
    if (!fn || n < 1)
        return;
    // buffers[k] always runs with slot k, so each buffer keeps its own filter history.
    for (int k = 0; k < 2; ++k) {
        float* x = buffers[k];
        if (!x)
            return;
        Slot& slot = state.slot[k];
        fn(slot.s, slot.F, slot.C, x, n, a, c, glide_, d, h);
    }
}

} // namespace Filter
} // namespace DSP

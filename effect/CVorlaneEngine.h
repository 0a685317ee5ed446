#pragma once
// The tape-stop sample engine: a ring of recent stereo input read at a falling (power down) or
// rising (power up) speed through a windowed sinc, with curved speed, volume and filter envelopes,
// a stepped speed (quantiser), tape slip, the reversal cross-fade and the hand-over to the input.
//
// Audio-thread object: everything but the sizing runs on the audio thread or under the owner's lock.

#include <cstdint>

#include "dsp/CFilter_StateVariable.h"
#include "effect/CSincInterpolator.h"

class CVorlaneEngine {
public:
    // The envelope record the two envelope functions take.
    struct STATE_INFO {
        float powerDownMs = 0.0f;
        float powerUpMs = 0.0f;
        float powerDownNorm = 0.0f;
        float fadeInMs = 0.0f;
        float xFadeAmount = 0.0f;
        int32_t xFadeSamples = 0;
        int32_t xFadeLength = 0;
        int32_t xFadeStart = 0;
        float range = 0.0f;
        bool stopped = false;
        bool running = true;
        float volumeModifier = 0.0f;
        bool stepsSlip = false;
        bool volumeSlipOn = false;
        bool filterSlipOn = false;
        double envelope = 0.0;  // E: 0 normal speed ... 1 standstill
        double downStep = 1.0;
        float downCurve = 0.0f;
        float quantiser = 0.0f;
        int32_t endFadeStart = 0;
        double endFadeStep = 1.0;
        double fadeVolume = 1.0;
        int32_t powerUpSamples = 0;
        double fadeInStep = 1.0;
        bool fadeInActive = false;
        double upStep = 1.0;
        float upCurve = 0.0f;
    };

    // Longest power down of the parameter table; the ring holds 1.2 times it.
    static constexpr float kMaxPowerDownMs = 5000.0f;
    static constexpr float kCaptureMs = 55.0f;
    static constexpr float kMaxCrossFadeMs = 50.0f;
    static constexpr int kGuard = 48;

    CVorlaneEngine();
    ~CVorlaneEngine();
    CVorlaneEngine(const CVorlaneEngine&) = delete;
    CVorlaneEngine& operator=(const CVorlaneEngine&) = delete;

    // Shaping law of speed, volume and filter: curve(0) = 0, curve(1) = 1; c < 0 rises fast.
    static float curve(float x, float c)
    {
        if (c == 0.0f)
            return x;
        if (c < 0.0f)
            return (1.0f - c) * x / (1.0f - c * x);
        const float r = 1.0f - x;
        return 1.0f - (1.0f + c) * r / (1.0f + c * r);
    }
    // Steps x onto (1 - q) * 255 levels; q = 0 leaves x alone.
    static float quantise(float x, float q)
    {
        return q == 0.0f ? x : quantiseSteps(x, q);
    }
    // One power-down sample: E rises by downStep; the shaped, stepped envelope.
    static float getEnvelopeValue_fade_out(STATE_INFO& s)
    {
        if (s.envelope >= 1.0) {
            s.envelope = 1.0;
            return 1.0f;
        }
        s.envelope += s.downStep;
        return quantise(curve(float(s.envelope), s.downCurve), s.quantiser);
    }
    // One power-up sample: E falls by upStep.
    static float getEnvelopeValue_fade_in(STATE_INFO& s)
    {
        if (s.envelope <= 0.0) {
            s.envelope = 0.0;
            return 0.0f;
        }
        const double e = s.envelope - s.upStep;
        s.envelope = e < 0.0 ? 0.0 : (e > 1.0 ? 1.0 : e);
        return quantise(curve(float(s.envelope), s.upCurve), s.quantiser);
    }
    // Normalised position of a power-down length under the parameter's curve 20.
    static float powerDownNormalised(float ms);

    // Sizes ring and capture for a rate (allocates: never on the audio thread) and recomputes
    // every length that depends on the rate. Rates that are not positive and finite are ignored.
    void setSampleRate(float rate);
    float getSampleRate() const { return sampleRate_; }

    // Sample lengths of power down, power up, end fade, fade-in and cross-fade at the current rate.
    void recomputeDerivedLengths();
    // From Step Size (0 ... 1) and the power-down length.
    void recomputeQuantiser(float stepSize);

    // The switch between stopping and running shared by Stop, sequencer and transport.
    void switchStopState(bool stop);

    // Ring cleared, envelope back to normal speed, not stopped.
    void resetState();
    // Clears the filter's channel states.
    void resetFilter() { filter_.resetModule(); }

    // Processes n samples from in to out (two channels each). Returns true when the block ran a
    // power down or power up (the envelope display follows it then).
    bool fx_process(float** in, float** out, long n);

    void setNumSincTaps(int taps);
    int getNumSincTaps() const { return numSincTaps_; }

    // Engine settings written by the owner's parameter reactions (audio thread / under lock).
    STATE_INFO state;
    float slipRate = 10.0f;
    float slipDepth = 0.0f;
    float filterAmount = 0.0f;
    float volumeCurve = 0.0f;
    float filterCurve = 0.0f;

    // Read-outs for the owner, the display and tests.
    double getReadPosition() const { return readPosition_; }
    uint32_t getWriteIndex() const { return writeIndex_; }
    uint32_t getRingSize() const { return ringSize_; }
    uint32_t getCaptureLength() const { return captureLength_; }
    bool isCaptureActive() const { return captureActive_; }
    int32_t getCaptureFadeLength() const { return captureFadeLength_; }
    int32_t getEnvelopeCounter() const { return envelopeCounter_; }
    double getFilterEnvelope() const { return filterEnvelope_; }
    float getSlipValue() const { return slipValue_; }
    const float* ringLeft() const { return ringL_; }

private:
    enum Mode { kIdle, kDown, kUp };

    // What moves per sample during a power down or up: a copy of the envelope record and of the moving
    // state, kept in locals (registers) while a block runs and written back at its end.
    struct Motion {
        STATE_INFO env;
        double readPosition;
        double speedPhase;
        double volumePhase;
        int32_t counter;
        float slipValue;
        long volumeSteps;  // samples whose volume wobble phase was not stepped one by one
    };

    // One chunk of a power down or up, an entry per sample: the walk fills the envelope, speed and read
    // positions, the levels turn every gain and fade into out = read x gain + offset.
    struct Chunk {
        static constexpr long kLength = 64;
        long base;
        long count;
        bool clearOfHead;  // every tap of every read lies on written input
        float shaped[kLength];          // the envelope value e
        double envelopeAfter[kLength];  // E after the step
        double position[kLength];       // read position, or -1 for a sample without a read
        float speed[kLength];
        float gain[kLength];
        float offsetL[kLength];
        float offsetR[kLength];
        long reads;
        float lowSpeed;
        float highSpeed;
    };

    // The steps of fx_process.
    Mode blockMode() const;
    void passIdle(float** in, float** out, long n);
    void runPower(float** in, float** out, long n, bool down, double inc);
    Motion startMotion() const;
    void walkEnvelope(Motion& m, Chunk& chunk, bool down, double inc) const;
    template <bool Down, bool Plain>
    void walk(Motion& m, Chunk& chunk, double inc) const;
    void reduceLevels(Motion& m, Chunk& chunk, const float* inL, const float* inR, bool down, double inc);
    void readChunk(Chunk& chunk, float* outL, float* outR);
    void finishMotion(Motion& m, long n, double inc);
    bool volumeWobbles(const STATE_INFO& env) const;

    static float quantiseSteps(float x, float q);
    void freeArrays();
    static void replaceGuardedPair(int used, float*& left, float*& right);
    void writeRing(float** in, long n);
    void runFilter(float** out, long n, Mode mode, double inc);
    double slipWobble(double phase) const;
    // One sample of the reversal cross-fade: the new path's share and the old path's part.
    void captureFade(float speed, float& share, float& left, float& right);

    float sampleRate_ = 44100.0f;
    double inverseSampleRate_ = 1.0 / 44100.0;

    // Capture of the old read path at a reversal.
    float* captureBaseL_ = nullptr;
    float* captureBaseR_ = nullptr;
    float* captureL_ = nullptr;
    float* captureR_ = nullptr;
    uint32_t captureLength_ = 0;
    int32_t captureCount_ = 0;       // samples actually copied
    int32_t captureFadeLength_ = 0;  // cross-fade length, never longer than the copy
    int32_t captureRemaining_ = 0;
    double capturePosition_ = 0.0;
    bool captureActive_ = false;

    // Ring of recent input; kGuard spare floats on each side mirror the other end so the
    // interpolator reads across the seam without wrapping.
    float* ringBaseL_ = nullptr;
    float* ringBaseR_ = nullptr;
    float* ringL_ = nullptr;
    float* ringR_ = nullptr;
    uint32_t ringSize_ = 0;
    uint32_t writeIndex_ = 0;
    double readPosition_ = 0.0;

    // Wobble phases in periods of 2 (sin(pi phase)); kept in double and wrapped so the wobble
    // keeps its rate however long it runs.
    double speedSlipPhase_ = 0.0;
    double volumeSlipPhase_ = 0.0;
    double filterSlipPhase_ = 0.0;
    float slipValue_ = 0.0f;

    double filterEnvelope_ = 1.0;
    int32_t envelopeCounter_ = 0;
    int numSincTaps_ = 16;
    bool filterResting_ = true;

    CSincInterpolator sinc_;
    CSincInterpolator::HeadScratch headScratch_;
    DSP::Filter::CFilter_StateVariable filter_;
};

#pragma once
// The block sequence every host-side caller runs, written once: announce rate and largest block, start
// processing, then per host block turn queued automation into sub-blocks and call the plug-in object.
// Adapters, the render host, the shell tests and the benchmarks all drive the plug-in through it.
//
// Threads: setup, activate and deactivate run on the host's main thread while no block is processed;
// process runs on the audio thread and neither allocates, locks nor does I/O. Automation is queued from any
// thread through ZentilOS::addSyncParameterSetEvent with an offset into the next block.

#include "framework/AudioBusInformation.h"

#include <atomic>

namespace Zentil {

class ZentilOS;

class HostProcessDriver {
public:
    // How a plug-in's desired piece size splits a block: only once the rest is at least twice that size (the
    // default), or always (formats whose hosts expect every piece at most that size).
    enum class PieceRule { kDesiredWhenTwice, kDesiredAlways };

    explicit HostProcessDriver(ZentilOS& plugin);
    HostProcessDriver(const HostProcessDriver&) = delete;
    HostProcessDriver& operator=(const HostProcessDriver&) = delete;

    // Suspends, sets rate and largest block (the plug-in sizes its buffers here) and leaves processing stopped.
    // False for a rate or size the plug-in cannot take; the previous set-up then stays.
    bool setup(double sampleRate, int maxBlockSize);
    // Starts processing from a clean chain, so values set before (state, preset, parameters) are in effect
    // from the first sample instead of gliding in. Calling it twice is harmless.
    void activate();
    void deactivate();
    bool isActive() const { return active_.load(std::memory_order_relaxed); }
    bool isSetUp() const { return maxBlock_ > 0; }
    int getMaxBlockSize() const { return maxBlock_; }
    double getSampleRate() const { return sampleRate_; }
    void setPieceRule(PieceRule rule) { pieceRule_ = rule; }

    // Processes one host block of bus.samples frames. Queued events land at their offsets (on the automation
    // grid when sync is on); a block larger than announced runs in pieces of the announced size; the time in
    // bus.time is moved on between sub-blocks. Before any setup the output is silenced. A host that forgot to
    // activate still gets processing, as hosts expect. A block of no samples (a host's flush) processes no
    // audio but applies the queued automation. Returns the number of sub-blocks processed.
    int process(AudioBusInformation& bus);
    // The same for a host that hands channel pointers (pairs, as AudioBusInformation's constructor takes
    // them): the driver's own bus record, built once, is pointed at them, so nothing is built or torn down
    // per block. time is the block's host time; it is moved on by the block, as bus.time is above.
    int process(float** inputs, int inputCount, float** outputs, int outputCount, int samples, CHostTimeInfo& time);

private:
    ZentilOS& plugin_;
    double sampleRate_ = 0.0;
    int maxBlock_ = 0;
    // Set by process on the audio thread, read and cleared on the main thread.
    std::atomic<bool> active_{false};
    PieceRule pieceRule_ = PieceRule::kDesiredWhenTwice;
    AudioBusInformation buses_;
};

} // namespace Zentil

#include "framework/HostProcessDriver.h"

#include "framework/ZentilOS.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zentil {

HostProcessDriver::HostProcessDriver(ZentilOS& plugin) : plugin_(plugin) {}

bool HostProcessDriver::setup(double sampleRate, int maxBlockSize)
{
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate) || sampleRate > 1.0e7 || maxBlockSize < 1)
        return false;
    plugin_.suspend();
    active_ = false;
    plugin_.setSampleRate(static_cast<float>(sampleRate));
    plugin_.setBlockSize(maxBlockSize);
    if (plugin_.getBlockSize() != maxBlockSize)
        return false;
    sampleRate_ = sampleRate;
    maxBlock_ = maxBlockSize;
    return true;
}

void HostProcessDriver::activate()
{
    if (!isSetUp())
        return;
    // reset is suspend and resume, and clears the chain's smoothing so set values start where they are.
    plugin_.reset();
    active_ = true;
}

void HostProcessDriver::deactivate()
{
    if (active_.exchange(false, std::memory_order_relaxed))
        plugin_.suspend();
}

static void silence(AudioBusInformation& bus, int n)
{
    for (int b = 0; b < bus.outputCount; ++b) {
        if (bus.outputs[b].left)
            std::memset(bus.outputs[b].left, 0, sizeof(float) * static_cast<size_t>(n));
        if (bus.outputs[b].right)
            std::memset(bus.outputs[b].right, 0, sizeof(float) * static_cast<size_t>(n));
    }
}

int HostProcessDriver::process(AudioBusInformation& bus)
{
    const int total = bus.samples;
    if (total < 1) {
        // A flush: no audio, but the automation queued for it takes effect now rather than waiting.
        if (total == 0) {
            plugin_.prepareSyncParameterSet(bus.time, 0);
            int none = 0;
            plugin_.syncSetParameters(none);
            plugin_.clearSyncSetEvents();
        }
        return 0;
    }
    if (!isSetUp()) {
        silence(bus, total);
        return 0;
    }
    // The flag only; resuming belongs to the main thread.
    active_.store(true, std::memory_order_relaxed);

    CHostTimeInfo& time = bus.time;
    plugin_.prepareSyncParameterSet(time, total);
    // Whole blocks up to the announced size, unless the plug-in asks for pieces: then pieces of its size once
    // the rest is twice that.
    const long desired = plugin_.getDesiredProcessBlockSize();
    int remaining = total;
    int pieces = 0;
    while (remaining > 0) {
        int piece = std::min(remaining, maxBlock_);
        if (desired > 0 && (piece >= 2 * desired || (pieceRule_ == PieceRule::kDesiredAlways && piece > desired)))
            piece = static_cast<int>(desired);
        plugin_.syncSetParameters(piece);
        piece = std::max(1, std::min(piece, remaining));
        bus.samples = piece;
        plugin_.processAudio(bus);
        ++pieces;
        bus.advanceInput(piece);
        bus.advanceOutput(piece);
        time.advance(piece, sampleRate_);
        time.transportChanged = false;
        remaining -= piece;
    }
    plugin_.clearSyncSetEvents();
    // Hand the record back as the host gave it: buses at the block start, the full count.
    bus.advanceInput(-total);
    bus.advanceOutput(-total);
    bus.samples = total;
    return pieces;
}

int HostProcessDriver::process(float** inputs, int inputCount, float** outputs, int outputCount, int samples,
                               CHostTimeInfo& time)
{
    buses_.setBuffers(inputs, inputCount, outputs, outputCount, samples);
    buses_.time = time;
    const int pieces = process(buses_);
    time = buses_.time;
    return pieces;
}

} // namespace Zentil

#pragma once

#include <atomic>

namespace Zentil {

// Where queued automation lands: off, or on the next 1/32, 1/16 or 1/8 note.
enum AutomationSyncResolution : int {
    kAutomationSyncOff = -1,
    kAutomationSync32 = 0,
    kAutomationSync16 = 1,
    kAutomationSync8 = 2,
};

// One value for the whole process; written on the main thread, read once per block on the audio thread.
extern std::atomic<AutomationSyncResolution> gAutomationSync;

} // namespace Zentil

/*
 * Defines the process-wide automation sync setting, starting off.
 */
#include "framework/AutomationSyncResolution.h"

namespace Zentil {

std::atomic<AutomationSyncResolution> gAutomationSync{kAutomationSyncOff};

} // namespace Zentil

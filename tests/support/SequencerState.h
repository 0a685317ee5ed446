#pragma once
// A state chunk of the whole plug-in with the step sequencer on and every other step stopping the tape
// within 5 ms: its sound depends on where the host's timeline is and how fast it moves, so a host path that
// loses the time shows.

#include "effect/CDiruvudev_ZentilPlugin.h"
#include "effect/CFXVorlane.h"
#include "framework/ZentilOS.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"

#include <memory>
#include <vector>

namespace TestSupport {

inline std::vector<char> sequencerState()
{
    std::unique_ptr<Zentil::ZentilOS> plugin(createZentilInstance(nullptr, 0));
    auto* fx = static_cast<CFXVorlane*>(static_cast<CDiruvudev_ZentilPlugin&>(*plugin).getEffect());
    int32_t pattern[CFXVorlane::kMaxSteps];
    for (int i = 0; i < CFXVorlane::kMaxSteps; ++i)
        pattern[i] = i % 2;
    fx->setPattern(pattern);
    plugin->getParameterProperty("#FX#kPad1FX0_SeqOnOff")->setValue(1.0f);
    plugin->getParameterProperty("#FX#kPad1FX0_P.DWNLength")->setValue(5.0f);
    char* chunk = nullptr;
    const long size = plugin->getDataChunk(&chunk);
    return std::vector<char>(chunk, chunk + (size > 0 ? size : 0));
}

} // namespace TestSupport

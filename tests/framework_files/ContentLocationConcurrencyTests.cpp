// Instances created on several threads at once (hosts may do so off the main thread) read the preset
// folder's root and build their preset back ends without racing each other.
#include "TestEffect.h"
#include "tests/core/TempHome.h"

#include "framework/ContentLocation.h"
#include "framework/presets/CSingleFXPresetInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

TEST(ContentLocationConcurrency, InstancesCreatedOnManyThreadsAgreeOnTheRoot)
{
    TestSupport::TempHome home;
    const std::string expected = home.root() + "/data/Orlimax/QUENTA Vorlane";
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    constexpr int kThreads = 6;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            ready.fetch_add(1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
            for (int round = 0; round < 5; ++round) {
                if (expected != getContentLocationRoot("Vorlane"))
                    wrong.fetch_add(1);
                TestSupport::TestEffect effect("Vorlane", true);
                if (expected + "/" != effect.getEditor()->getPresetInterface()->getPresetFolder())
                    wrong.fetch_add(1);
                effect.loadDefaultSettings();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, wrong.load());
}

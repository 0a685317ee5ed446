// Folding audio into (minimum, maximum) points for the scope display.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "effect/CMultiLayerScopeDataProvider.h"

using Ambri::CMultiLayerScopeDataProvider;
using Point = Ambri::IScopeDataProvider::scope_data_point_t;

namespace {

// Feeds a ramp 0, 1, 2 ... in blocks and returns the points of layer 0, oldest first.
std::vector<Point> feedRamp(CMultiLayerScopeDataProvider& p, int total, int block)
{
    std::vector<float> l(static_cast<size_t>(total)), r(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) {
        l[size_t(i)] = float(i);
        r[size_t(i)] = -float(i);
    }
    CMultiLayerScopeDataProvider::channel_info_t info{2, 1, nullptr, nullptr};
    CMultiLayerScopeDataProvider::channel_info_t* layers[1] = {&info};
    for (int pos = 0; pos < total; pos += block) {
        info.channel0 = l.data() + pos;
        info.channel1 = r.data() + pos;
        p.update(layers, 1, std::min(block, total - pos));
    }
    std::vector<Point> out(size_t(p.getNumDataPoints()));
    EXPECT_TRUE(p.tryLock());
    p.getScopeData(0, out.data(), int(out.size()));
    p.unlock();
    return out;
}

} // namespace

TEST(ScopeDataProvider, PointCoversWholeSamplesPlusOneForAFraction)
{
    // 3000 ms at 44100 Hz over 200 points: 661.5 samples per point, so each point covers 662.
    for (const int block : {1, 64, 512, 4096}) {
        CMultiLayerScopeDataProvider p;
        p.initialize(1);
        p.setVisibleTime(3000.0f);
        EXPECT_FLOAT_EQ(p.getSamplesPerPoint(), 661.5f);
        const std::vector<Point> pts = feedRamp(p, 662 * 3, block);
        EXPECT_EQ(p.getWriteIndex(), 3) << "block " << block;
        // Oldest first from the write index: 197 empty points, then the three completed ones.
        EXPECT_FLOAT_EQ(pts[197].minimum, 0.0f);
        EXPECT_FLOAT_EQ(pts[197].maximum, 661.0f);
        EXPECT_FLOAT_EQ(pts[198].minimum, 662.0f);
        EXPECT_FLOAT_EQ(pts[199].maximum, 1985.0f);
    }
}

TEST(ScopeDataProvider, StereoModesPickChannels)
{
    struct Case {
        int type;
        int mode;
        float min;
        float max;
    };
    for (const Case c : {Case{2, 1, 0.0f, 9.0f}, Case{2, 2, -9.0f, 0.0f}, Case{2, 4, -9.0f, 9.0f}, Case{1, 4, 0.0f, 9.0f}}) {
        CMultiLayerScopeDataProvider p;
        p.initialize(1);
        p.setNumDataPoints(4);
        std::vector<float> l{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, r{0, -1, -2, -3, -4, -5, -6, -7, -8, -9};
        CMultiLayerScopeDataProvider::channel_info_t info{c.type, c.mode, l.data(), r.data()};
        CMultiLayerScopeDataProvider::channel_info_t* layers[1] = {&info};
        p.setSampleRate(1000.0f);
        p.setVisibleTime(40.0f);  // 10 samples per point
        p.update(layers, 1, 10);
        Point pts[4];
        ASSERT_TRUE(p.getScopeData(0, pts, 4));
        EXPECT_FLOAT_EQ(pts[3].minimum, c.min);
        EXPECT_FLOAT_EQ(pts[3].maximum, c.max);
    }
}

TEST(ScopeDataProvider, LimitsAndReset)
{
    CMultiLayerScopeDataProvider p;
    p.initialize(12);
    EXPECT_EQ(p.getNumDataLayer(), 10);
    p.setVisibleTime(0.001f);
    EXPECT_EQ(p.getSamplesPerPoint(), 1.0f);

    p.initialize(1);
    p.setNumDataPoints(5);
    feedRamp(p, 7, 3);  // one sample per point: seven points, ring of five
    EXPECT_EQ(p.getWriteIndex(), 2);
    Point pts[8];
    // Asking for more points than the ring holds returns the ring, oldest first.
    p.getScopeData(0, pts, 8);
    EXPECT_FLOAT_EQ(pts[0].maximum, 2.0f);
    EXPECT_FLOAT_EQ(pts[4].maximum, 6.0f);
    // reset restarts at slot 0 without clearing the old points.
    p.reset();
    EXPECT_EQ(p.getWriteIndex(), 0);
    p.getScopeData(0, pts, 5);
    EXPECT_FLOAT_EQ(pts[0].maximum, 5.0f);
}

TEST(ScopeDataProvider, BusyLockDefersAPointInsteadOfWaiting)
{
    CMultiLayerScopeDataProvider p;
    p.initialize(1);
    p.setNumDataPoints(4);
    p.setSampleRate(1000.0f);
    p.setVisibleTime(8.0f);  // two samples per point
    std::vector<float> l{1, 2, 3, 4}, r{0, 0, 0, 0};
    CMultiLayerScopeDataProvider::channel_info_t info{2, 1, l.data(), r.data()};
    CMultiLayerScopeDataProvider::channel_info_t* layers[1] = {&info};
    std::thread holder;
    // The display holds the lock on another thread while the first point completes.
    std::atomic<bool> held{false}, release{false};
    holder = std::thread([&] {
        p.lock();
        held = true;
        while (!release)
            std::this_thread::yield();
        p.unlock();
    });
    while (!held)
        std::this_thread::yield();
    p.update(layers, 1, 2);
    EXPECT_EQ(p.getWriteIndex(), 0);
    release = true;
    holder.join();
    info.channel0 = l.data() + 2;
    p.update(layers, 1, 2);
    EXPECT_EQ(p.getWriteIndex(), 1);
    Point pts[4];
    p.getScopeData(0, pts, 4);
    EXPECT_FLOAT_EQ(pts[3].minimum, 1.0f);  // the deferred point's samples are kept
    EXPECT_FLOAT_EQ(pts[3].maximum, 4.0f);
}

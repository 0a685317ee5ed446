// The adapter on the real plug-in object with its editor open on the headless frame, as a VST 2 host sees
// it in the test host's record of calls: edits reported once, host values shown without audio, the
// toolkit's timers and fades run from the host's idle calls, and the display-text fitting.
#include "adapters/vst2/Vst2ParameterText.h"
#include "adapters/vst2/ZentilVST.h"
#include "editor/CFXVorlaneEditor.h"
#include "editor/CStepSequencer.h"
#include "editor/CStepSequencerMatrix.h"
#include "editor/CStopButton.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"
#include "gui/views/CTimerObject.h"
#include "gui/views/IFrame.h"
#include "platform/eventloop/EventLoop.h"
#include "platform/ticks/TickCount.h"
#include "tests/support/StateGuards.h"
#include "tests/vst2/Vst2TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Vst2;

namespace {

// The product's plug-in list and object behind the adapter; the editor opened without a parent window.
struct RealPlugin {
    RealPlugin()
    {
        host.useEntry([](HostCallback callback) {
            return (new ZentilVST(callback, getZentilPluginList(), &createZentilInstance))->getAeffect();
        });
        EXPECT_NE(host.create(), nullptr);
        host.start(44100.0f, 256);
        adapter = static_cast<ZentilVST*>(AudioEffectX::fromAeffect(host.effect()));
        shell = static_cast<CDiruvudev_ZentilPlugin*>(adapter->getPlugin());
        panel = dynamic_cast<Ambri::CFXVorlaneEditor*>(shell->getInsertFXEditor());
        EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 1);
        host.clearRecords();
    }
    ~RealPlugin() { host.dispatch(effEditClose); }
    void mouse(Ambri::CView* target, bool down)
    {
        const Ambri::CRect r = target->getViewSize();
        Ambri::CPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        target->localToFrame(at);
        Ambri::IFrame* os = shell->getEditor()->getFrame()->getOSFrame();
        if (down)
            os->deliverMouseDown(at, Ambri::kButtonLeft);
        else
            os->deliverMouseUp(at, 0);
    }
    int32_t stopIndex() const { return static_cast<int32_t>(shell->getParameterProperty_automateable(0)->getAutomationIndex()); }

    Vst2TestHost host;
    ZentilVST* adapter = nullptr;
    CDiruvudev_ZentilPlugin* shell = nullptr;
    Ambri::CFXVorlaneEditor* panel = nullptr;
};

// The toolkit's clock in 60 Hz ticks, moved by the test.
std::atomic<uint32_t> gTicks{0};
uint32_t readTicks()
{
    return gTicks.load();
}

std::atomic<int64_t> gNow{0};
int64_t readNow()
{
    return gNow.load();
}

} // namespace

// STOP held in the editor: the host gets one gesture with one automate per change (1 at the press, 0 at
// the release); each step of an edit made through the plug-in object's gesture calls is one automate too.
TEST(Vst2HostCalls, EachEditReachesTheHostOnce)
{
    RealPlugin p;
    const int32_t stop = p.stopIndex();
    ASSERT_EQ(std::string(p.shell->getParameterProperty_automateable(stop)->getParamLongName()), "Stop");
    p.mouse(p.panel->getStopButton(), true);
    p.mouse(p.panel->getStopButton(), false);
    EXPECT_EQ(p.host.callLog(), "begin 0\nautomate 0 1\nautomate 0 0\nend 0\n");

    p.host.clearRecords();
    Zentil::ParameterProperty* range = p.shell->getParameterProperty("#FX#kPad1FX0_Range");
    ASSERT_NE(range, nullptr);
    p.shell->beginEdit(range);
    for (float v : {0.2f, 0.4f, 0.6f}) {
        range->setValue_Normalized(v);
        p.shell->performEdit(range);
    }
    p.shell->endEdit(range);
    ASSERT_EQ(p.host.automations().size(), 3u) << p.host.callLog();
    EXPECT_FLOAT_EQ(p.host.automations()[2].value, 0.6f);
}

// Steps of the pattern are saved state but no parameter: VST 2 has no modified mark, so the host gets one
// display update for the edits since its last idle call, and nothing more.
TEST(Vst2HostCalls, PatternEditsReachTheHostAsOneDisplayUpdatePerIdle)
{
    RealPlugin p;
    Ambri::CStepSequencerMatrix* grid = p.panel->getSequencer()->getGrid();
    Ambri::IFrame* os = p.shell->getEditor()->getFrame()->getOSFrame();
    for (int cell : {0, 1, 2}) {
        const Ambri::CRect r = grid->getCellRect(cell);
        Ambri::CPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        grid->localToFrame(at);
        os->deliverMouseDown(at, Ambri::kButtonLeft);
        os->deliverMouseUp(at, 0);
    }
    EXPECT_EQ(p.host.count(audioMasterUpdateDisplay), 0);
    p.host.dispatch(effEditIdle);
    p.host.dispatch(effEditIdle);
    EXPECT_EQ(p.host.count(audioMasterUpdateDisplay), 1) << p.host.callLog();
    EXPECT_EQ(p.host.count(audioMasterAutomate), 0);
}

// A host value set while no audio runs shows in the editor at once, with automation sync on too: the STOP
// button lights at the host's 1 and goes dark at its 0, and nothing goes back to the host.
TEST(Vst2HostCalls, HostValuesShowInTheEditorWithoutAudio)
{
    TestSupport::SyncResolutionGuard restore;
    Zentil::gAutomationSync.store(Zentil::kAutomationSync16);
    RealPlugin p;
    // Resumed a second ago, and no block since.
    gNow = ZentilVST::steadyNanoseconds() + 1000000000;
    p.adapter->setClock(&readNow);
    const int32_t stop = p.stopIndex();
    Ambri::CStopButton* button = p.panel->getStopButton();
    for (float v : {1.0f, 0.0f}) {
        p.host.setParameter(stop, v);
        p.host.dispatch(effEditIdle);
        EXPECT_EQ(button->getState(), v > 0.5f) << v;
        EXPECT_EQ(p.host.getParameter(stop), v);
    }
    EXPECT_EQ(p.host.count(audioMasterAutomate), 0) << p.host.callLog();
}

// Hosts re-send unchanged values: "Sequencer off" sent again, at once or through a block, leaves a Stop of
// 0.39 as it is, in the plug-in and in its saved state, and sends nothing back.
TEST(Vst2HostCalls, SequencerOffSentAgainKeepsStop)
{
    TestSupport::SyncResolutionGuard restore;
    Zentil::gAutomationSync.store(Zentil::kAutomationSync16);
    for (const bool inBlock : {false, true}) {
        SCOPED_TRACE(inBlock ? "through a block" : "at once");
        RealPlugin p;
        const int32_t stop = p.stopIndex();
        const auto sequencer =
            static_cast<int32_t>(p.shell->getParameterProperty("#FX#kPad1FX0_SeqOnOff")->getAutomationIndex());
        Vst2Test::Block block(256);
        p.host.process(block.in, block.out, 256);
        p.host.setParameter(stop, 0.39f);
        p.host.setParameter(sequencer, 0.0f);
        p.host.process(block.in, block.out, 256);
        ASSERT_FLOAT_EQ(p.host.getParameter(stop), 0.39f);
        if (!inBlock) {
            gNow = ZentilVST::steadyNanoseconds() + 1000000000;
            p.adapter->setClock(&readNow);
        }
        p.host.setParameter(sequencer, 0.0f);
        p.host.process(block.in, block.out, 256);
        EXPECT_FLOAT_EQ(p.host.getParameter(stop), 0.39f);
        EXPECT_FLOAT_EQ(p.host.getParameter(sequencer), 0.0f);

        void* chunk = nullptr;
        const auto size = static_cast<int32_t>(p.host.dispatch(effGetChunk, 1, 0, &chunk));
        ASSERT_GT(size, 0);
        const std::vector<char> saved(static_cast<char*>(chunk), static_cast<char*>(chunk) + size);
        RealPlugin other;
        other.host.dispatch(effSetChunk, 1, size, const_cast<char*>(saved.data()));
        EXPECT_FLOAT_EQ(other.host.getParameter(stop), 0.39f);
        EXPECT_EQ(p.host.count(audioMasterAutomate), 0) << p.host.callLog();
    }
}

// STOP set while blocks came, then no block for 400 ms and no suspend: the saved state, bank or program, holds
// it, and so does the instance it is loaded into.
TEST(Vst2HostCalls, ASavedStateHoldsAStopLeftWaiting)
{
    TestSupport::SyncResolutionGuard restore;
    Zentil::gAutomationSync.store(Zentil::kAutomationSync16);
    for (const int32_t program : {0, 1}) {
        SCOPED_TRACE(program ? "program" : "bank");
        RealPlugin p;
        gNow = ZentilVST::steadyNanoseconds();
        p.adapter->setClock(&readNow);
        const int32_t stop = p.stopIndex();
        Vst2Test::Block block(256);
        p.host.process(block.in, block.out, 256);
        p.host.setParameter(stop, 1.0f);
        gNow += 400000000;

        void* chunk = nullptr;
        const auto size = static_cast<int32_t>(p.host.dispatch(effGetChunk, program, 0, &chunk));
        ASSERT_GT(size, 0);
        const std::vector<char> saved(static_cast<char*>(chunk), static_cast<char*>(chunk) + size);
        RealPlugin other;
        ASSERT_EQ(other.host.dispatch(effSetChunk, program, size, const_cast<char*>(saved.data())), size);
        EXPECT_FLOAT_EQ(other.host.getParameter(stop), 1.0f);
    }
}

// A host learns the values a chunk load changed only from the automate call: one call for each value the load
// changed from what the host read back, with the loaded value, made during the load. A value the load leaves as
// it was gets none, a host value still waiting for the grid is what the host read back, a refused chunk
// reports nothing, and a host that answers a report with a value of its own from inside the call is ignored.
TEST(Vst2HostCalls, AHostsChunkLoadReportsEachValueItChangedOnce)
{
    enum class Before { kNothing, kSetTwoValues, kStopWaiting, kAnswersReports };
    const struct {
        const char* name;
        Before before;
        bool refused;
        std::vector<const char*> reported;
    } rows[] = {
        {"a fresh instance", Before::kNothing, false, {"Power Down Length", "Input Gain", "Output Gain"}},
        {"Output Gain already the chunk's, Range moved", Before::kSetTwoValues, false,
         {"Power Down Length", "Input Gain", "Range"}},
        {"Stop set and waiting for the grid", Before::kStopWaiting, false,
         {"Stop", "Power Down Length", "Input Gain", "Output Gain"}},
        {"a host answering each report", Before::kAnswersReports, false,
         {"Power Down Length", "Input Gain", "Output Gain"}},
        {"a refused chunk", Before::kSetTwoValues, true, {}},
    };
    TestSupport::SyncResolutionGuard restore;
    Zentil::gAutomationSync.store(Zentil::kAutomationSync16);
    Vst2Test::Block block(256);
    RealPlugin saver;
    const auto index = [&](const char* name) { return Vst2Test::parameterIndex(saver.host, name); };
    for (const auto& [name, value] :
         {std::pair{"Power Down Length", 0.8f}, {"Input Gain", 0.25f}, {"Output Gain", 0.6f}})
        saver.host.setParameter(index(name), value);
    saver.host.process(block.in, block.out, 256);
    void* data = nullptr;
    const auto size = static_cast<int32_t>(saver.host.dispatch(effGetChunk, 1, 0, &data));
    ASSERT_GT(size, 0);
    const std::vector<char> saved(static_cast<char*>(data), static_cast<char*>(data) + size);

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RealPlugin p;
        const int32_t count = p.host.effect()->numParams;
        if (row.before == Before::kSetTwoValues) {
            p.host.setParameter(index("Output Gain"), 0.6f);
            p.host.setParameter(index("Range"), 0.2f);
            p.host.process(block.in, block.out, 256);
        }
        if (row.before == Before::kStopWaiting) {
            // Blocks keep coming on the test's clock: the value waits for the next one.
            gNow = ZentilVST::steadyNanoseconds();
            p.adapter->setClock(&readNow);
            p.host.process(block.in, block.out, 256);
            p.host.setParameter(p.stopIndex(), 0.7f);
            ASSERT_FLOAT_EQ(p.host.getParameter(p.stopIndex()), 0.7f);
        }
        std::vector<float> before(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            before[static_cast<size_t>(i)] = p.host.getParameter(i);
        bool loading = false;
        bool allDuringTheLoad = true;
        p.host.onAutomate = [&](int32_t i, float) {
            allDuringTheLoad = allDuringTheLoad && loading;
            if (row.before == Before::kAnswersReports)
                p.host.setParameter(i, 0.9f);
        };
        p.host.clearRecords();
        std::vector<char> chunk = saved;
        if (row.refused)
            chunk.resize(chunk.size() / 2);
        loading = true;
        const intptr_t result = p.host.dispatch(effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data());
        loading = false;
        p.host.onAutomate = nullptr;
        EXPECT_EQ(result, row.refused ? 0 : static_cast<intptr_t>(chunk.size()));
        p.host.process(block.in, block.out, 256);

        std::map<int32_t, float> expected;
        for (const char* name : row.reported)
            expected[index(name)] = saver.host.getParameter(index(name));
        std::map<int32_t, float> reported;
        for (const auto& a : p.host.automations())
            EXPECT_TRUE(reported.emplace(a.index, a.value).second) << "reported twice: " << a.index;
        EXPECT_TRUE(allDuringTheLoad);
        ASSERT_EQ(reported.size(), expected.size()) << p.host.callLog();
        for (const auto& [i, value] : expected) {
            ASSERT_EQ(reported.count(i), 1u) << "not reported: " << i << "\n" << p.host.callLog();
            EXPECT_FLOAT_EQ(reported[i], value) << i;
        }
        for (int32_t i = 0; i < count; ++i) {
            const float now = p.host.getParameter(i);
            EXPECT_FLOAT_EQ(now, row.refused ? before[static_cast<size_t>(i)] : saver.host.getParameter(i)) << i;
            if (!expected.count(i))
                EXPECT_FLOAT_EQ(now, before[static_cast<size_t>(i)]) << "changed unreported: " << i;
        }
    }
}

// Hosts key a VST 2 plug-in's values by effGetParamName (Audacity's settings and presets, MusE's songs): each
// parameter gives its whole short name, no two alike, within 32 bytes of the larger buffer hosts pass.
TEST(Vst2HostCalls, ParameterNamesAreTheWholeShortNamesAndNoTwoAlike)
{
    RealPlugin p;
    const int32_t count = p.host.effect()->numParams;
    ASSERT_EQ(count, 27);
    std::set<std::string> names;
    for (int32_t i = 0; i < count; ++i) {
        std::vector<char> buffer(256, '#');
        p.host.dispatch(effGetParamName, i, 0, buffer.data());
        const std::string name(buffer.data(), strnlen(buffer.data(), buffer.size()));
        EXPECT_EQ(name, p.shell->getParameterProperty_automateable(i)->getParamShortName()) << i;
        EXPECT_LT(name.size(), kMaxParamNameLen) << i;
        EXPECT_EQ(std::count(buffer.begin() + static_cast<long>(kMaxParamNameLen), buffer.end(), '#'),
                  256 - static_cast<long>(kMaxParamNameLen))
            << i;
        EXPECT_TRUE(names.insert(name).second) << "shared name \"" << name << "\"";
    }
}

// Saved and written back by name, as Audacity and MusE do it, every value comes back to its own parameter.
TEST(Vst2HostCalls, ValuesWrittenBackByNameReachTheirOwnParameters)
{
    RealPlugin p;
    const int32_t count = p.host.effect()->numParams;
    std::map<std::string, float> saved;
    std::vector<float> expected(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        p.host.setParameter(i, 0.15f + 0.7f * static_cast<float>(i) / static_cast<float>(count));
        expected[static_cast<size_t>(i)] = p.host.getParameter(i);
        saved[p.host.text(effGetParamName, i)] = expected[static_cast<size_t>(i)];
    }
    for (int32_t i = 0; i < count; ++i)
        p.host.setParameter(i, i % 2 ? 0.0f : 1.0f);
    for (int32_t i = 0; i < count; ++i) {
        const auto value = saved.find(p.host.text(effGetParamName, i));
        ASSERT_NE(value, saved.end()) << i;
        p.host.setParameter(i, value->second);
    }
    for (int32_t i = 0; i < count; ++i)
        EXPECT_FLOAT_EQ(p.host.getParameter(i), expected[static_cast<size_t>(i)])
            << i << " " << p.host.text(effGetParamName, i);
}

// Under VST 2 the host's idle call is all the time the editor gets: each idle call runs the toolkit's timers
// that are due (a 15 ms timer, idle calls 16 ms apart: one firing each), and the STOP button's fade runs on
// them. The toolkit's clock moves one tick (1/60 s) per firing here, so the fade can only reach its end if
// the timers ran.
TEST(Vst2HostCalls, ToolkitTimersAndFadesRunFromTheHostsIdleCalls)
{
    struct Counter : Ambri::CTimerObject {
        void onTimer(int32_t) override
        {
            ++calls;
            gTicks.fetch_add(1);
        }
        int calls = 0;
    };
    RealPlugin p;
    Platform::ManualClock clock(1000);
    TestSupport::EventLoopClockGuard useClock(&clock);
    gTicks.store(Platform::TickCount());
    TestSupport::TickSourceGuard ticks(&readTicks);

    Counter counter;
    Ambri::RegisterTimerObject(&counter, 15, false);
    Ambri::CStopButton* stop = p.panel->getStopButton();
    p.mouse(stop, true);
    ASSERT_TRUE(stop->getState());
    EXPECT_LT(stop->getFadeAlpha(), 255.0f) << "a fade with nowhere to go proves nothing";
    for (int i = 0; i < 20; ++i) {
        clock.advance(16);
        p.host.dispatch(effEditIdle);
    }
    EXPECT_EQ(counter.calls, 20);
    EXPECT_EQ(stop->getFadeAlpha(), 255.0f);
    p.mouse(stop, false);
    Ambri::RemoveTimerObject(&counter);
}

TEST(Vst2ParameterText, LongNumbersLoseDecimalsNotDigits)
{
    const struct {
        const char* value;
        const char* shown;
    } rows[] = {
        {"700.27", "700.27"}, {"4999.996", "5000.00"}, {"12345.678", "12345.7"}, {"+12.3456", "+12.346"},
        {"-100.00", "-100.00"}, {"1/128T", "1/128T"}, {"Extremely", "Extreme"}, {"123456789", "1234567"},
    };
    for (const auto& row : rows) {
        char out[Vst2ParameterText::kFieldSize];
        fitVst2Value(row.value, out, sizeof out);
        EXPECT_STREQ(out, row.shown) << row.value;
    }
}

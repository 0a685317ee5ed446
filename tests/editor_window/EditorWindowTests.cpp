#include "WindowFixture.h"

#include "SDKs/CORE/COSPreferences.h"
#include "editor/CContentLocationView.h"
#include "editor/CFXVorlaneEditor.h"
#include "editor/CLimiterGainReductionVU.h"
#include "editor/CStepSequencer.h"
#include "editor/CSysPage.h"
#include "framework/ContentLocation.h"
#include "gui/controls/Ambri_ActionButton.h"
#include "gui/controls/CActionButton.h"
#include "gui/controls/CTextLabel.h"

#include "tests/support/StateGuards.h"
#include "tests/support/StopAndJoin.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

Ambri::CPoint centre(const Ambri::CRect& r)
{
    return Ambri::CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace

TEST_F(WindowTest, LayoutAtTheDefaultBackground)
{
    CFXEditorWrapper* e = window->editor;
    EXPECT_EQ(e->getReadoutLabel()->getViewSize(), Ambri::CRect(179, 468, 478, 489));
    EXPECT_EQ(e->getSystemPage()->getViewSize(), Ambri::CRect(0, 46, 700, 458));
    EXPECT_EQ(e->getGearButton()->getViewSize(), Ambri::CRect(659, 458, 700, 500));
    EXPECT_EQ(bar->getPreviousRect().left, 260);
    EXPECT_EQ(bar->getPreviousRect().top, 17);
    EXPECT_FALSE(e->getSystemPage()->isVisible());
    EXPECT_TRUE(e->getPanel()->isOpen());
    // Hosts reach the editor through the plug-in object.
    EXPECT_EQ(window->plugin->getEditor(), e);
}

// Once its fades have ended, a window where nothing changes draws and presents nothing: an idle editor
// costs no rendering. Checked with each display shown, each brought up by a click that redrew it.
TEST_F(WindowTest, SettledWindowRedrawsNothing)
{
    TestSupport::SteppedClock clock;
    auto* panel = static_cast<Ambri::CFXVorlaneEditor*>(window->editor->getPanel());
    const Ambri::CRect display = panel->getSequencer()->getViewSize();
    const Ambri::CPoint curves = centre(panel->getCurvesButton()->getViewSize());
    const Ambri::CPoint sequencer = centre(panel->getSequencerButton()->getViewSize());
    const struct {
        Ambri::CPoint button;
        bool sequencerShown;
    } clicks[] = {{curves, false}, {sequencer, true}, {curves, false}};
    for (const auto& c : clicks) {
        window->headless->clearInvalidatedRects();
        window->click(c.button.x, c.button.y);
        EXPECT_EQ(panel->showsSequencer(), c.sequencerShown);
        bool redrawn = false;
        for (const Ambri::CRect& r : window->headless->invalidatedRects())
            redrawn = redrawn || (r.left < display.right && display.left < r.right && r.top < display.bottom &&
                                  display.top < r.bottom);
        EXPECT_TRUE(redrawn) << "the click redrew the display area";
        window->idle(200);
        window->headless->clearInvalidatedRects();
        window->idle(3);
        EXPECT_TRUE(window->headless->invalidatedRects().empty())
            << window->headless->invalidatedRects().front().left << ", "
            << window->headless->invalidatedRects().front().top;
    }
}

TEST_F(WindowTest, GearSwapsPanelAndSystemPageAndClosingRestoresThePanel)
{
    CFXEditorWrapper* e = window->editor;
    const Ambri::CPoint gear = centre(e->getGearButton()->getViewSize());
    window->click(gear.x, gear.y);
    EXPECT_TRUE(e->getSystemPage()->isVisible());
    EXPECT_FALSE(e->getPanel()->isVisible());
    window->click(gear.x, gear.y);
    EXPECT_FALSE(e->getSystemPage()->isVisible());
    EXPECT_TRUE(e->getPanel()->isVisible());
    window->click(gear.x, gear.y);
    e->close();
    EXPECT_FALSE(e->isOpen());
    EXPECT_FALSE(e->getPanel()->isOpen());
    EXPECT_TRUE(e->getPanel()->isVisible());
    EXPECT_EQ(e->getSystemPage(), nullptr);
    // Reopened: panel shown, page hidden.
    ASSERT_TRUE(e->open(nullptr));
    EXPECT_TRUE(e->getPanel()->isVisible());
    EXPECT_FALSE(e->getSystemPage()->isVisible());
}

// Meters refresh once the blocks add up to more than 25 ms of audio, whatever the block size.
TEST_F(WindowTest, MeterRefreshCadence)
{
    CFXEditorWrapper* e = window->editor;
    struct Row {
        long block;
        int blocksPerRefresh;
    } rows[] = {{64, 18}, {512, 3}, {2048, 1}};
    for (const Row& row : rows) {
        const long before = e->getMeterRefreshCount();
        for (int i = 0; i < row.blocksPerRefresh * 4; ++i)
            e->notifyProcessedSamples(row.block, 44100.0f);
        EXPECT_EQ(e->getMeterRefreshCount() - before, 4) << row.block;
    }
    e->close();
    const long closed = e->getMeterRefreshCount();
    for (int i = 0; i < 10; ++i)
        e->notifyProcessedSamples(4096, 44100.0f);
    EXPECT_EQ(e->getMeterRefreshCount(), closed);  // closed: nothing counted
}

// The meters sit where the background shows their scales; played audio reaches the level meters at the
// idle tick, and they stand still while the system page is shown.
TEST_F(WindowTest, MetersShowTheShellsPeaksAndFreezeUnderTheSystemPage)
{
    CFXEditorWrapper* e = window->editor;
    Ambri::CLEDVUMeter* in = e->getInputMeter();
    Ambri::CLEDVUMeter* out = e->getOutputMeter();
    Ambri::CLimiterGainReductionVU* gr = e->getGainReductionMeter();
    ASSERT_TRUE(in && out && gr);
    EXPECT_EQ(in->getViewSize(), Ambri::CRect(31, 78, 86, 225));
    EXPECT_EQ(out->getViewSize(), Ambri::CRect(614, 78, 669, 225));
    EXPECT_EQ(gr->getViewSize(), Ambri::CRect(424, 0, 434, 46));
    EXPECT_EQ(in->getLedCount(), 28);
    EXPECT_EQ(gr->getLedCount(), 25);
    EXPECT_EQ(in->getInfo(0).value.load(), 0.0f);

    window->play(0.3);
    const float inputShown = in->getInfo(0).value.load();
    const float outputShown = out->getInfo(1).value.load();
    EXPECT_GT(inputShown, 0.05f);
    EXPECT_GT(outputShown, 0.05f);

    const Ambri::CPoint gear = centre(e->getGearButton()->getViewSize());
    window->click(gear.x, gear.y);
    ASSERT_TRUE(e->getSystemPage()->isVisible());
    window->play(0.3);
    EXPECT_EQ(in->getInfo(0).value.load(), inputShown);
    EXPECT_EQ(out->getInfo(1).value.load(), outputShown);

    e->close();
    EXPECT_EQ(e->getInputMeter(), nullptr);
    EXPECT_EQ(e->getGainReductionMeter(), nullptr);
}

TEST_F(WindowTest, SystemPageShowsTheLimiterGainSmoothed)
{
    Ambri::CLimiterView* limiter = window->editor->getSystemPage()->getLimiterView();
    limiter->setShownGain(0.5f);
    EXPECT_FLOAT_EQ(limiter->getShownGain(), 0.5f);
    const float expected[] = {0.65f, 0.755f, 0.8285f};
    for (float value : expected) {
        limiter->setShownGain(1.0f);
        EXPECT_NEAR(limiter->getShownGain(), value, 1e-5f);
    }
    EXPECT_EQ(limiter->getBarRect(), Ambri::CRect(295, 109, 445, 129));
}

// Clicks the gear button; the system page's content-location box (null when missing).
static Ambri::CContentLocationView* showContentLocation(EditorShot::EditorWindow& window)
{
    CFXEditorWrapper* e = window.editor;
    const Ambri::CPoint gear = centre(e->getGearButton()->getViewSize());
    window.click(gear.x, gear.y);
    for (long i = 0; i < e->getSystemPage()->getNbViews(); ++i)
        if (auto* c = dynamic_cast<Ambri::CContentLocationView*>(e->getSystemPage()->getView(i)))
            return c;
    return nullptr;
}

// "Open..." shows the root through the folder opener (one argument, blanks kept); "Select..." stores the
// chosen folder with one trailing '/', and tells the user once.
TEST_F(WindowTest, ContentLocationSelectAndOpen)
{
    Ambri::CContentLocationView* box = showContentLocation(*window);
    ASSERT_NE(box, nullptr);
    const std::string chosen = home.root + "/my presets";
    std::filesystem::create_directories(chosen);

    Ambri::PlatformFileDialogResult result;
    result.confirmed = true;
    result.paths = {chosen};
    window->headless->queueFileDialogResult(result);
    const Ambri::CPoint select = centre(box->getSelectButton());
    window->click(select.x, select.y + 46);
    EXPECT_EQ(std::string(getContentLocationRoot("")), chosen + "/");
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(window->headless->fileDialogRequests().back().mode, Ambri::PlatformFileDialogRequest::kChooseFolder);

    window->click(select.x, select.y + 46);  // cancelled: nothing changes, no notice
    EXPECT_EQ(std::string(getContentLocationRoot("")), chosen + "/");
    EXPECT_EQ(alerts.shown().size(), 1u);

    const Ambri::CPoint open = centre(box->getOpenButton());
    window->click(open.x, open.y + 46);
    const auto calls = runner.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, "xdg-open");
    ASSERT_EQ(calls[0].args.size(), 1u);
    EXPECT_EQ(calls[0].args[0].rfind(chosen, 0), 0u);
}

// "Open..." without a folder opener (xdg-open missing: it does not start, or a shell reports 127) says so
// in a notice naming the folder; an opener that ran says nothing.
TEST_F(WindowTest, OpenWithoutAFolderOpenerSaysSo)
{
    Ambri::CContentLocationView* box = showContentLocation(*window);
    ASSERT_NE(box, nullptr);
    const Ambri::CPoint open = centre(box->getOpenButton());
    const std::string root = getContentLocationRoot("");
    std::filesystem::create_directories(root);
    struct Row {
        int status;
        bool notice;
    };
    for (const Row& row : {Row{-1, true}, Row{127, true}, Row{0, false}, Row{4, false}}) {
        Platform::RecordingProcessRunner opener(row.status);
        Platform::setProcessRunner(&opener);
        const size_t before = alerts.shown().size();
        window->click(open.x, open.y + 46);
        Platform::setProcessRunner(&runner);
        EXPECT_EQ(opener.calls().size(), 1u) << row.status;
        ASSERT_EQ(alerts.shown().size(), before + (row.notice ? 1 : 0)) << row.status;
        if (row.notice) {
            const Platform::Alert notice = alerts.shown().back();
            EXPECT_EQ(notice.buttons, std::vector<std::string>{"Ok"});
            EXPECT_NE(notice.text.find("xdg-open is not installed"), std::string::npos) << notice.text;
            EXPECT_NE(notice.text.find(root), std::string::npos) << notice.text;
        }
    }
}

// A value typed into a field shows in the read-out line at once, not the value it had before.
TEST_F(WindowTest, ReadoutFollowsATypedValue)
{
    CFXEditorWrapper* e = window->editor;
    const Ambri::CPoint range(249, 270);
    window->headless->setMouse(range, 0);
    window->headless->deliverMouseMoved(range, 0);
    EXPECT_STREQ(e->getReadoutLabel()->getText(), "Range: 100.00%");
    window->click(range.x, range.y, Ambri::kButtonLeft | Ambri::kDoubleClick);
    Ambri::CHeadlessTextEdit* field = window->headless->activeTextEdit();
    ASSERT_NE(field, nullptr);
    field->type("50");
    field->pressReturn();
    window->idle();
    EXPECT_STREQ(e->getReadoutLabel()->getText(), "Range: 50.00%");
}

namespace {

enum class Change { kStateChunk, kPreset, kHost };

struct Setting {
    const char* id;
    float normalized;
};

struct ReadoutCase {
    const char* what;
    std::vector<Ambri::CPoint> path;  // the mouse passes these points and stays on the last
    std::vector<Setting> start;       // set before the mouse arrives, in both windows
    Change change;
    std::vector<Setting> changed;     // two at once
    const char* before;
    const char* after;
};

void apply(EditorShot::EditorWindow& w, const std::vector<Setting>& settings)
{
    for (const Setting& s : settings) {
        Zentil::ParameterProperty* p = w.plugin->getParameterProperty(s.id);
        ASSERT_NE(p, nullptr) << s.id;
        p->setValue_Normalized(s.normalized);
    }
}

} // namespace

// The read-out line still shows the hovered control's parameter when a load or the host changes it: the
// next idle tick shows the new value (not the notification itself), and a change of other parameters leaves
// the line as it was.
TEST_F(WindowTest, ReadoutShowsTheValueALoadOrTheHostSet)
{
    const char* range = "#FX#kPad1FX0_Range";
    const char* slip = "#FX#kPad1FX0_TapeSlip";
    const char* filter = "#FX#kPad1FX0_FilterAmnt";
    const char* filterSlip = "#FX#kPad1FX0_FilterSlip";
    const ReadoutCase cases[] = {
        {"range field, state chunk", {{249, 270}}, {}, Change::kStateChunk, {{range, 0.5f}, {slip, 0.2f}},
         "Range: 100.00%", "Range: 50.00%"},
        {"tape slip dial, preset", {{452.5, 234.5}}, {{slip, 0.1f}}, Change::kPreset, {{range, 0.25f}, {slip, 0.2f}},
         "Tape Slip: 10.00%", "Tape Slip: 20.00%"},
        {"filter slip switch, state chunk", {{278, 316}}, {}, Change::kStateChunk, {{filterSlip, 1.0f}, {filter, 0.3f}},
         "Filter Slip On/Off: Off", "Filter Slip On/Off: On"},
        {"limiter button, host", {{400, 23}}, {{"_kLimiterEnable", 0.0f}}, Change::kHost,
         {{"_kLimiterEnable", 1.0f}, {"_kOutputGain", 0.25f}}, "Output Limiter: Off", "Output Limiter: On"},
        {"range field after the tape slip dial, state chunk of other parameters", {{452.5, 234.5}, {249, 270}}, {},
         Change::kStateChunk, {{slip, 0.2f}, {filter, 0.3f}}, "Range: 100.00%", "Range: 100.00%"},
        {"range field, preset of other parameters", {{249, 270}}, {{range, 0.75f}}, Change::kPreset,
         {{slip, 0.2f}, {filter, 0.3f}}, "Range: 75.00%", "Range: 75.00%"},
    };
    for (const ReadoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A second instance holds the settings to load; this window starts from the same ones without them.
        std::vector<char> chunk;
        if (c.change != Change::kHost) {
            EditorShot::EditorWindow source;
            apply(source, c.start);
            apply(source, c.changed);
            if (c.change == Change::kPreset) {
                ASSERT_TRUE(source.editor->getPanel()->getPresetInterface()->savePreset(
                    (folder + "/Readout.fxPreset").c_str(), false));
            } else {
                char* data = nullptr;
                const long length = source.plugin->getDataChunk(&data);
                ASSERT_GT(length, 0);
                chunk.assign(data, data + length);
            }
        }
        window = std::make_unique<EditorShot::EditorWindow>();
        backEnd = window->editor->getPanel()->getPresetInterface();
        bar = window->editor->getPresetBar();
        apply(*window, c.start);
        window->idle();
        Ambri::CTextLabel* line = window->editor->getReadoutLabel();
        for (Ambri::CPoint at : c.path) {
            window->headless->setMouse(at, 0);
            window->headless->deliverMouseMoved(at, 0);
        }
        EXPECT_STREQ(line->getText(), c.before);

        switch (c.change) {
        case Change::kStateChunk:
            window->plugin->setDataChunk(chunk.data(), long(chunk.size()));
            break;
        case Change::kPreset: {
            backEnd->refresh_list();
            int index = -1;
            for (int i = 0; i < backEnd->getNumPresets(); ++i) {
                const auto* info = backEnd->getPresetInfo(i);
                if (info && info->path && folder + "/Readout.fxPreset" == info->path)
                    index = i;
            }
            ASSERT_GE(index, 0);
            ASSERT_TRUE(backEnd->loadPreset(index));
            break;
        }
        case Change::kHost:
            apply(*window, c.changed);
            break;
        }
        for (const Setting& s : c.changed)
            EXPECT_NEAR(window->plugin->getParameterProperty(s.id)->getCurrentValue_normalized(), s.normalized,
                        1e-4f)
                << s.id;
        EXPECT_STREQ(line->getText(), c.before) << "the notification itself leaves the line to the idle tick";
        window->idle();
        EXPECT_STREQ(line->getText(), c.after);
        std::filesystem::remove(folder + "/Readout.fxPreset");
    }
}

// The system page draws its dials itself, outside the view tree: a host's change of a hovered dial's
// parameter shows in the read-out line at the next idle too.
TEST_F(WindowTest, ReadoutOfASystemPageDialShowsTheValueTheHostSet)
{
    const struct {
        const char* what;
        Ambri::CPoint at;
        Setting changed;
        const char* before;
        const char* after;
    } cases[] = {
        {"limiter release", {273, 164}, {"_kLimiterRelease", 0.5f}, "Output Limiter Release: 45.00ms",
         "Output Limiter Release: 500.45ms"},
        {"cross-fade", {344, 210}, {"#FX#kPad1FX0_CFXFade", 0.25f}, "X-Fade Pow. Up -> Original: 100.00%",
         "X-Fade Pow. Up -> Original: 25.00%"},
        {"fade-in", {344, 235}, {"#FX#kPad1FX0_CFFade", 0.5f}, "Fade In without Power Up: 3.0ms",
         "Fade In without Power Up: 8.3ms"},
    };
    const Ambri::CRect& gear = window->editor->getGearButton()->getViewSize();
    window->click((gear.left + gear.right) / 2, (gear.top + gear.bottom) / 2);
    ASSERT_TRUE(window->editor->getSystemPage()->isVisible());
    Ambri::CTextLabel* line = window->editor->getReadoutLabel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Moved onto the dial, then on it: the view left behind clears the line as the pointer leaves it.
        for (double dx : {-1.0, 0.0}) {
            const Ambri::CPoint at(c.at.x + dx, c.at.y);
            window->headless->setMouse(at, 0);
            window->headless->deliverMouseMoved(at, 0);
        }
        window->idle();
        EXPECT_STREQ(line->getText(), c.before);
        apply(*window, {c.changed});
        EXPECT_STREQ(line->getText(), c.before) << "the notification itself leaves the line to the idle tick";
        window->idle();
        EXPECT_STREQ(line->getText(), c.after);
    }
}

// Two instances, two windows, opened and closed in every order while the audio side keeps reporting.
TEST(EditorWindows, TwoEditorsOpenAndCloseInAnyOrder)
{
    TestSupport::PrivateHome home;
    for (int order = 0; order < 2; ++order) {
        auto one = std::make_unique<EditorShot::EditorWindow>();
        auto two = std::make_unique<EditorShot::EditorWindow>();
        std::atomic<bool> stop{false};
        CFXEditorWrapper* a = one->editor;
        CFXEditorWrapper* b = two->editor;
        std::thread audio([&] {
            while (!stop.load())
                for (CFXEditorWrapper* e : {a, b})
                    e->notifyProcessedSamples(2048, 44100.0f);
        });
        TestSupport::StopAndJoin stopAudio(stop, audio);
        one->idle(3);
        two->idle(3);
        if (order == 0) {
            a->close();
            two->idle(2);
            b->close();
        } else {
            b->close();
            one->idle(2);
            a->close();
            ASSERT_TRUE(a->open(nullptr));
            one->idle(2);
            a->close();
        }
        stop = true;
        audio.join();
        if (order == 0)
            one.reset();
        else
            two.reset();
    }
}

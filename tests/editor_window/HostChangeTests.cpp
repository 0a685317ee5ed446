// What the host changes while the editor is open (its automation, its generic controls) is drawn at the next
// idle exactly as a freshly opened editor with the same values draws it, with silent blocks running and with
// none at all: a stopped host may send no blocks while its presets and controls still set values.
#include "EditorShot.h"
#include "tests/support/PrivateHome.h"

#include "editor/CFXVorlaneEditor.h"
#include "effect/CFXVorlane.h"
#include "framework/params/ParameterProperty.h"
#include "gui/controls/Ambri_ActionButton.h"
#include "gui/controls/CActionButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Setting {
    const char* id;
    float plain;
};

// Where the change is seen: the step sequencer shown, the system page shown, or the sequencer hidden
// behind the curves display while the host changes it and shown after.
enum class Where { kSequencer, kSystemPage, kBehindCurves };

struct HostChange {
    const char* what;
    Where where;
    std::vector<Setting> start;   // both windows, before the editor shows
    std::vector<Setting> changed; // by the host, with the editor open
    bool played = false;          // the sequencer's step had moved on (the transport ran before)
};

std::string fx(const char* suffix)
{
    return std::string("#FX#kPad1FX0_") + suffix;
}

CFXVorlane& effectOf(EditorShot::EditorWindow& w)
{
    return static_cast<CFXVorlane&>(*w.plugin->getEffect());
}

Zentil::ParameterProperty* parameter(EditorShot::EditorWindow& w, const Setting& s)
{
    const std::string id = s.id[0] == '_' ? std::string(s.id) : fx(s.id);
    return w.plugin->getParameterProperty(id.c_str());
}

// Settings as a load or the user leaves them: set at once, on this thread.
void setAll(EditorShot::EditorWindow& w, const std::vector<Setting>& settings)
{
    for (const Setting& s : settings)
        parameter(w, s)->setValue(s.plain);
}

// A pattern that shows which cells are active and dimmed.
void setPattern(EditorShot::EditorWindow& w)
{
    int32_t pattern[CFXVorlane::kMaxSteps];
    for (int i = 0; i < CFXVorlane::kMaxSteps; ++i)
        pattern[i] = (i % 3) != 1;
    effectOf(w).setPattern(pattern);
}

std::vector<char> stateOf(EditorShot::EditorWindow& w)
{
    char* data = nullptr;
    const long length = w.plugin->getDataChunk(&data);
    return length > 0 ? std::vector<char>(data, data + length) : std::vector<char>();
}

void clickOn(EditorShot::EditorWindow& w, const Ambri::CView* view)
{
    const Ambri::CRect& r = view->getViewSize();
    w.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void showSystemPage(EditorShot::EditorWindow& w)
{
    clickOn(w, w.editor->getGearButton());
}

Ambri::CFXVorlaneEditor& panelOf(EditorShot::EditorWindow& w)
{
    return static_cast<Ambri::CFXVorlaneEditor&>(*w.editor->getPanel());
}

// The pixels of two shots that differ by more than `tolerance` in a channel, and the rectangle around them.
std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, unsigned width, int tolerance = 0)
{
    if (a.size() != b.size())
        return "shots of different sizes";
    size_t count = 0;
    unsigned left = ~0u, top = ~0u, right = 0, bottom = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        if (std::equal(&a[i], &a[i] + 4, &b[i], [&](uint8_t x, uint8_t y) { return std::abs(x - y) <= tolerance; }))
            continue;
        ++count;
        const unsigned x = unsigned(i / 4 % width), y = unsigned(i / 4 / width);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }
    if (count == 0)
        return "";
    return std::to_string(count) + " pixels differ in (" + std::to_string(left) + ", " + std::to_string(top) +
           ") - (" + std::to_string(right) + ", " + std::to_string(bottom) + ")";
}

} // namespace

TEST(HostChange, TheEditorShowsAtTheNextIdleWhatTheHostChanged)
{
    const HostChange changes[] = {
        {"resolution 16th to 16th T", Where::kSequencer, {{"SeqLength", 3}, {"SeqResolution", 1}}, {{"SeqResolution", 3}}},
        {"resolution 16th T to 32th", Where::kSequencer, {{"SeqLength", 3}, {"SeqResolution", 3}, {"SeqOffset", 0.25f}},
         {{"SeqResolution", 0}}},
        {"length, the offset's steps with it", Where::kSequencer, {{"SeqLength", 3}, {"SeqOffset", 0.25f}}, {{"SeqLength", 1}}},
        {"offset", Where::kSequencer, {{"SeqLength", 3}}, {{"SeqOffset", -0.25f}}},
        {"length and offset at once", Where::kSequencer, {{"SeqOffset", 0.125f}}, {{"SeqLength", 5}, {"SeqOffset", 0.25f}}},
        {"sequencer on", Where::kSequencer, {}, {{"SeqOnOff", 1}}},
        {"sequencer off after it played", Where::kSequencer, {{"SeqOnOff", 1}}, {{"SeqOnOff", 0}}, true},
        {"resolution and length behind the curves", Where::kBehindCurves, {{"SeqOffset", 0.25f}},
         {{"SeqResolution", 4}, {"SeqLength", 2}}},
        {"cross-fade", Where::kSystemPage, {}, {{"CFXFade", 0.3f}}},
        {"fade-in", Where::kSystemPage, {}, {{"CFFade", 40.0f}}},
        {"cross-fade and fade-in at once", Where::kSystemPage, {{"CFFade", 10.0f}}, {{"CFXFade", 0.6f}, {"CFFade", 70.0f}}},
        {"limiter release", Where::kSystemPage, {}, {{"_kLimiterRelease", 400.0f}}},
    };
    TestSupport::PrivateHome home;
    for (const bool blocks : {false, true}) {
        for (const HostChange& c : changes) {
            SCOPED_TRACE(std::string(c.what) + (blocks ? ", silent blocks running" : ", no blocks"));
            EditorShot::EditorWindow open;
            setPattern(open);
            setAll(open, c.start);
            if (c.played)
                effectOf(open).getSequencer().currentStep.store(13);  // where playing left it
            if (blocks)
                open.playSilentBlocks(2);
            if (c.where == Where::kSystemPage)
                showSystemPage(open);
            if (c.where == Where::kBehindCurves)
                clickOn(open, panelOf(open).getCurvesButton());
            // The pattern set here is no parameter: the starting picture is drawn whole.
            open.frame->setDirty(true);
            open.settle();

            for (const Setting& s : c.changed) {
                Zentil::ParameterProperty* p = parameter(open, s);
                ASSERT_NE(p, nullptr) << s.id;
                const float normalized = float(p->normalize(s.plain));
                if (blocks)
                    open.plugin->addSyncParameterSetEvent(p, normalized, 0);
                else
                    p->setValue_Normalized(normalized);
            }
            if (blocks)
                open.playSilentBlocks(2);
            open.idle();
            if (c.where == Where::kBehindCurves)
                clickOn(open, panelOf(open).getSequencerButton());
            open.settle();
            std::vector<uint8_t> shown;
            unsigned width = 0, height = 0;
            ASSERT_TRUE(open.shown(shown, width, height));

            for (const Setting& s : c.changed)
                EXPECT_FLOAT_EQ(parameter(open, s)->getCurrentValue(), s.plain) << s.id;

            // Another instance given the same state, its editor drawn whole.
            std::vector<char> state = stateOf(open);
            ASSERT_FALSE(state.empty());
            EditorShot::EditorWindow fresh;
            fresh.plugin->setDataChunk(state.data(), long(state.size()));
            if (c.where == Where::kSystemPage)
                showSystemPage(fresh);
            if (c.where == Where::kBehindCurves) {
                clickOn(fresh, panelOf(fresh).getCurvesButton());
                clickOn(fresh, panelOf(fresh).getSequencerButton());
            }
            std::vector<uint8_t> expected;
            ASSERT_TRUE(fresh.capture(expected, width, height));
            EXPECT_EQ(difference(shown, expected, width), "");
        }
    }
}

// Every parameter the host sees, on the effect panel and on the system page. A part of the window drawn
// again can differ from the whole window drawn at once by one step of a colour where a curve's edge meets
// the redrawn rectangle; a view left stale differs by far more.
TEST(HostChange, EveryParameterTheHostSetsIsDrawnAtTheNextIdle)
{
    TestSupport::PrivateHome home;
    const int count = EditorShot::EditorWindow().plugin->getParameterCount();
    ASSERT_EQ(count, 27);
    for (const bool systemPage : {false, true}) {
        for (int index = 0; index < count; ++index) {
            EditorShot::EditorWindow open;
            Zentil::ParameterProperty* p = open.plugin->getParameterProperty(index);
            ASSERT_NE(p, nullptr);
            SCOPED_TRACE(std::string(p->getParamLongName()) + (systemPage ? ", system page" : ", effect panel"));
            if (systemPage)
                showSystemPage(open);
            open.settle();
            p->setValue_Normalized(p->getCurrentValue_normalized() > 0.5f ? 0.2f : 0.8f);
            open.idle();
            open.settle();
            std::vector<uint8_t> shown, expected;
            unsigned width = 0, height = 0;
            ASSERT_TRUE(open.shown(shown, width, height));
            EditorShot::EditorWindow fresh;
            const std::vector<char> state = stateOf(open);
            fresh.plugin->setDataChunk(const_cast<char*>(state.data()), long(state.size()));
            if (systemPage)
                showSystemPage(fresh);
            ASSERT_TRUE(fresh.capture(expected, width, height));
            EXPECT_EQ(difference(shown, expected, width, 1), "");
        }
    }
}

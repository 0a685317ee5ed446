// What the host changes while the editor is open (its automation, its generic controls) is drawn at the next
// idle exactly as a freshly opened editor with the same values draws it, with silent blocks running and with
// none at all: a stopped host may send no blocks while its presets and controls still set values.
#include "EditorShot.h"
#include "tests/support/PrivateHome.h"

#include "effect/CFXVorlane.h"
#include "framework/params/ParameterProperty.h"
#include "gui/controls/Ambri_ActionButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Setting {
    const char* id;
    float plain;
};

struct HostChange {
    const char* what;
    bool systemPage;              // shown on the system page, else on the effect panel
    std::vector<Setting> start;   // both windows, before the editor shows
    std::vector<Setting> changed; // by the host, with the editor open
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

void showSystemPage(EditorShot::EditorWindow& w)
{
    const Ambri::CRect& gear = w.editor->getGearButton()->getViewSize();
    w.click((gear.left + gear.right) / 2, (gear.top + gear.bottom) / 2);
}

// The differing pixels of two shots and the rectangle around them.
std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, unsigned width)
{
    if (a.size() != b.size())
        return "shots of different sizes";
    size_t count = 0;
    unsigned left = ~0u, top = ~0u, right = 0, bottom = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        if (std::equal(&a[i], &a[i] + 4, &b[i]))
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
        {"resolution 16th to 16th T", false, {{"SeqLength", 3}, {"SeqResolution", 1}}, {{"SeqResolution", 3}}},
        {"resolution 16th T to 32th", false, {{"SeqLength", 3}, {"SeqResolution", 3}, {"SeqOffset", 0.25f}},
         {{"SeqResolution", 0}}},
        {"length, the offset's steps with it", false, {{"SeqLength", 3}, {"SeqOffset", 0.25f}}, {{"SeqLength", 1}}},
        {"offset", false, {{"SeqLength", 3}}, {{"SeqOffset", -0.25f}}},
        {"length and offset at once", false, {{"SeqOffset", 0.125f}}, {{"SeqLength", 5}, {"SeqOffset", 0.25f}}},
        {"sequencer on", false, {}, {{"SeqOnOff", 1}}},
        {"cross-fade", true, {}, {{"CFXFade", 0.3f}}},
        {"fade-in", true, {}, {{"CFFade", 40.0f}}},
        {"cross-fade and fade-in at once", true, {{"CFFade", 10.0f}}, {{"CFXFade", 0.6f}, {"CFFade", 70.0f}}},
        {"limiter release", true, {}, {{"_kLimiterRelease", 400.0f}}},
    };
    TestSupport::PrivateHome home;
    for (const bool blocks : {false, true}) {
        for (const HostChange& c : changes) {
            SCOPED_TRACE(std::string(c.what) + (blocks ? ", silent blocks running" : ", no blocks"));
            EditorShot::EditorWindow open;
            setPattern(open);
            setAll(open, c.start);
            if (blocks)
                open.playSilentBlocks(2);
            if (c.systemPage)
                showSystemPage(open);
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
            open.settle();
            std::vector<uint8_t> shown;
            unsigned width = 0, height = 0;
            ASSERT_TRUE(open.shown(shown, width, height));

            for (const Setting& s : c.changed)
                EXPECT_FLOAT_EQ(parameter(open, s)->getCurrentValue(), s.plain) << s.id;

            // Another instance given the same state, its editor drawn whole.
            char* data = nullptr;
            const long length = open.plugin->getDataChunk(&data);
            ASSERT_GT(length, 0);
            std::vector<char> state(data, data + length);
            EditorShot::EditorWindow fresh;
            fresh.plugin->setDataChunk(state.data(), long(state.size()));
            if (c.systemPage)
                showSystemPage(fresh);
            std::vector<uint8_t> expected;
            ASSERT_TRUE(fresh.capture(expected, width, height));
            EXPECT_EQ(difference(shown, expected, width), "");
        }
    }
}

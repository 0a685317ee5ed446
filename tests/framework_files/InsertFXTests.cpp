// The insert-effect base: ID conversion, slot binding, state chunks across slots, bypass and preset names.
#include "TestEffect.h"

#include "framework/params/ParameterChangeListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::TestEffect;

namespace {

// `pad` and `slot` configure the converter, and `skipShell` drops IDs starting with an underscore.
// `stored` is the ID as saved and `expected` the converted ID, where an empty string means the ID
// is dropped.
struct ConversionCase {
    int pad;
    int slot;
    bool skipShell;
    const char* stored;
    const char* expected;
};

class IDConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(IDConversion, MapsStoredIDOntoPadAndSlot)
{
    const ConversionCase& c = GetParam();
    // The constructor takes the slot before the pad.
    CInsertFX::CInserFXPPIDConverter converter(c.slot, c.pad, c.skipShell);
    EXPECT_STREQ(c.expected, converter.convertID(c.stored)) << c.stored;
}

// The digit after kPad becomes pad + 1: pad 2 gives 3, pad -1 gives 0, and pad 2147483647 gives
// 2147483648 without wrapping. After FX, FX7, FX10 and FX12 become FX0, while FX123 keeps its 3 as
// FX03. Plain IDs pass unchanged, and "#kPad1_Stop" and the short # IDs give an empty string.
INSTANTIATE_TEST_SUITE_P(
    Table, IDConversion,
    ::testing::Values(
        ConversionCase{0, 0, false, "#FX#kPad1FX0_Stop", "#FX#kPad1FX0_Stop"},
        ConversionCase{0, 0, false, "_kInputGain", "_kInputGain"},
        ConversionCase{0, 0, false, "kBypass", "kBypass"},
        ConversionCase{0, 0, true, "_kInputGain", ""},
        ConversionCase{0, 0, true, "kBypass", "kBypass"},
        ConversionCase{2, 3, false, "#FX#kPad1FX0_Stop", "#FX#kPad3FX3_Stop"},
        ConversionCase{0, 0, false, "#FX#kPad2FX12_Range", "#FX#kPad1FX0_Range"},
        ConversionCase{0, 0, false, "#FX#kPad%iFX%i_Range", "#FX#kPad1FX0_Range"},
        ConversionCase{0, 0, false, "#FX#kPad1FX7_VolMod", "#FX#kPad1FX0_VolMod"},
        ConversionCase{0, 0, false, "#FX#kPad1FX10_VolMod", "#FX#kPad1FX0_VolMod"},
        ConversionCase{0, 0, false, "#FX#kPad1FX123_VolMod", "#FX#kPad1FX03_VolMod"},
        ConversionCase{0, 0, false, "#kPad1_Stop", ""},
        // Stored IDs are data, never formats: printf tokens pass through as text.
        ConversionCase{0, 0, false, "#FX#kPad%iFX%s%n%x_Stop", "#FX#kPad1FX0s%n%x_Stop"},
        ConversionCase{0, 0, false, "#FX#kPad1FX0_%s%s%n", "#FX#kPad1FX0_%s%s%n"},
        // Short IDs and IDs ending in "FX" stay within their text.
        ConversionCase{0, 0, false, "#", ""},
        ConversionCase{0, 0, false, "#F", ""},
        ConversionCase{0, 0, false, "#FX", ""},
        ConversionCase{0, 0, false, "#FXFX", "#FX#kPad1FX0"},
        ConversionCase{0, 0, false, "#FX#kPad1FX", "#FX#kPad1FX0"},
        ConversionCase{0, 0, false, "#FX#kPad1FX9", "#FX#kPad1FX0"},
        ConversionCase{0, 0, false, "#FX#kPad1FX99", "#FX#kPad1FX0"},
        ConversionCase{0, 0, false, "#FX#kPad1FX99999999999999999999_X", "#FX#kPad1FX0999999999999999999_X"},
        ConversionCase{-1, -7, false, "#FX#kPad1FX0_Stop", "#FX#kPad0FX-7_Stop"},
        ConversionCase{2147483647, 2147483647, false, "#FX#kPad1FX0_Stop", "#FX#kPad2147483648FX2147483647_Stop"}));

TEST(IDConversionBounds, OverlongResultIsSkippedNotCut)
{
    CInsertFX::CInserFXPPIDConverter converter(0, 0, false);
    // kResultSize - 14 letters plus the 13-character prefix make kResultSize - 1 characters, which
    // fit with the terminator. One more letter must give an empty string rather than a cut ID.
    const std::string fits = "#FX#kPad1FX0_" + std::string(CInsertFX::CInserFXPPIDConverter::kResultSize - 14, 'a');
    EXPECT_EQ(fits, converter.convertID(fits.c_str()));
    const std::string tooLong = fits + "b";
    EXPECT_STREQ("", converter.convertID(tooLong.c_str()));
    // A template with 400 percent signs must also give an empty string.
    const std::string longTemplate = "#FX#kPad%i" + std::string(400, '%') + "i";
    EXPECT_STREQ("", converter.convertID(longTemplate.c_str()));
    // A null ID gives an empty string.
    EXPECT_STREQ("", converter.convertID(nullptr));
}

TEST(InsertFX, AttachFormatsIDsAndNamesForPadAndSlot)
{
    TestEffect effect;
    // Before attaching, the IDs name pad 1, slot 0, and the long name ends in the slot number.
    EXPECT_STREQ("#FX#kPad1FX0_Stop", effect.stop()->getID());
    EXPECT_STREQ("Stop 0", effect.stop()->getParamLongName());
    // Pad 2 shows as 3 in the ID and slot 3 as itself; the long name follows the slot.
    effect.attachParameterToSlot(2, 3);
    EXPECT_STREQ("#FX#kPad3FX3_Stop", effect.stop()->getID());
    EXPECT_STREQ("#FX#kPad3FX3_Range", effect.range()->getID());
    EXPECT_STREQ("Stop 3", effect.stop()->getParamLongName());
    EXPECT_EQ(2, effect.getPadIndex());
    EXPECT_EQ(3, effect.getEffectSlot());
}

TEST(InsertFX, AttachNotifiesListenersLastFirst)
{
    struct Recorder : Zentil::ParameterChangeListener {
        std::vector<int>* order;
        int id;
        void parameterChanged(Zentil::ParameterProperty*) override { order->push_back(id); }
    };
    std::vector<int> order;
    Recorder a, b;
    a.order = b.order = &order;
    a.id = 1;
    b.id = 2;
    TestEffect effect;
    // Registered a then b; attaching must notify b first.
    effect.stop()->AddListener(&a, false);
    effect.stop()->AddListener(&b, false);
    effect.attachParameterToSlot(0, 1);
    EXPECT_EQ((std::vector<int>{2, 1}), order);
    effect.stop()->ForgetListener(&a);
    effect.stop()->ForgetListener(&b);
}

TEST(InsertFX, StateMovesAcrossSlots)
{
    TestEffect source;
    // The chunk is written at pad 1, slot 4 and read at pad 0, slot 0, so the values must travel
    // even though the IDs differ.
    source.attachParameterToSlot(1, 4);
    source.stop()->setValue(1.0f);
    source.range()->setValue(80.0f);
    char* chunk = nullptr;
    long length = 0;
    source.getDataChunk(&chunk, length);
    ASSERT_NE(nullptr, chunk);
    ASSERT_GT(length, 0);
    const std::vector<char> saved(chunk, chunk + length);

    TestEffect target;
    target.attachParameterToSlot(0, 0);
    target.range()->setValue(3.0f);
    std::vector<char> copy = saved;
    target.setDataChunk(copy.data(), static_cast<long>(copy.size()));
    EXPECT_FLOAT_EQ(1.0f, target.stop()->getCurrentValue());
    EXPECT_FLOAT_EQ(80.0f, target.range()->getCurrentValue());
    // Loading the chunk resets the target exactly once.
    EXPECT_EQ(1, target.resets);

    // A chunk that does not read leaves the defaults.
    target.setDataChunk(nullptr, 0);
    // Stop falls back to 0 and range to its table default 25, not to the 3 set before.
    EXPECT_FLOAT_EQ(0.0f, target.stop()->getCurrentValue());
    EXPECT_FLOAT_EQ(25.0f, target.range()->getCurrentValue());
}

TEST(InsertFX, ShellParametersKeepTheirValuesDuringAPresetLoad)
{
    // The leading underscore in the ID is what marks a shell parameter, the same prefix the
    // converter drops when skipping shells.
    Zentil::ParameterPropertySetup shellRow{"_kInputGain", "Input", "In", 0.0f, 2.0f, 1.0f, 1.0f, true, 0.0f, 3, 1001};
    TestEffect source;
    source.getPropertyManager()->CreateProperty(&shellRow)->setValue(2.0f);
    char* chunk = nullptr;
    long length = 0;
    source.getDataChunk(&chunk, length);
    std::vector<char> saved(chunk, chunk + length);

    TestEffect target;
    Zentil::ParameterProperty* gain = target.getPropertyManager()->CreateProperty(&shellRow);
    gain->setValue(0.5f);
    // Between `beginSetPreset` and `endSetPreset` a chunk load neither resets nor loads shell
    // parameters.
    target.beginSetPreset();
    target.setDataChunk(saved.data(), static_cast<long>(saved.size()));
    target.endSetPreset();
    EXPECT_FLOAT_EQ(0.5f, gain->getCurrentValue());  // neither reset nor loaded

    target.setDataChunk(saved.data(), static_cast<long>(saved.size()));  // host state: everything
    EXPECT_FLOAT_EQ(2.0f, gain->getCurrentValue());
}

TEST(InsertFX, BypassOnResetsEveryTime)
{
    TestEffect effect;
    // Each "on" resets, even when already bypassed; "off" adds none, so two resets in all.
    effect.setBypass(true);
    effect.setBypass(true);
    effect.setBypass(false);
    EXPECT_EQ(2, effect.resets);
    EXPECT_FALSE(effect.getBypass());
}

TEST(InsertFX, BaseDefaults)
{
    TestEffect effect;
    EXPECT_FLOAT_EQ(44100.0f, effect.getSampleRate());
    EXPECT_EQ(512, effect.getBlockSize());
    EXPECT_EQ(-1, effect.getDesiredBlockSize());
    EXPECT_EQ(0, effect.getLatencySamples());
    EXPECT_STREQ("Default Preset", effect.getDefaultPresetName());
    EXPECT_FALSE(effect.isActive());
    EXPECT_STREQ("", effect.getPresetName());
    // The base keeps no preset name: setting one changes nothing.
    effect.setPresetName("ignored");
    EXPECT_STREQ("", effect.getPresetName());
}

} // namespace

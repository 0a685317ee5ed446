/*
 * Checks how a parameter turns typed text into its value and how it renders a value as text, for
 * each unit code. The `TextEntry` and `Display` tables pair a unit and range with an input and the
 * exact expected result. The remaining tests cover render hooks, the switches of the render
 * helpers and the caller's buffer bound. They also cover text parameters, which write entered text
 * into an owner-supplied buffer instead of storing a number.
 */
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace Zentil;

namespace {

// Builds a setup row from the given unit, range and start value and applies it to `p`. The long
// name "Range" is what appears as the "Range: " prefix in the display checks.
void configure(ParameterProperty& p, int unit, float lo, float hi, float start)
{
    const ParameterPropertySetup r{"Id", "Range", "Rng", lo, hi, start, start, true, 0.0f, unit, 1};
    p.setup(&r);
}

// One entry case: `unit` and the range configure the parameter, and `start` is its value before
// the entry. `expected` is the value after `setValue` is given `text`.
struct EntryCase {
    int unit;
    float lo, hi, start;
    const char* text;
    float expected;
};

class TextEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TextEntry, SetsTheValueInDisplayUnits)
{
    const EntryCase& c = GetParam();
    ParameterProperty p;
    configure(p, c.unit, c.lo, c.hi, c.start);
    // `setValue` with a string parses it in the unit's display form; the 1e-4 tolerance absorbs
    // float rounding.
    p.setValue(c.text);
    EXPECT_NEAR(p.getCurrentValue(), c.expected, 1e-4) << "unit " << c.unit << " text '" << c.text << "'";
}

// A start value that the text must not change marks a refused entry.
INSTANTIATE_TEST_SUITE_P(PercentOfRange, TextEntry, ::testing::Values(
    EntryCase{1, 0, 1, 0.3f, "50", 0.5f}, EntryCase{1, 0, 1, 0.3f, "50%", 0.5f},
    EntryCase{1, 0, 1, 0.3f, "abc", 0.0f}, EntryCase{1, 0, 1, 0.3f, "150", 1.0f},
    EntryCase{1, 0, 1, 0.3f, "nan", 0.3f}, EntryCase{1, 0, 1, 0.3f, "inf", 0.3f},
    EntryCase{1, 0, 1, 0.3f, "-Infinity", 0.3f}, EntryCase{1, 0, 1, 0.3f, "1e999", 0.3f}));
// Text is read as decibels and turned into a linear gain. -6 dB gives 10^(-6/20) ≈ 0.501187 and
// +6.0206 dB gives 2.0. 100 dB would be 10^5 and is clamped to the high end, 4. Infinite and NaN
// text leave the start value 0.7.
INSTANTIATE_TEST_SUITE_P(GainDecibels, TextEntry, ::testing::Values(
    EntryCase{3, 0, 4, 0.7f, "-6", 0.501187f}, EntryCase{3, 0, 4, 0.7f, "0", 1.0f},
    EntryCase{3, 0, 4, 0.7f, "+6.0206", 2.0f}, EntryCase{3, 0, 4, 0.7f, "100", 4.0f},
    EntryCase{3, 0, 4, 0.7f, "inf", 0.7f}, EntryCase{3, 0, 4, 0.7f, "-inf", 0.7f},
    EntryCase{3, 0, 4, 0.7f, "NaN", 0.7f}));
// The number is divided by 100 on the -1..1 range: -50 gives -0.5 and 25 gives 0.25.
INSTANTIATE_TEST_SUITE_P(Pan, TextEntry, ::testing::Values(
    EntryCase{9, -1, 1, 0, "-50", -0.5f}, EntryCase{9, -1, 1, 0, "25", 0.25f}));
// C3 reads as 60.02 and each semitone adds 1, so A-1, four octaves lower plus nine semitones, is
// 60.02 - 48 + 9 = 21.02. Letters are case-insensitive and spaces around '#' are skipped. The
// table expects an unknown letter to read like C and a bare number to be taken as the value.
// Octaves far out of range clamp to 127 or 0.
INSTANTIATE_TEST_SUITE_P(NoteNames, TextEntry, ::testing::Values(
    EntryCase{12, 0, 127, 1, "C3", 60.02f}, EntryCase{12, 0, 127, 1, "C#3", 61.02f},
    EntryCase{12, 0, 127, 1, "c#3", 61.02f}, EntryCase{12, 0, 127, 1, "A-1", 21.02f},
    EntryCase{12, 0, 127, 1, "C # 3", 61.02f}, EntryCase{12, 0, 127, 1, "X3", 60.02f},
    EntryCase{12, 0, 127, 1, "5", 5.0f}, EntryCase{12, 0, 127, 1, "B99999999999999", 127.0f},
    EntryCase{12, 0, 127, 1, "G-99999999999999", 0.0f}));
// Only the number after the colon counts: "1:3" gives 3 and a bare "7" gives 7. inf and -inf clamp
// to the range ends 10 and 1. nan after the colon is refused, so the start 2 stays.
INSTANTIATE_TEST_SUITE_P(Ratios, TextEntry, ::testing::Values(
    EntryCase{14, 1, 10, 2, " 1 : inf", 10.0f}, EntryCase{14, 1, 10, 2, " 1 : -inf", 1.0f},
    EntryCase{14, 1, 10, 2, " 1 : 4.5", 4.5f}, EntryCase{14, 1, 10, 2, "1:3", 3.0f},
    EntryCase{14, 1, 10, 2, "7", 7.0f}, EntryCase{14, 1, 10, 2, "1:nan", 2.0f},
    EntryCase{14, 1, 10, 2, "1 : nan", 2.0f}));
// Leading spaces are skipped and non-numeric text reads as 0. 1e30 and -1e30 are finite, so they
// clamp to the range ends 15 and 2. This is unlike "1e999" above, which overflows and is refused
// like inf.
INSTANTIATE_TEST_SUITE_P(PlainNumbers, TextEntry, ::testing::Values(
    EntryCase{10, 0, 100, 9, "42.5", 42.5f}, EntryCase{10, 0, 100, 9, "  12", 12.0f},
    EntryCase{10, 0, 100, 9, "abc", 0.0f}, EntryCase{10, 0, 100, 9, "nan", 9.0f},
    EntryCase{0, 0, 5000, 9, "150", 150.0f}, EntryCase{13, 0, 15, 9, "1e30", 15.0f},
    EntryCase{5, 2, 20, 9, "-1e30", 2.0f}));

// One display case: `value` rendered with `flags` must give exactly `expected`; the low end of the
// range doubles as the start.
struct DisplayCase {
    int unit;
    float lo, hi, value;
    long flags;
    const char* expected;
};

class Display : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(Display, RendersTheUnitFormat)
{
    const DisplayCase& c = GetParam();
    ParameterProperty p;
    // The start is set to `lo`; the rendered number comes from `c.value`, not from the parameter's
    // current value.
    configure(p, c.unit, c.lo, c.hi, c.lo);
    char text[kParameterTextSize];
    p.getStringFromValue(c.value, text, c.flags);
    EXPECT_STREQ(text, c.expected) << "unit " << c.unit << " value " << c.value << " flags " << c.flags;
}

// Flag 0 gives two decimals, 4 drops the decimals, 1 appends the unit and 2 prefixes the long
// name. A sign is shown whenever `lo` is negative, so zero on -1..0 still renders as "+0.00".
INSTANTIATE_TEST_SUITE_P(PercentOfRange, Display, ::testing::Values(
    DisplayCase{1, 0, 1, 0.5f, 0, "50.00"}, DisplayCase{1, 0, 1, 0.5f, 4, "50"},
    DisplayCase{1, 0, 1, 0.5f, 1, "50.00%"}, DisplayCase{1, 0, 1, 0.5f, 2, "Range: 50.00"},
    DisplayCase{1, -1, 1, 0.25f, 0, "+25.00"}, DisplayCase{1, -1, 1, -0.25f, 0, "-25.00"},
    DisplayCase{1, -1, 1, 0.0f, 0, "+0.00"}, DisplayCase{1, -1, 0, 0.0f, 0, "+0.00"}));
// 0.5 renders as 20·log10(0.5) ≈ -6.02 and 2.0 as +6.02. Zero or a negative gain, which has no
// logarithm, renders as "-oo".
INSTANTIATE_TEST_SUITE_P(GainDecibels, Display, ::testing::Values(
    DisplayCase{3, 0, 4, 1.0f, 0, "+0.00"}, DisplayCase{3, 0, 4, 1.0f, 4, "+ 0"},
    DisplayCase{3, 0, 4, 0.5f, 0, "-6.02"}, DisplayCase{3, 0, 4, 0.0f, 0, "-oo"},
    DisplayCase{3, 0, 4, 2.0f, 1, "+6.02dB"}, DisplayCase{3, 0, 4, -1.0f, 0, "-oo"}));
// Unit 7 splits 1.5 into +1 and +50 cent, unit 8 reads On from 0.5 up, and unit 9 names the side
// and shows |value|·100. Unit 13 rounds to nearest (6.99 → 7, -2.99 → -3) and saturates 1e30 to
// 2147483647. Unit 14 shows its high end as inf, and unknown unit 99 gets no suffix even with flag
// 1.
INSTANTIATE_TEST_SUITE_P(Others, Display, ::testing::Values(
    DisplayCase{6, -1, 1, 0.5f, 0, "+50.00%"}, DisplayCase{6, -1, 1, -0.5f, 0, "-50.00%"},
    DisplayCase{6, 0, 1, 0.0f, 4, "0%"},
    DisplayCase{7, -12, 12, 1.5f, 0, "+1 +50 cent"}, DisplayCase{7, -12, 12, -1.5f, 0, "-1 -50 cent"},
    DisplayCase{7, -12, 12, 0.0f, 0, "0 0 cent"},
    DisplayCase{8, 0, 1, 0.5f, 1, "On"}, DisplayCase{8, 0, 1, 0.49f, 0, "Off"},
    DisplayCase{9, -1, 1, 0.5f, 0, "Right 50"}, DisplayCase{9, -1, 1, -0.5f, 0, "Left 50"},
    DisplayCase{9, -1, 1, 0.0f, 0, "Center"},
    DisplayCase{12, 0, 127, 60.02f, 0, "C 3"}, DisplayCase{12, 0, 127, 61.02f, 0, "C#3"},
    DisplayCase{12, 0, 127, 21.02f, 0, "A -1"}, DisplayCase{12, 0, 127, NAN, 0, ""},
    DisplayCase{13, 0, 15, 6.99f, 0, "7"}, DisplayCase{13, -5, 15, -2.99f, 0, "-3"},
    DisplayCase{13, 0, 15, 1e30f, 0, "2147483647"},
    DisplayCase{14, 1, 10, 4.0f, 0, " 1 : 4.00"}, DisplayCase{14, 1, 10, 10.0f, 0, " 1 : inf"},
    DisplayCase{0, 0, 5000, 150.0f, 0, "150.0"}, DisplayCase{0, 0, 5000, 150.0f, 4, "150"},
    DisplayCase{0, 0, 5000, 150.0f, 1, "150.0ms"}, DisplayCase{5, 0, 5000, 440.0f, 5, "440Hz"},
    DisplayCase{99, 0, 10, 2.0f, 1, "2.0"}));

// Writes the unit switch as "u" or "-", the value and the text behind `data`, so the expected
// string reveals which arguments the render call passed to the hook.
void unitHook(ParameterProperty*, float value, char* text, size_t size, bool withUnit, void* data)
{
    std::snprintf(text, size, "%s:%g:%s", withUnit ? "u" : "-", static_cast<double>(value), static_cast<const char*>(data));
}

// Ignores the unit switch; its fixed output shows when this hook is used in place of the parameter
// hook.
void plainHook(char* text, size_t size, float value, bool)
{
    std::snprintf(text, size, "plain %g", static_cast<double>(value));
}

} // namespace

TEST(ParameterDisplay, HooksTakeOverAndDecideAboutTheUnit)
{
    ParameterProperty p;
    configure(p, kUnitMilliseconds, 0, 100, 0);
    char owner[] = "fx";
    // The owner text "fx" and its size become the data pointer that `unitHook` receives.
    p.setDataPointer(owner, sizeof owner);
    p.setParameterRenderHook(unitHook);
    char text[64];
    // Switches (true, true, true) give no name prefix and `withUnit` true.
    renderPropertyTextValue(&p, 3.0f, text, true, true, true);
    EXPECT_STREQ(text, "u:3:fx");
    // Switches (false, false, true): the "Range: " prefix is added around the hook's output, and
    // the hook now gets `withUnit` false.
    renderPropertyTextValue(&p, 3.0f, text, false, false, true);
    EXPECT_STREQ(text, "Range: -:3:fx");
    p.setPlainRenderHook(plainHook);
    // With both hooks set, the plain hook's output wins.
    renderPropertyTextValue(&p, 4.0f, text, true, true, false);
    EXPECT_STREQ(text, "plain 4");
}

TEST(ParameterDisplay, SwitchesMapOntoFlagsAndHostFormUsesFlagsZero)
{
    ParameterProperty p;
    configure(p, kUnitMilliseconds, 0, 5000, 150);
    char text[kParameterTextSize];
    // First switch true leaves out the name, second false leaves out the unit, and third true
    // keeps the one decimal, giving "150.0". The next call flips all three and gets the prefix,
    // the unit and no decimals.
    renderPropertyText(&p, text, true, false, true);
    EXPECT_STREQ(text, "150.0");
    renderPropertyText(&p, text, false, true, false);
    EXPECT_STREQ(text, "Range: 150ms");
    Core::CStringBufferd<64> host;
    // The host-form overload renders like flags 0: one decimal, no unit, no name.
    p.getStringFromValue(250.0, &host);
    EXPECT_STREQ(host.get(), "250.0");

    std::strcpy(text, "untouched");
    // A null parameter leaves the buffer as it was.
    renderPropertyText(nullptr, text, false, true, true);
    EXPECT_STREQ(text, "untouched");
}

TEST(ParameterDisplay, RenderingIsBoundedByTheCallersBuffer)
{
    ParameterProperty p;
    configure(p, kUnitMilliseconds, 0, 5000, 150);
    p.setParamLongName(std::string(120, 'N').c_str());
    // The 120-character name always overflows these buffers, so each result must fill exactly size
    // - 1 characters plus the terminator. A 1-byte buffer gives an empty string.
    for (size_t size : {1u, 2u, 5u, 16u, 130u}) {
        std::unique_ptr<char[]> exact(new char[size]);
        renderPropertyText(&p, exact.get(), size, false, true, true);
        EXPECT_EQ(std::strlen(exact.get()), size - 1) << size;
    }
    // Hooks are handed only the room that is left.
    p.setPlainRenderHook(plainHook);
    std::unique_ptr<char[]> small(new char[124]);
    // 120 name characters plus ": " use 122 of 124 bytes, leaving 2. The hook's "plain 150" is
    // therefore cut to "p".
    renderPropertyText(&p, small.get(), 124, false, true, true);
    EXPECT_EQ(std::string(small.get()), std::string(120, 'N') + ": p");
}

TEST(ParameterDisplay, TextParameterEntryIsCutToItsBuffer)
{
    ParameterProperty p;
    // A text parameter writes entered text into the buffer given by `setDataPointer` and sets its
    // numeric value to 0.
    configure(p, kUnitText, 0, 1, 1);
    std::unique_ptr<char[]> name(new char[8]);
    // The buffer starts with 'x' and no terminator, so the check also proves the write terminates
    // inside the 8 bytes.
    std::memset(name.get(), 'x', 8);
    p.setDataPointer(name.get(), 8);
    const std::string longName(300, 'P');
    // 300 characters are cut to 7 plus the terminator.
    p.setValue(longName.c_str());
    EXPECT_EQ(std::string(name.get()), std::string(7, 'P'));
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 0.0f);
    p.setValue("Short");
    EXPECT_STREQ(name.get(), "Short");
    // The cut never splits a UTF-8 character.
    p.setValue("ab\xE2\x82\xAC\xE2\x82\xAC");  // "ab" and two three-byte characters
    // The input is 8 bytes. Keeping the second three-byte character would need 8 bytes plus a
    // terminator, so the cut falls before it and 5 bytes remain.
    EXPECT_STREQ(name.get(), "ab\xE2\x82\xAC");
    p.setValue("abcde\xC3\xA9");
    // Exactly 7 bytes with the two-byte character last, so it fits whole.
    EXPECT_STREQ(name.get(), "abcde\xC3\xA9");

    // Without a buffer nothing is written, the value still becomes 0.
    ParameterProperty q;
    configure(q, kUnitText, 0, 1, 1);
    // `q` never got `setDataPointer`, so there is no buffer to write.
    q.setValue("anything");
    EXPECT_FLOAT_EQ(q.getCurrentValue(), 0.0f);
}

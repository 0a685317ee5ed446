/*
 * Tests two string types. The first is a fixed-capacity buffer that truncates and compares within
 * capacity − 1 characters. The second is a growable formatted string with printf-style
 * constructors, appending and in-place helpers. Two table-driven suites pin the outputs of
 * shortenString and replaceString for given inputs.
 */
#include "SDKs/CORE/CString.h"
#include "SDKs/CORE/WubrinString.h"

#include <gtest/gtest.h>

#include <string>

TEST(CString, SetCutsToCapacityMinusOne)
{
    Core::CStringBufferd<64> s;
    EXPECT_STREQ(s.get(), "");
    const std::string longText(100, 'x');
    // Setting 100 characters into a 64-byte buffer keeps 63 plus the terminator; setting null
    // gives an empty string.
    s.set(longText.c_str());
    EXPECT_EQ(std::string(s.get()), std::string(63, 'x'));
    s.set(nullptr);
    EXPECT_STREQ(s.get(), "");
}

TEST(CString, CompareCoversCapacityMinusOne)
{
    Core::CStringBufferd<64> s;
    std::string a(63, 'a');
    s.set((a + "tail").c_str());
    // Only the first 63 characters take part in compare, so texts that differ only after them
    // count as equal.
    EXPECT_EQ(s.compare((a + "different").c_str()), 0);
    EXPECT_NE(s.compare("a"), 0);
    char out[64] = {};
    s.copyTo(out);
    EXPECT_EQ(std::string(out), a);
}

TEST(WubrinString, FormattingAndHelpers)
{
    Wubrin::String s("%s-%03d", "id", 7);
    EXPECT_TRUE(s == "id-007");
    EXPECT_FALSE(s == "id-00");
    s.append_formated("/%x", 255);
    EXPECT_TRUE(s == "id-007/ff");
    EXPECT_TRUE(s.endsWidth('f'));
    EXPECT_FALSE(Wubrin::String().endsWidth('/'));

    Wubrin::String big("%s", std::string(40000, 'z').c_str());
    // The formatted result is not cut at any fixed buffer size.
    EXPECT_EQ(big.size(), 40000u); // no fixed buffer limit

    Wubrin::String blanks = Wubrin::String::fromText("a b  c");
    blanks.removeChars(' ');
    EXPECT_TRUE(blanks == "abc");

    // toUpper and toLower change only ASCII letters; the bytes 0xE4 and 0xFF pass through
    // unchanged.
    Wubrin::String bytes = Wubrin::String::fromText("aZ\xE4\xFF");
    bytes.toUpper();
    EXPECT_EQ(bytes[0], 'A');
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0xFF); // high bytes pass untouched in the C locale
    bytes.toLower();
    EXPECT_EQ(bytes[1], 'z');

    // fromText takes the text literally, so '%' is not read as a format.
    Wubrin::String percent = Wubrin::String::fromText("100% Wet");
    EXPECT_TRUE(percent == "100% Wet");
}

struct ShortenCase {
    const char* in;
    int max;
    const char* out;
};

class ShortenTest : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenTest, Table)
{
    Wubrin::String s = Wubrin::String::fromText(GetParam().in);
    Wubrin::shortenString(s, GetParam().max);
    EXPECT_EQ(std::string(s), GetParam().out);
}

// A text that already meets max stays as it is; with max 2, the space in "XYZ QRS" is dropped and
// no letter is.
INSTANTIATE_TEST_SUITE_P(Names, ShortenTest,
                         ::testing::Values(ShortenCase{"Power Down", 8, "Pwr Down"},
                                           ShortenCase{"Audio Units", 3, "Ad Unts"},
                                           ShortenCase{"Short", 8, "Short"}, ShortenCase{"", 4, ""},
                                           ShortenCase{"XYZ QRS", 2, "XYZQRS"}));

struct ReplaceCase {
    const char* in;
    const char* from;
    const char* to;
    const char* out;
};

class ReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTest, Table)
{
    Wubrin::String s = Wubrin::String::fromText(GetParam().in);
    Wubrin::replaceString(s, GetParam().from, GetParam().to);
    EXPECT_EQ(std::string(s), GetParam().out);
}

// An empty pattern changes nothing, and a replacement that contains the pattern is not scanned
// again. In "aabb", removing the middle "ab" leaves "ab", which is removed too, giving "".
INSTANTIATE_TEST_SUITE_P(Texts, ReplaceTest,
                         ::testing::Values(ReplaceCase{"QUENTA Vorlane FX", " ", "_", "QUENTA_Vorlane_FX"},
                                           ReplaceCase{"same", "a", "a", "same"},
                                           // These used to loop for ever.
                                           ReplaceCase{"abc", "", "x", "abc"},
                                           ReplaceCase{"a.b", ".", "..", "a..b"},
                                           // Shrinking replacements see what they form with the text before.
                                           ReplaceCase{"aabb", "ab", "", ""}));

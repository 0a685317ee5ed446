/*
 * These table-driven tests cover the update library's text and HTTP helpers without any network.
 * They check version formatting and the reading of leading digits, key lookup in the update
 * check's key=value reply, and a response-header reader that can be fed in pieces. They also check
 * chunked-body decoding under a size limit, and the file name taken from an installer address.
 * Each row makes its own call on a fresh reader or parser, so no state passes from one row to the
 * next.
 */
#include "SDKs/obrevo/CResponseHeaderReader.h"
#include "SDKs/obrevo/CResultParser.h"
#include "SDKs/obrevo/ChunkedBody.h"
#include "SDKs/obrevo/DownloadFile.h"
#include "SDKs/obrevo/ObrevoText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ObrevoText, VersionAndNumbers)
{
    char text[12];
    // The version holds one part per byte: 0x10005 splits into 1, 0 and 5. With 0xffffffff the top
    // byte is dropped and each remaining part prints as 255; "255.255.255" plus its terminator
    // fills all 12 chars.
    Obrevo::convert_int_version_to_string(text, 0x10005);
    EXPECT_STREQ("1.0.5", text);
    Obrevo::convert_int_version_to_string(text, (10u << 16) | (11u << 8) | 12u);
    EXPECT_STREQ("10.11.12", text);
    Obrevo::convert_int_version_to_string(text, 0xffffffffu);
    EXPECT_STREQ("255.255.255", text);

    const struct {
        const char* text;
        uint64_t value;
    } numbers[] = {{"", 0}, {"abc", 0}, {"-5", 0}, {"12345xyz", 12345}, {"1700000000", 1700000000},
                   {"42\xC3\xA9", 42}};
    // Only leading ASCII digits count: reading stops at the first other byte, and an empty text or
    // one starting with a sign gives 0.
    for (const auto& row : numbers)
        EXPECT_EQ(row.value, Obrevo::read_ASCII_Number(row.text)) << row.text;
    EXPECT_EQ(0u, Obrevo::read_ASCII_Number(nullptr));
}

TEST(ResultParser, LooksKeysUpAsTheServerWritesThem)
{
    const struct {
        const char* reply;
        const char* key;
        const char* value;
        bool flag;
    } rows[] = {
        {"UPDATE=1\nURL=http://h/x.dmg\n", "UPDATE", "1", true},
        {"UPDATE = 1\n", "UPDATE", "1", true},
        {"UPDATE =  ==1\r\nURL=u\r\n", "UPDATE", "1", true},
        {"UPDATE=1 \n", "UPDATE", "1 ", false},
        {"UPDATE_URL=x\nUPDATE=1\n", "UPDATE", "_URL=x", false},
        {"URL=a\r\nPRODUCT_PAGE=page\r\n", "PRODUCT_PAGE", "page", false},
        {"UPDATE=0\n", "UPDATE", "0", false},
        {"nothing here", "UPDATE", "", false},
        {"UPDATE=", "UPDATE", "", false},
        {"UPDATE=1", "UPDATE", "1", true},
    };
    // Spaces and extra '=' signs before the value are skipped, and the line ending, LF or CRLF, is
    // dropped, but a trailing space stays in the value. The key is matched as the start of a line,
    // so UPDATE first hits "UPDATE_URL=x" and returns the rest of that line. The bool is true only
    // when the value is exactly "1".
    for (const auto& row : rows) {
        Obrevo::CResultParser parser(row.reply, static_cast<int>(std::strlen(row.reply)));
        EXPECT_STREQ(row.value, parser.getValueForKey_string(row.key)) << row.reply;
        EXPECT_EQ(row.flag, parser.getValueForKey_bool(row.key)) << row.reply;
    }
}

TEST(ResultParser, NeverReadsPastItsLengthOrAZero)
{
    // The length ends the text even inside a value; a zero byte ends it too.
    const char reply[] = {'U', 'R', 'L', '=', 'a', 'b', 'c', 'd'};
    // With 6 bytes the text is "URL=ab", so the value ends at "ab"; with 2 bytes, "UR" never
    // completes the key.
    Obrevo::CResultParser cut(reply, 6);
    EXPECT_STREQ("ab", cut.getValueForKey_string("URL"));
    Obrevo::CResultParser shortKey(reply, 2);
    EXPECT_STREQ("", shortKey.getValueForKey_string("URL"));
    const char zero[] = "A=1\0URL=x";
    // The zero byte ends the text before "URL", even though the full array is passed.
    Obrevo::CResultParser stopped(zero, sizeof zero);
    EXPECT_STREQ("", stopped.getValueForKey_string("URL"));
    Obrevo::CResultParser none(nullptr, 10);
    EXPECT_STREQ("", none.getValueForKey_string("URL"));
    Obrevo::CResultParser negative(reply, -4);
    EXPECT_STREQ("", negative.getValueForKey_string("URL"));
}

struct HeadRow {
    const char* head;
    Obrevo::CResponseHeaderReader::Result result;
    int status;
    int64_t length;
    bool chunked;
};

TEST(ResponseHeaderReader, ReadsStatusLengthAndCoding)
{
    using R = Obrevo::CResponseHeaderReader;
    // A missing Content-Length reads as −1. The status line must start HTTP/1.0 or HTTP/1.1, in
    // either case, and carry a three-digit code. A header line without a colon is skipped, and
    // chunked is found anywhere in the Transfer-Encoding list, in any case.
    const HeadRow rows[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", R::kComplete, 200, 12, false},
        {"HTTP/1.0 200 OK\nContent-Length:7\n\n", R::kComplete, 200, 7, false},
        {"HTTP/1.1 204 No Content\r\n\r\n", R::kComplete, 204, -1, false},
        {"http/1.1 301 Moved\r\nLocation: x\r\n\r\n", R::kComplete, 301, -1, false},
        {"HTTP/1.1 200\r\ncontent-length: 0\r\n\r\n", R::kComplete, 200, 0, false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n", R::kComplete, 200, -1, true},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", R::kComplete, 200, 5, false},
        {"HTTP/1.1 200 OK\r\nX-Note no colon\r\n\r\n", R::kComplete, 200, -1, false},
        // Refused lengths: negative, signed, empty, not a number, overflowing, conflicting.
        {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", R::kFailed, 200, -1, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: +3\r\n\r\n", R::kFailed, 200, -1, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: \r\n\r\n", R::kFailed, 200, -1, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1 2\r\n\r\n", R::kFailed, 200, -1, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", R::kFailed, 200, -1, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", R::kFailed, 200, 5, false},
        // Not a status line.
        {"\r\n", R::kFailed, 0, -1, false},
        {"ICY 200 OK\r\n\r\n", R::kFailed, 0, -1, false},
        {"HTTP/2 200 OK\r\n\r\n", R::kFailed, 0, -1, false},
        {"HTTP/1.1 2000 OK\r\n\r\n", R::kFailed, 0, -1, false},
        {"HTTP/1.1 20 OK\r\n\r\n", R::kFailed, 0, -1, false},
        // Unfinished.
        {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", R::kNeedMore, 200, 3, false},
    };
    for (const HeadRow& row : rows) {
        R reader;
        size_t used = 0;
        EXPECT_EQ(row.result, reader.feed(row.head, std::strlen(row.head), &used)) << row.head;
        // After a failure the parsed fields are not checked at all.
        if (row.result != R::kFailed) {
            EXPECT_EQ(row.status, reader.statusCode()) << row.head;
            EXPECT_EQ(row.length, reader.contentLength()) << row.head;
            EXPECT_EQ(row.chunked, reader.chunked()) << row.head;
        }
    }
}

TEST(ResponseHeaderReader, StopsAtTheBodyAndAtItsBounds)
{
    using R = Obrevo::CResponseHeaderReader;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n";
    const std::string all = head + "BODY";
    R reader;
    size_t used = 0;
    // Byte by byte, the way a slow server delivers it.
    for (size_t i = 0; i < all.size() && reader.feed(all.data() + i, 1, &used) == R::kNeedMore; ++i) {
    }
    R whole;
    ASSERT_EQ(R::kComplete, whole.feed(all.data(), all.size(), &used));
    // used stops at the blank line, leaving "BODY" for the caller; once the header is complete,
    // further input is left unconsumed.
    EXPECT_EQ(head.size(), used);
    EXPECT_EQ(R::kComplete, whole.feed("more", 4, &used));
    EXPECT_EQ(0u, used);

    R longLine;
    // "X: " plus kMaxLineLength letters exceeds the longest line the reader accepts.
    const std::string tooLong = "HTTP/1.1 200 OK\r\nX: " + std::string(R::kMaxLineLength, 'a') + "\r\n\r\n";
    EXPECT_EQ(R::kFailed, longLine.feed(tooLong.data(), tooLong.size(), nullptr));

    R manyLines;
    std::string many = "HTTP/1.1 200 OK\r\n";
    // The status line plus kMaxLines header lines is one line more than the reader allows.
    for (size_t i = 0; i < R::kMaxLines; ++i)
        many += "X: y\r\n";
    many += "\r\n";
    EXPECT_EQ(R::kFailed, manyLines.feed(many.data(), many.size(), nullptr));
}

TEST(ChunkedBody, DecodesAndRefuses)
{
    const struct {
        std::string body;
        bool ok;
        std::string decoded;
    } rows[] = {
        {"5\r\nhello\r\n6;x=y\r\n world\r\n0\r\n\r\n", true, "hello world"},
        {"0\r\n\r\n", true, ""},
        {"5\r\nhel", false, ""},
        {"5\r\nhelloX0\r\n\r\n", false, ""},
        {"zz\r\n", false, ""},
        {"ffffffffff\r\nx", false, ""},
        {"5\r\nhello\r\n", false, ""},
    };
    for (const auto& row : rows) {
        std::string out;
        EXPECT_EQ(row.ok, Obrevo::decodeChunkedBody(row.body.data(), row.body.size(), 1000, out)) << row.body;
        if (row.ok) {
            EXPECT_EQ(row.decoded, out);
        }
    }
    std::string out;
    const std::string big = "8\r\n12345678\r\n0\r\n\r\n";
    // The 8 decoded bytes exceed the limit of 7, so decoding fails even though the body is well
    // formed.
    EXPECT_FALSE(Obrevo::decodeChunkedBody(big.data(), big.size(), 7, out));
}

TEST(DownloadName, TakesOnlyAPlainLastSegment)
{
    const std::string fallback = Obrevo::kFallbackDownloadName;
    const struct {
        const char* address;
        std::string name;
    } rows[] = {
        {"host/dir/Installer 1.0.5.deb", "Installer 1.0.5.deb"},
        {"host/setup.tar.gz?token=1#x", "setup.tar.gz"},
        {"host/a%2Fb.deb", "a%2Fb.deb"},
        {"host/a%2F..%2Fb.deb", fallback},
        {"host/dir/", fallback},
        {"host", fallback},
        {"", fallback},
        {"host/..", fallback},
        {"host/.bashrc", fallback},
        {"host/x..y", fallback},
        {"host/a\\b.deb", fallback},
        {"host/a\x01" "b.deb", fallback},
        {"host/a\x7f", fallback},
        {"host/?name=x.deb", fallback},
        // UTF-8 is taken; marks that reorder or hide text are not ("hs.jpg" on screen), nor bytes that are not
        // UTF-8.
        {"host/Vorlane \xC3\xA9t\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x8E\xB5.deb",
         "Vorlane \xC3\xA9t\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x8E\xB5.deb"},
        {"host/\xE2\x80\xAA" "a.deb", fallback},    // U+202A
        {"host/\xE2\x80\xAE" "gpj.sh", fallback},   // U+202E
        {"host/a\xE2\x81\xA6" "b.deb", fallback},   // U+2066
        {"host/a\xE2\x81\xA9" "b.deb", fallback},   // U+2069
        {"host/a\xE2\x80\x8E" "b.deb", fallback},   // U+200E
        {"host/a\xE2\x80\x8F" "b.deb", fallback},   // U+200F
        {"host/a\xD8\x9C" "b.deb", fallback},        // U+061C
        {"host/a\xE2\x80\x8B" "b.deb", fallback},   // U+200B
        {"host/a\xE2\x80\x8D" "b.deb", fallback},   // U+200D
        {"host/\xEF\xBB\xBF" "a.deb", fallback},    // U+FEFF
        // C1 controls (U+009B starts a terminal escape), the line and paragraph separators and the invisible
        // U+2060-U+2065 are refused as control bytes are; their visible neighbours are not.
        {"host/a\xC2\x80" "b.deb", fallback},       // U+0080
        {"host/a\xC2\x9B" "b.deb", fallback},       // U+009B
        {"host/a\xC2\x9F" "b.deb", fallback},       // U+009F
        {"host/a\xC2\xA0" "b.deb", "a\xC2\xA0" "b.deb"}, // U+00A0, a no-break space
        {"host/a\xE2\x80\xA7" "b.deb", "a\xE2\x80\xA7" "b.deb"}, // U+2027, a hyphenation point
        {"host/a\xE2\x80\xA8" "b.deb", fallback},   // U+2028
        {"host/a\xE2\x80\xA9" "b.deb", fallback},   // U+2029
        {"host/a\xE2\x81\x9F" "b.deb", "a\xE2\x81\x9F" "b.deb"}, // U+205F, a space
        {"host/a\xE2\x81\xA0" "b.deb", fallback},   // U+2060
        {"host/a\xE2\x81\xA2" "b.deb", fallback},   // U+2062
        {"host/a\xE2\x81\xA4" "b.deb", fallback},   // U+2064
        {"host/a\xE2\x81\xA5" "b.deb", fallback},   // U+2065, unassigned and shown as nothing
        {"host/a\xE2\x80\xAF" "b.deb", "a\xE2\x80\xAF" "b.deb"}, // U+202F, just past the marks
        {"host/caf\xE9.deb", fallback},               // Latin-1
        {"host/a\x80" "b.deb", fallback},             // a lone continuation byte
        {"host/a.de\xC3", fallback},                  // cut short
        {"host/a\xC0\xAF" "b.deb", fallback},        // overlong '/'
        {"host/a\xED\xA0\x80" "b.deb", fallback},   // a surrogate
        {"host/a\xF4\x90\x80\x80" "b.deb", fallback}, // past U+10FFFF
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.name, Obrevo::safeDownloadName(row.address)) << row.address;
    // A name one byte over kMaxDownloadName gives the fallback, while one of exactly that length
    // is kept.
    EXPECT_EQ(fallback, Obrevo::safeDownloadName(("h/" + std::string(Obrevo::kMaxDownloadName + 1, 'n')).c_str()));
    const std::string longest(Obrevo::kMaxDownloadName, 'n');
    EXPECT_EQ(longest, Obrevo::safeDownloadName(("h/" + longest).c_str()));
    EXPECT_EQ(fallback, Obrevo::safeDownloadName(nullptr));
}

} // namespace

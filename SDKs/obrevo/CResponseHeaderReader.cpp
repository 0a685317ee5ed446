/*
 * Parses an HTTP response head one byte at a time. feed collects a line, and endLine strips a
 * trailing CR and hands the first line to statusLine and later lines to headerLine. An empty line
 * ends the head. The outcome is latched in result_, so after completion or failure nothing more is
 * taken.
 */
#include "SDKs/obrevo/CResponseHeaderReader.h"

#include <cstring>
#include <strings.h>

namespace Obrevo {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// True when [begin, end) contains `word` ignoring case.
bool containsNoCase(const char* begin, const char* end, const char* word)
{
    const size_t n = std::strlen(word);
    for (const char* p = begin; p + n <= end; ++p) {
        if (::strncasecmp(p, word, n) == 0)
            return true;
    }
    return false;
}

} // namespace

CResponseHeaderReader::Result CResponseHeaderReader::feed(const char* data, size_t length, size_t* consumed)
{
    size_t used = 0;
    // consumed counts the '\n' of the empty line, so the bytes after it are the first body bytes.
    while (result_ == kNeedMore && used < length) {
        const char c = data[used++];
        if (c == '\n') {
            result_ = endLine();
            continue;
        }
        // Up to kMaxLineLength bytes fit in a line, a CR included. One more byte before the '\n'
        // fails the head.
        if (lineLength_ >= kMaxLineLength) {
            result_ = kFailed;
            break;
        }
        line_[lineLength_++] = c;
    }
    if (consumed)
        *consumed = used;
    return result_;
}

CResponseHeaderReader::Result CResponseHeaderReader::endLine()
{
    size_t n = lineLength_;
    if (n > 0 && line_[n - 1] == '\r')
        --n;
    lineLength_ = n;
    const bool first = lines_ == 0;
    if (++lines_ > kMaxLines)
        return kFailed;
    // An empty first line means there is no status line, so it fails. Any later empty line ends
    // the head.
    if (n == 0)
        return first ? kFailed : kComplete;
    const bool ok = first ? statusLine() : headerLine();
    lineLength_ = 0;
    return ok ? kNeedMore : kFailed;
}

// "HTTP/1.x SSS reason": the status must be three digits.
bool CResponseHeaderReader::statusLine()
{
    const char* p = line_;
    const char* end = line_ + lineLength_;
    // Twelve bytes is the shortest accepted line: "HTTP/1.1 200" with no reason. The code must be
    // followed by a blank or by the line's end.
    if (end - p < 12 || ::strncasecmp(p, "HTTP/1.", 7) != 0 || (p[7] != '0' && p[7] != '1') || p[8] != ' ')
        return false;
    p += 9;
    if (!(p[0] >= '1' && p[0] <= '9') || !(p[1] >= '0' && p[1] <= '9') || !(p[2] >= '0' && p[2] <= '9'))
        return false;
    if (p + 3 < end && p[3] != ' ')
        return false;
    statusCode_ = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
    return true;
}

bool CResponseHeaderReader::headerLine()
{
    const char* begin = line_;
    const char* end = line_ + lineLength_;
    const char* colon = static_cast<const char*>(std::memchr(begin, ':', lineLength_));
    if (colon == nullptr)
        return true; // not a header; ignored
    const size_t nameLength = static_cast<size_t>(colon - begin);
    const char* value = colon + 1;
    while (value < end && isBlank(*value))
        ++value;
    const char* valueEnd = end;
    while (valueEnd > value && isBlank(valueEnd[-1]))
        --valueEnd;

    if (nameLength == 14 && ::strncasecmp(begin, "Content-Length", 14) == 0) {
        // Digits only: a sign, a blank inside, an empty value or a number past the limit is refused.
        if (value == valueEnd)
            return false;
        int64_t number = 0;
        for (const char* p = value; p < valueEnd; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            number = number * 10 + (*p - '0');
            // Checked at each digit. A value of at most 2^40, times 10 plus 9, stays far inside
            // int64_t, so the next step never overflows.
            if (number > kMaxContentLength)
                return false;
        }
        // A repeated Content-Length is accepted only with the same value.
        if (contentLength_ >= 0 && contentLength_ != number)
            return false;
        contentLength_ = number;
    } else if (nameLength == 17 && ::strncasecmp(begin, "Transfer-Encoding", 17) == 0) {
        if (containsNoCase(value, valueEnd, "chunked"))
            chunked_ = true;
    }
    return true;
}

} // namespace Obrevo

#pragma once
// Reads the head of an HTTP/1.x response (status line and header lines) as bytes arrive, within fixed
// bounds: a line longer than kMaxLineLength or more than kMaxLines lines fail the response, and nothing is
// ever read past the bytes handed in. Owned and fed by one thread (the client's socket thread).

#include <cstddef>
#include <cstdint>

namespace Obrevo {

class CResponseHeaderReader {
public:
    enum Result { kNeedMore, kComplete, kFailed };
    static constexpr size_t kMaxLineLength = 512;
    static constexpr size_t kMaxLines = 64;
    static constexpr int64_t kMaxContentLength = int64_t(1) << 40;

    CResponseHeaderReader() = default;

    // Feeds bytes up to the end of the head; `consumed` (may be null) receives how many were taken, so the
    // rest belongs to the body. Once complete or failed, further calls take nothing and repeat the result.
    Result feed(const char* data, size_t length, size_t* consumed);

    int statusCode() const { return statusCode_; }
    // -1 when the response announced no length.
    int64_t contentLength() const { return contentLength_; }
    bool chunked() const { return chunked_; }

private:
    Result endLine();
    bool statusLine();
    bool headerLine();

    char line_[kMaxLineLength];
    size_t lineLength_ = 0;
    size_t lines_ = 0;
    Result result_ = kNeedMore;
    int statusCode_ = 0;
    int64_t contentLength_ = -1;
    bool chunked_ = false;
};

} // namespace Obrevo

// The head of an HTTP response, fed whole and then in pieces whose sizes come from the input itself.
#include "SDKs/obrevo/CResponseHeaderReader.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> bytes(data, data + size);
    using Reader = Obrevo::CResponseHeaderReader;
    Reader whole;
    size_t used = 0;
    const Reader::Result result = whole.feed(bytes.data(), bytes.size(), &used);
    if (used > size || (result == Reader::kComplete && whole.contentLength() > Reader::kMaxContentLength))
        __builtin_trap();

    Reader pieces;
    size_t at = 0;
    Reader::Result last = Reader::kNeedMore;
    while (at < size && last == Reader::kNeedMore) {
        const size_t step = 1 + (static_cast<unsigned char>(bytes[at]) % 7);
        const size_t n = step < size - at ? step : size - at;
        last = pieces.feed(bytes.data() + at, n, &used);
        at += used;
    }
    // Splitting never changes the outcome.
    if (last != result || (result == Reader::kComplete && (pieces.statusCode() != whole.statusCode() ||
                                                           pieces.contentLength() != whole.contentLength())))
        __builtin_trap();
    return 0;
}

/*
 * Runs the update check and caches its result. A request path is formatted and escaped, then sent
 * as an HTTP/1.0 GET over a connection bounded by a stop flag and time limits. The reply head is
 * read, then a chunked or length-bounded body is collected under kMaxReplyBody. The body is parsed
 * for the product page, the update flag and the address. The product page is kept in a small file
 * under the user's application-support folder, which is replaced whole and read back with a size
 * cap.
 */
#include "SDKs/obrevo/UpdateCheck.h"

#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/System.h"
#include "SDKs/obrevo/CResponseHeaderReader.h"
#include "SDKs/obrevo/CResultParser.h"
#include "SDKs/obrevo/CTcpConnection.h"
#include "SDKs/obrevo/ChunkedBody.h"
#include "SDKs/obrevo/HttpRequest.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"
#include "platform/files/TemporaryFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Obrevo {

const char* const gRequests[2] = {"update_available.php?WEB_ID=%s&VERSION=%s&INTERFACE=%s&PLATFORM=%s", ""};

#if defined(__LP64__)
// The platform text follows the pointer size of the build.
const char* const platformStr = "LINUX_64";
#else
const char* const platformStr = "LINUX_32";
#endif

namespace {

// These are the limit for opening the connection, the limit for each send or receive, and the cap
// on the cache file read.
constexpr int kConnectTimeoutMs = 10000;
constexpr int kIdleTimeoutMs = 15000;
constexpr size_t kMaxCacheFile = 16 * 1024;

} // namespace

std::string encodeRequestPath(const char* path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* p = path ? path : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ') {
            out += '+';
        } else if (c == ',' || c == ';' || c == ':' || c == '\'' || c < 0x20 || c >= 0x7f) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string buildUpdateCheckRequest(const char* host, unsigned short port, const char* webId,
                                    const char* versionText, const char* interfaceText)
{
    char path[1024] = "/";
    const int n = std::snprintf(path + 1, sizeof path - 1, gRequests[0], webId, versionText, interfaceText, platformStr);
    // A result that would not fit in the buffer yields an empty request, which fetchUpdateReply
    // refuses.
    if (n < 0 || static_cast<size_t>(n) >= sizeof path - 1)
        return std::string();
    // "Connection: close" on HTTP/1.0 lets the server end the reply by closing, which the read
    // loop takes as the end.
    return writeGetRequest(encodeRequestPath(path), "1.0",
                           {{"Connection", "close"},
                            {"Accept", "*/*"},
                            {"Host", hostHeaderValue(host, port)},
                            {"User-Agent", "qlbn-tesk/1.0"},
                            {"Content-Type", "text/plain"},
                            {"Content-Length", "0"}});
}

bool fetchUpdateReply(const char* host, unsigned short port, const std::string& request,
                      const std::atomic<bool>* stop, std::string& body, int timeLimitMs)
{
    // On any failure the caller is left with an empty body.
    body.clear();
    if (request.empty())
        return false;
    CTcpConnection connection(stop, timeLimitMs);
    if (!connection.open(host, port, kConnectTimeoutMs) || !connection.sendAll(request.data(), request.size(), kIdleTimeoutMs))
        return false;

    CResponseHeaderReader head;
    std::string raw; // body bytes as they came
    std::vector<char> buffer(4096);
    bool headDone = false;
    for (;;) {
        const long n = connection.receive(buffer.data(), buffer.size(), kIdleTimeoutMs);
        if (n < 0)
            return false;
        if (n == 0)
            break; // the server closed
        size_t used = 0;
        if (!headDone) {
            // `used` counts the bytes of this read that belonged to the head; the rest of the read
            // is body.
            const CResponseHeaderReader::Result r = head.feed(buffer.data(), static_cast<size_t>(n), &used);
            if (r == CResponseHeaderReader::kFailed)
                return false;
            if (r == CResponseHeaderReader::kNeedMore)
                continue;
            headDone = true;
            // Only status 200 is accepted, and a declared length above the cap is refused before
            // any body is read. A negative length (none declared) passes here.
            if (head.statusCode() != 200 || head.contentLength() > static_cast<int64_t>(kMaxReplyBody))
                return false;
        }
        raw.append(buffer.data() + used, static_cast<size_t>(n) - used);
        if (head.chunked()) {
            // The whole raw text is decoded again on each read until the zero-size chunk has
            // arrived. Raw input may reach twice the cap to leave room for chunk framing.
            if (raw.size() > kMaxReplyBody * 2)
                return false;
            std::string decoded;
            if (decodeChunkedBody(raw.data(), raw.size(), kMaxReplyBody, decoded)) {
                body.swap(decoded);
                return !body.empty();
            }
            continue;
        }
        if (head.contentLength() >= 0 && raw.size() >= static_cast<size_t>(head.contentLength())) {
            // Bytes past the declared length are dropped: a length of 10 with 14 bytes received
            // keeps 10.
            raw.resize(static_cast<size_t>(head.contentLength()));
            break;
        }
        // Without a declared length, the body is read until close, within the cap.
        if (raw.size() > kMaxReplyBody)
            return false;
    }
    if (!headDone || head.chunked())
        return false; // closed before the head ended, or before the last chunk
    if (head.contentLength() >= 0 && raw.size() < static_cast<size_t>(head.contentLength()))
        return false; // closed early
    body.swap(raw);
    return !body.empty();
}

UpdateReply parseUpdateReply(const char* body, size_t length)
{
    UpdateReply reply;
    // The length is clamped to the cap so it fits the parser's int.
    const int bounded = length > kMaxReplyBody ? static_cast<int>(kMaxReplyBody) : static_cast<int>(length);
    CResultParser parser(body, bounded);
    reply.productPage = parser.getValueForKey_string("PRODUCT_PAGE");
    reply.update = parser.getValueForKey_bool("UPDATE");
    if (reply.update) {
        reply.url = parser.getValueForKey_string("URL");
        if (reply.url.compare(0, 7, "http://") == 0)
            reply.url.erase(0, 7);
    }
    return reply;
}

bool cacheFilePath(const char* productName, std::string& path)
{
    char folder[2048];
    if (!Core::System::getOSPath(folder, sizeof folder, Core::System::kOSPathUserApplicationSupport, nullptr))
        return false;
    // The cache lives under the application-support folder, in a folder named after the product.
    path = std::string(folder) + "Orlimax/" + productName + "/0.cache";
    return true;
}

void writeCacheFile(const char* productName, const std::string& productPage)
{
    std::string path;
    if (!cacheFilePath(productName, path))
        return;
    const size_t slash = path.rfind('/');
    // The folder is created without its trailing '/'.
    Core::File::mkDirRecursive(path.substr(0, slash).c_str());
    const std::string folder = path.substr(0, slash + 1);
    const std::string text = "PRODUCT_PAGE=" + productPage + "\n";
    // The cache is ours: the name itself is replaced, so a link planted there (to a file of the user's, say)
    // goes and what it named is never written through.
    Platform::TemporaryFile file;
    // Each step runs only if the one before it succeeded. placed is called only after the rename,
    // so any failure leaves the old cache untouched.
    if (file.create(folder, "0.cache", "tmp", 0666) && Platform::writeAll(file.fd(), text.data(), text.size()) &&
        file.finish() && ::rename(file.path().c_str(), path.c_str()) == 0)
        file.placed();
}

std::string readCacheFile(const char* productName)
{
    std::string path;
    if (!cacheFilePath(productName, path))
        return std::string();
    // Read where the plug-in is created: a FIFO or device planted under the name must not stall the host.
    std::string text;
    // At most kMaxCacheFile bytes are read; any failure gives an empty page.
    if (!Platform::readRegularFile(path.c_str(), kMaxCacheFile, text))
        return std::string();
    CResultParser parser(text.data(), static_cast<int>(text.size()));
    // Only PRODUCT_PAGE is read back, the one key that writeCacheFile writes.
    return parser.getValueForKey_string("PRODUCT_PAGE");
}

} // namespace Obrevo

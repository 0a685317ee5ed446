#pragma once
// The update check's protocol side: the request bytes, the reply exchange over one TCP connection, the
// reading of the reply's settings and the small cache file that keeps the product page between runs.
// Runs on the session's check thread (the cache is also read where the session is initialised).

#include <atomic>
#include <string>

namespace Obrevo {

// Request template; its values are the web identifier, the version text, the interface text and the platform.
extern const char* const gRequests[2];
// Platform value of the query: the system the plug-in runs on.
extern const char* const platformStr;

// The path with ' ' as "+", ',' ';' ':' '\'' as %2C %3B %3A %27, and control bytes and bytes from 0x7F up
// as '%' and two upper-case hex digits; everything else unchanged.
std::string encodeRequestPath(const char* path);

// The complete request: an HTTP/1.0 GET with "Connection: close" and the headers sorted by name.
std::string buildUpdateCheckRequest(const char* host, unsigned short port, const char* webId,
                                    const char* versionText, const char* interfaceText);

// Sends the request and reads the reply. True with the body when the status is 200 and the body is not
// empty; false for anything else (no connection, time-out, another status, a redirect, a body shorter than
// announced or larger than kMaxReplyBody, a malformed chunked body, `stop` raised). The whole exchange ends
// within `timeLimitMs`, the host-name lookup included, however slowly the name server or the server answers.
constexpr size_t kMaxReplyBody = 64 * 1024;
constexpr int kCheckTimeLimitMs = 10000;
bool fetchUpdateReply(const char* host, unsigned short port, const std::string& request,
                      const std::atomic<bool>* stop, std::string& body, int timeLimitMs = kCheckTimeLimitMs);

struct UpdateReply {
    std::string productPage;
    bool update = false;
    std::string url; // without a leading "http://"; only read when `update`
};
UpdateReply parseUpdateReply(const char* body, size_t length);

// "<user application support>/Orlimax/<product>/0.cache". False when the folder is unknown or too long.
bool cacheFilePath(const char* productName, std::string& path);
// Replaces the cache with "PRODUCT_PAGE=<page>\n" under its name: a link there is replaced, never followed.
// Failures are ignored.
void writeCacheFile(const char* productName, const std::string& productPage);
// The cached product page; empty when there is no cache.
std::string readCacheFile(const char* productName);

} // namespace Obrevo

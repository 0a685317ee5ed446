#pragma once
// A blocking download with progress on top of CMiniHTTP: a downloader thread polls the client and reports
// through the callback while the caller waits.
//
// Callback codes: 1 progress (fraction received; only when more has arrived since the last report), 2 the
// whole body arrived (1.0), 3 the head is in, may the body be read (answer 1 to confirm), 4 the request
// failed. The third and fifth arguments are 0 and null.
//
// Threads: the Download calls block their caller; the callback runs on the downloader thread (for
// DownloadFromURLToFile the final 2 or 4 runs on the caller's thread, after the file is written). shutDown
// may come from any other thread: it cancels a running request, joins every downloader thread, and refuses
// every later download.

#include "SDKs/obrevo/CMiniHTTP.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Obrevo {

typedef int (*DownloadCallback)(void* user, int code, int, float value, void*);

class CSimpleHTTPDownloader {
public:
    enum Code { kProgress = 1, kReceived = 2, kConfirm = 3, kFailed = 4 };

    CSimpleHTTPDownloader() = default;
    virtual ~CSimpleHTTPDownloader();
    CSimpleHTTPDownloader(const CSimpleHTTPDownloader&) = delete;
    CSimpleHTTPDownloader& operator=(const CSimpleHTTPDownloader&) = delete;

    // 0 with the body (malloc'd, the caller frees it) when a non-empty one arrived, 0 with null for an empty
    // body, 1 when the request failed.
    int DownloadFromURL(const char* host, int port, const char* pathFormat, void** buffer, int* length,
                        DownloadCallback callback, void* user, ...) __attribute__((format(printf, 4, 9)));
    // Downloads the body into a new file at `destination` (a numbered name when it exists; see
    // PartialDownload): it is written to a hidden temporary file beside it as it arrives, so memory stays
    // small whatever its size, and takes the name once complete. 0 when the file was written, 1 when the
    // download failed, 2 when the body was empty or the file could not be written (nothing is left behind).
    // Reports 2 to the callback only after the file is complete, and 4 in every other case. `written` (may be
    // null) receives the path used.
    int DownloadFromURLToFile(const char* host, int port, const char* pathFormat, const char* destination,
                              DownloadCallback callback, void* user, ...) __attribute__((format(printf, 4, 8)));
    int DownloadFromURLToFile(const char* host, int port, const char* path, const char* destination,
                              std::string* written, DownloadCallback callback, void* user);
    void shutDown();
    // How long one download may take as a whole (CMiniHTTP::kTimeLimitMs unless set); then it fails.
    void setTimeLimit(int milliseconds);

private:
    struct Record;
    static void* downloaderRoutine(void* record);
    // The body goes to `bodyFile` when it is open (`buffer` then stays null), else into memory.
    int download(const char* host, int port, const char* path, void** buffer, int64_t* length, int bodyFile,
                 bool* fileFailed, DownloadCallback callback, void* user);
    int downloadToNewFile(const char* host, int port, const char* path, const std::string& destination,
                          std::string* written, DownloadCallback callback, void* user);

    std::mutex lock_;
    bool closed_ = false;
    std::vector<void*> downloaderThreads_;
    CMiniHTTP http_;
};

} // namespace Obrevo

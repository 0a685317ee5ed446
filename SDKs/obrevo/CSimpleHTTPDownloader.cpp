/*
 * Runs blocking downloads over one CMiniHTTP client. download fills a Record on its own stack,
 * starts downloaderRoutine on a new thread to poll the client, and waits on the record's event
 * until the routine has stored the outcome. The file variant writes the body into a
 * PartialDownload, which is published only after the whole body has arrived. Progress and
 * confirmation reach the caller's callback from the polling thread. shutDown closes the downloader
 * for good, stops the request and joins every polling thread.
 */
#include "SDKs/obrevo/CSimpleHTTPDownloader.h"

#include "SDKs/CORE/Thread.h"
#include "SDKs/CORE/ThreadEvent.h"
#include "SDKs/obrevo/DownloadFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Obrevo {

struct CSimpleHTTPDownloader::Record {
    char host[2048] = {};
    int port = 0;
    char path[2048] = {};
    Core::Threads::ThreadEvent* done = nullptr;
    CMiniHTTP* http = nullptr;
    DownloadCallback callback = nullptr;
    void* user = nullptr;
    void* buffer = nullptr;
    int64_t length = 0;
    bool fileFailed = false;
    int result = 1;
};

namespace {

// Formats the caller's path into 2048 bytes; false when it does not fit.
bool formatPath(char* out, const char* format, va_list args)
{
    const int n = std::vsnprintf(out, 2048, format ? format : "", args);
    return n >= 0 && n < 2048;
}

} // namespace

CSimpleHTTPDownloader::~CSimpleHTTPDownloader()
{
    shutDown();
}

void CSimpleHTTPDownloader::shutDown()
{
    std::vector<void*> threads;
    {
        std::lock_guard<std::mutex> lock(lock_);
        // download checks closed_ under the same lock before starting a thread, so no thread
        // starts after this. Every later download fails at once.
        closed_ = true;
        http_.shutDown();
        threads.swap(downloaderThreads_);
    }
    for (void* thread : threads) {
        Core::Threads::waitForThreadDone(thread);
        Core::Threads::releaseThreadHandle(thread);
    }
}

void CSimpleHTTPDownloader::setTimeLimit(int milliseconds)
{
    http_.setTimeLimit(milliseconds);
}

int CSimpleHTTPDownloader::DownloadFromURL(const char* host, int port, const char* pathFormat, void** buffer,
                                           int* length, DownloadCallback callback, void* user, ...)
{
    char path[2048];
    va_list args;
    va_start(args, user);
    const bool fits = formatPath(path, pathFormat, args);
    va_end(args);
    if (buffer)
        *buffer = nullptr;
    if (length)
        *length = 0;
    if (!fits) {
        if (callback)
            callback(user, kFailed, 0, 0.0f, nullptr);
        return 1;
    }
    void* body = nullptr;
    int64_t received = 0;
    const int result = download(host, port, path, &body, &received, -1, nullptr, callback, user);
    // The body is handed over only when both out pointers are given and it has at least one byte;
    // otherwise it is freed. A success with an empty body gives a null buffer and a length of 0.
    if (result == 0 && body != nullptr && received > 0 && buffer && length) {
        *buffer = body;
        *length = static_cast<int>(received);
    } else {
        std::free(body);
    }
    return result;
}

int CSimpleHTTPDownloader::download(const char* host, int port, const char* path, void** buffer, int64_t* length,
                                    int bodyFile, bool* fileFailed, DownloadCallback callback, void* user)
{
    *buffer = nullptr;
    *length = 0;
    Core::Threads::ThreadEvent done;
    Record record;
    // The host must fit the record's 2048 bytes with its terminator, and the port must be from 1
    // to 65535.
    const bool fits = host != nullptr && std::strlen(host) < sizeof record.host && port > 0 && port <= 65535;
    bool started = false;
    if (fits) {
        std::memcpy(record.host, host, std::strlen(host) + 1);
        std::memcpy(record.path, path, std::strlen(path) + 1);
        record.port = port;
        record.done = &done;
        record.http = &http_;
        record.callback = callback;
        record.user = user;
        std::lock_guard<std::mutex> lock(lock_);
        if (!closed_) {
            // Every download reuses the one client, which is reset under the lock and given this
            // download's body file.
            http_.init();
            http_.setBodyFile(bodyFile);
            void* thread = Core::Threads::createThread(reinterpret_cast<void*>(&downloaderRoutine), &record, -1);
            if (thread != nullptr) {
                downloaderThreads_.push_back(thread);
                started = true;
            }
        }
    }
    if (!started) {
        if (callback)
            callback(user, kFailed, 0, 0.0f, nullptr);
        return 1;
    }
    // The record lives on this stack, so the caller must wait here until the routine triggers done
    // and stops touching it.
    done.wait();
    *buffer = record.buffer;
    *length = record.length;
    if (fileFailed)
        *fileFailed = record.fileFailed;
    return record.result;
}

void* CSimpleHTTPDownloader::downloaderRoutine(void* argument)
{
    Record& record = *static_cast<Record*>(argument);
    // With no callback, the request counts as confirmed from the start.
    bool confirmedNow = record.callback == nullptr;
    int64_t reported = -1; // the count of the last progress report
    for (;;) {
        void* body = nullptr;
        long length = 0;
        const int status = record.http->getFile(record.host, static_cast<unsigned short>(record.port), &body, &length,
                                                confirmedNow, "%s", record.path);
        // A response without content is reported as a failure, like any other.
        if (status == CMiniHTTP::kFailed || status == CMiniHTTP::kNoContent) {
            record.result = 1;
            record.fileFailed = record.http->bodyFileFailed();
            if (record.callback)
                record.callback(record.user, kFailed, 0, 0.0f, nullptr);
            record.done->trigger(); // the record belongs to the caller again
            return nullptr;
        }
        if (status == CMiniHTTP::kWaitingForConfirmation) {
            // Any answer other than 1 leaves confirmedNow false. The callback is then asked again
            // at each poll that still answers 7.
            confirmedNow = record.callback == nullptr || record.callback(record.user, kConfirm, 0, 0.0f, nullptr) == 1;
        } else if (status == CMiniHTTP::kReadingBody) {
            // Reported only when more has come: the poll runs far more often than a slow server sends.
            const int64_t total = record.http->total();
            const int64_t received = record.http->received();
            if (record.callback && total > 0 && received != reported) {
                reported = received;
                // Example: 1048576 of 4194304 bytes reports 0.25.
                record.callback(record.user, kProgress, 0,
                                static_cast<float>(static_cast<double>(received) / static_cast<double>(total)), nullptr);
            }
        } else if (status == CMiniHTTP::kComplete) {
            if (record.callback)
                record.callback(record.user, kReceived, 0, 1.0f, nullptr);
            record.buffer = body;
            record.length = length;
            record.result = 0;
            record.done->trigger();
            return nullptr;
        }
        // The worker does the waiting; a short pause keeps this loop from spinning a core.
        Core::Threads::threadSleep(2);
    }
}

int CSimpleHTTPDownloader::DownloadFromURLToFile(const char* host, int port, const char* pathFormat,
                                                 const char* destination, DownloadCallback callback, void* user, ...)
{
    char path[2048];
    va_list args;
    va_start(args, user);
    const bool fits = formatPath(path, pathFormat, args);
    va_end(args);
    if (!fits) {
        if (callback)
            callback(user, kFailed, 0, 0.0f, nullptr);
        return 1;
    }
    // The formatted path goes to the overload below, with no string to receive the written file's
    // name.
    return DownloadFromURLToFile(host, port, path, destination, nullptr, callback, user);
}

namespace {

// Passes progress and confirmation through and keeps back the outcome until the file is written.
struct HeldReports {
    DownloadCallback callback;
    void* user;
};

// Answers 1 to a confirmation when there is no callback. Received and failed reports from the
// inner download are dropped, because the wrapper reports the final outcome once.
int holdOutcome(void* user, int code, int, float value, void*)
{
    HeldReports& held = *static_cast<HeldReports*>(user);
    if (code == CSimpleHTTPDownloader::kProgress || code == CSimpleHTTPDownloader::kConfirm)
        return held.callback ? held.callback(held.user, code, 0, value, nullptr) : 1;
    return 1;
}

} // namespace

int CSimpleHTTPDownloader::DownloadFromURLToFile(const char* host, int port, const char* path, const char* destination,
                                                 std::string* written, DownloadCallback callback, void* user)
{
    if (written)
        written->clear();
    const int result = downloadToNewFile(host, port, path ? path : "", destination ? destination : "", written,
                                         callback, user);
    // Exactly one outcome is reported, after the file has been published or removed.
    if (callback)
        callback(user, result == 0 ? kReceived : kFailed, 0, result == 0 ? 1.0f : 0.0f, nullptr);
    return result;
}

int CSimpleHTTPDownloader::downloadToNewFile(const char* host, int port, const char* path, const std::string& destination,
                                             std::string* written, DownloadCallback callback, void* user)
{
    // Gone when this returns, so a failed download has left nothing behind by the time it is reported.
    PartialDownload file(destination);
    if (file.fd() < 0)
        return 2;
    HeldReports held{callback, user};
    void* body = nullptr;
    int64_t length = 0;
    bool fileFailed = false;
    const int result = download(host, port, path, &body, &length, file.fd(), &fileFailed, &holdOutcome, &held);
    std::free(body);
    if (result != 0)
        return fileFailed ? 2 : result;
    // An empty body is never published, so it ends as code 2.
    const std::string published = length > 0 ? file.publish() : std::string();
    if (written)
        *written = published;
    return published.empty() ? 2 : 0;
}

} // namespace Obrevo

#pragma once
// A single-request HTTP/1.1 GET client over plain TCP. One worker thread does the whole exchange while the
// owner polls `getFile` for the state number and, at the end, takes the body.
//
// Threads: `getFile`, `init`, `shutDown` and the setters may be called from different owner threads (they
// exclude each other); the worker only writes the atomic state and counters and the body before it reports
// 9. The body is read only by its announced "Content-Length": a response without one, a chunked one, one that
// closes early or announces more than kMaxBody fails (state 0), and so does a request that has not ended
// within the time limit, however slowly the server sends. The body is held in memory, or written as it
// arrives to a file the owner gives, so that a large one never sits in memory whole.

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Obrevo {

class CResponseHeaderReader;
class CTcpConnection;

class CMiniHTTP {
public:
    enum State {
        kFailed = 0,
        kReady = 1,
        kStarted = 2,
        kConnecting = 3,
        kSending = 4,
        kReadingHeaders = 5,
        kNoContent = 6,
        kWaitingForConfirmation = 7,
        kReadingBody = 8,
        kComplete = 9
    };
    static constexpr int64_t kMaxBody = int64_t(512) << 20;
    static constexpr int kIdleTimeoutMs = 30000;
    static constexpr int kTimeLimitMs = 30 * 60 * 1000;

    CMiniHTTP() = default;
    ~CMiniHTTP();
    CMiniHTTP(const CMiniHTTP&) = delete;
    CMiniHTTP& operator=(const CMiniHTTP&) = delete;

    // Stops and joins a worker that still runs, drops any body, and makes the client ready again.
    void init();
    // The polling call. Ready: starts the request (host and formatted path of at most 255 bytes, no control
    // characters; '%' in the arguments is plain text). 7: takes `confirmed`. 9: hands the body (malloc'd,
    // zero-terminated, the caller frees it) and its length over, once; later calls hand over null. 0: joins a
    // finished worker. Answers the state.
    int getFile(const char* host, unsigned short port, void** body, long* length, bool confirmed,
                const char* pathFormat, ...) __attribute__((format(printf, 7, 8)));
    // Stops the request: the worker ends within about 50 ms and is joined. State 0.
    void shutDown();
    // How long a request may take as a whole, from the host-name lookup to the last body byte (kTimeLimitMs
    // unless set). Takes effect with the next request.
    void setTimeLimit(int milliseconds);
    // While ready: the next request writes its body to `fd` (open for writing, left open) instead of
    // memory, and at 9 `getFile` hands over null and the length written. `init` goes back to memory.
    void setBodyFile(int fd);
    // True when the last request failed because its body could not be written to the file.
    bool bodyFileFailed() const { return bodyFileFailed_.load(std::memory_order_acquire); }

    int64_t received() const { return received_.load(std::memory_order_acquire); }
    int64_t total() const { return total_.load(std::memory_order_acquire); }
    int64_t statusCode() const { return statusCode_.load(std::memory_order_acquire); }

private:
    static void* workerRoutine(void* self);
    void run();
    bool sendRequest(CTcpConnection& connection);
    // Reads up to the end of the head; the body bytes that came with it are at [*bodyAt, *bodyEnd) of `buffer`.
    bool readHead(CTcpConnection& connection, CResponseHeaderReader& head, char* buffer, size_t capacity,
                  size_t* bodyAt, size_t* bodyEnd);
    bool waitForConfirmation();
    bool readBody(CTcpConnection& connection, int64_t announced, char* buffer, size_t capacity, size_t bodyAt,
                  size_t bodyEnd);
    void finish(int state);
    void stopWorker();
    void dropBody();

    std::mutex control_;
    void* worker_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> statusCode_{0};
    std::atomic<bool> confirmed_{false};
    std::atomic<int> state_{kReady};
    char* body_ = nullptr;
    std::atomic<int64_t> received_{0};
    std::atomic<int64_t> total_{1};
    char path_[256] = {};
    char host_[256] = {};
    unsigned short port_ = 0;
    std::atomic<int> timeLimitMs_{kTimeLimitMs};
    int bodyFile_ = -1;
    std::atomic<bool> bodyFileFailed_{false};
};

} // namespace Obrevo

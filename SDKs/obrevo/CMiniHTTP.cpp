/*
 * Fetches one HTTP GET body on a worker thread that the caller polls through getFile. The first
 * getFile in kReady checks the host and path and starts the worker. The worker moves state_
 * through connecting, sending, reading headers, an optional wait for confirmation and reading the
 * body, and publishes progress in received_, total_ and statusCode_. Later getFile calls report
 * the state, pass on the confirmation and, on kComplete, hand over the body. Caller-side calls
 * serialize on control_, and init brings the object back to kReady.
 */
#include "SDKs/obrevo/CMiniHTTP.h"

#include "SDKs/CORE/Thread.h"
#include "SDKs/obrevo/CResponseHeaderReader.h"
#include "SDKs/obrevo/CTcpConnection.h"
#include "SDKs/obrevo/HttpRequest.h"
#include "platform/files/AtomicFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Obrevo {

namespace {

// Bounds only the connection setup; each send and receive uses kIdleTimeoutMs.
constexpr int kConnectTimeoutMs = 15000;
// 1 MiB (1,048,576 bytes) is the first memory block for a body; shorter bodies get exactly their
// length.
constexpr int64_t kFirstBodyBlock = int64_t(1) << 20;
constexpr size_t kMaxRequest = 1024;

// Control bytes and DEL are refused, so host and path cannot end the request line or add header
// lines; bytes above 0x7f pass.
bool printable(const char* text)
{
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

} // namespace

CMiniHTTP::~CMiniHTTP()
{
    std::lock_guard<std::mutex> lock(control_);
    // The worker is joined before the body is freed, since it works on this object's members.
    stopWorker();
    dropBody();
}

void CMiniHTTP::stopWorker()
{
    if (worker_ == nullptr)
        return;
    stop_.store(true, std::memory_order_release);
    Core::Threads::waitForThreadDone(worker_);
    Core::Threads::releaseThreadHandle(worker_);
    worker_ = nullptr;
}

void CMiniHTTP::dropBody()
{
    std::free(body_);
    body_ = nullptr;
}

void CMiniHTTP::init()
{
    std::lock_guard<std::mutex> lock(control_);
    stopWorker();
    dropBody();
    bodyFile_ = -1;
    stop_.store(false, std::memory_order_release);
    state_.store(kReady, std::memory_order_release);
}

void CMiniHTTP::setTimeLimit(int milliseconds)
{
    // run reads it once, when it builds the connection, so a change applies to the next request.
    timeLimitMs_.store(milliseconds > 0 ? milliseconds : kTimeLimitMs, std::memory_order_release);
}

void CMiniHTTP::setBodyFile(int fd)
{
    std::lock_guard<std::mutex> lock(control_);
    // Outside kReady a transfer may be using bodyFile_, so the call is ignored.
    if (state_.load(std::memory_order_acquire) == kReady)
        bodyFile_ = fd;
}

void CMiniHTTP::shutDown()
{
    std::lock_guard<std::mutex> lock(control_);
    // The first store ends a wait for confirmation, which quits once state_ leaves
    // kWaitingForConfirmation; the second, after the join, replaces whatever the worker's finish
    // stored.
    state_.store(kFailed, std::memory_order_release);
    stopWorker();
    state_.store(kFailed, std::memory_order_release);
}

int CMiniHTTP::getFile(const char* host, unsigned short port, void** body, long* length, bool confirmed,
                       const char* pathFormat, ...)
{
    std::lock_guard<std::mutex> lock(control_);
    const int state = state_.load(std::memory_order_acquire);
    switch (state) {
    case kReady: {
        dropBody();
        received_.store(0);
        // total_ holds 1 until run stores the announced length.
        total_.store(1);
        statusCode_.store(0);
        bodyFileFailed_.store(false);
        va_list args;
        va_start(args, pathFormat);
        // Example: "files/%s" with "a b.zip" gives files/a b.zip, which is sent later as
        // /files/a%20b.zip.
        const int n = std::vsnprintf(path_, sizeof path_, pathFormat ? pathFormat : "", args);
        va_end(args);
        const size_t hostLength = host ? std::strlen(host) : 0;
        if (n < 0 || static_cast<size_t>(n) >= sizeof path_ || hostLength == 0 || hostLength >= sizeof host_ ||
            !printable(path_) || !printable(host)) {
            state_.store(kFailed);
            return kFailed;
        }
        std::memcpy(host_, host, hostLength + 1);
        port_ = port;
        confirmed_.store(confirmed);
        stop_.store(false);
        // Stored before the thread exists, so this store cannot overwrite the worker's first store
        // of kConnecting.
        state_.store(kStarted, std::memory_order_release);
        worker_ = Core::Threads::createThread(reinterpret_cast<void*>(&CMiniHTTP::workerRoutine), this, -2);
        if (worker_ == nullptr) {
            state_.store(kFailed);
            return kFailed;
        }
        return kStarted;
    }
    case kWaitingForConfirmation:
        // The caller repeats its answer on each call; the worker polls it every 10 ms.
        confirmed_.store(confirmed, std::memory_order_release);
        return state;
    case kComplete:
        stopWorker(); // it has ended; join it
        // The caller then owns the block and frees it with free.
        if (body)
            *body = body_;
        else
            std::free(body_);
        if (length)
            *length = body_ || bodyFile_ >= 0 ? static_cast<long>(received_.load()) : 0;
        // Cleared so that neither a later call nor dropBody frees the handed-over block; in memory
        // mode a repeated call then answers length 0.
        body_ = nullptr;
        return state;
    case kFailed:
    case kNoContent:
        stopWorker();
        received_.store(0);
        return state;
    // States still in progress are answered as they are, and the caller keeps polling.
    default:
        return state;
    }
}

void* CMiniHTTP::workerRoutine(void* self)
{
    static_cast<CMiniHTTP*>(self)->run();
    return nullptr;
}

void CMiniHTTP::finish(int state)
{
    state_.store(state, std::memory_order_release);
}

void CMiniHTTP::run()
{
    CTcpConnection connection(&stop_, timeLimitMs_.load(std::memory_order_acquire));
    state_.store(kConnecting, std::memory_order_release);
    if (!connection.open(host_, port_, kConnectTimeoutMs))
        return finish(kFailed);
    state_.store(kSending, std::memory_order_release);
    if (!sendRequest(connection))
        return finish(kFailed);

    state_.store(kReadingHeaders, std::memory_order_release);
    CResponseHeaderReader head;
    char buffer[16384];
    size_t bodyAt = 0;
    size_t bodyEnd = 0;
    if (!readHead(connection, head, buffer, sizeof buffer, &bodyAt, &bodyEnd))
        return finish(kFailed);
    // Stored before the range check, so a failed request still shows its status, such as 404.
    statusCode_.store(head.statusCode(), std::memory_order_release);
    if (head.statusCode() < 200 || head.statusCode() > 299)
        return finish(kFailed);
    if (head.statusCode() == 204) {
        connection.close();
        return finish(kNoContent);
    }
    // Only an announced length tells a complete body from a cut one.
    const int64_t announced = head.contentLength();
    if (head.chunked() || announced < 0 || announced > kMaxBody)
        return finish(kFailed);
    total_.store(announced, std::memory_order_release);

    // The wait comes after the headers, so the caller can read total_ before confirming.
    if (!waitForConfirmation())
        return finish(kFailed);
    state_.store(kReadingBody, std::memory_order_release);
    const bool complete = readBody(connection, announced, buffer, sizeof buffer, bodyAt, bodyEnd);
    connection.close();
    finish(complete ? kComplete : kFailed);
}

bool CMiniHTTP::sendRequest(CTcpConnection& connection)
{
    std::string target = "/";
    // Only spaces are encoded; every other byte of the path goes out verbatim after the leading
    // '/'.
    for (const char* p = path_; *p; ++p) {
        if (*p == ' ')
            target += "%20";
        else
            target += *p;
    }
    const std::string request = writeGetRequest(target, "1.1", {{"Host", hostHeaderValue(host_, port_, 80)}});
    return request.size() < kMaxRequest && connection.sendAll(request.data(), request.size(), kIdleTimeoutMs);
}

bool CMiniHTTP::readHead(CTcpConnection& connection, CResponseHeaderReader& head, char* buffer, size_t capacity,
                         size_t* bodyAt, size_t* bodyEnd)
{
    for (;;) {
        // Each receive refills buffer from its start, so only the chunk that completes the head is
        // kept.
        const long got = connection.receive(buffer, capacity, kIdleTimeoutMs);
        if (got <= 0)
            return false;
        size_t used = 0;
        const CResponseHeaderReader::Result r = head.feed(buffer, static_cast<size_t>(got), &used);
        if (r == CResponseHeaderReader::kFailed)
            return false;
        // The bytes from used up to got are the start of the body.
        if (r == CResponseHeaderReader::kComplete) {
            *bodyAt = used;
            *bodyEnd = static_cast<size_t>(got);
            return true;
        }
    }
}

bool CMiniHTTP::waitForConfirmation()
{
    if (confirmed_.load(std::memory_order_acquire))
        return true;
    // Published only when a wait is needed; an earlier confirmation goes straight on.
    state_.store(kWaitingForConfirmation, std::memory_order_release);
    while (!confirmed_.load(std::memory_order_acquire)) {
        if (stop_.load(std::memory_order_acquire) || state_.load(std::memory_order_acquire) != kWaitingForConfirmation)
            return false;
        Core::Threads::threadSleep(10);
    }
    return true;
}

bool CMiniHTTP::readBody(CTcpConnection& connection, int64_t announced, char* buffer, size_t capacity, size_t bodyAt,
                         size_t bodyEnd)
{
    const bool toFile = bodyFile_ >= 0;
    int64_t capacityHeld = 0;
    char* body = nullptr;
    if (!toFile) {
        capacityHeld = announced < kFirstBodyBlock ? announced : kFirstBodyBlock;
        // One extra zeroed byte keeps the data terminated, even for an empty body.
        body = static_cast<char*>(std::calloc(static_cast<size_t>(capacityHeld) + 1, 1));
        if (body == nullptr)
            return false;
    }
    int64_t received = 0;
    // Takes what fits the announced length: into the file, or into the buffer, grown by doubling.
    auto take = [&](const char* data, size_t count) -> bool {
        const int64_t room = announced - received;
        const int64_t n = static_cast<int64_t>(count) < room ? static_cast<int64_t>(count) : room;
        if (toFile) {
            if (!Platform::writeAll(bodyFile_, data, static_cast<size_t>(n))) {
                bodyFileFailed_.store(true, std::memory_order_release);
                return false;
            }
        } else {
            if (received + n > capacityHeld) {
                // Example: with 3,000,000 announced, the block starts at 1,048,576, grows to
                // 2,097,152 on a later overflow, then to 4,194,304, which is cut to 3,000,000.
                int64_t grown = capacityHeld * 2;
                while (grown < received + n)
                    grown *= 2;
                if (grown > announced)
                    grown = announced;
                char* larger = static_cast<char*>(std::realloc(body, static_cast<size_t>(grown) + 1));
                if (larger == nullptr)
                    return false;
                body = larger;
                capacityHeld = grown;
            }
            std::memcpy(body + received, data, static_cast<size_t>(n));
            body[received + n] = '\0';
        }
        received += n;
        received_.store(received, std::memory_order_release);
        return true;
    };
    bool ok = take(buffer + bodyAt, bodyEnd - bodyAt);
    while (ok && received < announced) {
        // An error, a stop, the time limit, or the server closing before the announced length fail it.
        const long got = connection.receive(buffer, capacity, kIdleTimeoutMs);
        ok = got > 0 && take(buffer, static_cast<size_t>(got));
    }
    if (!ok) {
        // Only the memory block is freed; whatever was already written to a file stays there.
        std::free(body);
        return false;
    }
    // Set only on success; in file mode it stays null.
    body_ = body;
    return true;
}

} // namespace Obrevo

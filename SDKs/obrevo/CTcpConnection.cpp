/*
 * Connects, sends and receives on a non-blocking IPv4 TCP socket. Every wait goes through waitFor,
 * which polls in 50 ms slices and checks the stop flag and the overall end_ between them. Each
 * call's own timeout is clipped to end_, so the earlier of the two wins. open resolves the host
 * first, taking literal addresses directly and polling other lookups in the same slices.
 * splitHostPort is a separate parser for host and port text.
 */
#include "SDKs/obrevo/CTcpConnection.h"

#include "SDKs/obrevo/IHostResolver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Obrevo {

namespace {

constexpr int kSliceMs = 50;

// Whole milliseconds from now until `deadline`, rounded up; 0 once it has passed.
int msUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return 0;
    // Rounding up keeps a remainder such as 1.2 ms as 2 rather than 0, which callers would read as
    // expired; values past INT_MAX are clamped.
    const long long ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms);
}

} // namespace

CTcpConnection::CTcpConnection(const std::atomic<bool>* stop, int timeLimitMs)
    : stop_(stop), end_(timeLimitMs > 0 ? Clock::now() + std::chrono::milliseconds(timeLimitMs) : Clock::time_point::max())
{
}

CTcpConnection::~CTcpConnection()
{
    close();
}

void CTcpConnection::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool CTcpConnection::waitFor(short events, int timeoutMs)
{
    // Example: timeoutMs 200 with end_ 80 ms away puts the deadline 80 ms out, and the check after
    // the second 50 ms slice, at about 100 ms, returns false.
    const Clock::time_point own = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const Clock::time_point deadline = own < end_ ? own : end_;
    for (;;) {
        // Checked before every poll: a peer that always has a byte ready must not outlast the limit.
        if (stopped() || Clock::now() >= end_)
            return false;
        pollfd pfd{fd_, events, 0};
        const int ready = ::poll(&pfd, 1, kSliceMs);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
    }
}

bool CTcpConnection::resolve(const char* host, Clock::time_point deadline, sockaddr_in& address)
{
    // A dotted IPv4 literal is parsed in place and skips the resolver.
    if (::inet_pton(AF_INET, host, &address.sin_addr) == 1)
        return true;
    const std::shared_ptr<IHostLookup> lookup = hostResolver().startLookup(host);
    if (!lookup)
        return false;
    for (;;) {
        const int left = msUntil(deadline);
        if (stopped() || left == 0)
            return false; // the lookup is dropped; whoever answers it does not need us
        // Each wait is at most one slice: 30 ms left waits 30, 400 ms left waits 50, so a stop is
        // seen within a slice.
        switch (lookup->wait(left < kSliceMs ? left : kSliceMs, address)) {
        case IHostLookup::kFound:
            return true;
        case IHostLookup::kFailed:
            return false;
        default:
            break;
        }
    }
}

bool CTcpConnection::open(const char* host, unsigned short port, int timeoutMs)
{
    close();
    if (host == nullptr || *host == '\0' || stopped())
        return false;
    const Clock::time_point own = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const Clock::time_point deadline = own < end_ ? own : end_;
    sockaddr_in address{};
    if (!resolve(host, deadline, address))
        return false;
    // Family and port are set after resolve, overwriting whatever the lookup copied there.
    address.sin_family = AF_INET;
    address.sin_port = htons(port);

    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd_ < 0)
        return false;
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int left = msUntil(deadline);
        // A non-blocking connect normally fails with EINPROGRESS; writability then means the
        // attempt ended, and SO_ERROR tells whether it succeeded.
        if (errno != EINPROGRESS || left == 0 || !waitFor(POLLOUT, left)) {
            close();
            return false;
        }
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            close();
            return false;
        }
    }
    return true;
}

bool CTcpConnection::sendAll(const char* data, size_t length, int timeoutMs)
{
    size_t sent = 0;
    while (sent < length) {
        // Each chunk waits a fresh timeoutMs, so a whole send may take longer than that; end_
        // still bounds it.
        if (fd_ < 0 || !waitFor(POLLOUT, timeoutMs))
            return false;
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
        const ssize_t n = ::send(fd_, data + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

long CTcpConnection::receive(char* buffer, size_t capacity, int timeoutMs)
{
    for (;;) {
        // A zero capacity gives -1, since 0 would read as the peer closing.
        if (fd_ < 0 || capacity == 0 || !waitFor(POLLIN, timeoutMs))
            return -1;
        const ssize_t n = ::recv(fd_, buffer, capacity, 0);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
    }
}

bool splitHostPort(const char* text, char* host, size_t hostCapacity, unsigned short* port,
                   unsigned short defaultPort)
{
    if (text == nullptr || hostCapacity == 0)
        return false;
    // Cleared first, so once the capacity check has passed, any later failure leaves an empty
    // host.
    host[0] = '\0';
    const char* colon = std::strchr(text, ':');
    const size_t hostLength = colon ? static_cast<size_t>(colon - text) : std::strlen(text);
    if (hostLength == 0 || hostLength >= hostCapacity)
        return false;
    unsigned long number = defaultPort;
    if (colon != nullptr) {
        const char* digits = colon + 1;
        // More than five digits is rejected before parsing, so number cannot overflow; "host:8080"
        // gives host "host" and port 8080, while text with no colon takes defaultPort as given.
        if (*digits == '\0' || std::strlen(digits) > 5)
            return false;
        number = 0;
        for (const char* p = digits; *p; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            number = number * 10 + static_cast<unsigned long>(*p - '0');
        }
        if (number == 0 || number > 65535)
            return false;
    }
    std::memcpy(host, text, hostLength);
    host[hostLength] = '\0';
    *port = static_cast<unsigned short>(number);
    return true;
}

} // namespace Obrevo

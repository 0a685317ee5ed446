#pragma once
// A plain IPv4 TCP connection for the update library's clients. Every wait is cut into short slices so
// that a stop flag raised by another thread ends the host-name lookup, connect, send and receive within
// about 50 ms; each call gives up after its own time limit, and every call after the connection's overall
// limit, so that a name server that never answers or a peer that drips bytes cannot hold it forever. Used by
// one thread (the client's worker); only the stop flag is shared.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <netinet/in.h>

namespace Obrevo {

class CTcpConnection {
public:
    // `stop` may be null; otherwise it must outlive the connection. `timeLimitMs` (0 for none) counts from
    // construction; once it has passed, every wait fails as on a cut connection.
    explicit CTcpConnection(const std::atomic<bool>* stop, int timeLimitMs = 0);
    ~CTcpConnection();
    CTcpConnection(const CTcpConnection&) = delete;
    CTcpConnection& operator=(const CTcpConnection&) = delete;

    // Looks the host up (IPv4, through hostResolver(); a literal address needs no lookup) and connects,
    // both within `timeoutMs`. False on any failure.
    bool open(const char* host, unsigned short port, int timeoutMs);
    bool sendAll(const char* data, size_t length, int timeoutMs);
    // Bytes read (> 0), 0 when the peer closed, -1 on an error, a stop or when nothing came in time.
    long receive(char* buffer, size_t capacity, int timeoutMs);
    void close();

private:
    using Clock = std::chrono::steady_clock;
    // Gives up at `deadline` or a stop; a lookup that has not answered by then is dropped.
    bool resolve(const char* host, Clock::time_point deadline, sockaddr_in& address);
    bool waitFor(short events, int timeoutMs);
    bool stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_acquire); }

    const std::atomic<bool>* stop_;
    Clock::time_point end_; // the overall limit; max() for none
    int fd_ = -1;
};

// Splits "host" or "host:port" (the port 1 ... 65535). False for an empty host or a bad port.
bool splitHostPort(const char* text, char* host, size_t hostCapacity, unsigned short* port,
                   unsigned short defaultPort);

} // namespace Obrevo

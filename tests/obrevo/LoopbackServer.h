/*
 * Runs a listener on an ephemeral loopback port and serves it from a single thread until the
 * server is destroyed. For each accepted connection that thread first reads up to the blank line
 * and stores what it got, even if that is incomplete. It then hands a Connection to the responder
 * and closes the socket when the responder returns, so a second client waits in the listen backlog
 * meanwhile. requests() copies the stored heads under lock_. The stopping_ flag, which Connection
 * also reads, is what lets the destructor end both a waiting accept and a stall().
 */
#pragma once
// An HTTP server for tests on 127.0.0.1 and a free port, in this process. It takes one connection at a time,
// records the request head (up to the blank line) and lets the test's responder answer with raw bytes.

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace TestSupport {

class LoopbackServer {
public:
    class Connection {
    public:
        // Holds a reference to the server's flag, so a Connection must not outlive its
        // LoopbackServer.
        Connection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
        void send(const std::string& bytes)
        {
            size_t done = 0;
            while (done < bytes.size()) {
                // Loops because send may take part of the buffer. MSG_NOSIGNAL turns a vanished
                // client into an error instead of SIGPIPE, and any error just drops the rest.
                const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                done += static_cast<size_t>(n);
            }
        }
        // True once the client has closed or reset the connection.
        bool closedByPeer()
        {
            pollfd pfd{fd_, POLLIN, 0};
            if (::poll(&pfd, 1, 0) <= 0)
                return false;
            char c;
            // A pending data byte is consumed and counts as "still open"; only end of stream (0)
            // or a real error counts as closed.
            const ssize_t n = ::recv(fd_, &c, 1, MSG_DONTWAIT);
            return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        }
        // Holds the connection open until the server is destroyed or the client goes away.
        void stall()
        {
            while (!stopping_.load()) {
                pollfd pfd{fd_, POLLIN, 0};
                if (::poll(&pfd, 1, 10) > 0) {
                    char c;
                    // Only an orderly close ends the stall early; bytes the client sends are read
                    // and discarded.
                    if (::recv(fd_, &c, 1, MSG_DONTWAIT) == 0)
                        return;
                }
            }
        }

    private:
        int fd_;
        const std::atomic<bool>& stopping_;
    };
    using Responder = std::function<void(Connection&, const std::string& request)>;

    explicit LoopbackServer(Responder responder) : responder_(std::move(responder))
    {
        // SOCK_CLOEXEC keeps the listener out of any child process the code under test might
        // spawn.
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, read back by getsockname below.
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // Started last, once port_ and the listener are set, because serve() reads them.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        // The serving thread sees the flag within about 10 ms between polls, but a responder that
        // never checks it delays the join until it returns.
        stopping_.store(true);
        thread_.join();
        ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    unsigned short port() const { return port_; }
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> lock(lock_);
        return requests_;
    }

    // A complete reply with a Content-Length header.
    static std::string reply(int status, const std::string& body, const std::string& extraHeaders = "")
    {
        // The reason phrase is always "X". For example reply(200, "ok") gives "HTTP/1.1 200
        // X\r\nContent-Length: 2\r\n\r\nok", and each extra header must end in its own CRLF.
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
               extraHeaders + "\r\n" + body;
    }

private:
    void serve()
    {
        while (!stopping_.load()) {
            pollfd pfd{listener_, POLLIN, 0};
            // The 10 ms poll keeps accept from blocking, so stopping_ is checked regularly.
            if (::poll(&pfd, 1, 10) <= 0)
                continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            std::string request;
            char buffer[1024];
            // Reads until the head's blank line is in, the client closes or the server stops; a
            // body after the head may arrive in the same read and is kept too.
            while (request.find("\r\n\r\n") == std::string::npos && !stopping_.load()) {
                pollfd cfd{fd, POLLIN, 0};
                if (::poll(&cfd, 1, 10) <= 0)
                    continue;
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            {
                std::lock_guard<std::mutex> lock(lock_);
                // Recorded even when empty or incomplete, so a client that sent nothing still
                // counts as one request.
                requests_.push_back(request);
            }
            Connection connection(fd, stopping_);
            // The responder runs on the serving thread, so no other connection is accepted until
            // it returns.
            responder_(connection, request);
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }

    Responder responder_;
    int listener_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace TestSupport

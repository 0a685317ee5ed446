/*
 * Runs IPv4 host-name lookups through glibc's getaddrinfo_a and hands each one out as a
 * SystemLookup to poll. A Request keeps the control block together with the hints and name it
 * points at, in one heap object. An answered lookup frees its Request inside wait. One destroyed
 * unanswered is cancelled, or, if glibc refuses, parked on a never-freed dropped list that each
 * later startLookup sweeps.
 */
#include "SDKs/obrevo/CSystemHostResolver.h"

#include <csignal>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace Obrevo {

namespace {

// Everything glibc reads or writes while it resolves; it must stay where it is until glibc is done.
struct Request {
    gaicb block{};
    addrinfo hints{};
    std::string name;
};

void freeRequest(Request* request)
{
    if (request->block.ar_result != nullptr)
        ::freeaddrinfo(request->block.ar_result);
    delete request;
}

// Requests dropped while glibc was still working on them. Never destroyed: glibc may still write into one
// when the library is unloaded, so they must not be freed by static destruction.
struct Dropped {
    std::mutex lock;
    std::vector<Request*> requests;
};

Dropped& dropped()
{
    // Allocated once and never deleted, so no static destructor can free a request glibc still
    // holds.
    static Dropped* const list = new Dropped;
    return *list;
}

// Frees the dropped requests that glibc has finished.
void reapDropped()
{
    Dropped& list = dropped();
    std::lock_guard<std::mutex> hold(list.lock);
    auto& requests = list.requests;
    for (size_t i = 0; i < requests.size();) {
        // Removal swaps in the last entry and does not advance i, so list order is not kept.
        if (::gai_error(&requests[i]->block) != EAI_INPROGRESS) {
            freeRequest(requests[i]);
            requests[i] = requests.back();
            requests.pop_back();
        } else {
            ++i;
        }
    }
}

class SystemLookup : public IHostLookup {
public:
    explicit SystemLookup(Request* request) : request_(request) {}
    ~SystemLookup() override
    {
        if (request_ == nullptr)
            return;
        // Only EAI_NOTCANCELED leaves glibc holding the block; on any other result the request is
        // freed at once.
        const int cancelled = ::gai_cancel(&request_->block);
        if (cancelled == EAI_NOTCANCELED) {
            Dropped& list = dropped();
            std::lock_guard<std::mutex> hold(list.lock);
            list.requests.push_back(request_);
        } else {
            freeRequest(request_);
        }
    }
    SystemLookup(const SystemLookup&) = delete;
    SystemLookup& operator=(const SystemLookup&) = delete;

    Status wait(int waitMs, sockaddr_in& address) override
    {
        if (request_ == nullptr) {
            if (status_ == kFound)
                address = address_;
            return status_;
        }
        int result = ::gai_error(&request_->block);
        if (result == EAI_INPROGRESS) {
            const gaicb* const list[1] = {&request_->block};
            // Example: waitMs 50 gives a timespec of 0 s and 50,000,000 ns; a negative wait is
            // polled with a zero timeout.
            const int ms = waitMs > 0 ? waitMs : 0;
            const timespec slice{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
            ::gai_suspend(list, 1, &slice);
            result = ::gai_error(&request_->block);
            if (result == EAI_INPROGRESS)
                return kWaiting;
        }
        // Any final status other than success, or a success with no IPv4 entry of full sockaddr_in
        // size, ends as kFailed; the first matching entry wins.
        status_ = kFailed;
        if (result == 0) {
            for (const addrinfo* a = request_->block.ar_result; a != nullptr; a = a->ai_next) {
                if (a->ai_family == AF_INET && a->ai_addr != nullptr && a->ai_addrlen >= sizeof address_) {
                    std::memcpy(&address_, a->ai_addr, sizeof address_);
                    status_ = kFound;
                    break;
                }
            }
        }
        // Freed once answered; the cached status and address answer every later call.
        freeRequest(request_);
        request_ = nullptr;
        if (status_ == kFound)
            address = address_;
        return status_;
    }

private:
    Request* request_; // null once the answer is in
    Status status_ = kWaiting;
    sockaddr_in address_{};
};

} // namespace

std::shared_ptr<IHostLookup> CSystemHostResolver::startLookup(const char* host)
{
    reapDropped();
    if (host == nullptr || *host == '\0')
        return nullptr;
    Request* request = new Request;
    request->name = host;
    request->hints.ai_family = AF_INET;
    request->hints.ai_socktype = SOCK_STREAM;
    request->hints.ai_protocol = IPPROTO_TCP;
    request->block.ar_name = request->name.c_str();
    request->block.ar_request = &request->hints;
    gaicb* list[1] = {&request->block};
    sigevent quiet{};
    // SIGEV_NONE asks for no completion notice, so the result is only polled; GAI_NOWAIT returns
    // once the lookup is queued.
    quiet.sigev_notify = SIGEV_NONE;
    if (::getaddrinfo_a(GAI_NOWAIT, list, 1, &quiet) != 0) {
        freeRequest(request);
        return nullptr;
    }
    return std::make_shared<SystemLookup>(request);
}

} // namespace Obrevo

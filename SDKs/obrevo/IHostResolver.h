#pragma once
// Host-name lookups for the update library's connections, started at once and collected later, so that a
// name server that never answers holds up no one: the connection polls the lookup against its own time
// limit and stop flag and simply drops it when it gives up. A dropped lookup must not need the caller any
// more; the pending lookup is shared between the caller and whatever produces the answer.
//
// Threads: startLookup, wait and the release of a lookup happen on the connection's thread (the session's
// check thread or the HTTP client's worker); an implementation may answer from threads of its own.
// setHostResolver only while no connection is opening.

#include <memory>
#include <netinet/in.h>

namespace Obrevo {

class IHostLookup {
public:
    enum Status { kWaiting = 0, kFound = 1, kFailed = 2 };
    virtual ~IHostLookup() = default;
    // Waits at most `waitMs` for the answer. kFound fills the address (the first IPv4 address; the port is
    // left to the caller); once the lookup has ended every call gives the same answer.
    virtual Status wait(int waitMs, sockaddr_in& address) = 0;
};

class IHostResolver {
public:
    virtual ~IHostResolver() = default;
    // Starts looking `host` up (IPv4) and answers without waiting for the result; null when no lookup
    // could be started.
    virtual std::shared_ptr<IHostLookup> startLookup(const char* host) = 0;
};

// The resolver connections use: the one set, else the system's.
IHostResolver& hostResolver();
// Puts `resolver` in place of the system's (tests); null restores the system's.
void setHostResolver(IHostResolver* resolver);

} // namespace Obrevo

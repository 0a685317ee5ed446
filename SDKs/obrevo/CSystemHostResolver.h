#pragma once
// The system's host-name lookup without a thread of ours: glibc's getaddrinfo_a runs it on libc's own
// threads, the caller polls it with gai_suspend in short slices, and a lookup that is dropped unanswered is
// cancelled. One that glibc can no longer cancel keeps its request alive until glibc is done with it and is
// freed by a later lookup, so no code of this library waits for a name server or runs for one after its
// caller has gone.
//
// Threads: any; the list of dropped lookups is guarded by a lock of its own that no lookup is waited for
// under.

#include "SDKs/obrevo/IHostResolver.h"

namespace Obrevo {

class CSystemHostResolver : public IHostResolver {
public:
    std::shared_ptr<IHostLookup> startLookup(const char* host) override;
};

} // namespace Obrevo

#pragma once
// Decides when the plug-in asks the update server whether a newer version exists, runs that check on a
// worker thread, and, once the user agrees, downloads the installer into the user's download folder. It never
// runs or opens what it downloads.
//
// The server's "host" or "host:port" is the preference "UpdateServer" of the product's domain; without one
// the session never checks. Only one session per process checks automatically.
//
// Threads: construction, initialize, handleAutoUpdate, setDownloadConfirmation, onGUIClosed, the state
// queries and destruction on the user-interface thread. The check thread writes the state, updateUrl and
// productPage; the download thread and the download client's threads report to the listener under the
// listener lock. Destruction cancels a running check or download and joins every thread it started.

#include "SDKs/CORE/CriticalSection.h"
#include "SDKs/CORE/Thread.h"
#include "SDKs/obrevo/CSimpleHTTPDownloader.h"
#include "SDKs/obrevo/IObrevoSessionListener.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Obrevo {

// Process-wide: live sessions, and the number of the session that owns the automatic check (-1 none), which
// is released only when the last session goes. Session numbers come from a count of their own that never goes
// down, so no two sessions ever share one. Hosts may build and remove instances on several user-interface
// threads: the live count and the claim change together under one lock; reading them needs none.
extern std::atomic<int> _gObrevoSessionCounter;
extern std::atomic<int> update_handling_session;
// Preference keys: the time of the last completed download or declined offer, and the server's host.
extern const char* const gObrevoRegistryUpdateTime;
extern const char* const gObrevoServerKey;
// Built-in server host: none, so a fresh install sends nothing until a server is configured.
extern const char* const gObrevoURL;

class CObrevoSession {
public:
    enum Mode { kModeDownload = 1, kModeOpenPage = 2 };
    enum State { kDone = -1, kPending = 0, kDue = 1, kUpdateFound = 2, kBusy = 3 };
    static constexpr uint64_t kStartDelayMs = 1000;
    static constexpr double kRecheckSeconds = 79200.0; // 22 hours

    explicit CObrevoSession(int mode);
    ~CObrevoSession();
    CObrevoSession(const CObrevoSession&) = delete;
    CObrevoSession& operator=(const CObrevoSession&) = delete;

    void initialize(const char* productName, const char* webId, int version);
    // One step of the automatic check; the notifier calls it every 15 ms.
    void handleAutoUpdate(IObrevoSessionListener* listener);
    bool autoUpdateDone() const { return state_.load(std::memory_order_acquire) == kDone; }
    // Re-arms an offer that was shown and not answered; a check in flight is left alone.
    void autoUpdateResetState();
    // "Yes" with a listener that shows updates itself starts the download (once per session).
    void setDownloadConfirmation(bool yes, IObrevoSessionListener* listener);
    // After this no report reaches the listener; a running download goes on.
    void onGUIClosed();

    int mode() const { return mode_; }
    int state() const { return state_.load(std::memory_order_acquire); }
    int sessionNumber() const { return sessionNumber_; }
    // Valid once the state has been seen at 2 (or later).
    const std::string& updateUrl() const { return updateUrl_; }
    const std::string& productPage() const { return productPage_; }
    // The file the download wrote; read only after setDownloadFinished has been seen.
    const std::string& downloadedFile() const { return downloadedFile_; }

    static void* __threaded_update_download(CObrevoSession* session);
    static int __dl_callback(void* user, int code, int, float progress, void*);

private:
    // Takes the automatic check for this session unless another one holds it.
    bool claimCheck() const;
    void runUpdateCheck();
    void startDownload(IObrevoSessionListener* listener);
    void writeLastUpdateCheck();

    int sessionNumber_;
    char productName_[129] = {};
    char webId_[129] = {};
    uint32_t version_ = 0;
    std::string interfaceText_;
    std::string updateUrl_;
    std::string productPage_;
    std::string serverHost_; // read from the preferences before the check thread starts
    int mode_;
    std::atomic<int> state_{kPending};
    std::atomic<bool> checkRunning_{false};
    std::atomic<bool> stopping_{false};
    uint64_t firstTick_ = 0;
    bool firstTickSeen_ = false;
    Core::Threads::thread_t* checkThread_ = nullptr;
    void* downloadThread_ = nullptr;
    CSimpleHTTPDownloader downloader_;
    IObrevoSessionListener* listener_ = nullptr;
    Core::Threads::CriticalSection listenerLock_;
    std::string downloadedFile_; // written by the download thread before it reports finished
};

} // namespace Obrevo

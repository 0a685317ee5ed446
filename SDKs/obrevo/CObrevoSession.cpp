/*
 * Runs the automatic update check as a small state machine that handleAutoUpdate steps on the
 * user-interface thread. A pending step reads the preferences and decides whether a check is due,
 * a due step starts the check thread, and a found update is offered to the listener. The check
 * thread stores its verdict in state_ and clears checkRunning_ last. A download runs on a thread
 * of its own through the session's CSimpleHTTPDownloader, whose reports reach the listener through
 * __dl_callback under listenerLock_. One process-wide claim, changed together with the
 * live-session count under gClaimLock, lets only one session step the check.
 */
#include "SDKs/obrevo/CObrevoSession.h"

#include "SDKs/CORE/CRegistryHandler.h"
#include "SDKs/CORE/MessageBox.h"
#include "SDKs/CORE/System.h"
#include "SDKs/CORE/Time.h"
#include "SDKs/obrevo/CTcpConnection.h"
#include "SDKs/obrevo/DownloadFile.h"
#include "SDKs/obrevo/ObrevoText.h"
#include "SDKs/obrevo/UpdateCheck.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace Obrevo {

std::atomic<int> _gObrevoSessionCounter{0};
std::atomic<int> update_handling_session{-1};
const char* const gObrevoRegistryUpdateTime = "LastUpdateCheck";
const char* const gObrevoServerKey = "UpdateServer";
const char* const gObrevoURL = "";

namespace {

const char* const kCompany = "ORLIMAX";

// Starts at 0 and only rises, so the first session gets number 1, and no number is ever 0 or
// negative. The claim's -1 therefore never matches a session.
std::atomic<int> gSessionNumbers{0};
// Orders the live count's changes with the claim, so that the last session's release never undoes a claim.
std::mutex gClaimLock;

// Copies at most 128 bytes and zero-fills the rest, so the last byte always stays a terminator. A
// null text leaves an empty name.
void copyName(char (&out)[129], const char* text)
{
    std::memset(out, 0, sizeof out);
    if (text != nullptr)
        std::strncpy(out, text, 128);
}

} // namespace

CObrevoSession::CObrevoSession(int mode)
    : sessionNumber_(gSessionNumbers.fetch_add(1, std::memory_order_relaxed) + 1), mode_(mode)
{
    {
        std::lock_guard<std::mutex> hold(gClaimLock);
        _gObrevoSessionCounter.fetch_add(1, std::memory_order_acq_rel);
    }
    listenerLock_.initSection();
}

CObrevoSession::~CObrevoSession()
{
    // Cancel first, so that joining waits only for the threads to notice.
    stopping_.store(true, std::memory_order_release);
    // Ends the client's current request and joins its polling threads. A download thread blocked
    // in DownloadFromURLToFile then gets its failure and can be joined below. Any later download
    // on this client fails at once.
    downloader_.shutDown();
    if (checkThread_ != nullptr) {
        if (checkThread_->joinable())
            checkThread_->join();
        delete checkThread_;
        checkThread_ = nullptr;
    }
    if (downloadThread_ != nullptr) {
        Core::Threads::waitForThreadDone(downloadThread_);
        Core::Threads::releaseThreadHandle(downloadThread_);
        downloadThread_ = nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(gClaimLock);
        // fetch_sub answers the count before the decrement, so 1 means this was the last live
        // session, and the claim is freed for sessions made later.
        if (_gObrevoSessionCounter.fetch_sub(1, std::memory_order_acq_rel) == 1)
            update_handling_session.store(-1, std::memory_order_release);
    }
    listenerLock_.freeSection();
}

void CObrevoSession::initialize(const char* productName, const char* webId, int version)
{
    copyName(productName_, productName);
    copyName(webId_, webId);
    version_ = static_cast<uint32_t>(version);
    productPage_ = readCacheFile(productName_);
}

void CObrevoSession::handleAutoUpdate(IObrevoSessionListener* listener)
{
    int state = state_.load(std::memory_order_acquire);
    if (state == kDone)
        return;
    // A session that loses the claim returns here on every step. Its state stays kPending, so
    // autoUpdateDone stays false for it.
    if (!claimCheck())
        return;

    const uint64_t now = Core::Time::getTicks();
    // The delay counts from the first step that held the claim. A first step at tick 5000 makes
    // every step up to tick 6000 return.
    if (!firstTickSeen_) {
        firstTickSeen_ = true;
        firstTick_ = now;
    }
    // A clock that wrapped below the first tick gives a huge difference and lets the step go on.
    if (now - firstTick_ <= kStartDelayMs)
        return;

    switch (state) {
    case kPending: {
        Core::CRegistryHandler registry(kCompany, productName_);
        char text[260];
        registry.getString(gObrevoRegistryUpdateTime, text, "0");
        const uint64_t last = read_ASCII_Number(text);
        char server[260];
        registry.getString(gObrevoServerKey, server, gObrevoURL);
        serverHost_ = server;
        // Example: a time stored 10 hours ago gives 36000 seconds, which is not above
        // kRecheckSeconds, so the state goes to kDone until autoUpdateResetState re-arms it. An
        // empty server host also gives kDone.
        const bool due = std::difftime(std::time(nullptr), static_cast<time_t>(last)) > kRecheckSeconds;
        state_.store(due && !serverHost_.empty() ? kDue : kDone, std::memory_order_release);
        break;
    }
    case kDue:
        if (checkRunning_.load(std::memory_order_acquire))
            break; // a check started before a re-arm still runs; it sets the state itself
        // kBusy is stored before the thread starts, so no later step starts a second check. The
        // thread of an earlier, finished check is joined before its handle is replaced.
        state_.store(kBusy, std::memory_order_release);
        if (checkThread_ != nullptr) {
            checkThread_->join();
            delete checkThread_;
            checkThread_ = nullptr;
        }
        // Set before the thread exists, because only the thread clears it. A thread that fails to
        // start would never clear it, hence the reset below.
        checkRunning_.store(true, std::memory_order_release);
        checkThread_ = new Core::Threads::thread_t([this] { runUpdateCheck(); }, 0);
        if (!checkThread_->started()) {
            checkRunning_.store(false, std::memory_order_release);
            state_.store(kDone, std::memory_order_release);
        }
        break;
    case kUpdateFound:
        // kBusy is stored first, so later steps do nothing until autoUpdateResetState or
        // setDownloadConfirmation moves the state on. With no listener, the offer stays unshown in
        // kBusy.
        state_.store(kBusy, std::memory_order_release);
        if (listener == nullptr)
            break;
        // This listener shows the offer itself and answers through setDownloadConfirmation. The
        // state stays kBusy meanwhile.
        if (listener->isObrevoHandlerType()) {
            listener->setUpdateAvailable();
            break;
        }
        if (Core::System::MessageBoxModal(listener->getSystemWindow(), 2, "Update Available",
                                          "A update for %s is available, should it be downloaded to your %s?",
                                          productName_, currentDownloadFolderName()) != 0) {
            startDownload(listener);
        } else {
            // Declining stores the current time, so no check is due again within kRecheckSeconds.
            writeLastUpdateCheck();
        }
        state_.store(kDone, std::memory_order_release);
        break;
    default:
        break;
    }
}

bool CObrevoSession::claimCheck() const
{
    const int owner = update_handling_session.load(std::memory_order_acquire);
    // Once any session holds the claim, only that session gets true. The lock is taken only while
    // the claim looks free.
    if (owner >= 0)
        return owner == sessionNumber_;
    std::lock_guard<std::mutex> hold(gClaimLock);
    int none = -1;
    // When the exchange fails, compare_exchange_strong writes the current holder into none. The
    // answer is still true if that holder is this session.
    return update_handling_session.compare_exchange_strong(none, sessionNumber_, std::memory_order_acq_rel) ||
           none == sessionNumber_;
}

void CObrevoSession::autoUpdateResetState()
{
    // A check in flight stores its own verdict when it ends, which would overwrite this reset, so
    // the reset is skipped.
    if (checkRunning_.load(std::memory_order_acquire))
        return;
    state_.store(kPending, std::memory_order_release);
}

void CObrevoSession::setDownloadConfirmation(bool yes, IObrevoSessionListener* listener)
{
    // A "no", or a listener that does not show updates itself, changes nothing, and the state
    // stays where it was.
    if (!yes || listener == nullptr || !listener->isObrevoHandlerType())
        return;
    startDownload(listener);
    state_.store(kDone, std::memory_order_release);
}

void CObrevoSession::onGUIClosed()
{
    // This uses a blocking enter, so once it returns, no report in __dl_callback is still using
    // the old listener.
    listenerLock_.enter();
    listener_ = nullptr;
    listenerLock_.leave();
}

void CObrevoSession::startDownload(IObrevoSessionListener* listener)
{
    if (downloadThread_ != nullptr)
        return; // one installer download per session
    listenerLock_.enter();
    // The listener is stored before the thread starts, so even the first report can reach it.
    listener_ = listener;
    listenerLock_.leave();
    downloadThread_ =
        Core::Threads::createThread(reinterpret_cast<void*>(&CObrevoSession::__threaded_update_download), this, -1);
}

void CObrevoSession::writeLastUpdateCheck()
{
    char text[32];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(std::time(nullptr)));
    Core::CRegistryHandler registry(kCompany, productName_);
    registry.setString(gObrevoRegistryUpdateTime, text);
}

void CObrevoSession::runUpdateCheck()
{
    char versionText[12];
    convert_int_version_to_string(versionText, version_);
    char host[256];
    unsigned short port = 80;
    std::string body;
    // Splitting the host without a port gives port 80. A host that does not split, or a request
    // that gets no reply, leaves next at kDone. The destructor's stopping_ flag is passed to the
    // request.
    const bool replied = splitHostPort(serverHost_.c_str(), host, sizeof host, &port, 80) &&
                         fetchUpdateReply(host, port,
                                          buildUpdateCheckRequest(host, port, webId_, versionText, interfaceText_.c_str()),
                                          &stopping_, body);
    int next = kDone;
    if (replied) {
        const UpdateReply reply = parseUpdateReply(body.data(), body.size());
        // The product page is cached whether or not an update is offered, and initialize reads it
        // back next time.
        productPage_ = reply.productPage;
        writeCacheFile(productName_, productPage_);
        if (reply.update) {
            updateUrl_ = reply.url;
            next = kUpdateFound;
        }
    }
    // The state is stored before checkRunning_ is cleared. A step or reset that sees the check
    // ended therefore also sees its verdict.
    state_.store(next, std::memory_order_release);
    checkRunning_.store(false, std::memory_order_release);
}

void* CObrevoSession::__threaded_update_download(CObrevoSession* session)
{
    char folder[2048];
    const std::string& url = session->updateUrl_;
    // The update URL is split at its first '/'. Example: "host:8080/files/setup.pkg" gives host
    // part "host:8080" and path "files/setup.pkg". With no '/', the path is empty.
    const size_t slash = url.find('/');
    const std::string hostPart = url.substr(0, slash);
    const std::string path = slash == std::string::npos ? std::string() : url.substr(slash + 1);
    char host[256];
    unsigned short port = 80;
    if (!Core::System::getOSPath(folder, sizeof folder, Core::System::kOSPathDownloads, nullptr) ||
        !splitHostPort(hostPart.c_str(), host, sizeof host, &port, 80)) {
        // Goes through the same callback as the client's reports, so the listener hears of this
        // failure like any other.
        __dl_callback(session, CSimpleHTTPDownloader::kFailed, 0, 0.0f, nullptr);
        return nullptr;
    }
    const std::string destination = std::string(folder) + safeDownloadName(url.c_str());
    session->downloader_.DownloadFromURLToFile(host, port, path.c_str(), destination.c_str(), &session->downloadedFile_,
                                               &CObrevoSession::__dl_callback, session);
    return nullptr;
}

int CObrevoSession::__dl_callback(void* user, int code, int, float progress, void*)
{
    CObrevoSession* session = static_cast<CObrevoSession*>(user);
    // The time is stored before the listener is tried, so it is kept even when the report is
    // dropped.
    if (code == CSimpleHTTPDownloader::kReceived)
        session->writeLastUpdateCheck();
    // Never wait: the window may be closing at this moment, and then the report is dropped.
    const bool locked = session->listenerLock_.tryEnter();
    if (locked) {
        IObrevoSessionListener* listener = session->listener_;
        if (listener != nullptr) {
            if (code == CSimpleHTTPDownloader::kProgress)
                listener->setDownloadProgress(progress);
            else if (code == CSimpleHTTPDownloader::kReceived)
                listener->setDownloadFinished();
            else if (code == CSimpleHTTPDownloader::kFailed)
                listener->setDownloadFailed();
        }
        session->listenerLock_.leave();
    }
    // Always 1. The client reads 1 as a yes when it asks for confirmation, so downloads started
    // here never wait on the user.
    return 1;
}

} // namespace Obrevo

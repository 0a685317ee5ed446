#pragma once
// The editor window's side of the update check: an invisible view that drives the session on a 15 ms
// toolkit timer and shows what it reports through three views it adds to the frame: the badge, the in-window
// dialog and the progress meter. The frame owns all four; the notifier keeps plain pointers to them and to
// the session, which it does not own.
//
// The editor window calls createUpdateHandler once per window build, after its other views, with its
// session; closing the window destroys the frame's children first to last, so the notifier (which precedes
// its three views) detaches from the session before they go.
//
// Threads: everything on the user-interface thread, except setDownloadProgress, setDownloadFinished and
// setDownloadFailed, which arrive on the download thread under the session's listener lock: they only store
// the report in atomics, and the next timer call applies it to the views.

#include "SDKs/obrevo/IObrevoSessionListener.h"
#include "gui/drawing/CColor.h"
#include "gui/views/CTimerObject.h"
#include "gui/views/CView.h"

#include <atomic>

namespace Ambri {
class CFrame;
}

namespace Obrevo {

class CObrevoSession;
class CProgressMeter;
class CUpdateInfoIcon;
class CUpdateMessageBox;

extern const Ambri::CColor kDisplayTextColor;

class CUpdateNotification : public Ambri::CView, public IObrevoSessionListener, public Ambri::CTimerObject {
public:
    static constexpr int64_t kTimerIntervalMs = 15;

    // Builds the notifier, the badge (at `where`), the dialog and the meter in the frame; answers the notifier.
    static CUpdateNotification* createUpdateHandler(Ambri::CFrame* frame, Ambri::CPoint where, CObrevoSession* session);

    explicit CUpdateNotification(const Ambri::CRect& size);
    ~CUpdateNotification() override;

    void draw(Ambri::CDrawContext*) override {}
    bool removed(Ambri::CView* parent) override;
    bool attached(Ambri::CView* parent) override;
    bool isTypeOf(const char* name) const override;
    Ambri::CView* newCopy() const override;
    const char* getClassName() const override { return "CUpdateNotification"; }

    void setUpdateAvailable() override;
    bool isObrevoHandlerType() override { return true; }
    void* getSystemWindow() override { return nullptr; }
    void setDownloadProgress(float fraction) override;
    void setDownloadFinished() override;
    void setDownloadFailed() override;
    void onTimer(int32_t elapsedMs) override;

    // What the badge and the dialog do through the notifier.
    void showOffer();
    void showPage(int page);
    void declineOffer();
    void confirmOffer();

    CObrevoSession* getSession() const { return session_; }
    CUpdateInfoIcon* getBadge() const { return badge_; }
    CUpdateMessageBox* getDialog() const { return dialog_; }
    CProgressMeter* getProgressMeter() const { return progressMeter_; }

private:
    void applyReports();

    CObrevoSession* session_ = nullptr;
    CUpdateInfoIcon* badge_ = nullptr;
    CUpdateMessageBox* dialog_ = nullptr;
    CProgressMeter* progressMeter_ = nullptr;
    // Reports from the download thread, applied by the next timer call.
    std::atomic<float> pendingProgress_{-1.0f};
    std::atomic<int> pendingPage_{-1};
};

} // namespace Obrevo

/*
 * Builds the notifier and its three views in the frame, then connects them. Reports from the
 * download thread wait in two atomics until the next timer tick applies them. Each tick also hands
 * the notifier to the session. The badge and the dialog call showOffer, declineOffer and
 * confirmOffer, and these change which of the three views is visible.
 */
#include "SDKs/obrevo/CUpdateNotification.h"

#include "SDKs/CORE/System.h"
#include "SDKs/obrevo/CObrevoSession.h"
#include "SDKs/obrevo/CProgressMeter.h"
#include "SDKs/obrevo/CUpdateInfoIcon.h"
#include "SDKs/obrevo/CUpdateMessageBox.h"
#include "SDKs/obrevo/DownloadFile.h"
#include "gui/views/CFrame.h"

#include <cmath>
#include <cstring>
#include <string>

namespace Obrevo {

const Ambri::CColor kDisplayTextColor = Ambri::MakeCColor(250, 200, 60, 225);

CUpdateNotification* CUpdateNotification::createUpdateHandler(Ambri::CFrame* frame, Ambri::CPoint where,
                                                              CObrevoSession* session)
{
    if (frame == nullptr)
        return nullptr;
    // A session whose automatic update has not finished is reset before this window's views are
    // built.
    if (session != nullptr && !session->autoUpdateDone())
        session->autoUpdateResetState();
    const Ambri::CRect frameSize = frame->getViewSize();
    const double width = frameSize.width();
    const double height = frameSize.height();

    // The notifier only needs to be in the frame to get its timer and to report to the session. It
    // is kept hidden and placed outside the frame.
    auto* notifier = new CUpdateNotification(Ambri::CRect(-100, -100, -10, -10));
    notifier->session_ = session;
    notifier->setVisible(false);
    // It is added before the badge, dialog and meter so that it precedes them among the frame's
    // children.
    frame->addView(notifier);
    frame->bringViewToFront(notifier);

    Ambri::CRect badgeSize(0, 0, 100, 40);
    // The badge is 100 x 40 with its top left at `where`; for example, (10, 20) gives (10, 20,
    // 110, 60).
    badgeSize.offset(where);
    notifier->badge_ = new CUpdateInfoIcon(badgeSize, notifier);
    notifier->badge_->setVisible(false);
    frame->addView(notifier->badge_);

    // The dialog covers the whole frame. Without a session it uses the download mode.
    notifier->dialog_ = new CUpdateMessageBox(Ambri::CRect(0, 0, width, height), notifier,
                                              session ? session->mode() : CObrevoSession::kModeDownload);
    frame->addView(notifier->dialog_);

    // The meter takes the frame's bottom-right 120 x 50 corner; for an 800 x 600 frame that is
    // (680, 550, 800, 600).
    notifier->progressMeter_ = new CProgressMeter(Ambri::CRect(width - 120, height - 50, width, height), notifier);
    notifier->progressMeter_->setVisible(false);
    frame->addView(notifier->progressMeter_);
    return notifier;
}

CUpdateNotification::CUpdateNotification(const Ambri::CRect& size) : CView(size)
{
}

CUpdateNotification::~CUpdateNotification()
{
    // No download report may reach this object from now on.
    if (session_ != nullptr)
        session_->onGUIClosed();
    // The timer is dropped here too, so no tick reaches a destroyed notifier even when removed was
    // not called.
    Ambri::RemoveTimerObject(this);
}

bool CUpdateNotification::attached(Ambri::CView* parent)
{
    // Ticks start only once the notifier is attached, so applyReports and the session never run
    // before the views are in a frame.
    Ambri::RegisterTimerObject(this, kTimerIntervalMs, false);
    return CView::attached(parent);
}

bool CUpdateNotification::removed(Ambri::CView* parent)
{
    Ambri::RemoveTimerObject(this);
    return CView::removed(parent);
}

bool CUpdateNotification::isTypeOf(const char* name) const
{
    // Only its own class name and "CView" match; a null name gives false.
    return name != nullptr && (std::strcmp(name, "CUpdateNotification") == 0 || std::strcmp(name, "CView") == 0);
}

Ambri::CView* CUpdateNotification::newCopy() const
{
    // The copy points at the same session and views; no new views are built.
    auto* copy = new CUpdateNotification(size_);
    copy->session_ = session_;
    copy->badge_ = badge_;
    copy->dialog_ = dialog_;
    copy->progressMeter_ = progressMeter_;
    copy->setVisible(getVisibleFlag());
    return copy;
}

void CUpdateNotification::setUpdateAvailable()
{
    if (badge_ != nullptr)
        badge_->setVisible(true);
}

void CUpdateNotification::setDownloadProgress(float fraction)
{
    // Only the latest fraction survives until the next tick, so the meter gets at most one value
    // per tick.
    pendingProgress_.store(fraction, std::memory_order_release);
}

void CUpdateNotification::setDownloadFinished()
{
    // Finished and failed share one slot, so the last report before a tick decides the page.
    pendingPage_.store(CUpdateMessageBox::kPageFinished, std::memory_order_release);
}

void CUpdateNotification::setDownloadFailed()
{
    pendingPage_.store(CUpdateMessageBox::kPageFailed, std::memory_order_release);
}

void CUpdateNotification::applyReports()
{
    // Exchanging with -1 consumes the report: 0.4 is applied once, and the next tick finds -1 and
    // does nothing.
    const float progress = pendingProgress_.exchange(-1.0f, std::memory_order_acq_rel);
    if (progress >= 0.0f && progressMeter_ != nullptr) {
        progressMeter_->setTargetProgress(progress);
        progressMeter_->setDirty(true);
    }
    const int page = pendingPage_.exchange(-1, std::memory_order_acq_rel);
    if (page >= 0)
        showPage(page);
}

void CUpdateNotification::onTimer(int32_t)
{
    // Pending reports reach the views first; then the session gets its turn with the notifier.
    applyReports();
    if (session_ != nullptr)
        session_->handleAutoUpdate(this);
}

void CUpdateNotification::showPage(int page)
{
    // Each page shows the dialog alone: the badge and the meter are hidden.
    if (badge_)
        badge_->setVisible(false);
    if (dialog_) {
        // The finished page names the folder the installer went to; the offer, the one it would go to now.
        // (The session's file may be read only once the download has reported its end.)
        const std::string written = page == CUpdateMessageBox::kPageFinished && session_ != nullptr
                                        ? session_->downloadedFile()
                                        : std::string();
        // The folder is the written path up to its last '/': "/home/u/Downloads/setup.run" gives
        // "/home/u/Downloads/". A path with no '/' gives an empty folder. An empty path, or any
        // page other than finished, falls back to the current download folder.
        dialog_->setFolderName(written.empty() ? currentDownloadFolderName()
                                               : downloadFolderName(written.substr(0, written.rfind('/') + 1)));
        dialog_->setPage(page);
        dialog_->setVisible(true);
    }
    if (progressMeter_)
        progressMeter_->setVisible(false);
}

void CUpdateNotification::showOffer()
{
    showPage(CUpdateMessageBox::kPageOffer);
}

void CUpdateNotification::declineOffer()
{
    // The session stays at "offer shown", so the next window build checks again.
    if (badge_)
        badge_->setVisible(true);
    // The badge comes back so the offer can be opened again.
    if (dialog_)
        dialog_->setVisible(false);
    if (progressMeter_)
        progressMeter_->setVisible(false);
}

void CUpdateNotification::confirmOffer()
{
    if (session_ != nullptr) {
        // In this mode nothing is downloaded: the browser opens the update address, and the meter
        // stays hidden.
        if (session_->mode() == CObrevoSession::kModeOpenPage) {
            if (progressMeter_)
                progressMeter_->setVisible(false);
            // The reply's address comes without its "http://"; the browser needs one.
            std::string address = session_->updateUrl();
            if (address.find("://") == std::string::npos)
                address = "http://" + address;
            Core::System::showURL(address.c_str());
        } else {
            if (progressMeter_) {
                // The meter starts at zero and is shown before the session is told, so it is
                // visible when the first progress reports come in.
                progressMeter_->setTargetProgress(0.0f);
                progressMeter_->setVisible(true);
                progressMeter_->setDirty(true);
            }
            session_->setDownloadConfirmation(true, this);
        }
    }
    // The dialog closes in either mode, and also when there is no session.
    if (dialog_)
        dialog_->setVisible(false);
}

} // namespace Obrevo

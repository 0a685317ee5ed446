#pragma once
// The in-window dialog over the whole frame: a 500 x 200 box with three pages (the offer, download
// finished, download failed). It takes every click while shown, and Return (or Enter) answers OK and
// Escape Cancel, as in the alerts; a page with only OK takes either. User-interface thread only.

#include "gui/drawing/CColor.h"
#include "gui/views/CTimerObject.h"
#include "gui/views/CView.h"

#include <string>

namespace Obrevo {

class CUpdateNotification;

class CUpdateMessageBox : public Ambri::CView {
public:
    enum Page { kPageOffer = 0, kPageFinished = 1, kPageFailed = 2 };

    CUpdateMessageBox(const Ambri::CRect& size, CUpdateNotification* notifier, int mode);

    void draw(Ambri::CDrawContext* context) override;
    // Restarts the fade-in, for showing and hiding alike.
    void setVisible(bool visible) override;
    Ambri::CMouseEventResult onMouseDown(Ambri::CPoint& where, const long& buttons) override;
    Ambri::CMouseEventResult onMouseMoved(Ambri::CPoint& where, const long& buttons) override;
    long onKeyDown(Ambri::AmbriKeyCode& key) override;

    void setPage(int page) { page_ = page; }
    // How the offer and the finished page name the folder of the download ("Downloads folder" unless set).
    void setFolderName(const char* name) { folderName_ = name ? name : ""; }
    // The text the page shows under its title.
    std::string getMessage() const;
    int getPage() const { return page_; }
    int getMode() const { return mode_; }
    const Ambri::CRect& getBoxRect() const { return boxRect_; }
    const Ambri::CRect& getConfirmButton() const { return confirmButton_; }
    const Ambri::CRect& getOkButton() const { return okButton_; }
    const Ambri::CRect& getCancelButton() const { return cancelButton_; }

private:
    void drawButton(Ambri::CDrawContext* context, const Ambri::CRect& button, Ambri::CColor color, const char* label);
    void answer(bool ok);

    Ambri::Ambri_Animation fadeIn_;
    Ambri::Ambri_Animation flash_;
    Ambri::CRect boxRect_;
    CUpdateNotification* notifier_;
    Ambri::CRect confirmButton_;
    Ambri::CRect okButton_;
    Ambri::CRect cancelButton_;
    Ambri::CPoint mousePoint_{0, 0};
    int page_ = kPageOffer;
    int mode_;
    std::string folderName_ = "Downloads folder";
};

} // namespace Obrevo

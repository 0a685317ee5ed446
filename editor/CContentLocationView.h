#pragma once
// The "Preset Path" box of the system page: shows the preset-folder root, "Select..." chooses a new one
// through the folder panel, "Open..." shows it in the file browser through the safe folder opener.
//
// Threads: user-interface thread only.

#include "gui/views/CView.h"

namespace Ambri {

class CContentLocationView : public CView {
public:
    CContentLocationView(const CRect& size, const char* effectName);
    ~CContentLocationView() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

    const CRect& getSelectButton() const { return selectButton_; }
    const CRect& getOpenButton() const { return openButton_; }

private:
    void selectFolder();
    void openFolder();

    CRect selectButton_;
    CRect openButton_;
    int32_t selectFlash_ = 0;
    int32_t openFlash_ = 0;
    CRect titleRect_;
    CRect pathBox_;
    const char* effectName_;
};

} // namespace Ambri

#pragma once
// The value field of the two length dials: the beat-time field with a small triangle at one end that
// opens the note-value menu on a left press and brightens while the mouse is over it.
//
// Threads: as Ambri_BeatTimeEdit.

#include "gui/controls/Ambri_BeatTimeEdit.h"

namespace Ambri {

class CBeatTimeTextEditWithLeftOpenContext : public Ambri_BeatTimeEdit {
public:
    CBeatTimeTextEditWithLeftOpenContext(const CRect& size, CControlListener* listener, long tag, const char* text,
                                         Zentil::ParameterProperty* parameter, bool triangleOnTheLeft);
    ~CBeatTimeTextEditWithLeftOpenContext() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;

    const CRect& getTextRect() const { return textRect_; }
    const CRect& getTriangleArea() const { return triangleArea_; }
    const CPoint* getTriangle() const { return triangle_; }
    bool isHover() const { return hover_; }

private:
    bool insideTriangleArea(const CPoint& where) const;

    CRect textRect_;
    CRect triangleArea_;
    CPoint triangle_[3];
    bool hover_ = false;
};

} // namespace Ambri

#pragma once
// A value field for a time parameter in milliseconds whose right-button press opens a menu of the note
// lengths that fit the parameter's range at the host tempo (plain, dotted, triplet). A choice writes its
// length to the parameter inside one closed edit gesture.
//
// Threads: as Ambri_TextEdit.

#include "gui/controls/Ambri_TextEdit.h"

namespace Ambri {

class COptionMenu;

class Ambri_BeatTimeEdit : public Ambri_TextEdit {
public:
    Ambri_BeatTimeEdit(const CRect& size, CControlListener* listener, long tag, const char* text,
                       Zentil::ParameterProperty* parameter);
    ~Ambri_BeatTimeEdit() override;

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

    COptionMenu* getNoteMenu() const { return menu_; }

private:
    COptionMenu* menu_;
};

} // namespace Ambri

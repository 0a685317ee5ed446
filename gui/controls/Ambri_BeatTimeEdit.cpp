/*
 * Adds a note-length menu to the parameter value field. A right-button press rebuilds one reused
 * option menu from the note lengths that fit the edited parameter's range at the frame's tempo,
 * then pops it up. The chosen length is written to the parameter inside one begin, perform and end
 * gesture. The menu belongs to this field and is attached to the frame only while it is shown; it
 * is detached before the press returns and again in the destructor, and other buttons fall through
 * to the base field.
 */
#include "gui/controls/Ambri_BeatTimeEdit.h"

#include "framework/params/ParameterProperty.h"
#include "gui/controls/BeatTimeChoices.h"
#include "gui/controls/COptionMenu.h"
#include "gui/views/CFrame.h"

namespace Ambri {

// The menu is created once, at the field's size, and reused by every right-button press; the
// forget in the destructor releases it.
Ambri_BeatTimeEdit::Ambri_BeatTimeEdit(const CRect& size, CControlListener* listener, long tag, const char* text,
                                       Zentil::ParameterProperty* parameter)
    : Ambri_TextEdit(size, tag, text, nullptr, 0, parameter), menu_(new COptionMenu(size, nullptr, 0, nullptr, nullptr, 0))
{
    setListener(listener);
}

Ambri_BeatTimeEdit::~Ambri_BeatTimeEdit()
{
    // The menu may hold the frame's focus after a choice; the frame must not keep a pointer to it.
    if (CFrame* frame = menu_->getFrame()) {
        if (frame->getFocusView() == menu_)
            frame->setFocusView(nullptr);
        menu_->setFrame(nullptr);
    }
    menu_->forget();
    menu_ = nullptr;
}

CMouseEventResult Ambri_BeatTimeEdit::onMouseDown(CPoint& where, const long& buttons)
{
    // Only the right button alone opens the menu; a right press with a modifier, or any other
    // button, goes to the base field's drag and double-click handling.
    if (buttons != kButtonRight)
        return Ambri_TextEdit::onMouseDown(where, buttons);
    Zentil::ParameterProperty* p = getEditedProperty();
    CFrame* frame = getFrame();
    // Without a parameter there is no range, and without a frame there is no tempo, so the press
    // is not taken.
    if (!p || !frame)
        return kMouseNotHandled;

    menu_->setFrame(frame);
    menu_->setParentView(getParentView());
    // The menu takes this field's rectangle, so it pops up over the field.
    CRect size = size_;
    menu_->setViewSize(size, false);
    menu_->setMouseableArea(size);
    // Entries from an earlier press are cleared first; a separator goes before each group after
    // the plain one.
    menu_->removeAllEntry();
    const float tempo = frame->getEffectTempo();
    const auto groups = BeatTimeChoices::build(tempo, p->getMin(), p->getMax());
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g > 0)
            menu_->addSeparator();
        for (const BeatTimeChoices::Choice& choice : groups[g])
            menu_->addEntry(choice.title.c_str(), -1, 0)->setTag(choice.tag);
    }

    // remember holds a reference to this field across popUp; the forget before the return releases
    // it.
    remember();
    const bool chosen = menu_->popUp();
    // The menu took the focus for its gesture; it goes back to this field, and the menu leaves the frame.
    if (frame->getFocusView() == menu_)
        frame->setFocusView(this);
    menu_->setParentView(nullptr);
    menu_->setFrame(nullptr);
    CMouseEventResult result = kMouseNotHandled;
    if (chosen) {
        CMenuItem* item = menu_->getCurrent();
        // The item's tag maps back to its length through BeatTimeChoices, so tag 204 is code 4 in
        // the triplet group.
        const float length = BeatTimeChoices::milliseconds(tempo, item ? item->getTag() : -1000);
        // The length is set as a plain value, not a normalized one, inside a single closed
        // gesture.
        beginEdit(p);
        p->setValue(length);
        performEdit(p);
        endEdit(p);
        result = kMouseHandledNoTracking;
    }
    forget();
    return result;
}

} // namespace Ambri

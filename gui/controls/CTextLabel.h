#pragma once
// A static one-line text in a display's look. The label owns its text buffer (256 bytes to start, grown
// for longer texts); a copy gets a buffer of its own.
//
// Threads: user-interface thread only.

#include "gui/controls/CParamDisplay.h"

namespace Ambri {

class CTextLabel : public CParamDisplay {
public:
    CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr, long style = 0);
    CTextLabel(const CTextLabel& other);
    ~CTextLabel() override;

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CTextLabel"; }

    virtual void setText(const char* text);
    virtual const char* getText() const { return text_; }
    int32_t getCapacity() const { return capacity_; }

private:
    char* text_;
    int32_t capacity_;
};

} // namespace Ambri

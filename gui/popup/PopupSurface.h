#pragma once
// A pixel surface of its own for a pop-up menu or a text field, drawn through the toolkit's draw context
// and renderer like the frame's offscreen, then shown by the platform side.
//
// Threads: user-interface thread only.

#include "gui/drawing/CDrawContext.h"

#include <cstdint>

class DravixAGG;

namespace Ambri {

class CFrame;
class CMACBitmap;

class PopupSurface : public IDrawContextHost {
public:
    PopupSurface();
    virtual ~PopupSurface();
    PopupSurface(const PopupSurface&) = delete;
    PopupSurface& operator=(const PopupSurface&) = delete;

    // False (and an empty surface) when the pixels could not be had.
    bool resize(unsigned width, unsigned height);
    // A draw context over the whole surface; the caller forgets it. frame: the editor's frame (not null).
    CDrawContext* createContext(CFrame* frame);

    const uint8_t* pixels() const;
    uint32_t width() const;
    uint32_t height() const;
    int32_t stride() const;

    CRect getViewSize() const override;
    bool getPlatformFrameSize(CRect&) const override { return false; }
    DravixAGG* getAGGRenderer() const override { return renderer_; }
    IOSBitmap* getOffscreen() const override;

private:
    CMACBitmap* bitmap_;
    DravixAGG* renderer_;
};

} // namespace Ambri

#pragma once
// LED level meter: one linear amplitude per channel becomes a lit LED column with a smoothed fall, a
// partly lit next LED and a held peak LED. The LEDs are cut from a bitmap that shows the whole column lit;
// the window background shows the unlit LEDs. Without a bitmap the lit parts are plain filled rectangles.
//
// Threads: setVUValue may run on any one thread at a time (the editor feeds it from its idle; the audio
// thread may call it too): it stores whole atomics and asks for a redraw without touching the view tree,
// and only when the lit LEDs change (the LEDs lit, the partly lit one's brightness in eighths, the peak).
// draw, the constructor and the destructor run on the user-interface thread.

#include "gui/views/CView.h"

#include <atomic>
#include <cstdint>

namespace Ambri {

class CLEDVUMeter : public CView {
public:
    // The LEDs a record lights: whole ones, the partly lit next one, the held peak (pixels along the column).
    struct Extents {
        int litLength = 0;
        int partialStart = 0;
        int partialEnd = 0;
        int partialAlpha = 0;
        bool peakVisible = false;
        int peakStart = 0;
        int peakEnd = 0;
    };

    // One channel; its extents are written and read by the drawing only.
    struct VU_INFO : Extents {
        // Written by the value update.
        std::atomic<float> value{0.0f};
        std::atomic<float> peak{0.0f};
        std::atomic<float> level{0.0f};
        std::atomic<int64_t> peakTime{0};
        // Written and read by the drawing only.
        CRect rect;
        CBitmap* channelBitmap = nullptr;
    };

    // bitmap2 may be null: both channels are then cut from bitmap. A null bitmap draws plain LEDs.
    CLEDVUMeter(const CRect& size, int channels, int step, int marginStart, int marginEnd, CBitmap* bitmap,
                CBitmap* bitmap2);
    CLEDVUMeter(const CLEDVUMeter& other);
    ~CLEDVUMeter() override;

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CLEDVUMeter"; }

    // min(channels, count) linear amplitudes, 1.0 full scale; NaN, negative and infinite values count as
    // silence or as the top of the scale.
    virtual void setVUValue(float* values, int count);
    // As setVUValue at a given tick in ms (tests step the clock with it).
    void setVUValueAt(const float* values, int count, int64_t now);
    virtual void drawVU_Vert(CDrawContext* context, VU_INFO* info);
    virtual void drawVU_Horiz(CDrawContext* context, VU_INFO* info);

    // The extents of a channel's record from its level and peak now.
    Extents extentsOf(const VU_INFO& info) const;

    void setRange(float range) { range_ = range; }
    void setHeadroom(float headroom) { headroom_ = headroom; }
    void setRelease(float release) { release_ = release; }
    int getLedCount() const { return ledCount_; }
    int getChannels() const { return channels_; }
    const VU_INFO& getInfo(int channel) const { return vuInfo_[channel < 0 ? 0 : (channel > 1 ? 1 : channel)]; }

protected:
    // The level and the held peak of a channel whose smoothed value was just updated.
    virtual void updateLevel(VU_INFO& info, int64_t now, float step);
    // Positions of the level and the peak on the LED scale; bottom flags say nothing lights.
    virtual void scalePositions(const VU_INFO& info, float& pos, bool& bottom, float& peakPos, bool& peakBottom) const;
    // Sets the record's drawing fields to its extents.
    void layOut(VU_INFO* info) const;
    // LED extents from scale positions; bottom says the level is at the very bottom.
    Extents computeExtents(float pos, bool bottom, float peakPos, bool peakBottom) const;
    // The smoothed value of one channel after input v (the shared first half of both update laws).
    void smooth(VU_INFO& info, float v) const;
    float fallStep(int64_t now) const;
    // Copies a part of the channel's bitmap, or fills the destination without one.
    void blit(CDrawContext* context, VU_INFO* info, const CRect& destination, const CPoint& source, int alpha,
              bool blend) const;

    CBitmap* bitmap_ = nullptr;
    CBitmap* bitmap2_ = nullptr;
    VU_INFO vuInfo_[2];
    float release_ = 0.3f;
    int ledCount_ = 0;
    int channels_ = 1;
    std::atomic<int64_t> lastTick_{0};
    std::atomic<uint64_t> shownLeds_{~uint64_t(0)}; // what the last redraw request showed (never at start)
    int marginStart_ = 0;
    int marginEnd_ = 0;
    float range_ = 90.0f;
    float headroom_ = 6.0f;
    float ledStep_ = 1.0f;
    float knee_ = 0.857f;
    int orientation_ = 0;
};

} // namespace Ambri

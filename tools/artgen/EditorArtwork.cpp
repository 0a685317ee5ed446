/*
 * Draws every image of the editor on canvases and returns them as named, straight-alpha images in
 * the order drawEditorArtwork lists. Images with several states stack their frames vertically in
 * one canvas: dial filmstrips draw one frame per value from 0 to 1, and buttons draw off above on.
 * Shared helpers draw keys, LEDs, recesses and labels with one palette, and the background and
 * settings page are whole-window images. Dial angles follow ArtCanvas::arc: degrees on screen, 0
 * to the right, growing clockwise.
 */
#include "tools/artgen/EditorArtwork.h"

#include "tools/artgen/ArtCanvas.h"

#include <cmath>
#include <functional>

namespace ArtGen {
namespace {

// One palette for every image: a deep blue-grey body, the editor's display tint for lines and labels,
// amber for values and lit states, red for stop and bypass.
const Rgba kInk{18, 20, 28, 255};
const Rgba kBodyTop{38, 41, 56, 255};
const Rgba kBodyBottom{24, 26, 36, 255};
const Rgba kPlateTop{44, 47, 64, 255};
const Rgba kPlateBottom{33, 35, 49, 255};
const Rgba kRecess{11, 12, 18, 255};
const Rgba kTint{161, 163, 193, 255};
const Rgba kAmber{250, 200, 60, 255};
const Rgba kRed{235, 76, 62, 255};
const Rgba kWhite{238, 240, 248, 255};
const Rgba kShadow{0, 0, 0, 110};
const Rgba kUnlitLed{44, 47, 62, 255};

// With y growing downwards, 135° is lower left. Adding the 270° sweep ends at 405°, i.e. 45°,
// lower right, and a value of 0.5 gives 270°, straight up.
const double kDialStart = 135.0; // degrees on screen: lower left
const double kDialSweep = 270.0;

double rad(double deg) { return deg * 3.14159265358979 / 180.0; }

// Only the size and the straight pixels are kept; the canvas itself stays with the caller.
ArtImage finish(const char* name, const ArtCanvas& c)
{
    ArtImage image;
    image.name = name;
    image.width = c.width();
    image.height = c.height();
    image.bgra = c.straightPixels();
    return image;
}

// ---- knobs -----------------------------------------------------------------------------------------

void normalDialFrame(ArtCanvas& c, double cx, double cy, double v)
{
    // Drawn bottom to top: shadow, recessed track, the amber part of the track up to the value,
    // the knob body, and a white pointer from radius 4 to 11 along the value's angle.
    c.circle(cx, cy + 0.8, 20.5, kShadow.withAlpha(70));
    c.arc(cx, cy, 18.3, kDialStart, kDialSweep, 3.0, kRecess);
    c.arc(cx, cy, 18.3, kDialStart, kDialSweep * v, 3.0, kAmber);
    c.circle(cx, cy + 1.0, 14.2, kShadow);
    c.vGradientCircle(cx, cy, 13.5, {84, 89, 116, 255}, {40, 42, 57, 255});
    c.vGradientCircle(cx, cy, 12.2, {60, 64, 85, 255}, {44, 47, 63, 255});
    const double a = rad(kDialStart + kDialSweep * v);
    c.line(cx + 4.0 * std::cos(a), cy + 4.0 * std::sin(a), cx + 11.0 * std::cos(a), cy + 11.0 * std::sin(a), 2.4,
           kWhite);
}

void gainDialFrame(ArtCanvas& c, double cx, double cy, double v)
{
    c.circle(cx, cy + 1.0, 42.0, kShadow.withAlpha(80));
    c.vGradientCircle(cx, cy, 40.5, {76, 81, 106, 255}, {30, 32, 44, 255});
    c.vGradientCircle(cx, cy, 39.0, {52, 55, 74, 255}, {36, 38, 52, 255});
    c.arc(cx, cy, 35.0, kDialStart, kDialSweep, 5.0, kRecess);
    // The gain is centred: the arc grows from the top to either side.
    const double angle = kDialStart + kDialSweep * v;
    // The arc starts at 270° (top) and sweeps angle - 270. At v = 0.5 the sweep is 0, which arc
    // skips; v = 0 sweeps -135° back to the lower left and v = 1 sweeps +135° to the lower right.
    c.arc(cx, cy, 35.0, 270.0, angle - 270.0, 5.0, kAmber);
    // A short tick at the top marks the centre.
    c.line(cx, cy - 40.0, cx, cy - 30.5, 1.0, kTint.withAlpha(110));
    c.vGradientCircle(cx, cy, 29.0, {8, 9, 13, 255}, {22, 24, 33, 255});
    c.ring(cx, cy, 29.0, 1.0, kTint.withAlpha(40));
    const double a = rad(angle);
    // The white dot rides on the track at the value's angle.
    c.circle(cx + 35.0 * std::cos(a), cy + 35.0 * std::sin(a), 3.6, kWhite);
}

void miniDialFrame(ArtCanvas& c, double cx, double cy, double v)
{
    c.vGradientCircle(cx, cy, 6.8, {86, 91, 118, 255}, {36, 38, 52, 255});
    c.ring(cx, cy, 6.6, 0.8, kTint.withAlpha(120));
    const double a = rad(kDialStart + kDialSweep * v);
    c.line(cx + 1.0 * std::cos(a), cy + 1.0 * std::sin(a), cx + 5.6 * std::cos(a), cy + 5.6 * std::sin(a), 1.7,
           kAmber);
}

// The canvas is frames times h tall, and frame i is centred at i*h + h/2 with value i/(frames-1).
// For 128 frames, frame 127 draws 1.0, and a single frame draws 0.
ArtImage filmStrip(const char* name, unsigned w, unsigned h, unsigned frames, const std::string& fonts,
                   void (*frame)(ArtCanvas&, double, double, double))
{
    ArtCanvas c(w, h * frames, fonts);
    for (unsigned i = 0; i < frames; ++i)
        frame(c, w / 2.0, i * h + h / 2.0, frames > 1 ? double(i) / (frames - 1) : 0.0);
    return finish(name, c);
}

// ---- buttons ---------------------------------------------------------------------------------------

// A rounded key with a label, off (frame 0) above on (frame 1); lit shows the accent.
void key(ArtCanvas& c, double x1, double y1, double x2, double y2, const char* label, double size, bool lit,
         Rgba accent, double labelX)
{
    // Shadow one pixel below, then the body, then an outline inset by half a pixel.
    c.roundRect(x1, y1 + 1, x2, y2 + 1, 4, kShadow);
    if (lit)
        c.vGradientRect(x1, y1, x2, y2, 4, {72, 76, 100, 255}, {52, 55, 74, 255});
    else
        c.vGradientRect(x1, y1, x2, y2, 4, {50, 53, 71, 255}, {35, 37, 51, 255});
    c.roundRectStroke(x1 + 0.5, y1 + 0.5, x2 - 0.5, y2 - 0.5, 3.5, 1.0,
                      lit ? accent.withAlpha(210) : kTint.withAlpha(60));
    c.text(labelX, (y1 + y2) / 2.0, label, size, true, lit ? accent : kTint.withAlpha(200), 2);
}

void ledDot(ArtCanvas& c, double cx, double cy, bool lit, Rgba colour)
{
    if (lit) {
        c.glow(cx, cy, 4.0, colour.withAlpha(90));
        c.circle(cx, cy, 2.4, colour);
        c.circle(cx - 0.5, cy - 0.6, 0.9, kWhite.withAlpha(200));
    } else {
        c.circle(cx, cy, 2.4, kRecess);
        c.ring(cx, cy, 2.4, 0.8, kTint.withAlpha(50));
    }
}

ArtImage topButton(const char* name, double x1, double x2, const char* label, Rgba accent,
                   const std::string& fonts)
{
    ArtCanvas c(107, 98, fonts);
    for (int f = 0; f < 2; ++f) {
        const double y = f * 49.0;
        // Two frames 49 rows apart. The label is centred between x1 + 12 and x2, leaving room for
        // the LED at x1 + 7.5.
        key(c, x1, y + 12, x2, y + 35, label, 9, f == 1, accent, (x1 + 12 + x2) / 2.0);
        ledDot(c, x1 + 7.5, y + 23.5, f == 1, accent);
    }
    return finish(name, c);
}

ArtImage stopButton(const std::string& fonts)
{
    ArtCanvas c(110, 220, fonts);
    for (int f = 0; f < 2; ++f) {
        // Each frame is 110 x 110: the down frame glows red with a white label, the up frame shows
        // a dark face with a red ring.
        const double cx = 55, cy = 55 + 110.0 * f;
        const bool down = f == 1;
        c.vGradientCircle(cx, cy, 54, {84, 89, 116, 255}, {22, 24, 33, 255});
        c.circle(cx, cy, 48, kRecess);
        if (down) {
            c.glow(cx, cy, 44, kRed.withAlpha(70));
            c.vGradientCircle(cx, cy, 44, {246, 104, 84, 255}, {170, 40, 34, 255});
            c.vGradientCircle(cx, cy + 1, 40, {232, 84, 66, 255}, {196, 54, 44, 255});
            c.text(cx, cy + 1, "STOP", 17, true, kWhite, 2);
        } else {
            c.vGradientCircle(cx, cy, 44, {72, 64, 78, 255}, {34, 30, 40, 255});
            c.vGradientCircle(cx, cy, 40, {52, 46, 58, 255}, {40, 36, 46, 255});
            c.ring(cx, cy, 40, 2.0, kRed.withAlpha(170));
            c.text(cx, cy, "STOP", 17, true, kWhite.withAlpha(215), 2);
        }
    }
    return finish("StopButton.png", c);
}

ArtImage onOffButton(const std::string& fonts)
{
    // Only the middle 16 x 13 takes the mouse: a small slide switch sits there.
    ArtCanvas c(32, 58, fonts);
    for (int f = 0; f < 2; ++f) {
        const double y = 29.0 * f;
        const bool on = f == 1;
        if (on)
            c.roundRect(5, y + 7, 27, y + 22, 7.5, kAmber.withAlpha(40));
        c.roundRect(7, y + 9, 25, y + 20, 5.5, on ? kAmber : kRecess);
        c.roundRectStroke(7.5, y + 9.5, 24.5, y + 19.5, 5, 1.0, on ? kAmber : kTint.withAlpha(90));
        // The knob moves from x 12.5 (off) to 19.5 (on); the on frame also gets a faint amber halo
        // and an amber track.
        c.vGradientCircle(on ? 19.5 : 12.5, y + 14.5, 4.2, {236, 238, 246, 255}, {150, 154, 176, 255});
    }
    return finish("OnOff_Button.png", c);
}

ArtImage displayButton(const char* name, double x1, double x2, const char* label, double size,
                       double labelY, const std::string& fonts)
{
    ArtCanvas c(46, 52, fonts);
    for (int f = 0; f < 2; ++f) {
        const double y = 26.0 * f;
        const bool on = f == 1;
        c.roundRect(x1, y + 4, x2, y + 24, 4, kShadow);
        if (on)
            c.vGradientRect(x1, y + 3, x2, y + 23, 4, {74, 78, 104, 255}, {54, 57, 77, 255});
        else
            c.vGradientRect(x1, y + 3, x2, y + 23, 4, {46, 49, 66, 255}, {32, 34, 47, 255});
        c.roundRectStroke(x1 + 0.5, y + 3.5, x2 - 0.5, y + 22.5, 3.5, 1.0,
                          on ? kAmber.withAlpha(200) : kTint.withAlpha(60));
        // labelY sets the label's vertical centre within each 26-row frame.
        c.text((x1 + x2) / 2.0, y + labelY, label, size, true, on ? kAmber : kTint.withAlpha(190), 2);
    }
    return finish(name, c);
}

ArtImage longLed(const std::string& fonts)
{
    // Added onto the sequencer button: an amber bar under its label, lit while the sequencer runs.
    ArtCanvas c(46, 20, fonts);
    // A single frame: a faint halo, the bar, and a thin lighter line inside it.
    c.roundRect(11, 5.5, 31, 11.5, 3, kAmber.withAlpha(45));
    c.roundRect(12.5, 7, 29.5, 10, 1.5, kAmber.withAlpha(230));
    c.rect(14, 7.6, 28, 8.4, {255, 245, 200, 160});
    return finish("LongLED.png", c);
}

ArtImage gear(const std::string& fonts)
{
    ArtCanvas c(41, 84, fonts);
    for (int f = 0; f < 2; ++f) {
        const double cx = 20.5, cy = 21.0 + 42.0 * f;
        const Rgba colour = f == 1 ? kAmber : kTint.withAlpha(190);
        std::vector<double> pts;
        // Eight teeth, each traced as four outline points in increasing angle: base ± 16° at
        // radius 8.6 and base ± 9° at 12. Together they give one 32-point outline without
        // crossings; e.g. tooth 0 spans -16° to 16° and tooth 1 is centred on 45°. The disc of
        // radius 8.8 then fills the inside, and the dark disc makes the hole.
        const int teeth = 8;
        for (int i = 0; i < teeth; ++i) {
            const double base = 360.0 / teeth * i;
            const double corners[4][2] = {{base - 16, 8.6}, {base - 9, 12.0}, {base + 9, 12.0}, {base + 16, 8.6}};
            for (const auto& k : corners) {
                pts.push_back(cx + k[1] * std::cos(rad(k[0])));
                pts.push_back(cy + k[1] * std::sin(rad(k[0])));
            }
        }
        if (f == 1)
            c.glow(cx, cy, 12, kAmber.withAlpha(30));
        c.polygon(pts, colour);
        c.circle(cx, cy, 8.8, colour);
        c.circle(cx, cy, 4.0, {26, 28, 38, 255});
    }
    return finish("Zahnrad.png", c);
}

ArtImage arrow(const char* name, const std::vector<double>& shape, const std::string& fonts)
{
    ArtCanvas c(12, 26, fonts);
    for (int f = 0; f < 2; ++f) {
        std::vector<double> pts = shape;
        // The shape is given for frame 0. Odd indices are y values, moved down 13 rows for frame
        // 1.
        for (size_t i = 1; i < pts.size(); i += 2)
            pts[i] += 13.0 * f;
        if (f == 1)
            c.roundRect(0.5, 13.5, 11.5, 25.5, 3, kAmber.withAlpha(40));
        c.polygon(pts, f == 1 ? kAmber : kTint.withAlpha(210));
    }
    return finish(name, c);
}

// ---- meters ----------------------------------------------------------------------------------------

// LED k of a level column (0 at the bottom): 4 pixel rows, a 5 pixel pitch above a 5 pixel start margin.
double ledTop(int k) { return 138.0 - 5.0 * k; }

// LEDs 24 to 27 are red, 23 orange, 17 to 22 yellow and 0 to 16 green.
Rgba ledColour(int k)
{
    if (k >= 24)
        return kRed;
    if (k == 23)
        return {255, 136, 40, 255};
    if (k >= 17)
        return {240, 214, 70, 255};
    return {92, 214, 128, 255};
}

ArtImage vuColumn(const char* name, const std::string& fonts)
{
    ArtCanvas c(20, 147, fonts);
    // 28 LEDs, each a faint 16 x 5 halo around a 14 x 4 lit block. ledTop(0) = 138 puts the bottom
    // LED in rows 138 to 142, and ledTop(27) = 3 puts the top one near the upper edge.
    for (int k = 0; k < 28; ++k) {
        const Rgba col = ledColour(k);
        c.rect(2, ledTop(k) - 0.5, 18, ledTop(k) + 4.5, col.withAlpha(60));
        c.rect(3, ledTop(k), 17, ledTop(k) + 4, col);
    }
    return finish(name, c);
}

ArtImage limiterColumn(const std::string& fonts)
{
    // Grows downwards from row 11, one row per dB of gain reduction.
    ArtCanvas c(10, 46, fonts);
    // Fills the whole column; r of 0 gives square corners.
    c.vGradientRect(2, 11, 8, 36, 0, {255, 170, 50, 255}, {235, 76, 62, 255});
    return finish("VU_Limiter_GR.png", c);
}

// ---- window backgrounds ----------------------------------------------------------------------------

void recess(ArtCanvas& c, double x1, double y1, double x2, double y2, double r)
{
    // A faint light edge one pixel below, a dark gradient and a dim outline make a sunken panel.
    c.roundRect(x1, y1 + 1, x2, y2 + 1, r, {255, 255, 255, 14});
    c.vGradientRect(x1, y1, x2, y2, r, {8, 9, 13, 255}, {17, 18, 26, 255});
    c.roundRectStroke(x1 + 0.5, y1 + 0.5, x2 - 0.5, y2 - 0.5, r, 1.0, kTint.withAlpha(36));
}

void label(ArtCanvas& c, double x, double y, const char* text, int align, double size = 8.5)
{
    c.text(x, y, text, size, true, kTint.withAlpha(215), align);
}

void levelMeterBed(ArtCanvas& c, double left, const char* title)
{
    // Two columns of 28 unlit LEDs, 35 pixels apart, moved down 78 rows to their place in the
    // window.
    recess(c, left - 6, 70, left + 61, 232, 6);
    for (int col = 0; col < 2; ++col) {
        const double x = left + (col ? 35 : 0);
        for (int k = 0; k < 28; ++k)
            c.rect(x + 3, 78 + ledTop(k), x + 17, 78 + ledTop(k) + 4, kUnlitLed);
    }
    // dB marks between the columns, on the LED the meter lights for that level (range 48, 0 dB at 6/7).
    const struct {
        const char* text;
        double db;
    } marks[] = {{"0", 0}, {"6", -6}, {"12", -12}, {"24", -24}, {"48", -48}};
    for (const auto& m : marks) {
        // The mark's LED index. 0 dB gives 48/48*27*0.857 = 23.14, LED 23; -6 dB gives
        // 42/48*27*0.857 = 20.25, LED 20; -48 dB gives LED 0. The cast truncates.
        const double pos = (m.db + 48.0) / 48.0 * 27.0 * 0.857;
        const int k = static_cast<int>(pos);
        // The 0 dB mark is drawn brighter than the others.
        c.text(left + 27.5, 78 + ledTop(k) + 2.0, m.text, 7, true, kTint.withAlpha(m.db == 0 ? 230 : 150), 2);
    }
    label(c, left + 27.5, 60, title, 2, 9);
}

void dialWell(ArtCanvas& c, double x, double y, double size)
{
    // Only a soft shadow disc, 2.5 pixels larger in radius than half the size and 1 pixel low.
    c.circle(x + size / 2, y + size / 2 + 1, size / 2 + 2.5, {0, 0, 0, 70});
}

void fieldBed(ArtCanvas& c, double x, double y, double w)
{
    // A dark rounded bed 16 rows high for a value field, 2 pixels in from each side.
    c.roundRect(x + 2, y - 1, x + w - 2, y + 15, 3, {0, 0, 0, 70});
}

ArtImage background(const std::string& fonts)
{
    ArtCanvas c(700, 500, fonts);
    // Layers are drawn in order, each over the last: full gradient, top bar, bottom bar, meters
    // and dials, then the effect plate.
    c.vGradientRect(0, 0, 700, 500, 0, {32, 35, 48, 255}, {20, 22, 30, 255});

    // Top bar: preset bar, bypass and limiter keys (images), gain-reduction column, logo.
    c.vGradientRect(0, 0, 700, 46, 0, kBodyTop, kBodyBottom);
    c.rect(0, 46, 700, 47, kTint.withAlpha(40));
    c.rect(0, 47, 700, 48, {0, 0, 0, 120});
    recess(c, 60, 10, 301, 37, 4);
    c.rect(426, 11, 432, 36, {52, 40, 36, 255});
    c.text(437, 23.5, "GR", 7, true, kTint.withAlpha(150), 0);
    // Both logo words are measured so the bold word can start where the pair, ending at x 686,
    // begins. The second word's width includes its leading space as the gap, and that word is
    // drawn right-aligned at 686.
    const double quentaWidth = c.textWidth("QUENTA", 15, true);
    const double vorlaneWidth = c.textWidth(" Vorlane", 15, false);
    const double logoLeft = 686 - quentaWidth - vorlaneWidth;
    c.text(logoLeft, 19, "QUENTA", 15, true, kAmber, 0);
    c.text(686, 19, "Vorlane", 15, false, kWhite.withAlpha(220), 1);
    c.text(686, 35, "ORLIMAX", 7.5, true, kTint.withAlpha(130), 1);

    // Bottom bar: read-out line and the gear key.
    c.vGradientRect(0, 454, 700, 500, 0, kBodyTop, kBodyBottom);
    c.rect(0, 453, 700, 454, {0, 0, 0, 120});
    c.rect(0, 454, 700, 455, kTint.withAlpha(40));
    recess(c, 175, 465, 482, 492, 4);

    // Level meters and gain dials left and right.
    levelMeterBed(c, 31, "INPUT");
    levelMeterBed(c, 614, "OUTPUT");
    dialWell(c, 14, 233, 87);
    dialWell(c, 598, 233, 87);
    label(c, 57.5, 330, "GAIN", 2, 9);
    label(c, 641.5, 330, "GAIN", 2, 9);

    // Effect plate with the display screen, dials, switches and the stop key.
    c.roundRect(136, 63, 564, 406, 10, kShadow);
    c.vGradientRect(136, 62, 564, 404, 10, kPlateTop, kPlateBottom);
    c.roundRectStroke(136.5, 62.5, 563.5, 403.5, 10, 1.0, kTint.withAlpha(40));
    c.text(350, 76, "TAPE STOP", 8.5, true, kTint.withAlpha(150), 2);
    recess(c, 165, 88, 530, 198, 5);

    dialWell(c, 228, 213, 43);
    dialWell(c, 431, 213, 43);
    dialWell(c, 154, 302, 43);
    dialWell(c, 505, 302, 43);
    dialWell(c, 188, 353, 43);
    dialWell(c, 466, 353, 43);
    // A dark disc and a ring frame the centre of the plate.
    c.circle(348, 294, 58, {0, 0, 0, 60});
    c.ring(348, 293, 57, 1.0, kTint.withAlpha(40));

    fieldBed(c, 219, 263, 60);
    fieldBed(c, 421, 263, 60);
    fieldBed(c, 205, 309, 60);
    fieldBed(c, 435, 309, 60);
    fieldBed(c, 239, 353, 70);
    fieldBed(c, 387, 353, 70);

    // Labels use the shared tint and are 8.5 points unless a size is given.
    label(c, 249.5, 287, "RANGE", 2);
    label(c, 451, 287, "TAPE SLIP", 2);
    label(c, 415.5, 249, "RATE", 2, 7.5);
    label(c, 207, 300, "FILTER", 0);
    label(c, 493, 300, "VOLUME", 1);
    label(c, 278, 338, "SLIP", 2, 7.5);
    label(c, 422, 338, "SLIP", 2, 7.5);
    label(c, 274, 377, "POWER DOWN", 2);
    label(c, 422, 377, "POWER UP", 2);
    label(c, 333.5, 389, "STEP SIZE", 2, 7.5);
    label(c, 369, 389, "SLIP", 2, 7.5);
    return finish("Background.png", c);
}

ArtImage systemPage(const std::string& fonts)
{
    // A separate 700 x 412 image with only a plate and its title.
    ArtCanvas c(700, 412, fonts);
    c.vGradientRect(0, 0, 700, 412, 0, {30, 33, 45, 255}, {21, 23, 31, 255});
    c.roundRect(150, 34, 550, 352, 10, kShadow);
    c.vGradientRect(150, 33, 550, 350, 10, kPlateTop, kPlateBottom);
    c.roundRectStroke(150.5, 33.5, 549.5, 349.5, 10, 1.0, kTint.withAlpha(40));
    c.text(350, 18, "SETTINGS", 10, true, kTint.withAlpha(190), 2);
    return finish("Syspage.png", c);
}

} // namespace

std::vector<ArtImage> drawEditorArtwork(const std::string& fontDir)
{
    // The order of this list is the order of the returned images.
    const std::string& f = fontDir;
    std::vector<ArtImage> out;
    out.push_back(background(f));
    out.push_back(vuColumn("VU_Left.png", f));
    out.push_back(vuColumn("VU_Right.png", f));
    // The gain dial filmstrip has 128 frames of 87 x 87; the mini and normal dials further down
    // have 65 frames of 15 and 43 pixels.
    out.push_back(filmStrip("GainDialsFilmstrip.png", 87, 87, 128, f, gainDialFrame));
    out.push_back(topButton("BypassButton.png", 24, 83, "BYPASS", kRed, f));
    out.push_back(gear(f));
    out.push_back(topButton("LimiterButton.png", 33, 74, "LIMIT", kAmber, f));
    out.push_back(systemPage(f));
    out.push_back(arrow("ArrowDownBig.png", {2.5, 4.5, 9.5, 4.5, 6, 9.5}, f));
    out.push_back(arrow("ArrowLeftBig.png", {8, 2.5, 3, 6.5, 8, 10.5}, f));
    out.push_back(arrow("ArrowRightBig.png", {4, 2.5, 9, 6.5, 4, 10.5}, f));
    out.push_back(limiterColumn(f));
    out.push_back(stopButton(f));
    out.push_back(onOffButton(f));
    out.push_back(displayButton("ButtonCurves.png", 6, 44, "CURVES", 8, 13, f));
    out.push_back(displayButton("ButtonSequencer.png", 2, 40, "SEQ", 9, 11, f));
    out.push_back(filmStrip("MiniDial.png", 15, 15, 65, f, miniDialFrame));
    out.push_back(longLed(f));
    out.push_back(filmStrip("NormalDial.png", 43, 43, 65, f, normalDialFrame));
    return out;
}

} // namespace ArtGen

/*
 * Records each drawing call as a text line in calls, holding just enough state (font height,
 * master alpha, fill and line colours) for the getters to answer. Each recording method formats
 * its name and numeric arguments through record, so tests compare strings such as "rectangle 1 2 3
 * 4", and named then filters that log by call name. Setters that only feed getters, such as
 * masterAlpha, and helpers such as alignPoint and textWidth leave no entry.
 */
#pragma once
// Recording stand-in for the render object: the draw-context tests compile the context against this
// header and read back every call it made.

#include <agg_color_rgba.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

class DravixAGG {
public:
    enum BlendMode : int { BlendAdd = 12, BlendAlpha = 28 };
    enum DrawPathFlag : int { FillOnly = 0, StrokeOnly = 1, FillAndStroke = 2, FillWithLineColor = 3 };
    // AlignTop shares the value 1 with AlignRight, and AlignBaseline shares 0 with AlignLeft, so a
    // recorded textAlignment entry cannot tell them apart.
    enum TextAlignment : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignTop = 1, AlignBaseline = 0 };
    enum FontCacheType : int { RasterFontCache = 0, GrayFontCache = 1, LcdFontCache = 2, VectorFontCache = 3 };

    // Log of every recorded call in order; each entry is the name followed by its arguments in %g
    // form, each one preceded by a space.
    std::vector<std::string> calls;
    double fontHeightValue = 10;
    double masterAlphaValue = 1;
    // Defaults until first set are an opaque white fill and an opaque black line; noFill and
    // noLine reset them to fully transparent black.
    agg::rgba8 fill{255, 255, 255, 255};
    agg::rgba8 lineC{0, 0, 0, 255};

    // Formats each value with %g, so 2.5 prints as "2.5" and 12 as "12"; an empty list leaves just
    // the name.
    void record(const char* name, std::initializer_list<double> values)
    {
        std::string s = name;
        char buf[32];
        for (double v : values) {
            std::snprintf(buf, sizeof buf, " %g", v);
            s += buf;
        }
        calls.push_back(s);
    }

    void attach(unsigned char*, unsigned w, unsigned h, int) { record("attach", {double(w), double(h)}); }
    void font(const char*, const char*, long, double height, FontCacheType type, double)
    {
        fontHeightValue = height;
        record("font", {height, double(type)});
    }
    double fontHeight() const { return fontHeightValue; }
    void blendMode(BlendMode m) { record("blendMode", {double(m)}); }
    void masterAlpha(double a) { masterAlphaValue = a; }
    double masterAlpha() const { return masterAlphaValue; }
    // Multiplies only the alpha by the master alpha and truncates the result: alpha 255 at 0.3
    // gives 76.5, which is stored as 76.
    agg::rgba8 scaled(agg::rgba8 c) const
    {
        c.a = static_cast<agg::int8u>(static_cast<unsigned>(c.a * masterAlphaValue));
        return c;
    }
    // Stores the scaled colour for fillColor() but logs the colour as passed, so the log does not
    // show the master alpha.
    void fillColor(agg::rgba8 c)
    {
        fill = scaled(c);
        record("fillColor", {double(c.r), double(c.g), double(c.b), double(c.a)});
    }
    agg::rgba8 fillColor() const { return fill; }
    void lineColor(agg::rgba8 c)
    {
        lineC = scaled(c);
        record("lineColor", {double(c.r), double(c.g), double(c.b), double(c.a)});
    }
    agg::rgba8 lineColor() const { return lineC; }
    void noFill()
    {
        fill = agg::rgba8(0, 0, 0, 0);
        record("noFill", {});
    }
    void noLine()
    {
        lineC = agg::rgba8(0, 0, 0, 0);
        record("noLine", {});
    }
    void lineWidth(double w) { record("lineWidth", {w}); }
    void line(double a, double b, double c, double d) { record("line", {a, b, c, d}); }
    void rectangle(double a, double b, double c, double d) { record("rectangle", {a, b, c, d}); }
    void roundedRect(double a, double b, double c, double d, double r) { record("roundedRect", {a, b, c, d, r}); }
    void roundedRect(double a, double b, double c, double d, double r1, double r2, double r3, double r4)
    {
        record("roundedRect4", {a, b, c, d, r1, r2, r3, r4});
    }
    void ellipse(double a, double b, double c, double d) { record("ellipse", {a, b, c, d}); }
    void arc(double a, double b, double c, double d, double s, double w) { record("arc", {a, b, c, d, s, w}); }
    // Snaps to the pixel centre: 3.2 and 3.9 both become 3.5, and -0.2 becomes -0.5. Nothing is
    // recorded.
    void alignPoint(double& x, double& y) const
    {
        x = std::floor(x) + 0.5;
        y = std::floor(y) + 0.5;
    }
    void resetPath() { record("resetPath", {}); }
    void moveTo(double x, double y) { record("moveTo", {x, y}); }
    void lineTo(double x, double y) { record("lineTo", {x, y}); }
    void closePolygon() { record("closePolygon", {}); }
    void drawPath(DrawPathFlag f) { record("drawPath", {double(f)}); }
    void clipBox(double a, double b, double c, double d) { record("clipBox", {a, b, c, d}); }
    void textAlignment(TextAlignment h, TextAlignment v) { record("textAlignment", {double(h), double(v)}); }
    // Logs the position, then appends the text in single quotes to that same entry, as in text 6 4
    // 'Hi'; the remaining arguments are ignored.
    void text(double x, double y, const char* t, bool, double, double)
    {
        record("text", {x, y});
        calls.back() += std::string(" '") + t + "'";
    }
    // Uses a fixed 7 units per byte, so "abc" measures 21 and each byte of a multi-byte UTF-8
    // character counts separately.
    double textWidth(const char* t) { return 7.0 * std::string(t).size(); }

    // Calls whose name starts with prefix.
    std::vector<std::string> named(const std::string& prefix) const
    {
        std::vector<std::string> out;
        // Accepts the whole name token only: prefix "roundedRect" matches "roundedRect 1 2 3 4 5"
        // and a bare "roundedRect", but not "roundedRect4 ...".
        for (const auto& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0 && (c.size() == prefix.size() || c[prefix.size()] == ' '))
                out.push_back(c);
        return out;
    }
};

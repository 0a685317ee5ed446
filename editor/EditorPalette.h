#pragma once
// The editor's palette: named colours every view of the editor reads, fixed for the whole process. The
// five display shades share one tint (displayR, displayG, displayB) and differ only in alpha, so the tint
// is changed in one place. The preferences handle the editor shares with the shell is gRegistryHandler
// (SDKs/CORE/COSPreferences.h); gPreferenceContentLocation names the key of the preset-folder root.
//
// Threads: constants, read from any thread.

#include "gui/drawing/CColor.h"

namespace Ambri {

constexpr int displayR = 161;
constexpr int displayG = 163;
constexpr int displayB = 193;

// A display shade of the tint (r, g, b) at the given alpha.
constexpr CColor displayShade(int r, int g, int b, int alpha)
{
    return MakeCColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                      static_cast<uint8_t>(alpha));
}

// The alphas of kDisplayColor1 ... kDisplayColor5.
constexpr int kDisplayShadeAlpha[5] = {20, 60, 120, 130, 200};

constexpr CColor kDisplayOuterBorder = MakeCColor(255, 255, 255, 255);
constexpr CColor kDisplayTextColor = MakeCColor(250, 200, 60, 225);
constexpr CColor kDisplayTextColorDARK = MakeCColor(125, 100, 30, 225);
constexpr CColor kDisplayColor1 = displayShade(displayR, displayG, displayB, kDisplayShadeAlpha[0]);
constexpr CColor kDisplayColor2 = displayShade(displayR, displayG, displayB, kDisplayShadeAlpha[1]);
constexpr CColor kDisplayColor3 = displayShade(displayR, displayG, displayB, kDisplayShadeAlpha[2]);
constexpr CColor kDisplayColor4 = displayShade(displayR, displayG, displayB, kDisplayShadeAlpha[3]);
constexpr CColor kDisplayColor5 = displayShade(displayR, displayG, displayB, kDisplayShadeAlpha[4]);
constexpr CColor kDisplayTextDark = MakeCColor(193, 163, 161, 225);
constexpr CColor kDisplayColorBand = MakeCColor(162, 152, 43, 225);
constexpr CColor kDisplayColorBand_glow = MakeCColor(243, 228, 64, 225);
constexpr CColor kDisplayEnvShow = MakeCColor(162, 152, 43, 130);
constexpr CColor kDisplaySenseTxt = MakeCColor(42, 43, 69, 255);
constexpr CColor kDisplayButtonGray = MakeCColor(36, 36, 36, 255);
constexpr CColor kDisplayButtonYellow = MakeCColor(253, 253, 48, 255);
constexpr CColor kContentColor_Crestmar = MakeCColor(190, 134, 172, 255);
constexpr CColor kContentColor_Tolvane = MakeCColor(122, 138, 176, 255);
constexpr CColor kContentColor_Favorites = MakeCColor(120, 168, 144, 255);
constexpr CColor kContentColor_Default = MakeCColor(255, 255, 255, 255);
// The step sequencer's resolution menu.
constexpr CColor kDisplayTextColorBlue = MakeCColor(34, 37, 59, 255);

extern const char* const gPreferenceContentLocation;

} // namespace Ambri

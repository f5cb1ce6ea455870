#pragma once

#include "ColorWork.h"

#include <QList>
#include <QString>

struct TGlobalColors;

// Text on a background must stand out from it by a contrast of at least 4.5 : 1 (relative
// luminance as the accessibility guidelines define it), whatever the window.
constexpr double MinTextContrast = 4.5;

// Relative luminance (0 black .. 1 white) of a colour integer (blue * 65536 + green * 256 + red).
double RelativeLuminance(int color);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(int color1, int color2);

// "#rrggbb" of a colour integer, for rich text.
QString HtmlColor(int color);

// The text colour itself where it stands out from the background by MinTextContrast, else the
// same hue darkened (or, on a background too dark for black, lightened) until it does: for
// colours the user chooses (projects, the options' calendar colours).
int ReadableTextColor(int text, int background);

// The text colours the windows paint on backgrounds of their own; named here so that each pair
// is checked once.
namespace TextColors {
constexpr int Black = RGBColor(0, 0, 0);
constexpr int White = RGBColor(255, 255, 255);
constexpr int Window = RGBColor(239, 239, 239);  // the default window background
// the hours overview's difference row: a shortfall red, a surplus green
constexpr int DifferenzMinusText = RGBColor(156, 0, 6);
constexpr int DifferenzMinusHintergrund = RGBColor(255, 199, 206);
constexpr int DifferenzPlusText = RGBColor(0, 97, 0);
constexpr int DifferenzPlusHintergrund = RGBColor(198, 239, 206);
// a warning written in red (weekend days, a share above 100 %)
constexpr int WarnText = RGBColor(192, 0, 0);
// the days of another month in the month calendars: grey, still to be read
constexpr int AndererMonat = RGBColor(112, 112, 112);
// the details of a calendar entry, each in its colour (ReadableTextColor on the entry's)
constexpr int EintragTeilleistung = RGBColor(0, 128, 0);
constexpr int EintragTaetigkeit = RGBColor(255, 0, 0);
constexpr int EintragKuerzel = RGBColor(0, 0, 255);
constexpr int EintragVorgang = RGBColor(128, 0, 0);
}  // namespace TextColors

// One text colour on one background, and where a window paints it.
struct TTextColorPair {
    QString where;
    int text = 0;
    int background = 0;
};
// Every pair the windows paint, with the colours of the options (options: the values the
// user chose; their defaults when not given). System colours (top byte 0xFF) are left out: the
// desktop's theme answers for them.
QList<TTextColorPair> TextColorPairs(const TGlobalColors& options);

/*
 * Measures how well a text colour stands out from its background and, where that is too little,
 * finds a shade that does. ContrastRatio builds on the relative luminance of both colours, and
 * ReadableTextColor tests its candidates with it. TextColorPairs collects colours used together,
 * fixed ones and those from the options.
 */
#include "TextColors.h"

#include "Global.h"

#include <algorithm>
#include <cmath>

namespace {

double channel(int value)
{
    const double v = value / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The cast matters: with a top byte of 0xFF the int is negative, and a signed shift would give -1
// instead of 0xFF.
bool systemColor(int color) { return (unsigned(color) >> 24) == 0xFF; }

}  // namespace

double RelativeLuminance(int color)
{
    return 0.2126 * channel(ColorRed(color)) + 0.7152 * channel(ColorGreen(color)) + 0.0722 * channel(ColorBlue(color));
}

double ContrastRatio(int color1, int color2)
{
    const double a = RelativeLuminance(color1);
    const double b = RelativeLuminance(color2);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Red is the low byte of the integer but comes first in the text: 192 becomes "#c00000". The top
// byte is ignored.
QString HtmlColor(int color)
{
    return QStringLiteral("#%1%2%3")
        .arg(ColorRed(color), 2, 16, QLatin1Char('0'))
        .arg(ColorGreen(color), 2, 16, QLatin1Char('0'))
        .arg(ColorBlue(color), 2, 16, QLatin1Char('0'));
}

int ReadableTextColor(int text, int background)
{
    // the desktop's theme answers for its own colours
    if (systemColor(text) || systemColor(background) || ContrastRatio(text, background) >= MinTextContrast)
        return text;
    // One of the two reaches 4.5 on any background: black fails only below a luminance of 0.175,
    // where white still has more than 4.6.
    const bool darken = ContrastRatio(TextColors::Black, background) >= MinTextContrast;
    const auto mix = [text, darken](double share) {
        // share of the text colour kept; the rest black or white
        const auto one = [&](int v) { return int(std::lround(darken ? v * share : v * share + 255 * (1 - share))); };
        return RGBColor(one(ColorRed(text)), one(ColorGreen(text)), one(ColorBlue(text)));
    };
    // Tries 95 % of the text colour first and goes down in steps of 5 %, to keep as much of it as
    // possible. Pure red on white has about 4.0; 95 % gives about 4.4, and 90 %, red 230, passes
    // with about 4.8.
    for (int step = 19; step > 0; --step)
        if (const int c = mix(step / 20.0); ContrastRatio(c, background) >= MinTextContrast)
            return c;
    return darken ? TextColors::Black : TextColors::White;
}

QList<TTextColorPair> TextColorPairs(const TGlobalColors& o)
{
    using namespace TextColors;
    QList<TTextColorPair> pairs{
        {QStringLiteral("Stundenübersicht: Differenz unter Soll"), DifferenzMinusText, DifferenzMinusHintergrund},
        {QStringLiteral("Stundenübersicht: Differenz über Soll"), DifferenzPlusText, DifferenzPlusHintergrund},
        {QStringLiteral("Warnung auf dem Fenster"), WarnText, Window},
        {QStringLiteral("Warnung in einer Tabelle"), WarnText, White},
        {QStringLiteral("Monatskalender: Wochenende und Feiertag"), WarnText, White},
        {QStringLiteral("Monatskalender: Tag eines anderen Monats"), AndererMonat, White},
        {QStringLiteral("Monatswahl: der Monat des Datums"), WarnText, Window},
        // the calendar's footer: a day's overtime balance below and above 0
        {QStringLiteral("Kalender: Überstunden unter 0"), WarnText, Window},
        {QStringLiteral("Kalender: Überstunden über 0"), DifferenzPlusText, Window},
        // the calendar writes its entries and days in black on these
        {QStringLiteral("Kalender: außerhalb der Arbeitszeit"), Black, o.clKalAusserhalb},
        {QStringLiteral("Kalender: Wochenende"), Black, o.clKalWeekend},
        {QStringLiteral("Kalender: Feiertag"), Black, o.clKalHoliday},
        {QStringLiteral("Datenfenster: abwechselnde Zeile"), o.clDatWinC2Text, o.clDatWinC2},
    };
    // Option colours may name system colours, whose lower bytes are no red, green and blue to
    // measure.
    QList<TTextColorPair> shown;
    for (const TTextColorPair& p : pairs)
        if (!systemColor(p.text) && !systemColor(p.background))
            shown.append(p);
    return shown;
}

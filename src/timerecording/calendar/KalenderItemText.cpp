/*
 * Works out where an entry's pause band, texts and unsent mark go, without drawing anything
 * itself. The title and description come first, then a running position places the details from
 * left to right and line by line until the height is used up. Text sizes come from the caller's
 * measures, so the same steps serve screen and print. Text colours are adjusted in one last pass,
 * after all parts are collected.
 */
#include "KalenderItemText.h"

#include "KalenderRules.h"
#include "TextColors.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

// the parts' 0xRRGGBB from a colour integer and back
unsigned qRgbOf(int color) { return unsigned(ColorRed(color)) << 16 | unsigned(ColorGreen(color)) << 8 | unsigned(ColorBlue(color)); }
int colorOf(unsigned rgb) { return RGBColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)); }

}  // namespace

TItemTextLayout ItemTextLayout(const TItemData& d, const QRect& r, bool captionVisible, const TGlobalColors& colors,
                               const TItemTextMetrics& m)
{
    TItemTextLayout l;
    const TItemColors c = ItemColors(colors, d.Typ, int(d.ProjColor));
    // the whole entry: the text rectangle and the caption bar above it
    QRect box = r;
    if (captionVisible)
        box.setTop(r.top() - (m.captionHeight + 2));
    // 1. the pause band, at the minutes it covers
    if (d.Typ == ztArbeit) {
        // The band is scaled to the whole box. From 8:00 to 16:00 in 240 pixels a minute takes
        // 0.5, so a pause from 12:00 to 12:30 starts 120 pixels down and is 15 high. The test for
        // positive minutes prevents a division by zero, and a very short pause keeps at least one
        // pixel.
        const TPauseBand pb = PauseBandOf(d.StartTime, d.EndTime, d.PauseStd, d.PauseStartTime);
        const int startMin = DayFractionToMinutes(d.StartTime);
        const int minutes = DayFractionToMinutes(d.EndTime) - startMin;
        if (!pb.isEmpty() && minutes > 0) {
            const double perMin = double(box.height()) / minutes;
            const int top = box.top() + int(std::lround((pb.startMin - startMin) * perMin));
            l.band = QRect(box.left(), top, box.width(), std::max(1, int(std::lround((pb.endMin - pb.startMin) * perMin))));
        }
    } else if (colors.UsePrjColors) {
        l.band = box.adjusted(0, -4, 0, 2);
    }
    l.bandChecked = colors.UsePrjColors;
    l.bandColor = colors.UsePrjColors ? c.band : colors.clKalPausen;
    // 2. to 4. the title in bold, the description, then the details in their colours
    const int top = Qt::AlignLeft | Qt::AlignTop;
    const QRect area = r.adjusted(2, 1, -2, -1);
    const QString title = ItemTitle(d.Typ, d.PrjNr);
    l.parts.append({area, top, title, 0, true});
    int y = area.top() + m.boldHeight;
    const int lineHeight = m.lineHeight;
    if (d.Typ == ztArbeit && !d.ProjBez.isEmpty()) {
        const int besideX = area.left() + m.boldWidth(title) + 10;
        // Too wide for the rest of the title's line, the description wraps below it and moves y
        // down by its height.
        if (besideX + m.width(d.ProjBez) <= area.right()) {
            l.parts.append({QRect(besideX, area.top(), area.right() - besideX, lineHeight), top, d.ProjBez, 0, false});
        } else {
            const QRect rest(area.left(), y, area.width(), std::max(0, area.bottom() - y));
            l.parts.append({rest, top | Qt::TextWordWrap, d.ProjBez, 0, false});
            y += m.wrappedHeight(rest, d.ProjBez);
        }
    }
    int x = area.left();
    const auto part = [&](const QString& text, unsigned rgb) {
        // QRect's bottom is its last pixel row, hence the + 1. An empty text takes no room, so the
        // next one moves up.
        if (text.isEmpty() || y + lineHeight > area.bottom() + 1)
            return;
        const int w = m.width(text);
        // Only a text that is not first on its line wraps. One wider than the whole area stays
        // put, since a new line would not help.
        if (x > area.left() && x + w > area.right()) {
            x = area.left();
            y += lineHeight;
            if (y + lineHeight > area.bottom() + 1)
                return;
        }
        l.parts.append({QRect(x, y, area.right() - x, lineHeight), top, text, rgb, false});
        x += w + m.width(QStringLiteral("  "));
    };
    part(d.Teilleist, qRgbOf(TextColors::EintragTeilleistung));
    part(d.Taetig, qRgbOf(TextColors::EintragTaetigkeit));
    part(d.Kuerzel, qRgbOf(TextColors::EintragKuerzel));
    if (y + 2 * lineHeight <= area.bottom() + 1)
        part(d.Vorgang, qRgbOf(TextColors::EintragVorgang));
    // The memo starts one line below the last detail.
    if (!d.Memo.isEmpty() && y + 3 * lineHeight <= area.bottom() + 1) {
        const int memoTop = y + lineHeight;
        l.parts.append({QRect(area.left(), memoTop, area.width(), area.bottom() - memoTop), top | Qt::TextWordWrap, d.Memo, 0, false});
    }
    // 5. a work entry not yet sent to the mobile service
    if (d.Typ == ztArbeit && !d.Gesendet) {
        l.warning = true;
        l.warningRect = QRect(box.right() - m.markEdge, box.bottom() - m.markEdge, m.markSize, m.markSize);
    }
    // every text readable on the entry's colour, which the user chooses
    for (TItemTextPart& part : l.parts)
        part.rgb = qRgbOf(ReadableTextColor(colorOf(part.rgb), c.color));
    return l;
}

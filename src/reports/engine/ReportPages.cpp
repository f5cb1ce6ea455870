/*
 * Keeps a laid-out report as drawing steps in millimetres and paints it on the device of a given
 * painter. The index methods store fonts, strings and images once and the steps refer to them by
 * position, so entries in use must not be moved or removed. Paint scales one page's steps to the
 * device and fills in text tokens through Expanded; Print runs it over the pages in turn.
 * ReportMeasureDevice supplies the fixed resolution for measuring text.
 */
#include "ReportPages.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

int TReportPages::FontIndex(const QFont& font)
{
    for (size_t i = 0; i < Fonts.size(); ++i)
        if (Fonts[i] == font)
            return int(i);
    Fonts.push_back(font);
    return int(Fonts.size()) - 1;
}

int TReportPages::StringIndex(const QString& text)
{
    // Reports repeat the same texts (titles, column captions, values) on every page.
    const auto it = m_stringIndex.constFind(text);
    // The hash finds the position in Strings without a search. Both must grow together: a string
    // appended to Strings by other means is not found here and gets stored a second time.
    if (it != m_stringIndex.cend())
        return *it;
    Strings.append(text);
    m_stringIndex.insert(text, int(Strings.size()) - 1);
    return int(Strings.size()) - 1;
}

int TReportPages::ImageIndex(const QImage& image)
{
    // Images are the same when their cache keys match, which holds for copies sharing one set of
    // data; equal pixels loaded twice get two entries.
    for (size_t i = 0; i < Images.size(); ++i)
        if (Images[i].cacheKey() == image.cacheKey())
            return int(i);
    Images.push_back(image);
    return int(Images.size()) - 1;
}

QString TReportPages::Expanded(int text, int page) const
{
    // An index outside the list, such as the -1 of an item without text, gives an empty string.
    // Tokens are replaced in a copy, so the stored string still serves other pages; page 0 prints
    // as 1.
    QString s = Strings.value(text);
    if (s.contains(QLatin1String("##"))) {
        s.replace(QLatin1String("##PAGE##"), QString::number(page + 1));
        // Not known yet while the layout runs: a count so far would be wrong on the page.
        s.replace(QLatin1String("##ANZ##"), Complete ? QString::number(PageCount()) : QStringLiteral("…"));
    }
    return s;
}

QStringList TReportPages::PageTexts(int page) const
{
    QStringList texts;
    for (const TDisplayItem& item : Pages.at(size_t(page)).Items)
        if (item.kind == TDisplayItem::Text)
            texts << Expanded(item.text, page);
    return texts;
}

void TReportPages::Paint(QPainter& painter, int page, const QRectF& part) const
{
    const double sx = painter.device()->logicalDpiX() / 25.4;
    const double sy = painter.device()->logicalDpiY() / 25.4;
    const auto toDevice = [sx, sy](const QRectF& r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };
    // Items wholly above or below the part are skipped; a text may reach beyond its box by its
    // font's size, a line by its pen.
    const auto outside = [&](const TDisplayItem& item) {
        double top = 0, bottom = 0, reach = 1;
        switch (item.kind) {
        case TDisplayItem::Rect:
        case TDisplayItem::Image:
            top = item.rect.top(), bottom = item.rect.bottom();
            break;
        case TDisplayItem::Line:
            top = std::min(item.line.y1(), item.line.y2()), bottom = std::max(item.line.y1(), item.line.y2());
            reach += item.penMm * sy;
            break;
        case TDisplayItem::Text: {
            const QFont& font = Fonts.at(size_t(item.font));
            top = item.rect.top(), bottom = item.rect.bottom();
            // At 600 dpi a 12 point font is 12 / 72 * 600 = 100 dots high, which adds 200 dots of
            // reach. A font set in pixels has a negative point size, so its pixel size is used.
            reach += 2 * (font.pointSizeF() > 0 ? font.pointSizeF() / 72 * 25.4 * sy : font.pixelSize());
            break;
        }
        }
        return bottom * sy + reach < part.top() || top * sy - reach > part.bottom();
    };
    painter.save();
    int font = -1;
    bool textPen = false;
    QColor penColor;
    for (const TDisplayItem& item : Pages.at(size_t(page)).Items) {
        if (!part.isNull() && outside(item))
            continue;
        switch (item.kind) {
        case TDisplayItem::Rect:
            painter.fillRect(toDevice(item.rect), item.color);
            break;
        case TDisplayItem::Line: {
            QPen pen(item.color);
            pen.setWidthF(item.penMm * sx);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            // The line's pen has replaced the text pen, so the next text must set its colour again
            // even if penColor still matches.
            textPen = false;
            painter.drawLine(QLineF(item.line.x1() * sx, item.line.y1() * sy, item.line.x2() * sx, item.line.y2() * sy));
            break;
        }
        case TDisplayItem::Image:
            painter.drawImage(toDevice(item.rect), Images.at(size_t(item.image)));
            break;
        case TDisplayItem::Text:
            // The font keeps its point size: the device resolves it; lines were broken at layout.
            // Set only when it changes: the painter resolves a font set anew for the device and
            // looks its glyphs up again.
            if (item.font != font) {
                painter.setFont(Fonts.at(size_t(item.font)));
                font = item.font;
            }
            if (!textPen || item.color != penColor) {
                painter.setPen(item.color);
                penColor = item.color;
                textPen = true;
            }
            painter.drawText(toDevice(item.rect), item.alignment | Qt::TextSingleLine | Qt::TextDontClip,
                             Expanded(item.text, page));
            break;
        }
    }
    painter.restore();
}

void TReportPages::Print(QPagedPaintDevice& device) const
{
    // Set before the painter opens, so that the first page already has this size and orientation.
    // Without margins the painter's origin is the paper's corner, from which the items are
    // measured.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&device);
    for (int page = 0; page < PageCount(); ++page) {
        // The device starts with its first page open; asking for a new one only between pages
        // avoids a blank sheet.
        if (page > 0)
            device.newPage();
        Paint(painter, page);
    }
}

QImage ReportMeasureDevice()
{
    QImage device(1, 1, QImage::Format_RGB32);
    // 600 / 0.0254 rounds to 23622 dots per metre, which the image reports back as 600 dpi.
    const int dotsPerMeter = qRound(ReportLayoutDpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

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
    if (it != m_stringIndex.cend())
        return *it;
    Strings.append(text);
    m_stringIndex.insert(text, int(Strings.size()) - 1);
    return int(Strings.size()) - 1;
}

int TReportPages::ImageIndex(const QImage& image)
{
    for (size_t i = 0; i < Images.size(); ++i)
        if (Images[i].cacheKey() == image.cacheKey())
            return int(i);
    Images.push_back(image);
    return int(Images.size()) - 1;
}

QString TReportPages::Expanded(int text, int page) const
{
    QString s = Strings.value(text);
    if (s.contains(QLatin1String("##"))) {
        s.replace(QLatin1String("##PAGE##"), QString::number(page + 1));
        s.replace(QLatin1String("##ANZ##"), QString::number(PageCount()));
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

void TReportPages::Paint(QPainter& painter, int page) const
{
    const double sx = painter.device()->logicalDpiX() / 25.4;
    const double sy = painter.device()->logicalDpiY() / 25.4;
    const auto toDevice = [sx, sy](const QRectF& r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };
    painter.save();
    for (const TDisplayItem& item : Pages.at(size_t(page)).Items) {
        switch (item.kind) {
        case TDisplayItem::Rect:
            painter.fillRect(toDevice(item.rect), item.color);
            break;
        case TDisplayItem::Line: {
            QPen pen(item.color);
            pen.setWidthF(item.penMm * sx);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QLineF(item.line.x1() * sx, item.line.y1() * sy, item.line.x2() * sx, item.line.y2() * sy));
            break;
        }
        case TDisplayItem::Image:
            painter.drawImage(toDevice(item.rect), Images.at(size_t(item.image)));
            break;
        case TDisplayItem::Text:
            // The font keeps its point size: the device resolves it; lines were broken at layout.
            painter.setFont(Fonts.at(size_t(item.font)));
            painter.setPen(item.color);
            painter.drawText(toDevice(item.rect), item.alignment | Qt::TextSingleLine | Qt::TextDontClip,
                             Expanded(item.text, page));
            break;
        }
    }
    painter.restore();
}

void TReportPages::Print(QPagedPaintDevice& device) const
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&device);
    for (int page = 0; page < PageCount(); ++page) {
        if (page > 0)
            device.newPage();
        Paint(painter, page);
    }
}

QImage ReportMeasureDevice()
{
    QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(ReportLayoutDpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

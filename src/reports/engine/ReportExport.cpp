/*
 * Writes laid-out pages to a file as PDF, HTML or plain text. SaveReportPages picks the form by
 * the file name's suffix: PDF is painted by TReportPages::Print, while ReportPagesHtml and
 * ReportPagesText walk the items of a page and turn millimetre positions into CSS boxes or
 * character cells. The pages are read and not changed, so one layout can be saved in several
 * forms. ReportQFont stands apart and turns a report font into a QFont.
 */
#include "ReportExport.h"

#include "Drawing.h"
#include "ReportEngine.h"
#include "ReportPages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <map>

QFont ReportQFont(const TReportFont& font)
{
    // Faces go by name through fontconfig; a face it lacks prints in its substitute.
    QFont f(font.Name);
    // Qt needs a point size above zero, so a missing size falls back to 10.
    f.setPointSizeF(font.Size > 0 ? font.Size : 10);
    f.setBold(font.Style & TReportFont::Bold);
    f.setItalic(font.Style & TReportFont::Italic);
    f.setUnderline(font.Style & TReportFont::Underline);
    f.setStrikeOut(font.Style & TReportFont::StrikeOut);
    return f;
}

namespace {

QString mm(double value) { return QString::number(value, 'f', 2) + QLatin1String("mm"); }

QString cssColor(const QColor& c) { return c.isValid() ? c.name() : QStringLiteral("#000000"); }

// Text columns of the plain-text form: 10 characters per inch, 6 lines per inch.
constexpr double TextCharMm = 2.54;
constexpr double TextLineMm = 25.4 / 6;

}  // namespace

QByteArray ReportPagesHtml(const TReportPages& pages)
{
    // The relative page box is the origin for the absolute divs inside it. white-space:pre keeps
    // the layout's line breaks, since a browser with other font widths would wrap again.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<style>\n"
                                  ".page{position:relative;overflow:hidden;margin:0 auto 8mm;border:1px solid #ccc;}\n"
                                  ".page div{position:absolute;white-space:pre;}\n</style></head><body>\n");
    for (int p = 0; p < pages.PageCount(); ++p) {
        html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                    .arg(mm(pages.PageWidthMm), mm(pages.PageHeightMm));
        for (const TDisplayItem& item : pages.Pages.at(size_t(p)).Items) {
            switch (item.kind) {
            case TDisplayItem::Text: {
                const QFont& f = pages.Fonts.at(size_t(item.font));
                const char* align = (item.alignment & Qt::AlignRight)     ? "right"
                                    : (item.alignment & Qt::AlignHCenter) ? "center"
                                                                          : "left";
                // One arg call fills all places at once, so a %1 inside the printed text is left
                // as it is. The line height equals the box height, which centres the text
                // vertically.
                html += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:%4;line-height:%4;text-align:%5;"
                                       "font-family:'%6';font-size:%7pt;%8%9color:%10\">%11</div>\n")
                            .arg(mm(item.rect.left()), mm(item.rect.top()), mm(item.rect.width()),
                                 mm(item.rect.height()), QLatin1String(align), f.family().toHtmlEscaped(),
                                 QString::number(f.pointSizeF()),
                                 f.bold() ? QStringLiteral("font-weight:bold;") : QString(),
                                 f.italic() ? QStringLiteral("font-style:italic;") : QString(), cssColor(item.color),
                                 pages.Expanded(item.text, p).toHtmlEscaped());
                break;
            }
            case TDisplayItem::Line: {
                const QLineF& l = item.line;
                // A line becomes a filled box centred on it: at 20 mm with a pen of 0.25 mm it
                // covers 19.875 to 20.125 mm. The minimum of 0.1 mm lets a line of zero width
                // still show.
                const double pen = std::max(item.penMm, 0.1);
                const bool horizontal = std::abs(l.dy()) < std::abs(l.dx());
                const QRectF box = horizontal ? QRectF(std::min(l.x1(), l.x2()), l.y1() - pen / 2, std::abs(l.dx()), pen)
                                              : QRectF(l.x1() - pen / 2, std::min(l.y1(), l.y2()), pen, std::abs(l.dy()));
                html += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:%4;background:%5\"></div>\n")
                            .arg(mm(box.left()), mm(box.top()), mm(box.width()), mm(box.height()), cssColor(item.color));
                break;
            }
            case TDisplayItem::Rect:
                html += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:%4;background:%5\"></div>\n")
                            .arg(mm(item.rect.left()), mm(item.rect.top()), mm(item.rect.width()),
                                 mm(item.rect.height()), cssColor(item.color));
                break;
            case TDisplayItem::Image:
                break;  // pictures are left to the PDF form
            }
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return html.toUtf8();
}

QString ReportPagesText(const TReportPages& pages)
{
    QString out;
    for (int p = 0; p < pages.PageCount(); ++p) {
        // Texts by line, left to right within a line.
        std::map<int, std::map<int, QString>> lines;
        for (const TDisplayItem& item : pages.Pages.at(size_t(p)).Items) {
            if (item.kind != TDisplayItem::Text)
                continue;
            const QString text = pages.Expanded(item.text, p);
            if (text.isEmpty())
                continue;
            // For a right-aligned text in a box 50 mm wide that starts at 10 mm, column is 4 and
            // width 19, so five characters start at 4 + 14 = 18. A text wider than its box starts
            // at the left edge.
            int column = qRound(item.rect.left() / TextCharMm);
            const int width = int(item.rect.width() / TextCharMm);
            if (item.alignment & Qt::AlignRight)
                column += std::max(0, width - int(text.size()));
            else if (item.alignment & Qt::AlignHCenter)
                column += std::max(0, (width - int(text.size())) / 2);
            lines[qRound(item.rect.top() / TextLineMm)][column] = text;
        }
        // The maps are sorted, which gives lines from top to bottom and texts from left to right
        // whatever the order of the items. Line numbers without text are left out, not printed
        // empty.
        for (const auto& [row, cells] : lines) {
            Q_UNUSED(row);
            QString line;
            for (const auto& [column, text] : cells) {
                // If the text before already reaches this column, a single space keeps the two
                // apart and this one starts further right.
                if (line.size() < column)
                    line += QString(column - line.size(), QLatin1Char(' '));
                else if (!line.isEmpty())
                    line += QLatin1Char(' ');
                line += text;
            }
            out += line + QLatin1Char('\n');
        }
        out += QLatin1Char('\f');
    }
    return out;
}

bool SaveReportPages(const TReportPages& pages, const QString& fileName, QString* error)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    // QSaveFile collects the output aside and replaces the target on commit, so an early return
    // leaves an existing file as it was.
    QSaveFile file(fileName);
    if (suffix == QLatin1String("pdf")) {
        if (!file.open(QIODevice::WriteOnly))
            return fail(file.errorString());
        {
            // The block destroys the writer before commit, because it still points to the file.
            QPdfWriter writer(&file);
            // The resolution is the one the layout measured with, so its lines fit when painted.
            writer.setResolution(ReportLayoutDpi);
            writer.setTitle(pages.Title);
            QString creator = QCoreApplication::applicationName();
            if (!QCoreApplication::applicationVersion().isEmpty())
                creator += u' ' + QCoreApplication::applicationVersion();
            writer.setCreator(creator);
            pages.Print(writer);
        }
    } else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        if (!file.open(QIODevice::WriteOnly))
            return fail(file.errorString());
        file.write(ReportPagesHtml(pages));
    } else if (suffix == QLatin1String("txt")) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return fail(file.errorString());
        file.write(ReportPagesText(pages).toUtf8());
    } else {
        return fail(QStringLiteral("Unbekanntes Exportformat: %1").arg(fileName));
    }
    // QSaveFile remembers a failed write, so this also catches errors from the write calls above.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

/*
 * Backs the report dialogs with plain calculations: frame numbers, the list of filterable fields,
 * the stored picture text and the proportions of a picture. A frame is one number with a decimal
 * digit per side, so a click in the frame preview goes through FrameSideAt to find the side and
 * ToggleFrameSide to change its digit. FrameOfText and FrameText convert that number from and to
 * its stored text by way of TCellRahmen. No state is kept between calls.
 */
#include "ReportDialogRules.h"

#include "CellRahmenWork.h"
#include "FilterDefs.h"
#include "ProjektParam.h"
#include "TableWorks.h"
#include "VarodanError.h"
#include "VroTypes.h"

#include <QLocale>

int FrameOfText(const QString& text)
{
    TCellRahmen cr;
    try {
        cr.SetRahmenTypAsString(text);
    } catch (const VarodanError&) {
        return 0;  // a damaged stored frame counts as none
    }
    return cr.RahmenTyp();
}

QString FrameText(int frame)
{
    TCellRahmen cr;
    cr.SetRahmenTyp(frame);
    return cr.RahmenTypAsString();
}

// Changes one decimal digit and leaves the other three alone. Frame 1111 with Oben and style 2 has
// w = 10 and current = 1, giving 1111 + (2 - 1) * 10 = 1121; the same call again finds the style
// already set and gives 1121 - 20 = 1101.
int ToggleFrameSide(int frame, TFrameSide side, int style)
{
    // Indexed by the value of TFrameSide, so the order here must follow the enum.
    static const int weights[] = {10, 1, 1000, 100};  // oben, unten, links, rechts
    const int w = weights[int(side)];
    const int current = frame / w % 10;
    const int next = current == style ? 0 : style;
    return frame + (next - current) * w;
}

namespace {

// The sign tells on which side of the line from a to b the point lies; 0 means exactly on the
// line.
double crossOf(const QPointF& a, const QPointF& b, const QPointF& p)
{
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

// Both signs are accepted because FrameSideAt passes its triangles in differing directions of
// rotation: the top one gives positive values, the bottom one negative.
bool strictlyInside(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& p)
{
    const double d1 = crossOf(a, b, p), d2 = crossOf(b, c, p), d3 = crossOf(c, a, p);
    return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

}  // namespace

// In a box of 100 by 40 at the origin the centre is (50, 20), so the point (50, 5) falls in the
// top triangle and gives Oben. An empty box has only flat triangles and yields no side.
std::optional<TFrameSide> FrameSideAt(const QRectF& box, const QPointF& p)
{
    const QPointF tl = box.topLeft(), tr = box.topRight(), bl = box.bottomLeft(), br = box.bottomRight();
    const QPointF c = box.center();
    if (strictlyInside(tl, tr, c, p))
        return TFrameSide::Oben;
    if (strictlyInside(bl, br, c, p))
        return TFrameSide::Unten;
    if (strictlyInside(tl, bl, c, p))
        return TFrameSide::Links;
    if (strictlyInside(tr, br, c, p))
        return TFrameSide::Rechts;
    return std::nullopt;
}

QChar FilterTypOfParam(int paramTyp)
{
    switch (paramTyp) {
    case iftString:
    case iftMemo:
    case iftAdress:
        return QLatin1Char('S');
    case iftFloat:
        return QLatin1Char(' ');
    case iftDate:
        return QLatin1Char('D');
    default:
        return QChar();
    }
}

std::vector<std::unique_ptr<TFilterField>> ParseReportFilterFields(const QString& text,
                                                                   const TProjektParamList* params,
                                                                   const TFilterFieldParser& parser)
{
    std::vector<std::unique_ptr<TFilterField>> fields;
    for (QString token : text.split(QLatin1Char(','))) {
        token = token.trimmed();
        if (token.isEmpty())
            continue;
        QString typeText;
        const qsizetype bar = token.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            // The type must be read before token is cut back to the part in front of the bar.
            typeText = token.mid(bar + 1).trimmed();
            token = token.left(bar).trimmed();
        }
        std::unique_ptr<TFilterField> f = parser(token);
        if (!f)
            continue;
        // A null ProjektParam tells fields from the text apart from the parameter fields added
        // below.
        f->ProjektParam = nullptr;
        if (!typeText.isEmpty())
            f->FieldTyp = typeText.at(0);
        fields.push_back(std::move(f));
    }
    // A null params ends the loop at once, leaving only the fields from the text.
    for (int i = 0; params && i < params->Count(); ++i) {
        const TProjektParam* p = params->Items(i);
        auto f = std::make_unique<TFilterField>();
        f->FieldName = p->FieldName();
        f->DisplayName = p->DisplayName();
        f->TableName = QStringLiteral("ProjektParam");
        // The field holds the list's own pointer, so the parameter must live as long as this
        // member is used.
        f->ProjektParam = p;
        f->FieldTyp = FilterTypOfParam(p->Typ);
        fields.push_back(std::move(f));
    }
    return fields;
}

std::vector<std::unique_ptr<TFilterField>> ParseReportFilterFields(const QString& text,
                                                                   const TProjektParamList* params)
{
    return ParseReportFilterFields(text, params, [](const QString& item) { return StrToFilterField(item); });
}

QString ComposePictureText(const TPictureText& picture, const QLocale& locale)
{
    // Without group separators a German locale writes 1234.5 as "1234,5" and not as "1.234,5".
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto mm = [&plain](double v) { return plain.toString(v, 'f', 1); };
    QString text = QLatin1String("Picture:") + picture.FileName + QLatin1String("|SizeX=") + mm(picture.SizeX)
        + QLatin1String("|SizeY=") + mm(picture.SizeY);
    if (picture.OffsX != 0)
        text += QLatin1String("|OffsX=") + mm(picture.OffsX);
    if (picture.OffsY != 0)
        text += QLatin1String("|OffsY=") + mm(picture.OffsY);
    return text;
}

// A width of 120 with ratio 1.5 gives a height of 80; PictureWidthFor is the inverse and leads
// from 80 back to 120.
double PictureHeightFor(double width, double ratio, double height)
{
    return ratio > 0 ? width / ratio : height;
}

double PictureWidthFor(double height, double ratio, double width)
{
    return ratio > 0 ? height * ratio : width;
}

#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include "GlobalFunctions.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocale;
class TFilterField;
class TProjektParamList;

// Sides of a cell frame as the frame dialog toggles them.
enum class TFrameSide { Oben, Unten, Links, Rechts };

// A side that already has the style becomes 0, otherwise it takes the style (0..3).
int ToggleFrameSide(int frame, TFrameSide side, int style);
inline int AllFrameLines(int style) { return style * 1111; }
// A frame's number from its stored text, 0 for a damaged text; the four-digit text of a number.
int FrameOfText(const QString& text);
QString FrameText(int frame);
// The side whose triangle of the box (cut by its diagonals) holds the point strictly; none on a
// diagonal or outside.
std::optional<TFrameSide> FrameSideAt(const QRectF& box, const QPointF& point);

using TFilterFieldParser = std::function<std::unique_ptr<TFilterField>(const QString&)>;
// The filterable fields of a report from its field text: items separated by ",", each a select
// item the parser reads, optionally followed by "|" and a type letter that overrides the
// parser's; items the parser refuses are skipped. With params, the project parameters follow
// in their order (table "ProjektParam").
std::vector<std::unique_ptr<TFilterField>> ParseReportFilterFields(const QString& text,
                                                                   const TProjektParamList* params,
                                                                   const TFilterFieldParser& parser);
// The same with the catalogue's parser (StrToFilterField).
std::vector<std::unique_ptr<TFilterField>> ParseReportFilterFields(const QString& text,
                                                                   const TProjektParamList* params);
// A filter field's type letter for a parameter type: "S" text, memo and address, " " real
// number, "D" date, none (character 0) otherwise.
QChar FilterTypOfParam(int paramTyp);

// The picture text of a header or footer section: "Picture:" + name + "|SizeX=" + width +
// "|SizeY=" + height, then "|OffsX=" and "|OffsY=" only when not 0; millimetres with one
// decimal and the locale's decimal separator.
QString ComposePictureText(const TPictureText& picture, const QLocale& locale);
// The other side of a picture kept in proportion (ratio = width / height); without a ratio
// (no picture loaded) the other side stays as it is.
double PictureHeightFor(double width, double ratio, double height);
double PictureWidthFor(double height, double ratio, double width);

#pragma once

#include "CellRahmenWork.h"

#include <QString>

#include <array>

// A font as the report settings store it; the engine makes the painted font of it.
struct TReportFont {
    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    QString Name = QStringLiteral("Arial");
    double Size = 10;  // points
    int Style = 0;     // Style bits
    int Color = 0;     // colour integer (blue * 65536 + green * 256 + red)

    bool operator==(const TReportFont&) const = default;
};

// The kinds of band a layout describes, always in this order.
enum TLayoutBand : int {
    lbDetail, lbTitle, lbSubTitle, lbFooter, lbHeader,
    lbGrp1, lbGrp2, lbGrp3, lbGrp4,
    lbSum1, lbSum2, lbSum3, lbSum4, lbGes,
    lbCount
};

// Fonts, heights, frames, colours, margins and page breaks per kind of band, as the report
// settings dialog chose them. Plain data: the reports turn it into band properties.
class TReportLayout final {
public:
    bool ZeilenGrau = false;  // alternate the background of detail rows
    std::array<TReportFont, lbCount> Fonts;
    // Band heights in millimetres: 0 hides the band's labels, a negative value keeps the
    // designed height.
    std::array<double, lbCount> Heights{};
    std::array<TCellRahmen, lbCount> Frames;
    std::array<int, lbCount> Colors{};  // background colour integers
    bool NewPageDetail = false;
    std::array<bool, 4> NewPageGrp{};
    // Page margins in millimetres; values <= 0 keep the report's own.
    double RandO = 0, RandU = 0, RandR = 0, RandL = 0;
    QString Titel, SubTitel;
    bool LinienBreit = true;  // horizontal lines over the full printable width

    TReportFont& Font(TLayoutBand band) { return Fonts[size_t(band)]; }
    const TReportFont& Font(TLayoutBand band) const { return Fonts[size_t(band)]; }
    double Height(TLayoutBand band) const { return Heights[size_t(band)]; }
    double& Height(TLayoutBand band) { return Heights[size_t(band)]; }
    const TCellRahmen& Frame(TLayoutBand band) const { return Frames[size_t(band)]; }
    TCellRahmen& Frame(TLayoutBand band) { return Frames[size_t(band)]; }
    int Color(TLayoutBand band) const { return Colors[size_t(band)]; }

    double HHeader() const { return Height(lbHeader); }
    double HFooter() const { return Height(lbFooter); }
    int ColDetail() const { return Color(lbDetail); }
};

#pragma once

#include <QList>
#include <QString>

// The selectable menu styles as data, without widgets. Colours are colour integers
// (blue * 65536 + green * 256 + red) or one of the two special values below.

constexpr int MenuStyleColorNone = 0x1FFFFFFF;           // no colour: a gradient without end
constexpr int MenuStyleButtonFace = int(0xFF00000F);     // the palette's button colour

enum class TMenuStyleType {
    msStandard,
    msOfficeXP,
    msOffice2003Blue,
    msOffice2003Olive,
    msOffice2003Silver,
    msWindowsVista,
    msWindows7,
    msWindows8,
    msWindows10,
};

// The look of the main window's tool-panel tab.
enum class TToolPanelLook { Custom, Office2003Classic, Office2003Blue, Office2003Olive, Office2003Silver, WindowsVista, Windows7, Terminal };

struct TColorGradient {
    int From = MenuStyleColorNone;
    int To = MenuStyleColorNone;
    bool operator==(const TColorGradient&) const = default;
};

// One row of the style table.
struct TMenuStyle {
    TMenuStyleType Typ = TMenuStyleType::msStandard;
    QString Name;
    int MenuStylerStyle = 0;     // ordinals of the original stylers' looks, kept as data
    int ToolBarStylerStyle = 0;
    TToolPanelLook ToolPanelLook = TToolPanelLook::Custom;
    TColorGradient HeaderColor;
    TColorGradient ButtonColor;
    TColorGradient ButtonHotColor;
    int ButtonHotBorderColor = MenuStyleColorNone;
};

// The colours the menus, tool bars and the tool-panel tab are painted with.
struct TStylerColors {
    TColorGradient MenuBackground;
    TColorGradient MenuItemHot;
    int MenuItemHotBorder = MenuStyleColorNone;
    TColorGradient MenuTopItem;
    TColorGradient ToolBarBackground;
    TColorGradient ToolBarButtonHot;
    int ToolBarButtonHotBorder = MenuStyleColorNone;
    TColorGradient TabCaption;
    TColorGradient Tab;
    int TabHover = MenuStyleColorNone;
};

// The style table in list order.
const QList<TMenuStyle>& MenuStyleTable();

// An integer text picks style 1 to 6 of the list (any other number the standard style);
// otherwise the style of exactly that name; the standard style when none matches.
const TMenuStyle& FindMenuStyleByName(const QString& StyleName);
const TMenuStyle* FindMenuStyleByTyp(TMenuStyleType Typ);

// The standard style has colours of its own; the others paint with their roll-out colours.
TStylerColors StylerColors(const TMenuStyle& style);

// Qt style sheets built from the colours: menus and menu bar, tool bars, the tool-panel tab.
QString MenuStyleSheet(const TStylerColors& colors);
QString ToolBarStyleSheet(const TStylerColors& colors);
QString ToolPanelStyleSheet(const TStylerColors& colors);

// A colour integer as style-sheet text; none gives an empty text.
QString StyleSheetColor(int color);

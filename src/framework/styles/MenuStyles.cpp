/*
 * Holds the table of menu styles and turns a row of it into Qt style sheets. A row is found by
 * name, number or type, StylerColors spreads its colours over the menu, tool-bar and tab parts,
 * and the three sheet functions write these as rules. Missing colours travel through as empty
 * text, so a part without colour simply drops out of the sheet. Nothing here keeps state apart
 * from the table, which is built once.
 */
#include "MenuStyles.h"

namespace {

constexpr int kStyleNone = MenuStyleColorNone;
constexpr int kStyleFace = MenuStyleButtonFace;

// Row order matters: FindMenuStyleByName uses positions for numeric names, and the first row is
// its fallback. A new row is best added at the end.
QList<TMenuStyle> buildMenuStyleTable()
{
    using T = TMenuStyleType;
    using L = TToolPanelLook;
    // Typ, Name, menu styler, tool-bar stylers, tab look, header, button, hot button, hot border
    return {
        {T::msStandard, QStringLiteral("Varodan Standard"), 3, 3, L::Custom, {16777215, 15527920}, {16777215, 13420232},
         {15717318, 15717318}, 13003057},
        {T::msOfficeXP, QStringLiteral("Office XP"), 3, 10, L::Office2003Classic, {16777215, 15527920},
         {kStyleFace, kStyleNone}, {15717318, kStyleNone}, 13003057},
        {T::msOffice2003Blue, QStringLiteral("Office2003 Blue"), 0, 0, L::Office2003Blue, {16777215, 16248798},
         {16773091, 14986631}, {13432063, 9556223}, 8388608},
        {T::msOffice2003Olive, QStringLiteral("Office2003 Olive"), 2, 2, L::Office2003Olive, {16777215, 13559783},
         {15597567, 9619384}, {13432063, 9556223}, 8388608},
        {T::msOffice2003Silver, QStringLiteral("Office2003 Silver"), 1, 1, L::Office2003Silver, {16777215, 15722471},
         {16775673, 12164511}, {13432063, 9556223}, 8388608},
        {T::msWindowsVista, QStringLiteral("Windows Vista"), 8, 11, L::WindowsVista, {16644337, 16576469},
         {15658734, kStyleNone}, {14737117, 16052977}, 11906984},
        {T::msWindows7, QStringLiteral("Windows 7"), 10, 12, L::Windows7, {16575452, 16571329}, {15658734, kStyleNone},
         {14737117, 16052977}, 11906984},
        {T::msWindows8, QStringLiteral("Windows 8"), 15, 17, L::Terminal, {15527920, kStyleNone},
         {kStyleFace, kStyleNone}, {13432063, kStyleNone}, 8388608},
        {T::msWindows10, QStringLiteral("Windows 10"), 19, 21, L::Terminal, {15527920, kStyleNone},
         {kStyleFace, kStyleNone}, {13432063, kStyleNone}, 8388608},
    };
}

// The start colour decides: without it the result is empty even if an end colour is set. Without
// an end colour the start is used as a flat background; with both, the gradient runs from top to
// bottom.
QString gradientCss(const TColorGradient& g)
{
    const QString from = StyleSheetColor(g.From);
    if (from.isEmpty())
        return QString();
    const QString to = StyleSheetColor(g.To);
    if (to.isEmpty())
        return from;
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)").arg(from, to);
}

// "selector { background: ...; border: ... }", leaving out what has no colour.
QString styleRule(const QString& selector, const TColorGradient& background, int border = kStyleNone,
                  bool noBorder = false)
{
    // A border colour takes precedence over noBorder. When no declaration results, the whole rule
    // is left out, selector included.
    QString body;
    const QString bg = gradientCss(background);
    if (!bg.isEmpty())
        body += QStringLiteral(" background: %1;").arg(bg);
    const QString bc = StyleSheetColor(border);
    if (!bc.isEmpty())
        body += QStringLiteral(" border: 1px solid %1;").arg(bc);
    else if (noBorder)
        body += QStringLiteral(" border: none;");
    return body.isEmpty() ? QString() : selector + QStringLiteral(" {") + body + QStringLiteral(" }\n");
}

}  // namespace

const QList<TMenuStyle>& MenuStyleTable()
{
    // Built on the first call and constant afterwards, so the references and pointers handed out
    // by the lookups stay valid while the program runs.
    static const QList<TMenuStyle> table = buildMenuStyleTable();
    return table;
}

const TMenuStyle& FindMenuStyleByName(const QString& StyleName)
{
    const QList<TMenuStyle>& table = MenuStyleTable();
    // The flag is needed because toInt also returns 0 on failure. Numbers are zero-based
    // positions: "1" is Office XP and "6" is Windows 7. "0" and "7" both give the first row, so
    // Windows 8 and Windows 10 are reached by name only.
    bool isNumber = false;
    const int number = StyleName.toInt(&isNumber);
    if (isNumber)
        return number >= 1 && number <= 6 ? table.at(number) : table.first();
    // The comparison is case-sensitive: "office xp" matches no row and falls through to the first.
    for (const TMenuStyle& style : table) {
        if (style.Name == StyleName)
            return style;
    }
    return table.first();
}

// Searches by value instead of indexing with the enum, so it does not depend on row order. Unlike
// the lookup by name it has no fallback, and callers must allow for null.
const TMenuStyle* FindMenuStyleByTyp(TMenuStyleType Typ)
{
    for (const TMenuStyle& style : MenuStyleTable()) {
        if (style.Typ == Typ)
            return &style;
    }
    return nullptr;
}

TStylerColors StylerColors(const TMenuStyle& style)
{
    TStylerColors c;
    // Returns early, as the shared mapping below would overwrite these colours with the row's
    // header and button colours.
    if (style.Typ == TMenuStyleType::msStandard) {
        c.MenuBackground = {16513786, kStyleNone};
        c.MenuItemHot = style.ButtonHotColor;
        c.MenuItemHotBorder = style.ButtonHotBorderColor;
        c.MenuTopItem = {14737379, 16250872};
        c.ToolBarBackground = {16777215, 13420232};
        c.ToolBarButtonHot = {15717318, kStyleNone};
        c.ToolBarButtonHotBorder = 13003057;
        c.TabCaption = {16777215, 13420232};
        c.Tab = {16777215, 13420232};
        c.TabHover = 15717318;
        return c;
    }
    c.MenuBackground = style.HeaderColor;
    c.MenuItemHot = style.ButtonHotColor;
    c.MenuItemHotBorder = style.ButtonHotBorderColor;
    c.MenuTopItem = style.HeaderColor;
    c.ToolBarBackground = style.HeaderColor;
    c.ToolBarButtonHot = style.ButtonHotColor;
    c.ToolBarButtonHotBorder = style.ButtonHotBorderColor;
    c.TabCaption = style.ButtonColor;
    c.Tab = style.HeaderColor;
    // The hover colour is a single integer, so only the gradient's start is kept: for Office2003
    // Blue 13432063 stays and 9556223 is dropped.
    c.TabHover = style.ButtonHotColor.From;
    return c;
}

QString StyleSheetColor(int color)
{
    // Both special values must be caught before the bytes are split, or they would come out as
    // ordinary colours; "no colour" would become #ffffff.
    if (color == kStyleNone)
        return QString();
    if (color == kStyleFace)
        return QStringLiteral("palette(button)");
    // Red sits in the lowest byte, while the sheet wants it first. 13003057 splits into red 49,
    // green 105 and blue 198 and gives #3169c6; zero padding keeps two digits per part.
    return QStringLiteral("#%1%2%3")
        .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

QString MenuStyleSheet(const TStylerColors& colors)
{
    return styleRule(QStringLiteral("QMenuBar"), colors.MenuTopItem)
        + styleRule(QStringLiteral("QMenuBar::item:selected"), colors.MenuItemHot, colors.MenuItemHotBorder)
        + styleRule(QStringLiteral("QMenu"), colors.MenuBackground)
        + styleRule(QStringLiteral("QMenu::item:selected"), colors.MenuItemHot, colors.MenuItemHotBorder);
}

// The descendant selector limits the hover rule to tool buttons inside a tool bar.
QString ToolBarStyleSheet(const TStylerColors& colors)
{
    // the tool bars have no border colour in any style
    return styleRule(QStringLiteral("QToolBar"), colors.ToolBarBackground, kStyleNone, true)
        + styleRule(QStringLiteral("QToolBar QToolButton:hover"), colors.ToolBarButtonHot,
                    colors.ToolBarButtonHotBorder);
}

// The hover rule stands last on purpose: it has the same specificity as the selected rule, so a
// selected tab under the mouse takes the hover colour.
QString ToolPanelStyleSheet(const TStylerColors& colors)
{
    return styleRule(QStringLiteral("QTabBar::tab"), colors.Tab)
        + styleRule(QStringLiteral("QTabBar::tab:selected"), colors.TabCaption)
        + styleRule(QStringLiteral("QTabBar::tab:hover"), {colors.TabHover, kStyleNone});
}

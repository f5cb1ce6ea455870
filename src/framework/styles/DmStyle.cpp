/*
 * Turns a menu style name into what widgets consume: style sheets for menus, tool bars and the
 * tool-panel tab, and colours for the roll-out panel. Each lookup goes through
 * FindMenuStyleByName, so unknown names end at the standard style. Only ApplyMenuStyle changes the
 * shared stylers; the other methods write to the object passed in.
 */
#include "DmStyle.h"

#include "Drawing.h"
#include "RollOut.h"

#include <QComboBox>
#include <QVariant>
#include <QWidget>

TdmStyle::TdmStyle(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmStyle"));
    ApplyMenuStyle(QString());
}

void TdmStyle::ApplyMenuStyle(const QString& MenuStyleName)
{
    const TMenuStyle& style = FindMenuStyleByName(MenuStyleName);
    const TStylerColors colors = StylerColors(style);
    m_menuStyler = {style.MenuStylerStyle, MenuStyleSheet(colors)};
    const QString toolBarSheet = ToolBarStyleSheet(colors);
    m_mainToolBarStyler = {style.ToolBarStylerStyle, toolBarSheet};
    m_toolBarStyler = {style.ToolBarStylerStyle, toolBarSheet};
    // Emitted after all three stylers are replaced, so a slot never reads a mix of old and new
    // sheets.
    Q_EMIT StyleApplied();
}

void TdmStyle::ApplyToolPanelStyle(const QString& MenuStyleName, QWidget* ToolPanelTab) const
{
    if (!ToolPanelTab)
        return;
    const TMenuStyle& style = FindMenuStyleByName(MenuStyleName);
    ToolPanelTab->setStyleSheet(ToolPanelStyleSheet(StylerColors(style)));
    ToolPanelTab->setProperty("toolPanelLook", int(style.ToolPanelLook));
}

bool TdmStyle::ApplyRollOutStyle(const QString& MenuStyleName, TMyRollOutColors& Colors) const
{
    const TMenuStyle& style = FindMenuStyleByName(MenuStyleName);
    bool changed = false;
    // Writes only on a difference, which lets the result tell the caller whether a repaint is due.
    const auto set = [&changed](QColor& field, int value) {
        const QColor color = ColorToQColor(value);
        if (field != color) {
            field = color;
            changed = true;
        }
    };
    set(Colors.HeaderColor, style.HeaderColor.From);
    set(Colors.HeaderColorTo, style.HeaderColor.To);
    set(Colors.ButtonColor, style.ButtonColor.From);
    set(Colors.ButtonColorTo, style.ButtonColor.To);
    set(Colors.ButtonHotColor, style.ButtonHotColor.From);
    set(Colors.ButtonHotColorTo, style.ButtonHotColor.To);
    set(Colors.ButtonHotBorderColor, style.ButtonHotBorderColor);
    return changed;
}

void TdmStyle::FillComboBox(QComboBox* cb) const
{
    cb->clear();
    for (const TMenuStyle& style : MenuStyleList())
        cb->addItem(style.Name);
}

void TdmStyle::SetComboBoxItemIndex(QComboBox* cb, const QString& MenuStyleName) const
{
    // The lookup comes first so that a number works too: "2" selects "Office2003 Blue". findText
    // gives -1 for a missing entry, which clears the selection.
    cb->setCurrentIndex(cb->findText(FindMenuStyleByName(MenuStyleName).Name, Qt::MatchExactly));
}

TdmStyle& dmStyle()
{
    static TdmStyle* module = new TdmStyle;  // lives to the end of the run, like the main window's module
    return *module;
}

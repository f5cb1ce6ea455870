#include "DmStyle.h"

#include "MyRollOutColors.h"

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

void TdmStyle::ApplyRollOutStyle(const QString& MenuStyleName, TMyRollOutColors& Colors) const
{
    const TMenuStyle& style = FindMenuStyleByName(MenuStyleName);
    Colors.SetHeaderColor(style.HeaderColor.From);
    Colors.SetHeaderColorTo(style.HeaderColor.To);
    Colors.SetButtonColor(style.ButtonColor.From);
    Colors.SetButtonColorTo(style.ButtonColor.To);
    Colors.SetButtonHotColor(style.ButtonHotColor.From);
    Colors.SetButtonHotColorTo(style.ButtonHotColor.To);
    Colors.SetButtonHotBorderColor(style.ButtonHotBorderColor);
}

void TdmStyle::FillComboBox(QComboBox* cb) const
{
    cb->clear();
    for (const TMenuStyle& style : MenuStyleList())
        cb->addItem(style.Name);
}

void TdmStyle::SetComboBoxItemIndex(QComboBox* cb, const QString& MenuStyleName) const
{
    cb->setCurrentIndex(cb->findText(FindMenuStyleByName(MenuStyleName).Name, Qt::MatchExactly));
}

TdmStyle& dmStyle()
{
    static TdmStyle* module = new TdmStyle;  // lives to the end of the run, like the main window's module
    return *module;
}

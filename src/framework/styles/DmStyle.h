#pragma once

#include "MenuStyles.h"

#include <QObject>

class QComboBox;
class QWidget;
struct TMyRollOutColors;

// What a form's menus or tool bars take from the style module: the chosen look and the
// style sheet built from its colours.
struct TStyler {
    int Style = 3;
    QString StyleSheet;
};

// The process-wide style module: the stylers that all windows refer to and the list of
// selectable menu styles. Windows apply the stylers' sheets and apply them again on
// StyleApplied.
class TdmStyle final : public QObject {
    Q_OBJECT
public:
    explicit TdmStyle(QObject* parent = nullptr);

    const QList<TMenuStyle>& MenuStyleList() const { return MenuStyleTable(); }

    const TStyler& MenuStyler() const { return m_menuStyler; }
    const TStyler& MainToolBarStyler() const { return m_mainToolBarStyler; }
    const TStyler& ToolBarStyler() const { return m_toolBarStyler; }

    // The menu styler and both tool-bar stylers take the style found for the name.
    void ApplyMenuStyle(const QString& MenuStyleName);
    // Nothing without a tab; otherwise the tab's sheet, and its look in the property "toolPanelLook".
    void ApplyToolPanelStyle(const QString& MenuStyleName, QWidget* ToolPanelTab) const;
    // The roll-out panel's header and button colours.
    // True when a colour changed, so the panel has to be repainted.
    bool ApplyRollOutStyle(const QString& MenuStyleName, TMyRollOutColors& Colors) const;

    // Cleared and filled with the style names in list order.
    void FillComboBox(QComboBox* cb) const;
    // Selects the name of the style found for the name; nothing when the list lacks it.
    void SetComboBoxItemIndex(QComboBox* cb, const QString& MenuStyleName) const;

Q_SIGNALS:
    void StyleApplied();

private:
    TStyler m_menuStyler;
    TStyler m_mainToolBarStyler;
    TStyler m_toolBarStyler;
};

// The process-wide module, created on first use.
TdmStyle& dmStyle();

#pragma once

#include "TriggerGrid.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;
class TPopFormButton;
class TStringgridExt;
class TTriggerList;

// The grid in which the change-logging rules are edited. The rules live in the list the host
// sets; the frame only shows them and passes each edit to the rule grid. Nothing reaches the
// database before Save.
class TFrameTrigger final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameTrigger(QWidget* parent = nullptr);
    ~TFrameTrigger() override;

    // Not owned.
    TTriggerList* TriggerList() const { return m_grid.TriggerList(); }
    void SetTriggerList(TTriggerList* list);

    // The database's rules into the list and the grid; engine errors pass to the caller.
    void Reload();
    void FillGrid();
    // Checks the rules (a fault in an information box), writes them in one transaction and
    // reloads. A refusal of the database shows the SQL error box and keeps the grid as edited.
    bool Save();

    // "Zeile an Ende anfügen" and "Zeile löschen".
    void ZeileAnfuegen();
    void ZeileLoeschen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TTriggerCellDelegate;
    void fillRow(int row, int fromCol = TTriggerGrid::ColName);
    void placePickerButton();
    void tableChosen(int row, const QString& tableName, const QString& displayName);
    void cellEdited(int row, int col);
    void toggleEnabled(int row);

    TTriggerGrid m_grid;
    bool m_filling = false;
    int m_pickerRow = -1;

    TStringgridExt* xgTriggers = nullptr;
    TPopFormButton* pfbWahlTab = nullptr;
    QToolButton* BtnZeileLoeschen = nullptr;
    QToolButton* BtnZeileAnf = nullptr;
    // The cell editors while one is open, else none.
    QLineEdit* EditCellEditorName = nullptr;
    QLineEdit* EditCellEditorTable = nullptr;
    QComboBox* cbEditAction = nullptr;
    QComboBox* cbEditField = nullptr;
};

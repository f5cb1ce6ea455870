#pragma once

#include "DataWindowRules.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTableView;
class QToolButton;
class TFilterBarConditions;
class TPopFormButton;
class TPopUpForm;
class TPopupColList;
class TStringgridExt;
struct TFilterBarCell;
struct TMemField;

// Asked for the value picker of a bar cell: creates it with AOwner as owner, or returns none
// when the field has no picker. FieldName is spelt as in the owner's PopUpCols.
using TOnCreatePopUpForm = std::function<TPopUpForm*(QWidget* AOwner, const QString& FieldName)>;

// One filter line above a data grid: a cell per visible grid column, in the header's visual
// order and as wide as the column, column 0 over the row indicator. A value typed into a cell,
// optionally after a comparison sign, or an operator from the menu filters the grid's rows;
// every change hands the bound condition to OnApplyFilter. The cells keep their columns when
// the grid's columns are resized, moved or scrolled. The current cell of a field with a value
// picker (a Boolean field, or one listed in PopUpCols for the bar) shows a picker button and a
// menu button at its right end.
class TFilterBarFrame final : public QWidget {
    Q_OBJECT
public:
    explicit TFilterBarFrame(QWidget* parent = nullptr);
    ~TFilterBarFrame() override;

    // Binds the bar to a grid over a record-set model (TMemTableModel); null unbinds.
    void SetDBGrid(QTableView* grid);
    QTableView* DBGrid() const { return m_grid; }
    bool DatumGanztag() const;
    void SetDatumGanztag(bool on);

    TSqlCondition Filter() const;
    QString FilterDisplay() const;
    // Puts the text into the cell of the grid column bound to that field and applies.
    void SetDefaultFilter(const QString& FieldName, const QString& text);
    // Aligns the cells with the grid's columns.
    void Adjust();
    void ApplyFilter();

    std::function<void(const TSqlCondition& filter)> OnApplyFilter;
    std::function<void()> OnDefineFilterExt;  // "erweiterte Filterdefinition"
    // The picker of a field other than a Boolean one; an OK choice filters by "=" the value.
    TOnCreatePopUpForm OnCreatePopUpForm;

    // The owner's picker columns (not owned): those with ShowInFilterBar get the picker button.
    TPopupColList* PopUpCols() const { return m_popUpCols; }
    void SetPopUpCols(TPopupColList* cols);

    // The grid field (model column) of a bar column, -1 for column 0 and unknown columns.
    int FieldOfColumn(int barCol) const;
    int ColumnOfField(int field) const;
    // The cells as they stand, for an owner that builds its conditions itself.
    QList<TFilterBarCell> Cells() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CellState {
        QString text;
        int tag = 0;
    };
    void buildMenu();
    void adjustOnce();
    void operatorChosen(int tag);
    void removeCurrent();
    void removeAll();
    void cellEdited();
    QList<TFilterBarCell> cells() const;
    // The record-set field of a bar column; null for column 0 and unknown columns.
    const TMemField* memField(int barCol) const;
    bool hasPicker(int barCol) const;
    void placeButtons();
    void commitEditor();
    TPopUpForm* createPicker(QWidget* owner);
    void pickerClosed(int modalResult, const QString& value);

    QPointer<QTableView> m_grid;
    std::unique_ptr<TFilterBarConditions> m_conditions;
    QList<int> m_fields;               // bar column c >= 1 shows field m_fields[c - 1]
    QHash<int, CellState> m_state;     // by field: kept while the columns move
    QList<QMetaObject::Connection> m_links;
    TPopupColList* m_popUpCols = nullptr;
    int m_pickerField = -1;            // the field whose picker is open
    bool m_adjusting = false;
    bool m_adjustAgain = false;

    TStringgridExt* sgFilter = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lbFilterDisplay = nullptr;
    QMenu* pmOperator = nullptr;
    TPopFormButton* pfBtn = nullptr;   // opens the value picker of the current cell
    QToolButton* btnMenu = nullptr;    // opens pmOperator for the current cell
};

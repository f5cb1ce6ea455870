#pragma once

#include "StringgridExt.h"

#include <functional>
#include <memory>

class QCheckBox;
#include <QStringList>
class TExtIniFile;
class TFilterConditions;
class TFilterField;

// The condition grid of a filter: a TStringgridExt whose rows are the rows of a
// TFilterConditions (column 0 the row marker, then brackets, field, condition, value, brackets,
// link), with a cell editor per column: lists for the brackets, fields, conditions and links,
// and a text editor for the value whose "..." button asks the owner for a value picker. The
// cells are the truth while the user edits; GridToRows and RowsToGrid carry them over.
class TFilterFrame final : public TStringgridExt {
    Q_OBJECT
public:
    enum Column { colInfo = 0, colKlAuf, colFeld, colBed, colWert, colKlZu, colAndOr, colCount };

    explicit TFilterFrame(QWidget* parent = nullptr);
    ~TFilterFrame() override;

    TFilterConditions& Conditions() const { return *m_cond; }
    // Takes ownership and offers the field in the field list.
    void AddFilterField(TFilterField* field);
    void SortSuchFields();
    // Condition editor read-only (the list only).
    void Init() {}

    // Cells -> rows (with the sub-projects flags) and back.
    void GridToRows();
    void RowsToGrid();

    // The conditions' operations on the cells.
    int SetFilterString();  // TSetFilterStrResult
    void SetFilterGridFromDisplay();
    void SetFilterGrid();
    void CheckLikeToDisplay();
    void ZeileEinfuegen();
    void ZeileLoeschen();
    void ClearGrid();
    QString Filter() const;
    QString FilterDisplay() const;
    void SetFilter(const QString& filter);
    void SetFilterDisplay(const QString& display);

    // Profile lines of the frame; reading remembers whether a readable text came.
    void EinstellungenSpeichern(const QString& frameName, QStringList& lines);
    void EinstellungenLesen(const QString& prop, const QString& value);
    bool DisplayGelesen() const { return m_displayRead; }
    void ResetDisplayGelesen() { m_displayRead = false; }

    void GroesseSpeichern2(const QString& section, TExtIniFile& ini) const;
    void GroesseLesen2(const QString& section, TExtIniFile& ini);

    int SubProjSymbolOffset() const { return m_subProjSymbolOffset; }
    void SetSubProjSymbolOffset(int px) { m_subProjSymbolOffset = px; }
    bool RowFlag(int row) const;  // grid row
    void SetRowFlag(int row, bool on);

    // The value cell's "..." (row of the grid, the cell's rectangle in the grid's viewport).
    std::function<void(int row, const QRect& cell)> OnValueEllipsis;
    bool ValueEllipsisVisible() const { return m_valueEllipsis; }
    void SetValueEllipsisVisible(bool on) { m_valueEllipsis = on; }
    // A cell editor changed a cell.
    std::function<void()> OnFilterChange;

    // Opens the picker of the current value cell as the "..." button does.
    void ClickValueEllipsis();

private:
    friend class TFilterCellDelegate;
    void cellSelected(int row, int col);
    void cellChangedByEditor(int col, int row, const QString& text);
    bool isProjectRow(int row) const;

    std::unique_ptr<TFilterConditions> m_cond;
    int m_subProjSymbolOffset = 5;
    bool m_valueEllipsis = false;
    bool m_displayRead = false;

    QCheckBox* cbSubProj = nullptr;
    QWidget* PanelSubProj = nullptr;
};

#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTableWidget>

#include <functional>

class TInplaceEditExt;
class TStringgridExt;

// Per-cell callbacks; each gets the grid as Sender and (col, row) of the cell.
using TGetDrawValues = std::function<void(TStringgridExt* Sender, int col, int row, QFont& aFont,
                                          Qt::Alignment& aAlignment)>;
using TOnGetBackgroundColor = std::function<void(TStringgridExt* Sender, int col, int row, QColor& aColor)>;
// Called after a cell was drawn, with the cell shrunk by 2 pixels on each side.
using TDrawCellEvent = std::function<void(TStringgridExt* Sender, int col, int row, const QRect& rect,
                                          QStyle::State state, QPainter* painter)>;
using TGridNotify = std::function<void(TStringgridExt* Sender)>;
using TSetEditorAktiv = std::function<void(TStringgridExt* Sender, bool EditorIsAktiv)>;

// The program's string grid for small tables that are read and typed into like a sheet.
// Cells are addressed (col, row) as in the rest of the program; the first FixedRows rows and
// FixedCols columns are fixed cells (titles) that the cursor never enters. The cell editor
// opens only on F2, a typed character or a double click, and only when the grid was created
// with editing allowed. Enter and Tab move row by row and Tab stays in the grid.
class TStringgridExt : public QTableWidget {
    Q_OBJECT
public:
    TStringgridExt(int colCount, int rowCount, bool doInplaceEdit, QWidget* parent = nullptr);
    ~TStringgridExt() override;

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    int ColCount() const { return columnCount(); }
    int RowCount() const { return rowCount(); }
    int FixedCols() const { return m_fixedCols; }
    int FixedRows() const { return m_fixedRows; }
    void SetFixed(int fixedCols, int fixedRows);
    int Col() const { return currentColumn(); }
    int Row() const { return currentRow(); }
    // The selected block (x = column, y = row); the current cell when nothing is selected.
    QRect Selection() const;
    // Selects whole rows (drawn light blue) instead of cell blocks.
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool on);

    Qt::Alignment Alignment() const { return m_alignment; }    // cells below the first row
    void SetAlignment(Qt::Alignment a);
    Qt::Alignment Alignment1() const { return m_alignment1; }  // the first row
    void SetAlignment1(Qt::Alignment a);

    bool DoInplaceEdit() const { return m_doInplaceEdit; }
    // Whether the cell editor is open; changes are reported through OnSetEditorAktiv.
    bool EditorAktiv() const { return m_editorAktiv; }

    TGetDrawValues OnGetDrawValues;
    TOnGetBackgroundColor OnGetBackgroundColor;
    TDrawCellEvent OnDrawCellNew;
    TGridNotify OnChange;  // a cell was changed by the editor, or a paste happened
    TSetEditorAktiv OnSetEditorAktiv;

    // The selected block as tab-separated text, rows separated by CR LF.
    void CopyToClipboard();
    // Writes the clipboard text from the current cell rightwards and downwards; returns the
    // last row written, -1 when the clipboard holds no text or the text has no line.
    int PasteFromClipboard();
    // Empties the selected cells; the selection shrinks to its top-left cell.
    void Delete();
    void DoOnChange();
    // The move after Enter or Tab.
    void SetCursorWeiter();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    friend class TStringgridDelegate;
    bool isFixed(int col, int row) const { return col < m_fixedCols || row < m_fixedRows; }
    void setEditorAktiv(bool on);
    void editorOpened(TInplaceEditExt* editor, int col, int row);
    void caretToEnd();
    void editorText(int col, int row, const QString& text);
    void openEditorBy(EditTriggers trigger, QKeyEvent* event);

    bool m_doInplaceEdit = false;
    bool m_editorAktiv = false;
    bool m_rowSelect = false;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    Qt::Alignment m_alignment1 = Qt::AlignLeft;
    QPointer<TInplaceEditExt> m_editor;
    QString m_textSave;  // the cell's text when editing began
    int m_editCol = -1;
    int m_editRow = -1;
};

// The cell editor of TStringgridExt: it knows its grid and ignores pasting.
class TInplaceEditExt final : public QLineEdit {
    Q_OBJECT
public:
    TInplaceEditExt(TStringgridExt* grid, QWidget* parent);
    TStringgridExt* Grid() const { return m_grid; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<TStringgridExt> m_grid;
};

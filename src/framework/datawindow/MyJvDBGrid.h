#pragma once

#include <QColor>
#include <QStringList>
#include <QTableView>

#include <functional>

class TMemTableModel;
class TGridFooter;
class TfrmSelectColumnExt;

// The program's data grid: a table view over a record set's model with uniform row heights and
// no widget per row. Title clicks are reported for sorting, marked rows are the row selection,
// a footer line below the rows shows column sums, Return may act as Tab, and a double click on
// a memo field opens the field editor.
class TMyJvDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TMyJvDBGrid(QWidget* parent = nullptr);
    ~TMyJvDBGrid() override;

    void SetMemModel(TMemTableModel* model);
    TMemTableModel* MemModel() const { return m_model; }

    bool EnterAsTab = false;
    bool DrawFocusRect = false;
    QString ReportCaption;
    QColor EditColor = Qt::white;
    QColor HighlightColor() const { return m_highlight; }
    void SetHighlightColor(const QColor& c);
    void SetHighlightColorOhneInvalidate(const QColor& c) { m_highlight = c; }
    QColor HighlightFontColor() const { return m_highlightFont; }
    void SetHighlightFontColor(const QColor& c);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);

    void MySetTitleRowHeight(int value);
    // The open cell editor, null when none.
    QWidget* InplaceEdit() const;
    bool EditorOpen() const { return state() == QAbstractItemView::EditingState; }

    // Field (model column) of the selected cell, -1 when none.
    int SelectedField() const;
    void SetSelectedField(int field);
    // Marked rows (the row selection), ascending.
    std::vector<int> MarkedRows() const;
    void ClearMarks();
    // Visible columns in screen order, as fields.
    std::vector<int> VisibleFieldsInOrder() const;
    int FieldAtPosition(int position) const;

    // Sorted field's marker: up for descending, down for ascending; -1 clears.
    void SetSortMarker(int field, bool descending);

    // Footer line of sums, hidden by default.
    void SetFooterVisible(bool on);
    bool FooterVisible() const;
    void SetFooterHeight(int height);
    void SetFooterFields(const QStringList& fieldNames);
    QStringList FooterFields() const { return m_footerFields; }
    void SetFooterValues(const QHash<int, QString>& textsByField);
    TGridFooter* Footer() const { return m_footer; }

    // The extended column dialog; false when the select-columns hook refused.
    bool ShowColumnsDialogExt();
    std::function<bool()> OnSelectColumns;  // false refuses
    std::function<void()> OnAfterShowColumnsDialog;
    std::function<void(TfrmSelectColumnExt*)> OnColumnsDialogShown;  // tests: the open dialog
    // Print previews of the grid's columns or its dataset's fields. The report library sets the
    // hook at start (the framework may not include it); without it the previews say so.
    void GridPreview();
    void DataSetPreview();
    using PreviewHook = std::function<void(TMyJvDBGrid& grid, bool asDataSet)>;
    static void SetPreviewHook(PreviewHook hook);

    // Keys first go to the window: true swallows the key.
    std::function<bool(QKeyEvent*)> OnKeyDown;
    std::function<void(QKeyEvent*)> OnKeyUp;
    std::function<void()> OnMouseRelease;
    // Mouse presses and moves go to the window first: true swallows the event.
    std::function<bool(QMouseEvent*)> OnMousePress;
    std::function<bool(QMouseEvent*)> OnMouseMove;

Q_SIGNALS:
    void titleClicked(int field);
    void currentFieldChanged(int field);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void placeFooter();
    void applyHighlight();

    TMemTableModel* m_model = nullptr;
    TGridFooter* m_footer = nullptr;
    QStringList m_footerFields;
    QColor m_highlight = QColor(0, 0, 128);
    QColor m_highlightFont = Qt::white;
    bool m_readOnly = false;
    int m_footerHeight = 19;
};

// The sums line below the rows: one text per field, drawn under that field's column.
class TGridFooter final : public QWidget {
    Q_OBJECT
public:
    explicit TGridFooter(TMyJvDBGrid* grid);
    void SetValues(const QHash<int, QString>& textsByField);
    QString ValueOf(int field) const { return m_values.value(field); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TMyJvDBGrid* m_grid;
    QHash<int, QString> m_values;
};

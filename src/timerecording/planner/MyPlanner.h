#pragma once

#include "PlannerItem.h"
#include "PlannerLayout.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QToolButton;

// Rows selected in one position: begin up to, not including, end.
struct TPlannerSelection {
    int pos = 0;
    int begin = 0;
    int end = 1;
    bool operator==(const TPlannerSelection&) const = default;
};

// Page settings of the fixed-size print; margins and text heights in the planner's pixels.
struct TPlannerPrintOptions {
    int marginLeft = 20;
    int marginRight = 20;
    int headerSize = 30;
    int footerSize = 30;
    bool fitToPage = false;
    int cellHeight = 0;  // target pixels; 0: computed
    int cellWidth = 0;
    int sideBarWidth = 0;
    QString headerText;
    QString footerText;
    QString jobName;
    bool landscape = false;
};

// The calendar's planner: positions (days) side by side with rows of DisplayUnit minutes, a
// side bar with the hours, a header and a footer caption per position, previous and next
// buttons, and entries that can be dragged and sized. The layout is TPlannerLayout's; this
// widget paints it and turns mouse and keys into its events. Large hour numbers: when the
// monitor's and the screen's pixels per inch agree and the side bar's hour number is higher
// than a row, the numbers are painted over the finished grid and reach into the next rows.
class TMyPlanner final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TMyPlanner(QWidget* parent = nullptr);
    ~TMyPlanner() override;

    int Positions() const { return m_layout.Positions(); }
    void SetPositions(int positions);
    int DisplayUnit() const { return m_layout.DisplayUnit(); }
    // Minutes per row; a unit that does not divide a day is ignored.
    void SetDisplayUnit(int minutes);
    int RowCount() const { return m_layout.RowCount(); }
    int DisplayScale() const { return m_scale; }
    void SetDisplayScale(int pixelsPerRow);
    int TopRow() const { return m_topRow; }
    void SetTopRow(int row);
    // Working rows of a position (begin up to, not including, end); the others are inactive.
    void SetActiveRows(int pos, int begin, int end);
    bool IsActive(int pos, int row) const;

    QString HeaderCaption(int pos) const { return m_headerCaptions.value(pos); }
    void SetHeaderCaption(int pos, const QString& caption);
    int HeaderHeight() const { return m_headerHeight; }
    void SetHeaderHeight(int height);
    bool FooterVisible() const { return m_footerVisible; }
    void SetFooterVisible(bool visible);
    int FooterHeight() const { return m_footerHeight; }
    void SetFooterHeight(int height);
    // A footer caption may be rich text.
    QString FooterCaption(int pos) const { return m_footerCaptions.value(pos); }
    void SetFooterCaption(int pos, const QString& caption);
    int SideBarWidth() const { return m_sideBarWidth; }
    void SetSideBarWidth(int width);
    QFont SideBarFont() const { return m_sideBarFont; }
    void SetSideBarFont(const QFont& font);
    double HourFontRatio() const { return m_hourFontRatio; }
    void SetHourFontRatio(double ratio);

    QColor Color = Qt::white;                      // active cells
    QColor InactiveColor = QColor(133, 176, 252);  // rows outside the working hours
    QColor GridLineColor = QColor(211, 211, 211);
    QColor HourLineColor = QColor(128, 128, 128);
    QColor SelectionColor = QColor(173, 200, 240);
    QColor SideBarColor = QColor(240, 240, 240);
    QColor SideBarColorTo;                         // invalid: no gradient
    int GradientSteps = 16;
    bool ShowTimes = true;                         // hour lines in the grid
    // Repaints after colours or options were set directly.
    void Refresh() { viewport()->update(); }

    int MonitorDPI() const { return m_monitorDpi; }
    void SetMonitorDPI(int dpi);
    int ScreenDPI() const { return m_screenDpi; }
    void SetScreenDPI(int dpi);
    // Whether the hour numbers are painted large over the finished grid.
    bool LargeHourNumbers() const;

    QToolButton* PrevButton() const { return m_prevButton; }
    QToolButton* NextButton() const { return m_nextButton; }

    // Entries, owned by the planner.
    TPlannerItem* AddItem(int pos, int startMin, int endMin);
    void RemoveItem(TPlannerItem* item);
    void ClearItems();
    int ItemCount() const { return int(m_items.size()); }
    TPlannerItem* Item(int index) const { return m_items[size_t(index)].get(); }
    int IndexOfItem(const TPlannerItem* item) const;
    TPlannerItem* SelectedItem() const { return m_selectedItem; }
    void SelectItem(TPlannerItem* item);
    // Brackets many changes into one layout run.
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    // Called by the entries after a change of place or times.
    void ItemChanged();
    // The current layout (laid out again first when something changed); rectangles are in the
    // viewport's coordinates.
    const TPlannerLayout& Layout() const;
    QRect ItemRect(const TPlannerItem* item) const;

    TPlannerSelection Selection() const { return m_selection; }
    void SetSelection(const TPlannerSelection& selection);
    bool IsSelected(int pos, int row) const;

    // Fixed-size print: positions FromPos..ToPos and rows FromRow..ToRow (ToRow 0: the last row)
    // into aXSize x aYSize device pixels of the painter's device (both 0: its clip rectangle,
    // else the whole device). Nothing when ToPos < FromPos.
    void PrintSelectionToFixedSize(QPainter& canvas, int FromPos, int ToPos, int FromRow, int ToRow, int aXSize,
                                   int aYSize);
    void PrintToFixedSize(QPainter& canvas, int FromRow, int ToRow, int aXSize, int aYSize);
    // Prints on the default printer; throws VarodanError when no printer can be opened.
    void PrintFixedSize(int FromPos, int ToPos, int FromRow, int ToRow);
    // Prints on a given printer, page by page, each page's footer the date of today.
    void PrintFixedSize(QPrinter& printer, int FromRow, int ToRow);
    int LastPrintedPosition() const { return m_lastPrintedPosition; }
    void ResetLastPrintedPosition() { m_lastPrintedPosition = -1; }
    TPlannerPrintOptions& PrintOptions() { return m_printOptions; }

    // Events. Moving and sizing are asked before a drag starts (false refuses it); moved and
    // sized report the place before and after.
    std::function<bool(TPlannerItem*)> OnItemMoving;
    std::function<bool(TPlannerItem*)> OnItemSizing;
    std::function<void(TPlannerItem*, const TItemPlace& from, const TItemPlace& to)> OnItemMoved;
    std::function<void(TPlannerItem*, const TItemPlace& from, const TItemPlace& to)> OnItemSized;
    std::function<void(TPlannerItem*)> OnItemSelect;
    std::function<void(TPlannerItem*)> OnItemDblClick;
    std::function<void(const TPlannerSelection&)> OnPlannerDblClick;
    // Enter, Return and Space with the selection.
    std::function<void(int key, const TPlannerSelection&)> OnPlannerKeyPress;
    std::function<void(int key, Qt::KeyboardModifiers)> OnPlannerKeyDown;
    std::function<void(int key, Qt::KeyboardModifiers)> OnPlannerKeyUp;
    std::function<void(Qt::MouseButton, QPoint)> OnPlannerMouseUp;
    std::function<void(const TPlannerSelection&)> OnSelectionChanged;
    std::function<void()> OnPrevClick;
    std::function<void()> OnNextClick;
    // Painting hooks: a cell's background after the planner filled it, an entry's text (in
    // place of the plain text), the balloon hint of an entry, the time-line cell of row 0 (in
    // place of the red mark), and everything after the grid.
    std::function<void(QPainter&, const QRect&, int pos, int row)> OnPlannerBkgDraw;
    std::function<void(QPainter&, TPlannerItem*, const QRect&)> OnItemDrawText;
    std::function<QString(TPlannerItem*)> OnItemBalloon;
    std::function<void(int column, QPainter&, const QRect&)> OnPlannerDrawTimeLine;
    std::function<void(QPainter&)> OnPlannerGridAfterDraw;

    // Accessible texts of the children: a cell (weekday and date of the position's caption,
    // then the time), an entry and a footer caption as plain text.
    QString CellAccessibleName(int pos, int row) const;
    QString ItemAccessibleName(const TPlannerItem* item) const;
    QString FooterAccessibleName(int pos) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    struct Drag {
        int item = -1;
        TPlannerZone zone = TPlannerZone::None;
        QPoint press;
        bool started = false;
        bool refused = false;
        TItemPlace from;
        TItemPlace to;
    };

    void updateGeometryOfLayout();
    void updateScrollBar();
    void placeButtons();
    void changed();
    void setCaption(QStringList& captions, int pos, const QString& caption);
    // A pixel size of the planner's parts (not below 0), then the layout's geometry.
    void setSize(int& size, int value);
    void ensureRowVisible(int row);
    void selectCells(int pos, int anchor, int row);
    void finishDrag();
    void cancelDrag();
    void setCursorFor(const TPlannerHit& hit);
    int headerTextHeight() const;

    // painting (PlannerPaint.cpp)
    void paintPlanner(QPainter& p);
    void paintCell(QPainter& p, const QRect& r, int pos, int row, bool selected, bool print);
    void paintItem(QPainter& p, TPlannerItem* item, const QRect& r, bool selected);
    void paintHourNumber(QPainter& p, const QRect& hourRect, int hour, bool clip) const;
    void paintCaption(QPainter& p, const QRectF& r, const QString& caption, bool rich) const;
    int hourNumberHeight() const;

    mutable TPlannerLayout m_layout;
    mutable bool m_layoutDirty = true;
    int m_updateCount = 0;
    int m_scale = 24;
    int m_topRow = 0;
    int m_headerHeight = 0;
    bool m_footerVisible = false;
    int m_footerHeight = 18;
    int m_sideBarWidth = 50;
    QFont m_sideBarFont;
    double m_hourFontRatio = 2.0;
    int m_monitorDpi = 0;
    int m_screenDpi = 0;
    QStringList m_headerCaptions;
    QStringList m_footerCaptions;
    std::vector<std::pair<int, int>> m_active;  // per position: begin, end
    std::vector<std::unique_ptr<TPlannerItem>> m_items;
    TPlannerItem* m_selectedItem = nullptr;
    TPlannerSelection m_selection;
    int m_selAnchor = 0;
    bool m_selecting = false;
    Drag m_drag;
    int m_lastPrintedPosition = -1;
    TPlannerPrintOptions m_printOptions;
    QToolButton* m_prevButton;
    QToolButton* m_nextButton;
};

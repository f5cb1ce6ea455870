/*
 * A one-row filter line whose cells follow the visible columns of a table view. What was typed or
 * chosen is kept per model field in m_state, while m_fields maps the bar's columns to the fields
 * shown at the moment, so a text survives moving or hiding its column. Typing, the operator menu,
 * the picker and a default filter all update m_state and end in ApplyFilter, which has
 * TFilterBarConditions build one condition from the cells and hands it to OnApplyFilter. Adjust
 * realigns the cells when the grid's header, scroll position or size changes. SetDBGrid has to
 * come first, as there are no fields without a grid.
 */
#include "FilterBar.h"

#include "FilterBarConditions.h"
#include "ListPopUpForms.h"
#include "MemTableModel.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "StringgridExt.h"
#include "VroTypes.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The letter goes into the cell's Typ for building the condition; types not listed here get a
// blank.
QChar filterBarTyp(const TMemField& field)
{
    switch (field.DataType) {
    case ColumnType::Varchar:
    case ColumnType::Clob:
        return QLatin1Char('S');
    case ColumnType::Float:
        return QLatin1Char('F');
    case ColumnType::Timestamp:
        return QLatin1Char('D');
    case ColumnType::Boolean:
        return QLatin1Char('B');
    default:
        return QLatin1Char(' ');
    }
}

}  // namespace

TFilterBarFrame::TFilterBarFrame(QWidget* parent)
    : QWidget(parent), m_conditions(std::make_unique<TFilterBarConditions>())
{
    setObjectName(QStringLiteral("FilterBarFrame"));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Filter:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(QStringLiteral("Filter:"));
    lbFilterDisplay = new QLabel(this);
    lbFilterDisplay->setObjectName(QStringLiteral("lbFilterDisplay"));
    lbFilterDisplay->setTextFormat(Qt::PlainText);
    lbFilterDisplay->setAccessibleName(QStringLiteral("angewandter Filter"));
    top->addWidget(Label1);
    top->addWidget(lbFilterDisplay, 1);

    sgFilter = new TStringgridExt(1, 1, true, this);
    sgFilter->setObjectName(QStringLiteral("sgFilter"));
    sgFilter->setAccessibleName(QStringLiteral("Filterzeile"));
    sgFilter->setToolTip(QStringLiteral("zu filternden Wert eingeben oder rechte Maustaste"));
    // Column 0 is a spacer without a field; the filter cells start at column 1.
    sgFilter->SetFixed(1, 0);
    sgFilter->horizontalHeader()->setStretchLastSection(false);
    sgFilter->horizontalHeader()->setMinimumSectionSize(1);  // a column cut at the edge may be narrow
    sgFilter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgFilter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgFilter->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    sgFilter->setSelectionMode(QAbstractItemView::SingleSelection);
    sgFilter->setContextMenuPolicy(Qt::CustomContextMenu);
    // 17 pixels at 96 dpi; at 144 dpi that is 25.5, rounded to 26.
    const int rowHeight = qRound(17.0 * logicalDpiY() / 96.0);
    sgFilter->verticalHeader()->setMinimumSectionSize(1);
    sgFilter->setRowHeight(0, rowHeight);
    // The frame is counted at top and bottom, so exactly one row fits.
    sgFilter->setFixedHeight(rowHeight + 2 * sgFilter->frameWidth());
    // Keys and focus arrive at the table itself, mouse presses at its viewport, so both are
    // watched.
    sgFilter->installEventFilter(this);
    sgFilter->viewport()->installEventFilter(this);
    sgFilter->OnChange = [this](TStringgridExt*) { cellEdited(); };
    connect(sgFilter, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = sgFilter->indexAt(pos);
        if (index.isValid() && index.column() > 0)
            sgFilter->setCurrentCell(0, index.column());
        // A click beside the cells leaves the current cell as it was, and the menu then acts on
        // that one. Column 0 gets no menu.
        if (sgFilter->Col() > 0)
            pmOperator->popup(sgFilter->viewport()->mapToGlobal(pos));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addLayout(top);
    layout->addWidget(sgFilter);
    buildMenu();

    // Both buttons sit over the current cell and take no focus, so an open cell editor stays
    // the focus until the picker opens.
    pfBtn = new TPopFormButton(sgFilter->viewport());
    pfBtn->setObjectName(QStringLiteral("pfBtn"));
    pfBtn->setToolTip(QStringLiteral("Auswahl Wert"));
    pfBtn->setAccessibleName(QStringLiteral("Auswahl Wert"));
    pfBtn->setFocusPolicy(Qt::NoFocus);
    pfBtn->resize(rowHeight, rowHeight);
    pfBtn->SetShowDropdownArrow(true);
    pfBtn->hide();
    pfBtn->OnCreatePopUpForm = [this](QWidget* owner) { return createPicker(owner); };
    btnMenu = new QToolButton(sgFilter->viewport());
    btnMenu->setObjectName(QStringLiteral("btnMenu"));
    btnMenu->setText(QStringLiteral("..."));
    btnMenu->setToolTip(QStringLiteral("Optionen"));
    btnMenu->setAccessibleName(QStringLiteral("Optionen"));
    btnMenu->setFocusPolicy(Qt::NoFocus);
    btnMenu->hide();
    connect(btnMenu, &QToolButton::clicked, this, [this] {
        commitEditor();  // the menu acts on what was typed
        if (sgFilter->Col() > 0)
            pmOperator->popup(btnMenu->mapToGlobal(QPoint(0, btnMenu->height())));
    });
    // Connected last because placeButtons uses both buttons.
    connect(sgFilter->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { placeButtons(); });
}

TFilterBarFrame::~TFilterBarFrame()
{
    if (TPopUpForm* open = pfBtn->PaletteForm())
        open->PopUpClosed = nullptr;  // the picker may outlive the bar
    // QObject would cut these links only in its own destructor, when the members used by Adjust
    // are already gone.
    for (const auto& link : m_links)
        disconnect(link);
    if (m_grid) {
        m_grid->removeEventFilter(this);
        m_grid->viewport()->removeEventFilter(this);
    }
}

void TFilterBarFrame::buildMenu()
{
    pmOperator = new QMenu(this);
    pmOperator->setObjectName(QStringLiteral("pmOperator"));
    pmOperator->setAccessibleName(QStringLiteral("Filteroperator"));
    // operatorChosen takes the sign from the action at position tag - 1, so the comparison signs
    // must stay at the top of the menu, in the order of their tags, with their plain sign as
    // caption.
    const QList<QPair<QString, int>> items{
        {QStringLiteral("="), TFilterBarConditions::tagEq},
        {QStringLiteral("<"), TFilterBarConditions::tagLt},
        {QStringLiteral(">"), TFilterBarConditions::tagGt},
        {QStringLiteral("<="), TFilterBarConditions::tagLe},
        {QStringLiteral(">="), TFilterBarConditions::tagGe},
        {QStringLiteral("<>"), TFilterBarConditions::tagNe},
        {QStringLiteral("&beginnt mit "), TFilterBarConditions::tagBeginntMit},
        {QStringLiteral("ent&hält"), TFilterBarConditions::tagEnthaelt},
        {QStringLiteral("ist &leer"), TFilterBarConditions::tagIstLeer}};
    for (const auto& [caption, tag] : items) {
        QAction* a = pmOperator->addAction(caption);
        a->setData(tag);
        // The tag is copied into the lambda under a new name, since C++17 does not let a lambda
        // capture a structured binding directly.
        connect(a, &QAction::triggered, this, [this, t = tag] { operatorChosen(t); });
    }
    pmOperator->addSeparator();
    connect(pmOperator->addAction(QStringLiteral("&Entfernen")), &QAction::triggered, this, [this] { removeCurrent(); });
    connect(pmOperator->addAction(QStringLiteral("&Alle entfernen")), &QAction::triggered, this, [this] { removeAll(); });
    pmOperator->addSeparator();
    // the icon comes from the program's resources; a program without them shows the text alone
    QAction* ext = pmOperator->addAction(QStringLiteral("erweiterte Filterdefinition"));
    if (const QString icon = QStringLiteral(":/icons/TB_DEFINEFILTER.svg"); QFile::exists(icon))
        ext->setIcon(QIcon(icon));
    ext->setObjectName(QStringLiteral("erweiterteFilterdefinition1"));
    connect(ext, &QAction::triggered, this, [this] {
        // Looked up when the entry is chosen, so the handler can be set after the bar is built.
        if (OnDefineFilterExt)
            OnDefineFilterExt();
    });
}

// Without a list only Boolean fields still have a picker, so the buttons have to be placed anew.
void TFilterBarFrame::SetPopUpCols(TPopupColList* cols)
{
    m_popUpCols = cols;
    placeButtons();
}

// The old grid's links and event filters go first, so setting the same grid twice does not make it
// adjust twice. Null detaches the bar and leaves just the spacer column. m_state is not cleared:
// its texts reappear in a new grid under the same field numbers.
void TFilterBarFrame::SetDBGrid(QTableView* grid)
{
    for (const auto& link : m_links)
        disconnect(link);
    m_links.clear();
    if (m_grid) {
        m_grid->removeEventFilter(this);
        m_grid->viewport()->removeEventFilter(this);
    }
    m_grid = grid;
    if (grid) {
        QHeaderView* header = grid->horizontalHeader();
        const auto adjust = [this] { Adjust(); };
        m_links << connect(header, &QHeaderView::sectionResized, this, adjust)
                << connect(header, &QHeaderView::sectionMoved, this, adjust)
                << connect(header, &QHeaderView::sectionCountChanged, this, adjust)
                << connect(header, &QHeaderView::geometriesChanged, this, adjust)
                << connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, adjust);
        // Only the model present now is followed, so the grid should have its model before it is
        // passed in.
        if (grid->model())
            m_links << connect(grid->model(), &QAbstractItemModel::modelReset, this, adjust);
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);  // scroll bars coming and going
    }
    Adjust();
}

bool TFilterBarFrame::DatumGanztag() const { return m_conditions->DatumGanztag; }
// Takes effect when the condition is next built; the filter is not applied here.
void TFilterBarFrame::SetDatumGanztag(bool on) { m_conditions->DatumGanztag = on; }

// Fields are the header's logical indexes. With three columns and the middle one hidden, m_fields
// is 0, 2, so bar column 2 gives field 2; column 0 and columns past the end give -1.
int TFilterBarFrame::FieldOfColumn(int barCol) const
{
    return barCol >= 1 && barCol <= m_fields.size() ? m_fields.at(barCol - 1) : -1;
}

// The inverse of FieldOfColumn: -1 means the field is not shown at the moment, though it may still
// have a text in m_state.
int TFilterBarFrame::ColumnOfField(int field) const
{
    const int i = int(m_fields.indexOf(field));
    return i < 0 ? -1 : i + 1;
}

void TFilterBarFrame::Adjust()
{
    // changing the bar may resize the grid through the layout: then align once more
    if (m_adjusting) {
        m_adjustAgain = true;
        return;
    }
    m_adjusting = true;
    // A call that arrives during a pass only sets the flag and returns; the loop repeats until a
    // pass ends without a new request, so passes never nest.
    do {
        m_adjustAgain = false;
        adjustOnce();
    } while (m_adjustAgain);
    m_adjusting = false;
}

void TFilterBarFrame::adjustOnce()
{
    QList<int> fields;
    QHeaderView* header = m_grid ? m_grid->horizontalHeader() : nullptr;
    // Walked in visual order, so the bar follows columns the user has dragged elsewhere.
    if (header)
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                fields << logical;
        }
    // Scrolling and resizing skip this part. When the columns did change, the texts come back from
    // m_state by field and so move with their columns.
    if (fields != m_fields || sgFilter->columnCount() != fields.size() + 1) {
        m_fields = fields;
        sgFilter->setColumnCount(int(fields.size()) + 1);
        for (int c = 1; c <= fields.size(); ++c)
            sgFilter->SetCells(c, 0, m_state.value(fields.at(c - 1)).text);
    }
    if (m_grid) {
        // column 0 reaches from the bar's left edge to the grid's first data pixel
        QWidget* view = m_grid->viewport();
        // Both edges are mapped to the window to make them comparable, which requires the grid to
        // sit in the same window as the bar. Data starting at x = 40 and a bar starting at 10 give
        // a spacer of 30.
        const int dataLeft = view->mapTo(window(), QPoint(0, 0)).x();
        const int barLeft = sgFilter->viewport()->mapTo(window(), QPoint(0, 0)).x();
        sgFilter->setColumnWidth(0, qMax(0, dataLeft - barLeft));
        sgFilter->setColumnHidden(0, dataLeft - barLeft <= 0);
        const int viewWidth = view->width();
        for (int c = 1; c <= m_fields.size(); ++c) {
            const int logical = m_fields.at(c - 1);
            // In a view 300 wide, a column of 100 at -30 shows 70 pixels, one at 250 shows 50, and
            // one at 320 gives -20 and is hidden.
            const int pos = header->sectionViewportPosition(logical);
            // a column scrolled out of sight hides its cell; a cut one gets its visible part
            const int w = qMin(pos + header->sectionSize(logical), viewWidth) - qMax(pos, 0);
            sgFilter->setColumnHidden(c, w <= 0);
            if (w > 0)
                sgFilter->setColumnWidth(c, w);
        }
    }
    // The cells are already cut to their visible parts, so a scroll offset of the bar's own would
    // shift them against the grid.
    sgFilter->horizontalScrollBar()->setValue(0);
    placeButtons();
}

// The header's logical index doubles as the field index of the table. Null for the spacer, for a
// model of another class and for an index beyond the table's fields, so callers have to check.
const TMemField* TFilterBarFrame::memField(int barCol) const
{
    const auto* model = m_grid ? qobject_cast<const TMemTableModel*>(m_grid->model()) : nullptr;
    const int field = FieldOfColumn(barCol);
    if (!model || field < 0 || field >= model->Table()->FieldCount())
        return nullptr;
    return &model->Table()->Field(field);
}

// Calculated fields have no picker. A Boolean field has one without being listed; others need an
// entry in the column list with ShowInFilterBar set.
bool TFilterBarFrame::hasPicker(int barCol) const
{
    const TMemField* f = memField(barCol);
    if (!f || f->Calculated)
        return false;
    if (f->DataType == ColumnType::Boolean)
        return true;
    const TPopUpCol* col = m_popUpCols ? m_popUpCols->FindColByName(f->FieldName) : nullptr;
    return col && col->ShowInFilterBar;
}

void TFilterBarFrame::placeButtons()
{
    // The event filter is installed before the button is created, hence the test of the pointer.
    if (!pfBtn || pfBtn->PaletteDisplayed())
        return;  // stays beside its open picker
    const int c = sgFilter->Col();
    if (c <= 0 || sgFilter->isColumnHidden(c) || !hasPicker(c)) {
        pfBtn->hide();
        btnMenu->hide();
        return;
    }
    // at the cell's right end, the menu button left of the picker button, both as high as it
    const QRect r = sgFilter->visualRect(sgFilter->model()->index(0, c));
    // The buttons are squares as high as the cell. right() is the last pixel inside, hence the +
    // 1: a cell at 100, 80 wide and 17 high, puts the picker button at 163 and the menu button at
    // 146.
    const int h = r.height();
    pfBtn->setGeometry(r.right() + 1 - h, r.top(), h, h);
    btnMenu->setGeometry(r.right() + 1 - 2 * h, r.top(), h, h);
    pfBtn->show();
    btnMenu->show();
    pfBtn->raise();
    btnMenu->raise();
}

void TFilterBarFrame::commitEditor()
{
    if (!sgFilter->EditorAktiv())
        return;
    if (QWidget* editor = sgFilter->indexWidget(sgFilter->currentIndex())) {
        // Signals as the delegate itself would send them. commitData must come first, since it
        // writes the text to the model; closing the editor before that would lose it.
        Q_EMIT sgFilter->itemDelegate()->commitData(editor);
        Q_EMIT sgFilter->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

TPopUpForm* TFilterBarFrame::createPicker(QWidget* owner)
{
    // a value being typed counts first: the picker then starts from it
    commitEditor();
    const int c = sgFilter->Col();
    const TMemField* f = hasPicker(c) ? memField(c) : nullptr;
    if (!f)
        return nullptr;
    TPopUpForm* picker = nullptr;
    if (f->DataType == ColumnType::Boolean) {
        auto* yesNo = new TPopUpFormBoolean(owner);
        yesNo->SetResultFormat(m_conditions->BoolPair);  // the words the condition reads back
        picker = yesNo;
    } else if (OnCreatePopUpForm) {
        // named as the owner listed it: the record set may spell it in another case
        const TPopUpCol* col = m_popUpCols ? m_popUpCols->FindColByName(f->FieldName) : nullptr;
        picker = OnCreatePopUpForm(owner, col ? col->Field : f->FieldName);
    }
    if (!picker)
        return nullptr;
    // The field is remembered rather than the column, which may have moved or been hidden by the
    // time the picker closes.
    m_pickerField = FieldOfColumn(c);
    const CellState s = m_state.value(m_pickerField);
    QString sign;
    QString value;
    TFilterBarConditions::SplitCell(s.text, sign, value);
    // The words for "is empty" are no value to start from. The text is compared as well because
    // typing over them keeps the tag, and then the new text does count.
    if (s.tag == TFilterBarConditions::tagIstLeer && s.text == m_conditions->cIstLeer)
        value.clear();
    picker->SetIndex(value);
    picker->PopUpClosed = [this](TPopUpForm*, int modalResult, const QString& result) {
        pickerClosed(modalResult, result);
    };
    return picker;
}

// The remembered field is cleared and the focus returned to the bar whatever the result was.
void TFilterBarFrame::pickerClosed(int modalResult, const QString& value)
{
    const int field = m_pickerField;
    m_pickerField = -1;
    sgFilter->setFocus();
    // only a choice counts: Escape or a click elsewhere keeps the cell
    if (modalResult != mrOk || field < 0)
        return;
    // The choice replaces the old sign too: picking 7 in a cell with >5 leaves =7. It is stored
    // even if the column is hidden by now; only writing the cell is then skipped.
    m_state[field] = CellState{QStringLiteral("=") + value, TFilterBarConditions::tagEq};
    if (const int c = ColumnOfField(field); c > 0)
        sgFilter->SetCells(c, 0, m_state.value(field).text);
    ApplyFilter();
}

// One entry per visible column. A hidden column keeps its text in m_state but takes no part in the
// filter. Columns that are calculated or have no table field get no field name or type.
QList<TFilterBarCell> TFilterBarFrame::cells() const
{
    QList<TFilterBarCell> out;
    for (int c = 1; c <= m_fields.size(); ++c) {
        const int field = m_fields.at(c - 1);
        TFilterBarCell cell;
        cell.Text = m_state.value(field).text;
        cell.Tag = m_state.value(field).tag;
        if (const TMemField* f = memField(c); f && !f->Calculated) {
            cell.FieldName = f->FieldName;
            cell.DisplayName = f->DisplayName();
            cell.Typ = filterBarTyp(*f);
        }
        out << cell;
    }
    return out;
}

QList<TFilterBarCell> TFilterBarFrame::Cells() const { return cells(); }

TSqlCondition TFilterBarFrame::Filter() const { return m_conditions->Build(cells()); }

QString TFilterBarFrame::FilterDisplay() const
{
    QString display;
    // Built only for the display text; the condition itself is dropped.
    m_conditions->Build(cells(), &display);
    return display;
}

void TFilterBarFrame::ApplyFilter()
{
    // Without a handler the label stays as it was too, so it does not show a filter that was never
    // handed over.
    if (!OnApplyFilter)
        return;
    QString display;
    const TSqlCondition filter = m_conditions->Build(cells(), &display);
    OnApplyFilter(filter);
    lbFilterDisplay->setText(display);
    // The handler may have changed the grid's content and with it columns or scroll bars, so the
    // cells are aligned once more.
    Adjust();
}

// Needs a grid with a TMemTableModel; an unknown field name is ignored. Replaces the field's
// earlier text and operator, also for a hidden column, and applies the filter at once.
void TFilterBarFrame::SetDefaultFilter(const QString& FieldName, const QString& text)
{
    const auto* model = m_grid ? qobject_cast<const TMemTableModel*>(m_grid->model()) : nullptr;
    const int field = model ? model->Table()->FieldIndex(FieldName) : -1;
    if (field < 0)
        return;
    // Tag 0 means that no operator was chosen from the menu.
    m_state[field] = CellState{text, 0};
    const int c = ColumnOfField(field);
    if (c > 0)
        sgFilter->SetCells(c, 0, text);
    ApplyFilter();
}

void TFilterBarFrame::cellEdited()
{
    // The change handler does not say which cell was edited, so each one is compared with its
    // stored text. An emptied cell loses its operator; otherwise the tag stays, so a "contains"
    // chosen earlier also holds for the new value.
    for (int c = 1; c <= m_fields.size(); ++c) {
        CellState& s = m_state[m_fields.at(c - 1)];
        const QString text = sgFilter->Cells(c, 0);
        if (text != s.text) {
            s.text = text;
            if (text.isEmpty())
                s.tag = 0;
        }
    }
    ApplyFilter();
}

// Changes the operator of the current cell and keeps its value: choosing >= on a cell with <5
// gives >=5, and choosing "contains" then leaves 5, with the operator held in the tag alone.
void TFilterBarFrame::operatorChosen(int tag)
{
    const int c = sgFilter->Col();
    const int field = FieldOfColumn(c);
    if (field < 0)
        return;
    CellState& s = m_state[field];
    QString sign;
    QString value;
    TFilterBarConditions::SplitCell(s.text, sign, value);
    if (s.tag == TFilterBarConditions::tagIstLeer && s.text == m_conditions->cIstLeer)
        value.clear();
    if (tag <= TFilterBarConditions::tagNe)
        s.text = pmOperator->actions().at(tag - 1)->text() + value;
    else if (tag == TFilterBarConditions::tagIstLeer)
        s.text = m_conditions->cIstLeer;
    else
        s.text = value;  // begin and contain words stand without a sign
    s.tag = tag;
    sgFilter->SetCells(c, 0, s.text);
    ApplyFilter();
}

void TFilterBarFrame::removeCurrent()
{
    const int field = FieldOfColumn(sgFilter->Col());
    if (field < 0)
        return;
    // Drops text and operator together, so a value typed later starts without the old tag.
    m_state.remove(field);
    sgFilter->SetCells(sgFilter->Col(), 0, QString());
    ApplyFilter();
}

void TFilterBarFrame::removeAll()
{
    // Clears hidden columns as well, which the loop over the cells would not reach, and applies
    // the filter once at the end.
    m_state.clear();
    for (int c = 1; c < sgFilter->columnCount(); ++c)
        sgFilter->SetCells(c, 0, QString());
    ApplyFilter();
}

bool TFilterBarFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (m_grid && (watched == m_grid || watched == m_grid->viewport()) && event->type() == QEvent::Resize) {
        Adjust();
    } else if (watched == sgFilter && event->type() == QEvent::FocusIn) {
        // The current cell may have got the focus without changing, in which case currentChanged
        // does not place the buttons.
        placeButtons();
    } else if (watched == sgFilter && event->type() == QEvent::KeyPress && !sgFilter->EditorAktiv()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With an editor open, Delete belongs to the text in it. Otherwise it clears the whole
        // cell and is consumed here, while Enter applies the filter and is still passed on.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            removeCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            ApplyFilter();
    } else if (watched == sgFilter->viewport() && event->type() == QEvent::MouseButtonPress) {
        // the press selects the cell under the mouse, so the menu acts on it
        auto* mouse = static_cast<QMouseEvent*>(event);
        // indexAt expects viewport coordinates, which the event has because it was sent to the
        // viewport.
        const QModelIndex index = sgFilter->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::RightButton && index.isValid() && index.column() > 0)
            sgFilter->setCurrentCell(0, index.column());
    }
    return QWidget::eventFilter(watched, event);
}

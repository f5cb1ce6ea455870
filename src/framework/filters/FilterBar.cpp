#include "FilterBar.h"

#include "FilterBarConditions.h"
#include "MemTableModel.h"
#include "StringgridExt.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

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
    Label1->setAccessibleName(QStringLiteral("Filter:"));
    lbFilterDisplay = new QLabel(this);
    lbFilterDisplay->setTextFormat(Qt::PlainText);
    lbFilterDisplay->setAccessibleName(QStringLiteral("angewandter Filter"));
    top->addWidget(Label1);
    top->addWidget(lbFilterDisplay, 1);

    sgFilter = new TStringgridExt(1, 1, true, this);
    sgFilter->setObjectName(QStringLiteral("sgFilter"));
    sgFilter->setAccessibleName(QStringLiteral("Filterzeile"));
    sgFilter->setToolTip(QStringLiteral("zu filternden Wert eingeben oder rechte Maustaste"));
    sgFilter->SetFixed(1, 0);
    sgFilter->horizontalHeader()->setStretchLastSection(false);
    sgFilter->horizontalHeader()->setMinimumSectionSize(1);  // a column cut at the edge may be narrow
    sgFilter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgFilter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgFilter->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    sgFilter->setSelectionMode(QAbstractItemView::SingleSelection);
    sgFilter->setContextMenuPolicy(Qt::CustomContextMenu);
    const int rowHeight = qRound(17.0 * logicalDpiY() / 96.0);
    sgFilter->verticalHeader()->setMinimumSectionSize(1);
    sgFilter->setRowHeight(0, rowHeight);
    sgFilter->setFixedHeight(rowHeight + 2 * sgFilter->frameWidth());
    sgFilter->installEventFilter(this);
    sgFilter->viewport()->installEventFilter(this);
    sgFilter->OnChange = [this](TStringgridExt*) { cellEdited(); };
    connect(sgFilter, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = sgFilter->indexAt(pos);
        if (index.isValid() && index.column() > 0)
            sgFilter->setCurrentCell(0, index.column());
        if (sgFilter->Col() > 0)
            pmOperator->popup(sgFilter->viewport()->mapToGlobal(pos));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addLayout(top);
    layout->addWidget(sgFilter);
    buildMenu();
}

TFilterBarFrame::~TFilterBarFrame()
{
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
        connect(a, &QAction::triggered, this, [this, t = tag] { operatorChosen(t); });
    }
    pmOperator->addSeparator();
    connect(pmOperator->addAction(QStringLiteral("&Entfernen")), &QAction::triggered, this, [this] { removeCurrent(); });
    connect(pmOperator->addAction(QStringLiteral("&Alle entfernen")), &QAction::triggered, this, [this] { removeAll(); });
    pmOperator->addSeparator();
    connect(pmOperator->addAction(QStringLiteral("erweiterte Filterdefinition")), &QAction::triggered, this, [this] {
        if (OnDefineFilterExt)
            OnDefineFilterExt();
    });
}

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
        if (grid->model())
            m_links << connect(grid->model(), &QAbstractItemModel::modelReset, this, adjust);
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);  // scroll bars coming and going
    }
    Adjust();
}

bool TFilterBarFrame::DatumGanztag() const { return m_conditions->DatumGanztag; }
void TFilterBarFrame::SetDatumGanztag(bool on) { m_conditions->DatumGanztag = on; }

int TFilterBarFrame::FieldOfColumn(int barCol) const
{
    return barCol >= 1 && barCol <= m_fields.size() ? m_fields.at(barCol - 1) : -1;
}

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
    if (header)
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                fields << logical;
        }
    if (fields != m_fields || sgFilter->columnCount() != fields.size() + 1) {
        m_fields = fields;
        sgFilter->setColumnCount(int(fields.size()) + 1);
        for (int c = 1; c <= fields.size(); ++c)
            sgFilter->SetCells(c, 0, m_state.value(fields.at(c - 1)).text);
    }
    if (m_grid) {
        // column 0 reaches from the bar's left edge to the grid's first data pixel
        QWidget* view = m_grid->viewport();
        const int dataLeft = view->mapTo(window(), QPoint(0, 0)).x();
        const int barLeft = sgFilter->viewport()->mapTo(window(), QPoint(0, 0)).x();
        sgFilter->setColumnWidth(0, qMax(0, dataLeft - barLeft));
        sgFilter->setColumnHidden(0, dataLeft - barLeft <= 0);
        const int viewWidth = view->width();
        for (int c = 1; c <= m_fields.size(); ++c) {
            const int logical = m_fields.at(c - 1);
            const int pos = header->sectionViewportPosition(logical);
            // a column scrolled out of sight hides its cell; a cut one gets its visible part
            const int w = qMin(pos + header->sectionSize(logical), viewWidth) - qMax(pos, 0);
            sgFilter->setColumnHidden(c, w <= 0);
            if (w > 0)
                sgFilter->setColumnWidth(c, w);
        }
    }
    sgFilter->horizontalScrollBar()->setValue(0);
}

QList<TFilterBarCell> TFilterBarFrame::cells() const
{
    QList<TFilterBarCell> out;
    const auto* model = m_grid ? qobject_cast<const TMemTableModel*>(m_grid->model()) : nullptr;
    for (int c = 1; c <= m_fields.size(); ++c) {
        const int field = m_fields.at(c - 1);
        TFilterBarCell cell;
        cell.Text = m_state.value(field).text;
        cell.Tag = m_state.value(field).tag;
        if (model && field < model->Table()->FieldCount()) {
            const TMemField& f = model->Table()->Field(field);
            if (!f.Calculated) {
                cell.FieldName = f.FieldName;
                cell.DisplayName = f.DisplayName();
                cell.Typ = filterBarTyp(f);
            }
        }
        out << cell;
    }
    return out;
}

TSqlCondition TFilterBarFrame::Filter() const { return m_conditions->Build(cells()); }

QString TFilterBarFrame::FilterDisplay() const
{
    QString display;
    m_conditions->Build(cells(), &display);
    return display;
}

void TFilterBarFrame::ApplyFilter()
{
    if (!OnApplyFilter)
        return;
    QString display;
    const TSqlCondition filter = m_conditions->Build(cells(), &display);
    OnApplyFilter(filter);
    lbFilterDisplay->setText(display);
    Adjust();
}

void TFilterBarFrame::SetDefaultFilter(const QString& FieldName, const QString& text)
{
    const auto* model = m_grid ? qobject_cast<const TMemTableModel*>(m_grid->model()) : nullptr;
    const int field = model ? model->Table()->FieldIndex(FieldName) : -1;
    if (field < 0)
        return;
    m_state[field] = CellState{text, 0};
    const int c = ColumnOfField(field);
    if (c > 0)
        sgFilter->SetCells(c, 0, text);
    ApplyFilter();
}

void TFilterBarFrame::cellEdited()
{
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
    m_state.remove(field);
    sgFilter->SetCells(sgFilter->Col(), 0, QString());
    ApplyFilter();
}

void TFilterBarFrame::removeAll()
{
    m_state.clear();
    for (int c = 1; c < sgFilter->columnCount(); ++c)
        sgFilter->SetCells(c, 0, QString());
    ApplyFilter();
}

bool TFilterBarFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (m_grid && (watched == m_grid || watched == m_grid->viewport()) && event->type() == QEvent::Resize) {
        Adjust();
    } else if (watched == sgFilter && event->type() == QEvent::KeyPress && !sgFilter->EditorAktiv()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            removeCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            ApplyFilter();
    } else if (watched == sgFilter->viewport() && event->type() == QEvent::MouseButtonPress) {
        // the press selects the cell under the mouse, so the menu acts on it
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = sgFilter->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::RightButton && index.isValid() && index.column() > 0)
            sgFilter->setCurrentCell(0, index.column());
    }
    return QWidget::eventFilter(watched, event);
}

#include "DlgRepBenutzer.h"

#include "PopFormButton.h"
#include "ConnectionFactory.h"
#include "FilterConditions.h"
#include "FilterFrame.h"
#include "FrameDialogs.h"
#include "FrameRepTables.h"
#include "DialogGlobKopfz.h"
#include "DialogRepGrafik.h"
#include "FontButton.h"
#include "MyJvColorButton.h"
#include "MessageDlg.h"
#include "ReportBenutzerSeiten.h"
#include "ReportDialogRules.h"
#include "ReportQueries.h"
#include "SqlDialect.h"
#include "StringgridExt.h"
#include "ZahlEdit.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// The designer's pages: controls laid out and wired.

namespace {

QLineEdit* namedEdit(const QString& name, const QString& accessible, const QString& text, QWidget* parent)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setAccessibleName(accessible);
    return e;
}

QCheckBox* namedCheck(const QString& name, const QString& caption, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setAccessibleName(caption);
    return c;
}

// A control under its stored name (empty: none) and its name in the accessibility tree.
template <class W>
W* named(W* w, const QString& name, const QString& accessible)
{
    if (!name.isEmpty())
        w->setObjectName(name);
    if (!accessible.isEmpty())
        w->setAccessibleName(accessible);
    return w;
}

// A button, radio button or check box named by its caption in the accessibility tree.
template <class B>
B* captioned(const QString& name, const QString& caption, QWidget* parent)
{
    return named(new B(caption, parent), name, caption);
}

// A described control, named and started as its description says.
QWidget* makeCtl(const TDesignCtl& c, QWidget* parent)
{
    QWidget* w = nullptr;
    switch (c.kind) {
    case TDesignCtlKind::Label: w = new QLabel(c.caption, parent); break;
    case TDesignCtlKind::Edit: w = new QLineEdit(c.text, parent); break;
    case TDesignCtlKind::Check: w = new QCheckBox(c.caption, parent); break;
    case TDesignCtlKind::Radio: w = new QRadioButton(c.caption, parent); break;
    case TDesignCtlKind::Button: w = new QPushButton(c.caption, parent); break;
    case TDesignCtlKind::Combo: w = new QComboBox(parent); break;
    }
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (button && c.checked)
        button->setChecked(true);
    named(w, c.name, !c.accessible.isEmpty() || !button ? c.accessible : c.caption);
    w->setEnabled(c.enabled);
    return w;
}

// Described controls in a grid at their places, or in a box by their rows (else in order);
// created in the order described, which is the tab order.
std::vector<QWidget*> makeCtls(QLayout* layout, const std::vector<TDesignCtl>& ctls, QWidget* parent)
{
    std::vector<QWidget*> made;
    std::vector<size_t> order;
    for (const TDesignCtl& c : ctls) {
        made.push_back(makeCtl(c, parent));
        order.push_back(order.size());
        if (auto* g = qobject_cast<QGridLayout*>(layout))
            g->addWidget(made.back(), c.row, c.column, 1, c.span);
    }
    std::stable_sort(order.begin(), order.end(), [&ctls](size_t a, size_t b) { return ctls[a].row < ctls[b].row; });
    if (!qobject_cast<QGridLayout*>(layout))
        for (size_t i : order)
            layout->addWidget(made[i]);
    return made;
}

template <class W>
W* as(QWidget* w)
{
    return static_cast<W*>(w);
}

}  // namespace

void TDlgReportBenutzer::buildDataPage(QWidget* page)
{
    auto* l = qobject_cast<QVBoxLayout*>(page->layout());
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Titel:"), page), 0, 0);
    top->addWidget(EditTitel = namedEdit(QStringLiteral("EditTitel"), QStringLiteral("Titel"), {}, page), 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Untertitel:"), page), 1, 0);
    MemoTitel = named(new QPlainTextEdit(page), QStringLiteral("MemoTitel"), QStringLiteral("Untertitel"));
    MemoTitel->setMaximumHeight(40);
    top->addWidget(MemoTitel, 1, 1);
    l->addLayout(top);
    l->addWidget(FrameTables = named(new TFrameReportTables(page), QStringLiteral("FrameTables"), {}));
    FrameTables->setMaximumHeight(130);

    auto* mid = new QHBoxLayout;
    auto* treeBox = new QVBoxLayout;
    treeBox->addWidget(new QLabel(QStringLiteral("verfügbar"), page));
    treeBox->addWidget(TreeView = named(new QTreeWidget(page), QStringLiteral("TreeView"), QStringLiteral("verfügbar")));
    TreeView->setHeaderHidden(true);
    mid->addLayout(treeBox, 1);
    auto* buttons = new QVBoxLayout;
    const std::vector<QWidget*> b = makeCtls(buttons, DesignPages::ColumnButtons(), page);
    BtnSpalteHinzu = as<QPushButton>(b[0]), BtnSpalteLoeschen = as<QPushButton>(b[1]), BtnBerechnet = as<QPushButton>(b[2]);
    BtnFeldBearbeiten = as<QPushButton>(b[3]), BtnSpalten = as<QPushButton>(b[4]), cbPositionen = as<QCheckBox>(b[5]);
    buttons->addStretch();
    mid->addLayout(buttons);
    auto* gridBox = new QVBoxLayout;
    gridBox->addWidget(new QLabel(QStringLiteral("in Report"), page));
    xg = named(new TStringgridExt(2, drRowCount, true, page), QStringLiteral("xg"), QStringLiteral("in Report"));
    xg->SetFixed(1, 0);
    xg->horizontalHeader()->hide();
    xg->verticalHeader()->hide();
    for (int r = 0; r < drRowCount; ++r)
        xg->SetCells(0, r, DesignText(3060 + r, ""));
    xg->setColumnWidth(0, 130);
    // the core holds the columns typed: it sees every cell written and every column added or removed
    connect(xg, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* it) { m_kern.CellEdited(it->column(), it->row(), it->text()); });
    connect(xg->model(), &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { m_kern.GridColumnsChanged(xg->ColCount(), first, last - first + 1, true); });
    connect(xg->model(), &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex&, int first, int last) { m_kern.GridColumnsChanged(xg->ColCount(), first, last - first + 1, false); });
    m_kern.GridColumnsChanged(xg->ColCount(), 1, xg->ColCount() - 1, true);
    gridBox->addWidget(xg);
    mid->addLayout(gridBox, 3);
    l->addLayout(mid, 1);

    connect(TreeView, &QTreeWidget::itemClicked, this, [this] { BtnSpalteHinzu->setEnabled(true); });
    connect(TreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { BtnSpalteHinzu->setEnabled(item != nullptr); });
    connect(BtnSpalteHinzu, &QPushButton::clicked, this, &TDlgReportBenutzer::BtnSpalteHinzuClick);
    connect(BtnSpalteLoeschen, &QPushButton::clicked, this, &TDlgReportBenutzer::BtnSpalteLoeschenClick);
    connect(BtnSpalten, &QPushButton::clicked, this, &TDlgReportBenutzer::BtnSpaltenClick);
    connect(BtnBerechnet, &QPushButton::clicked, this, &TDlgReportBenutzer::BtnBerechnetClick);
    connect(BtnFeldBearbeiten, &QPushButton::clicked, this, &TDlgReportBenutzer::BtnFeldBearbeitenClick);
    xg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(xg, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex at = xg->indexAt(pos);
        if (at.isValid() && at.column() > 0)
            xg->setCurrentCell(at.row(), at.column());
        QMenu menu(xg);
        QAction* del = menu.addAction(QStringLiteral("Feld löschen"), this, &TDlgReportBenutzer::BtnSpalteLoeschenClick);
        QAction* edit = menu.addAction(QStringLiteral("Feld bearbeiten"), this, &TDlgReportBenutzer::BtnFeldBearbeitenClick);
        menu.addAction(QStringLiteral("berechnetes Feld hinzufügen"), this, &TDlgReportBenutzer::BtnBerechnetClick);
        del->setEnabled(BtnSpalteLoeschen->isEnabled());
        edit->setEnabled(BtnFeldBearbeiten->isEnabled());
        menu.exec(xg->viewport()->mapToGlobal(pos));
    });
    // the cell editors sit over the current cell of the grid
    CellCombo = named(new QComboBox(xg->viewport()), {}, QStringLiteral("Auswahl der Zelle"));
    connect(CellCombo, &QComboBox::activated, this, [this](int i) { cellEditorChosen(CellCombo->itemText(i)); });
    CellPopBtn = named(new TPopFormButton(xg->viewport()), QStringLiteral("CellPopBtn"), QStringLiteral("Auswahl der Zelle öffnen"));
    CellPopBtn->setText(QStringLiteral("..."));
    CellPopBtn->OnCreatePopUpForm = [this](QWidget* owner) { return createCellPopup(owner); };
    CellDlgBtn = named(new QPushButton(QStringLiteral("..."), xg->viewport()), QStringLiteral("CellDlgBtn"), QStringLiteral("Zelle bearbeiten"));
    for (QWidget* w : std::initializer_list<QWidget*>{CellCombo, CellPopBtn, CellDlgBtn})
        w->hide();
    connect(CellDlgBtn, &QPushButton::clicked, this, &TDlgReportBenutzer::cellDialogClicked);
    connect(xg, &QTableWidget::currentCellChanged, this, &TDlgReportBenutzer::placeCellEditors);
    connect(xg->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TDlgReportBenutzer::placeCellEditors);
    connect(xg->verticalScrollBar(), &QScrollBar::valueChanged, this, &TDlgReportBenutzer::placeCellEditors);
    connect(cbPositionen, &QCheckBox::toggled, this, [this](bool on) { BtnSpalten->setEnabled(!on); });
    xg->OnChange = [this](TStringgridExt*) { RefreshSortBoxes(); };
    // the frame row shows a sample of the frame instead of its number
    xg->OnDrawCellNew = [](TStringgridExt* grid, int col, int row, const QRect& rect, QStyle::State, QPainter* p) {
        if (col < 1 || row != drFrame || grid->Cells(col, row).isEmpty())
            return;
        p->fillRect(rect, grid->palette().base());
        p->drawPixmap(QRect(rect.left() + 3, rect.top() + 1, 29, 14),
                      FrameButtonPicture(FrameOfText(grid->Cells(col, row))));
    };
    updateButtons();
}

void TDlgReportBenutzer::buildSortPage()
{
    auto* page = new QWidget(Pages);
    auto* g = new QGridLayout(page);
    const QStringList heads = DesignPages::SortHeads();
    for (int c = 0; c < heads.size(); ++c)
        g->addWidget(new QLabel(heads[c], page), 0, c);
    for (size_t i = 0; i < 5; ++i) {
        const std::vector<QWidget*> w = makeCtls(g, DesignPages::SortLevel(int(i)), page);
        ComboBoxSort[i] = as<QComboBox>(w[1]), cbAufAb[i] = as<QCheckBox>(w[2]);
        connect(ComboBoxSort[i], &QComboBox::activated, this, [this, i] { sortChanged(int(i)); });
        if (i == 4)
            break;
        CBGrp[i] = as<QCheckBox>(w[3]), EditGrpTitel[i] = as<QLineEdit>(w[4]), EditSumm[i] = as<QLineEdit>(w[5]);
        EditPosGrp[i] = as<QLineEdit>(w[6]);
        connect(CBGrp[i], &QCheckBox::toggled, this, [this, i] { groupToggled(int(i)); });
        groupToggled(int(i));
    }
    const std::vector<QWidget*> foot = makeCtls(g, DesignPages::SortFooter(), page);
    cbFieldGrp = as<QComboBox>(foot[1]), CBGesSum = as<QCheckBox>(foot[2]);
    EditSummGes = as<QLineEdit>(foot[3]), EditPosGes = as<QLineEdit>(foot[4]);
    connect(cbFieldGrp, &QComboBox::activated, this, &TDlgReportBenutzer::insertFieldVariable);
    g->setRowStretch(8, 1);
    // the title or sum edit used last takes the field of "Feld einfügen:"
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const auto in = [now](const auto& edits) { return std::find(edits.begin(), edits.end(), now) != edits.end(); };
        if (now && (now == EditSummGes || in(EditGrpTitel) || in(EditSumm)))
            m_lastGrpEdit = static_cast<QLineEdit*>(now);
    });
    Pages->insertWidget(1, page);
    PageControl->insertTab(1, QStringLiteral("Sortierung"));
}

void TDlgReportBenutzer::buildFilterPage()
{
    auto* page = new QWidget(Pages);
    auto* l = new QVBoxLayout(page);
    // not a named control: its lines are written and read by the frame itself
    FilterFrame = new TFilterFrame(page);
    FilterFrame->setAccessibleName(QStringLiteral("Filter"));
    FilterFrame->Conditions().CheckDBFieldsInValues = true;
    FilterFrame->Conditions().Dialect = &SqlDialect::of(DatabaseConnection());
    FilterFrame->SetSubProjSymbolOffset(40);
    l->addWidget(FilterFrame);
    auto* row = new QHBoxLayout;
    const std::vector<QWidget*> rowButtons = makeCtls(row, DesignPages::FilterRowButtons(), page);
    row->addStretch();
    l->addLayout(row);
    PopFormBtnWert = named(new TPopFormButton(FilterFrame->viewport()), QStringLiteral("PopFormBtnWert"),
                           QStringLiteral("anderer Feldwert"));
    PopFormBtnWert->setText(QStringLiteral("{}"));
    PopFormBtnWert->OnCreatePopUpForm = [this](QWidget* owner) { return createFieldValuePicker(owner); };
    PopFormBtnXg = named(new TPopFormButton(FilterFrame->viewport()), QStringLiteral("PopFormBtnXg"), QStringLiteral("Kostante"));
    PopFormBtnXg->setText(QStringLiteral("..."));
    PopFormBtnXg->OnCreatePopUpForm = [this](QWidget* owner) { return createConstantPicker(owner); };
    for (TPopFormButton* b : {PopFormBtnWert, PopFormBtnXg}) {
        b->setToolTip(b->accessibleName());
        b->hide();
    }
    connect(FilterFrame, &QTableWidget::currentCellChanged, this, &TDlgReportBenutzer::placeValuePickers,
            Qt::QueuedConnection);
    auto* sets = new QHBoxLayout;
    sets->addWidget(new QLabel(QStringLiteral("Filter:"), page));
    EditFilterEinst = named(new QComboBox(page), QStringLiteral("EditFilterEinst"), QStringLiteral("Name des Filters"));
    EditFilterEinst->setEditable(true);
    EditFilterEinst->setInsertPolicy(QComboBox::NoInsert);
    EditFilterEinst->setMinimumWidth(200);
    sets->addWidget(EditFilterEinst);
    const std::vector<QWidget*> setButtons = makeCtls(sets, DesignPages::FilterSetButtons(), page);
    BtnFilterEinstSpeichern = as<QPushButton>(setButtons[0]), BtnFilterEinstLoeschen = as<QPushButton>(setButtons[1]);
    sets->addStretch();
    l->addLayout(sets);
    connect(EditFilterEinst, &QComboBox::activated, this,
            [this](int i) { FilterEinstWaehlen(EditFilterEinst->itemText(i)); });
    connect(BtnFilterEinstSpeichern, &QPushButton::clicked, this, &TDlgReportBenutzer::FilterEinstSpeichern);
    connect(BtnFilterEinstLoeschen, &QPushButton::clicked, this, &TDlgReportBenutzer::FilterEinstLoeschen);
    connect(as<QPushButton>(rowButtons[0]), &QPushButton::clicked, FilterFrame, &TFilterFrame::ZeileEinfuegen);
    connect(as<QPushButton>(rowButtons[1]), &QPushButton::clicked, FilterFrame, &TFilterFrame::ZeileLoeschen);
    Pages->insertWidget(2, page);
    PageControl->insertTab(2, QStringLiteral("Filter"));
}

void TDlgReportBenutzer::buildLayoutAdditions()
{
    // the base's layout page is now the fourth
    QWidget* layoutPage = Pages->widget(3);
    auto* l = qobject_cast<QVBoxLayout*>(layoutPage->layout());
    std::vector<QGroupBox*> groups;
    std::vector<QWidget*> w;
    for (const TDesignGroup& d : DesignPages::LayoutGroups()) {
        groups.push_back(new QGroupBox(d.caption, layoutPage));
        QBoxLayout* box = d.horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(groups.back())) : new QVBoxLayout(groups.back());
        for (QWidget* c : makeCtls(box, d.controls, groups.back()))
            w.push_back(c);
    }
    CBSeiteEb1 = as<QCheckBox>(w[0]), CBSeiteEb2 = as<QCheckBox>(w[1]), RbHoch = as<QRadioButton>(w[2]);
    RbQuer = as<QRadioButton>(w[3]), rbLinienAussen = as<QRadioButton>(w[4]), rbLinienSpalten = as<QRadioButton>(w[5]);
    // the base's rows get "Neue Seite" for the detail row and level 1
    if (auto* baseRows = qobject_cast<QGridLayout*>(EditHDetail->parentWidget()->layout())) {
        const std::vector<QWidget*> checks = makeCtls(baseRows, DesignPages::BaseRowChecks(), EditHDetail->parentWidget());
        CBNeuPageDetail = as<QCheckBox>(checks[0]), CBNeuPageGrp1 = as<QCheckBox>(checks[1]);
    }
    // title, subtitle and the levels 2 to 4
    auto* more = new QGroupBox(QStringLiteral("Titel und Ebenen 2 bis 4"), layoutPage);
    auto* mg = new QGridLayout(more);
    const QStringList heads = DesignPages::LayoutHeads();
    for (int c = 0; c < heads.size(); ++c)
        mg->addWidget(new QLabel(heads[c], more), 0, c + 1);
    int row = 1;
    for (const TDesignBandSpec& band : DesignPages::LayoutBands())
        makeBandRow(mg, row++, band);
    // a header colour of levels 2 to 4 goes to the same level's sums
    for (int level = 2; level <= 4; ++level) {
        const TDesignBandRow* grp = BandRow(TLayoutBand(lbGrp1 + level - 1));
        TMyJvColorButton* sum = BandRow(TLayoutBand(lbSum1 + level - 1))->colour;
        TMyJvColorButton* head = grp->colour;
        head->OnChange = [head, sum](QObject*) { sum->SetColor(head->Color()); };
    }
    mg->setColumnStretch(6, 1);
    l->insertWidget(1, more);
    for (QGroupBox* g : groups)
        l->insertWidget(l->count() - 1, g);
    EditRiSum->setText(QStringLiteral("5"));
    EditRiGes->setText(QStringLiteral("1"));
}

TDesignBandRow TDlgReportBenutzer::makeBandRow(QGridLayout* grid, int row, const TDesignBandSpec& spec)
{
    const QString &caption = spec.caption, &suffix = spec.suffix, &frame = spec.frame;
    QWidget* parent = grid->parentWidget();
    TDesignBandRow r;
    r.band = spec.band;
    r.caption = new QLabel(caption, parent);
    r.height = named(new TZahlEdit(parent), QStringLiteral("EditH") + suffix, QStringLiteral("Höhe ") + caption);
    r.height->SetZNachkomma(1);
    r.height->setText(spec.height);
    r.height->setMaximumWidth(90);
    r.font = named(new TFontButton(parent), spec.fontName, QStringLiteral("Schriftart ") + caption);
    r.font->SetSelectedFont(QFont(QStringLiteral("Arial"), 10));
    r.frame = named(new QLineEdit(frame, parent), QStringLiteral("EditRi") + suffix, {});
    r.frame->hide();
    r.frameButton = named(new TPopFormButton(parent), QStringLiteral("pfBtnRahm") + suffix, QStringLiteral("Rahmen ") + caption);
    r.frameButton->setIconSize(QSize(36, 13));
    r.frameButton->setIcon(QIcon(FrameButtonPicture(FrameOfText(frame))));
    r.frameButton->OnCreatePopUpForm = [this](QWidget* owner) { return createBandFramePopup(owner); };
    r.colour = named(new TMyJvColorButton(parent), spec.colourName, QStringLiteral("Farbe ") + caption);
    r.colour->SetColor(0xFFFFFF);
    if (spec.newPage)
        r.newPage = named(new QCheckBox(QStringLiteral("Neue Seite"), parent), QStringLiteral("CBNeuPage") + suffix,
                          QStringLiteral("Neue Seite ") + caption);
    int column = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{r.caption, r.height, r.font, r.frameButton, r.colour, r.newPage})
        if (w)
            grid->addWidget(w, row, column++);
    m_bandRows.push_back(r);
    return r;
}

const TDesignBandRow* TDlgReportBenutzer::BandRow(TLayoutBand band) const
{
    for (const TDesignBandRow& r : m_bandRows)
        if (r.band == band)
            return &r;
    return nullptr;
}

TPopUpForm* TDlgReportBenutzer::createBandFramePopup(QWidget* owner)
{
    auto* popup = new TPopUpFormVRahmen(owner);
    popup->SetDefaultVertikal(false);
    QLineEdit* edit = nullptr;
    for (const TDesignBandRow& r : m_bandRows)
        if (r.frameButton == owner)
            edit = r.frame;
    if (edit)
        popup->SetIndex(edit->text());
    popup->PopUpClosed = [edit, owner](TPopUpForm*, int mr, const QString& frame) {
        if (!edit || mr != mrOk)
            return;
        edit->setText(frame);
        static_cast<QAbstractButton*>(owner)->setIcon(QIcon(FrameButtonPicture(FrameOfText(frame))));
    };
    return popup;
}

void TDlgReportBenutzer::buildHeaderPage()
{
    auto* page = new QWidget(Pages);
    auto* l = new QVBoxLayout(page);
    const QStringList sections = DesignPages::SectionCaptions(), names = DesignPages::SectionNames();
    for (int part = 0; part < 2; ++part) {
        const TDesignBandSpec band = DesignPages::HeaderBand(part);
        const QString& caption = band.caption;
        auto* box = new QGroupBox(caption, page);
        auto* g = new QGridLayout(box);
        const TDesignBandRow row = makeBandRow(g, 0, band);
        row.caption->setText(QStringLiteral("Höhe (mm)"));
        g->setColumnStretch(5, 1);
        (part == 0 ? EditHKopf : EditHFuss) = row.height;
        auto* memos = new QGridLayout;
        for (int s = 0; s < 3; ++s) {
            memos->addWidget(new QLabel(sections[s], box), 0, s);
            auto* m = named(new QPlainTextEdit(box), names[part * 3 + s],
                            caption + QLatin1Char(' ') + sections[s].chopped(1));
            m->setMaximumHeight(60);
            m->installEventFilter(this);
            Memos[size_t(part * 3 + s)] = m;
            memos->addWidget(m, 1, s);
            connect(m, &QPlainTextEdit::cursorPositionChanged, this, [this, m] { m_lastMemo = m; });
        }
        g->addLayout(memos, 1, 0, 1, 7);
        if (part == 0) {
            cbHeaderPage1 = namedCheck(QStringLiteral("cbHeaderPage1"), QStringLiteral("auf 1. Seite"), box);
            cbHeaderPage1->setChecked(true);
            g->addWidget(cbHeaderPage1, 0, 6);
        }
        l->addWidget(box);
    }
    m_lastMemo = Memos[0];
    // footer defaults: date left, company in the middle, page number right
    for (int i = 0; i < 3; ++i)
        Memos[size_t(3 + i)]->setPlainText(TReportBenutzerKern::DefaultFooterTexts()[size_t(i)]);
    auto* vars = new QGroupBox(QStringLiteral("Variablen einfügen"), page);
    auto* vl = new QHBoxLayout(vars);
    cbVari = named(new QComboBox(vars), QStringLiteral("cbVari"), QStringLiteral("Variable"));
    cbVari->setPlaceholderText(QStringLiteral("Variable"));
    const QStringList captions = DesignPages::VariableCaptions();
    for (int i = 0; i < 6; ++i) {
        cbVari->addItem(DesignText(3030 + i, captions[i].toUtf8().constData()));
        auto* b = captioned<QPushButton>(QStringLiteral("VariButtons%1").arg(i + 1), captions[i], vars);
        b->setProperty("tag", 1000 + i);
        b->setFocusPolicy(Qt::NoFocus);  // the section memo keeps its caret
        VariButtons[size_t(i)] = b;
        vl->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { insertVariable(i); });
    }
    cbVari->setCurrentIndex(-1);
    connect(cbVari, &QComboBox::activated, this, [this](int i) {
        insertVariable(i, false);
        cbVari->setCurrentIndex(-1);
    });
    vl->addWidget(cbVari);
    BtnGrafik = captioned<QPushButton>({}, QStringLiteral("Grafik einfügen"), vars);
    BtnGrafik->setFocusPolicy(Qt::NoFocus);
    connect(BtnGrafik, &QPushButton::clicked, this, &TDlgReportBenutzer::grafikClicked);
    vl->addWidget(BtnGrafik);
    l->addWidget(vars);

    auto* glob = new QGroupBox(QStringLiteral("globale Kopf-/Fußzeile"), page);
    auto* gl = new QHBoxLayout(glob);
    const std::vector<QWidget*> w = makeCtls(gl, DesignPages::GlobalHeaderControls(), glob);
    cbGlobVerw = as<QCheckBox>(w[0]), cbGlobEinst = as<QComboBox>(w[2]), BtnGlobBearbeiten = as<QPushButton>(w[3]);
    cbGlobEinst->setMinimumWidth(160);
    gl->addStretch();
    connect(cbGlobVerw, &QCheckBox::toggled, this, &TDlgReportBenutzer::globVerwToggled);
    connect(BtnGlobBearbeiten, &QPushButton::clicked, this, &TDlgReportBenutzer::globBearbeitenClicked);
    l->addWidget(glob);
    l->addStretch();
    globVerwToggled();
    Pages->insertWidget(4, page);
    PageControl->insertTab(4, QStringLiteral("Kopfzeile/Fußzeile"));
}

void TDlgReportBenutzer::globVerwToggled()
{
    const bool on = cbGlobVerw->isChecked();
    cbGlobEinst->setEnabled(on);
    BtnGlobBearbeiten->setEnabled(on);
    for (TLayoutBand band : {lbHeader, lbFooter})
        if (const TDesignBandRow* r = BandRow(band))
            for (QWidget* w : std::initializer_list<QWidget*>{r->height, r->font, r->frameButton, r->colour})
                w->setEnabled(!on);
    for (QPlainTextEdit* m : Memos)
        m->setEnabled(!on);
    cbHeaderPage1->setEnabled(!on);
    for (QPushButton* b : VariButtons)
        b->setEnabled(!on);
    cbVari->setEnabled(!on);
    BtnGrafik->setEnabled(!on);
}

void TDlgReportBenutzer::RefreshGlobEinstList(const QString& select)
{
    cbGlobEinst->clear();
    if (DatabaseConnection().isOpen())
        cbGlobEinst->addItems(GlobKopfzEinstNames(DatabaseConnection()));
    cbGlobEinst->setCurrentIndex(cbGlobEinst->findText(select));
}

void TDlgReportBenutzer::globBearbeitenClicked()
{
    TDialogGlobKopfz dlg(this);
    dlg.EinstName = cbGlobEinst->currentText();
    dlg.exec();
    RefreshGlobEinstList(dlg.EinstName.isEmpty() ? cbGlobEinst->currentText() : dlg.EinstName);
}

void TDlgReportBenutzer::GetGlobKopfz()
{
    TDesignGlobKopfz& glob = m_kern.Glob;
    glob = TDesignGlobKopfz();
    if (!cbGlobVerw->isChecked() || cbGlobEinst->currentText().isEmpty())
        return;
    glob.used = true;
    // the setting's own dialog reads it, variables in their shown form
    TDialogGlobKopfz g(this);
    g.SetStandardGelesen(true);
    if (!g.GetEinstByName(cbGlobEinst->currentText(), QString()))
        return;  // a setting that is gone: empty texts, zero heights
    glob = g.Werte();
    glob.used = true;
}

bool TDlgReportBenutzer::GetHeaderPage1() const { return m_kern.HeaderPage1(cbHeaderPage1->isChecked()); }

void TDlgReportBenutzer::grafikClicked()
{
    TDialogRepGrafik::EditSectionPicture(this, m_lastMemo ? m_lastMemo : Memos[0]);
}

void TDlgReportBenutzer::buildPreviewPage()
{
    auto* page = new QWidget(Pages);
    auto* l = new QVBoxLayout(page);
    DBGrid1 = named(new TReportPreviewGrid(page), QStringLiteral("DBGrid1"), QStringLiteral("Vorschau"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->addWidget(DBGrid1);
    auto* row = new QHBoxLayout;
    const std::vector<QWidget*> b = makeCtls(row, DesignPages::PreviewButtons(), page);
    BtnErster = as<QPushButton>(b[0]), BtnVoriger = as<QPushButton>(b[1]), BtnNaechster = as<QPushButton>(b[2]);
    BtnLetzter = as<QPushButton>(b[3]), BtnMehr = as<QPushButton>(b[4]);
    LabelAnzahl = named(new QLabel(page), QStringLiteral("LabelAnzahl"), {});
    row->addStretch();
    row->addWidget(LabelAnzahl);
    l->addLayout(row);
    connect(BtnErster, &QPushButton::clicked, this, [this] { DBGrid1->SetCurrentRow(0); });
    connect(BtnVoriger, &QPushButton::clicked, this, [this] { DBGrid1->SetCurrentRow(DBGrid1->currentRow() - 1); });
    connect(BtnNaechster, &QPushButton::clicked, this, [this] { DBGrid1->SetCurrentRow(DBGrid1->currentRow() + 1); });
    connect(BtnLetzter, &QPushButton::clicked, this, [this] { DBGrid1->SetCurrentRow(DBGrid1->rowCount() - 1); });
    Pages->addWidget(page);
    PageControl->addTab(QStringLiteral("Vorschau"));
    // by the page, not its index: descendants insert pages of their own
    connect(PageControl, &QTabBar::currentChanged, this, [this, page](int i) {
        if (Pages->widget(i) == page)
            showPreview(PreviewPageRows());
    });
    connect(BtnMehr, &QPushButton::clicked, this, [this] {
        const int firstNew = DBGrid1->rowCount();
        showPreview(m_kern.PreviewRows() + PreviewPageRows());
        DBGrid1->SetCurrentRow(firstNew);
    });
    auto* sqlPage = new QWidget(Pages);
    auto* sl = new QVBoxLayout(sqlPage);
    // no object name: the statement is no part of a stored design
    MemoSQL = named(new QPlainTextEdit(sqlPage), {}, QStringLiteral("SQL"));
    MemoSQL->setReadOnly(true);
    sl->addWidget(MemoSQL);
    m_sqlPage = sqlPage;
    Pages->addWidget(sqlPage);
    PageControl->addTab(QStringLiteral("SQL"));
    PageControl->setTabVisible(SqlPageIndex(), false);
}

int TDlgReportBenutzer::SqlPageIndex() const { return Pages->indexOf(m_sqlPage); }

/*
 * Builds the designer's tab pages from their descriptions, binds the made widgets to the dialog's
 * members and connects them to handlers and core. Binding goes by position with unchecked casts,
 * so the order of a description list and the indices used here must change together. Each page
 * goes to the same place in Pages and PageControl, as tab and page are matched by index. The sort
 * and filter pages must be in before the layout additions, which look for the base's page at index
 * 3. Band rows of the layout and header pages share m_bandRows, where BandRow and the frame popup
 * find them.
 */
#include "DialogRunner.h"
#include "DlgRepBenutzer.h"

#include "PopFormButton.h"
#include "ControlDescription.h"
#include "FilterFrame.h"
#include "FrameDialogs.h"
#include "FrameRepTables.h"
#include "DialogGlobKopfz.h"
#include "DialogRepGrafik.h"
#include "FontButton.h"
#include "MyJvColorButton.h"
#include "MessageDlg.h"
#include "DlgRepBenutzerControls.h"
#include "ReportDialogRules.h"
#include "ReportPreviewGrid.h"
#include "StringgridExt.h"
#include "ZahlEdit.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// The designer's pages: controls laid out and wired.

namespace {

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

// The builder of described controls under parent: the designer's own kinds too. The dialog
// wires the controls itself.
TControlBuilder builderFor(QWidget* parent, QObject* context)
{
    TControlBuilder b(parent, context, [](const TControlDescription&, bool) {});
    b.SetMake(MakeOwnDesignControl);
    return b;
}

// Buttons without a name of their own for the accessibility tree are named by their captions.
std::vector<QWidget*> namedButtons(std::vector<QWidget*> made)
{
    // Labels and edits drop out at the cast, and an accessible name that the description has set
    // is kept.
    for (QWidget* w : made)
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->accessibleName().isEmpty())
            button->setAccessibleName(button->text());
    return made;
}

// Described controls in a grid at their cells (none without a column), or over another control
// (grid nullptr); made in the order described, which is the tab order.
std::vector<QWidget*> makeCtls(QGridLayout* grid, const std::vector<TControlDescription>& ctls, QWidget* parent)
{
    return namedButtons(builderFor(parent, parent).Build(ctls, grid));
}

// Described controls in a box as listed, made in their order.
std::vector<QWidget*> makeCtls(QBoxLayout* box, const std::vector<TControlDescription>& ctls, QWidget* parent)
{
    return namedButtons(builderFor(parent, parent).Build(ctls, std::vector<QBoxLayout*>{box}));
}

// One described control, not laid out.
QWidget* makeCtl(const TControlDescription& c, QWidget* parent)
{
    // The cast picks the grid overload, since a bare nullptr would fit both; a null grid leaves
    // the control unplaced.
    return makeCtls(static_cast<QGridLayout*>(nullptr), {c}, parent).front();
}

// Described groups, each a group box of its controls in a row or a column; boxes gets the group
// boxes, the controls of all groups are answered in order.
std::vector<QWidget*> makeGroups(const std::vector<TDesignGroup>& groups, QWidget* parent, std::vector<QGroupBox*>& boxes)
{
    // The answer is one flat list, so indices run on across groups: after a first group of two,
    // the second group's first control is at 2.
    std::vector<QWidget*> made;
    for (const TDesignGroup& d : groups) {
        boxes.push_back(new QGroupBox(d.caption, parent));
        QBoxLayout* box = d.horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(boxes.back())) : new QVBoxLayout(boxes.back());
        for (QWidget* c : makeCtls(box, d.controls, boxes.back()))
            made.push_back(c);
    }
    return made;
}

// Nothing is checked at run time: W must be the kind of control described at that index.
template <class W>
W* as(QWidget* w)
{
    return static_cast<W*>(w);
}

}  // namespace

void TDlgReportBenutzer::buildDataPage(QWidget* page)
{
    // The page must come with a QVBoxLayout; the parts below are appended to what it already
    // holds.
    auto* l = qobject_cast<QVBoxLayout*>(page->layout());
    auto* top = new QGridLayout;
    const std::vector<QWidget*> t = makeCtls(top, DesignPages::TitleControls(), page);
    EditTitel = as<QLineEdit>(t[1]), MemoTitel = as<QPlainTextEdit>(t[3]);
    MemoTitel->setMaximumHeight(40);
    l->addLayout(top);
    l->addWidget(FrameTables = named(new TFrameReportTables(page), QStringLiteral("FrameTables"), {}));
    FrameTables->setMaximumHeight(130);

    auto* mid = new QHBoxLayout;
    auto* treeBox = new QVBoxLayout;
    TreeView = as<QTreeWidget>(makeCtls(treeBox, DesignPages::TreeControls(), page)[1]);
    mid->addLayout(treeBox, 1);
    auto* buttons = new QVBoxLayout;
    const std::vector<QWidget*> b = makeCtls(buttons, DesignPages::ColumnButtons(), page);
    BtnSpalteHinzu = as<QPushButton>(b[0]), BtnBerechnet = as<QPushButton>(b[1]), BtnFeldBearbeiten = as<QPushButton>(b[2]);
    BtnSpalteLoeschen = as<QPushButton>(b[3]), BtnSpalten = as<QPushButton>(b[4]), cbPositionen = as<QCheckBox>(b[5]);
    mid->addLayout(buttons);
    auto* gridBox = new QVBoxLayout;
    xg = as<TStringgridExt>(makeCtls(gridBox, DesignPages::FieldGridControls(), page)[1]);
    xg->setColumnWidth(0, 130);
    // The row titles go in before the signals are connected, so the core does not receive them as
    // edited cells.
    applyColumns(TReportBenutzerKern::RowTitles());
    // the core holds the columns typed: it sees every cell written and every column added or removed
    connect(xg, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* it) { m_kern.CellEdited(it->column(), it->row(), it->text()); });
    // The core gets the new total, the first column and the number added: columns 3 to 4 report
    // first 3 and count 2.
    connect(xg->model(), &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { m_kern.GridColumnsChanged(xg->ColCount(), first, last - first + 1, true); });
    connect(xg->model(), &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex&, int first, int last) { m_kern.GridColumnsChanged(xg->ColCount(), first, last - first + 1, false); });
    // Columns that were there before the connection raised no signal and are reported here once.
    // Column 0 holds the titles, so a grid of 5 columns reports 4 from column 1.
    m_kern.GridColumnsChanged(xg->ColCount(), 1, xg->ColCount() - 1, true);
    mid->addLayout(gridBox, 3);
    l->addLayout(mid, 1);

    // A click on the item that is already current raises no currentItemChanged, so the click
    // enables the button as well.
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
        // A right click on the titles or beside the cells leaves the current cell, and with it the
        // target of the menu's buttons, as it was.
        if (at.isValid() && at.column() > 0)
            xg->setCurrentCell(at.row(), at.column());
        QMenu menu(xg);
        for (const TDesignMenuEntry& e : DesignPages::FieldGridMenu()) {
            // The button is found by its object name, so the names in FieldGridMenu must match
            // those the column buttons are made with.
            auto* button = findChild<QPushButton*>(e.button);
            // The entry clicks the button itself, so handler and enabled state have one source;
            // the state is read anew at each opening.
            menu.addAction(e.caption, button, &QPushButton::click)->setEnabled(button->isEnabled());
        }
        menu.exec(xg->viewport()->mapToGlobal(pos));
    });
    // the cell editors sit over the current cell of the grid
    const std::vector<QWidget*> e = makeCtls(static_cast<QGridLayout*>(nullptr), DesignPages::CellEditors(), xg->viewport());
    CellCombo = as<QComboBox>(e[0]), CellPopBtn = as<TPopFormButton>(e[1]), CellDlgBtn = as<QPushButton>(e[2]);
    // activated reports choices by the user and not an index set by code, so filling or presetting
    // the list writes nothing to the grid.
    connect(CellCombo, &QComboBox::activated, this, [this](int i) { cellEditorChosen(CellCombo->itemText(i)); });
    CellPopBtn->OnCreatePopUpForm = [this](QWidget* owner) { return createCellPopup(owner); };
    connect(CellDlgBtn, &QPushButton::clicked, this, &TDlgReportBenutzer::cellDialogClicked);
    connect(xg, &QTableWidget::currentCellChanged, this, &TDlgReportBenutzer::placeCellEditors);
    // Cell rectangles move with the scrolling while the editors are separate widgets, so both
    // scroll bars trigger a new placement.
    connect(xg->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TDlgReportBenutzer::placeCellEditors);
    connect(xg->verticalScrollBar(), &QScrollBar::valueChanged, this, &TDlgReportBenutzer::placeCellEditors);
    // While cbPositionen is ticked, BtnSpalten is off.
    connect(cbPositionen, &QCheckBox::toggled, this, [this](bool on) { BtnSpalten->setEnabled(!on); });
    xg->OnChange = [this](TStringgridExt*) { RefreshSortBoxes(); };
    // the frame row shows a sample of the frame instead of its number
    xg->OnDrawCellNew = [](TStringgridExt* grid, int col, int row, const QRect& rect, QStyle::State, QPainter* p) {
        // The title column, the other rows and empty cells keep their normal look.
        if (col < 1 || row != drFrame || grid->Cells(col, row).isEmpty())
            return;
        // The fill covers the cell first, so that no part of the number shows around the 29 by 14
        // picture.
        p->fillRect(rect, grid->palette().base());
        p->drawPixmap(QRect(rect.left() + 3, rect.top() + 1, 29, 14),
                      FrameButtonPicture(FrameOfText(grid->Cells(col, row))));
    };
    // Comes last, when the buttons and the grid are bound to their members.
    updateButtons();
}

// Builds five sort levels. Levels 0 to 3 also carry a group check, title, sum and position edit;
// level 4 has a sort field and direction alone.
void TDlgReportBenutzer::buildSortPage()
{
    auto* page = new QWidget(Pages);
    auto* g = new QGridLayout(page);
    makeCtls(g, DesignPages::SortHeadLabels(), page);
    for (size_t i = 0; i < 5; ++i) {
        const std::vector<QWidget*> w = makeCtls(g, DesignPages::SortLevel(int(i)), page);
        ComboBoxSort[i] = as<QComboBox>(w[1]), cbAufAb[i] = as<QCheckBox>(w[2]);
        connect(ComboBoxSort[i], &QComboBox::activated, this, [this, i] { sortChanged(int(i)); });
        // The last level has no group controls to bind, so indices 3 to 6 must not be read for it.
        if (i == 4)
            break;
        CBGrp[i] = as<QCheckBox>(w[3]), EditGrpTitel[i] = as<QLineEdit>(w[4]), EditSumm[i] = as<QLineEdit>(w[5]);
        EditPosGrp[i] = as<QLineEdit>(w[6]);
        connect(CBGrp[i], &QCheckBox::toggled, this, [this, i] { groupToggled(int(i)); });
        // toggled reports changes, not the starting value, so the handler is run once by hand to
        // bring the level's controls in line with its check.
        groupToggled(int(i));
    }
    const std::vector<QWidget*> foot = makeCtls(g, DesignPages::SortFooter(), page);
    cbFieldGrp = as<QComboBox>(foot[1]), CBGesSum = as<QCheckBox>(foot[2]);
    EditSummGes = as<QLineEdit>(foot[3]), EditPosGes = as<QLineEdit>(foot[4]);
    connect(cbFieldGrp, &QComboBox::activated, this, &TDlgReportBenutzer::insertFieldVariable);
    // The stretch in row 8 takes the spare height and keeps the rows above together.
    g->setRowStretch(8, 1);
    // the title or sum edit used last takes the field of "Feld einfügen:"
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Compares addresses alone, so a focused widget of another class can be tested before the
        // cast below.
        const auto in = [now](const auto& edits) { return std::find(edits.begin(), edits.end(), now) != edits.end(); };
        // When the focus moves on to the field list itself, nothing matches and the edit used
        // before stays the target of insertFieldVariable.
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
    l->addWidget(FilterFrame = as<TFilterFrame>(makeCtl(DesignPages::ConditionGrid(), page)));
    FilterFrame->SetSubProjSymbolOffset(40);
    auto* row = new QHBoxLayout;
    const std::vector<QWidget*> rowButtons = makeCtls(row, DesignPages::FilterRowButtons(), page);
    l->addLayout(row);
    // As children of the grid's viewport the pickers can take the rectangle of the value cell
    // without converting it.
    const std::vector<QWidget*> pickers =
        makeCtls(static_cast<QGridLayout*>(nullptr), DesignPages::ValuePickerButtons(), FilterFrame->viewport());
    PopFormBtnWert = as<TPopFormButton>(pickers[0]), PopFormBtnXg = as<TPopFormButton>(pickers[1]);
    PopFormBtnWert->OnCreatePopUpForm = [this](QWidget* owner) { return createFieldValuePicker(owner); };
    PopFormBtnXg->OnCreatePopUpForm = [this](QWidget* owner) { return createConstantPicker(owner); };
    // The queued call runs after the grid has finished the change of cell, including a scroll to
    // it, so the rectangle read then is the settled one.
    connect(FilterFrame, &QTableWidget::currentCellChanged, this, &TDlgReportBenutzer::placeValuePickers,
            Qt::QueuedConnection);
    auto* sets = new QHBoxLayout;
    const std::vector<QWidget*> setCtls = makeCtls(sets, DesignPages::FilterSetControls(), page);
    EditFilterEinst = as<QComboBox>(setCtls[1]), BtnFilterEinstSpeichern = as<QPushButton>(setCtls[2]);
    BtnFilterEinstLoeschen = as<QPushButton>(setCtls[3]);
    // what the user types names a filter to save; it is not added to the list
    EditFilterEinst->setEditable(true);
    EditFilterEinst->setInsertPolicy(QComboBox::NoInsert);
    EditFilterEinst->setMinimumWidth(200);
    l->addLayout(sets);
    // Picking an entry loads that set at once; typing a name does not, as activated needs a choice
    // from the list.
    connect(EditFilterEinst, &QComboBox::activated, this,
            [this](int i) { FilterEinstWaehlen(EditFilterEinst->itemText(i)); });
    connect(BtnFilterEinstSpeichern, &QPushButton::clicked, this, &TDlgReportBenutzer::FilterEinstSpeichern);
    connect(BtnFilterEinstLoeschen, &QPushButton::clicked, this, &TDlgReportBenutzer::FilterEinstLoeschen);
    // The row buttons act on the frame directly, without a handler of the dialog.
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
    // Indices run through the groups in order: 0 and 1 are the page checks, 2 and 3 the
    // orientation, 4 and 5 the lines.
    const std::vector<QWidget*> w = makeGroups(DesignPages::LayoutGroups(), layoutPage, groups);
    CBSeiteEb1 = as<QCheckBox>(w[0]), CBSeiteEb2 = as<QCheckBox>(w[1]), RbHoch = as<QRadioButton>(w[2]);
    RbQuer = as<QRadioButton>(w[3]), rbLinienAussen = as<QRadioButton>(w[4]), rbLinienSpalten = as<QRadioButton>(w[5]);
    // the base's rows get "Neue Seite" for the detail row and level 1
    if (auto* baseRows = qobject_cast<QGridLayout*>(EditHDetail->parentWidget()->layout())) {
        // The checks join the grid that already holds the base's rows, so their described cells
        // must fit that grid.
        const std::vector<QWidget*> checks = makeCtls(baseRows, DesignPages::BaseRowChecks(), EditHDetail->parentWidget());
        CBNeuPageDetail = as<QCheckBox>(checks[0]), CBNeuPageGrp1 = as<QCheckBox>(checks[1]);
    }
    // title, subtitle and the levels 2 to 4
    auto* more = new QGroupBox(QStringLiteral("Titel und Ebenen 2 bis 4"), layoutPage);
    auto* mg = new QGridLayout(more);
    makeCtls(mg, DesignPages::LayoutHeadLabels(), more);
    // Row 0 holds the column heads, so the first band sits in row 1.
    int row = 1;
    for (const TDesignBandSpec& band : DesignPages::LayoutBands())
        makeBandRow(mg, row++, band);
    // Runs after the band rows are made, as both ends of a pair must be found. The link goes one
    // way: a new colour of the first band is copied to the second, while a change of the second
    // leaves the first alone.
    for (const auto& [from, to] : DesignStates::ColourFollows()) {
        TMyJvColorButton *head = BandRow(from)->colour, *sum = BandRow(to)->colour;
        head->OnChange = [head, sum](QObject*) { sum->SetColor(head->Color()); };
    }
    mg->setColumnStretch(6, 1);
    l->insertWidget(1, more);
    // Inserting before the last item keeps that item at the end and the groups in order: with 4
    // items the first group goes to index 3, the next to 4.
    for (QGroupBox* g : groups)
        l->insertWidget(l->count() - 1, g);
    EditRiSum->setText(QStringLiteral("5"));
    EditRiGes->setText(QStringLiteral("1"));
}

TDesignBandRow TDlgReportBenutzer::makeBandRow(QGridLayout* grid, int row, const TDesignBandSpec& spec)
{
    const std::vector<QWidget*> w = makeCtls(grid, DesignPages::BandControls(spec, row), grid->parentWidget());
    // The fields are not in the order of the controls: font is made third (2), before the frame
    // edit (3) and its button (4). Index 6 exists just for bands with newPage, hence the test
    // before it is read.
    const TDesignBandRow r{spec.band, as<QLabel>(w[0]), as<TZahlEdit>(w[1]), as<QLineEdit>(w[3]), as<TPopFormButton>(w[4]),
                           as<TFontButton>(w[2]), as<TMyJvColorButton>(w[5]), spec.newPage ? as<QCheckBox>(w[6]) : nullptr};
    r.height->setMaximumWidth(90);
    r.frameButton->setIconSize(QSize(36, 13));
    // The icon starts from the same text as the frame edit; later the popup's close handler
    // changes both together.
    r.frameButton->setIcon(QIcon(FrameButtonPicture(FrameOfText(spec.frame))));
    r.frameButton->OnCreatePopUpForm = [this](QWidget* owner) { return createBandFramePopup(owner); };
    // Registers the row for BandRow and for createBandFramePopup, which knows its button alone.
    m_bandRows.push_back(r);
    return r;
}

// The pointer leads into m_bandRows and holds until the next makeBandRow, whose push_back may move
// the rows. nullptr tells that the band has no row.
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
    // One function serves the frame buttons of the band rows: the owner is the button pressed, and
    // its row leads to the edit that holds the value.
    for (const TDesignBandRow& r : m_bandRows)
        if (r.frameButton == owner)
            edit = r.frame;
    if (edit)
        popup->SetIndex(edit->text());
    // edit and owner are captured by value because the popup closes after this function has
    // returned. Without a matching row or without mrOk the frame stays unchanged.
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
    // Part 0 is the header and part 1 the footer; both are built alike, one below the other.
    for (int part = 0; part < 2; ++part) {
        const TDesignBandSpec band = DesignPages::HeaderBand(part);
        auto* box = new QGroupBox(band.caption, page);
        auto* g = new QGridLayout(box);
        const TDesignBandRow row = makeBandRow(g, 0, band);
        g->setColumnStretch(5, 1);
        (part == 0 ? EditHKopf : EditHFuss) = row.height;
        auto* memos = new QGridLayout;
        const std::vector<QWidget*> sections = makeCtls(memos, DesignPages::HeaderSections(part), box);
        for (size_t s = 0; s < 3; ++s) {
            // The descriptions alternate caption and memo, so memo s is at 2 * s + 1. Memos holds
            // the header's sections at 0 to 2 and the footer's at 3 to 5: the footer's middle
            // section (part 1, s 1) takes control 3 and becomes Memos[4].
            QPlainTextEdit* m = Memos[size_t(part) * 3 + s] = as<QPlainTextEdit>(sections[2 * s + 1]);
            m->setMaximumHeight(60);
            m->installEventFilter(this);
            // The section whose caret moved last is kept as the target for an inserted picture.
            connect(m, &QPlainTextEdit::cursorPositionChanged, this, [this, m] { m_lastMemo = m; });
        }
        g->addLayout(memos, 1, 0, 1, 7);
        // A part without checks gives an empty list, so cbHeaderPage1 is set just by the part that
        // describes one.
        for (QWidget* check : makeCtls(g, DesignPages::HeaderPartChecks(part), box))
            cbHeaderPage1 = as<QCheckBox>(check);
        l->addWidget(box);
    }
    std::vector<QGroupBox*> boxes;
    const std::vector<QWidget*> v = makeGroups(DesignPages::HeaderGroups(), page, boxes);
    // v runs on through both groups: 0 to 5 are the variable buttons, 6 the list, 7 the picture
    // button, and the global settings start at 8.
    cbVari = as<QComboBox>(v[6]), BtnGrafik = as<QPushButton>(v[7]);
    cbGlobVerw = as<QCheckBox>(v[8]), cbGlobEinst = as<QComboBox>(v[10]), BtnGlobBearbeiten = as<QPushButton>(v[11]);
    cbGlobEinst->setMinimumWidth(160);
    // the variable buttons and "Grafik einfügen" leave the caret in the section
    const QStringList variables = DesignPages::VariableCaptions();
    for (int i = 0; i < 6; ++i) {
        VariButtons[size_t(i)] = as<QPushButton>(v[size_t(i)]);
        VariButtons[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        VariButtons[size_t(i)]->setProperty("tag", 1000 + i);
        // Entry i of the list and button i stand for the same variable, since both pass i to
        // insertVariable.
        cbVari->addItem(DesignText(3030 + i, variables[i].toUtf8().constData()));
        connect(VariButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { insertVariable(i); });
    }
    BtnGrafik->setFocusPolicy(Qt::NoFocus);
    cbVari->setPlaceholderText(QStringLiteral("Variable"));
    cbVari->setCurrentIndex(-1);
    connect(cbVari, &QComboBox::activated, this, [this](int i) {
        insertVariable(i, false);
        // Back to no selection, so the box shows its placeholder again and works as a menu rather
        // than holding a value.
        cbVari->setCurrentIndex(-1);
    });
    connect(BtnGrafik, &QPushButton::clicked, this, &TDlgReportBenutzer::grafikClicked);
    connect(cbGlobVerw, &QCheckBox::toggled, this, &TDlgReportBenutzer::globVerwToggled);
    connect(BtnGlobBearbeiten, &QPushButton::clicked, this, &TDlgReportBenutzer::globBearbeitenClicked);
    for (QGroupBox* box : boxes)
        l->addWidget(box);
    l->addStretch();
    // Sets the controls of the global header to the starting state of the check, for which no
    // toggled signal comes.
    globVerwToggled();
    Pages->insertWidget(4, page);
    PageControl->insertTab(4, QStringLiteral("Kopfzeile/Fußzeile"));
}

void TDlgReportBenutzer::globVerwToggled() { applyStates(DesignStates::GlobalHeaderStates(cbGlobVerw->isChecked())); }

void TDlgReportBenutzer::applyStates(const QList<TDesignFieldState>& states)
{
    // Controls are found by object name under the dialog; a state whose control does not exist
    // here is passed over.
    for (const TDesignControlState& s : DesignPages::NamedStates(states)) {
        auto* w = findChild<QWidget*>(s.name);
        if (!w)
            continue;
        // The same flag means visible for a control that hides and enabled for the others.
        if (s.hides)
            w->setVisible(s.enabled);
        else
            w->setEnabled(s.enabled);
        if (s.shaded)
            w->setStyleSheet(s.enabled ? QStringLiteral("background: white") : QStringLiteral("background: silver"));
    }
}

void TDlgReportBenutzer::RefreshGlobEinstList(const QString& select)
{
    cbGlobEinst->clear();
    cbGlobEinst->addItems(TReportBenutzerKern::GlobalHeaderNames());
    // A name that is not in the list gives -1, so the box then shows no setting instead of the
    // first one.
    cbGlobEinst->setCurrentIndex(cbGlobEinst->findText(select));
}

void TDlgReportBenutzer::globBearbeitenClicked()
{
    TDialogGlobKopfz dlg(this);
    // EinstName carries the setting both ways: the dialog starts with it and leaves its final name
    // there.
    dlg.EinstName = cbGlobEinst->currentText();
    RunDialog(dlg);
    // If the dialog leaves no name, the present choice is kept. currentText returns a copy, so the
    // name outlives the clearing of the box in RefreshGlobEinstList.
    RefreshGlobEinstList(dlg.EinstName.isEmpty() ? cbGlobEinst->currentText() : dlg.EinstName);
}

void TDlgReportBenutzer::GetGlobKopfz()
{
    TDesignGlobKopfz& glob = m_kern.Glob;
    // Resetting first keeps values of an earlier call from staying when the check is off or no
    // setting is chosen; used is then false.
    glob = TDesignGlobKopfz();
    if (!cbGlobVerw->isChecked() || cbGlobEinst->currentText().isEmpty())
        return;
    // Set before the reading, so a chosen setting that can no longer be read still counts as used.
    glob.used = true;
    // the setting's own dialog reads it, variables in their shown form
    TDialogGlobKopfz g(this);
    g.SetStandardGelesen(true);
    if (!g.GetEinstByName(cbGlobEinst->currentText(), QString()))
        return;  // a setting that is gone: empty texts, zero heights
    glob = g.Werte();
    // The assignment above replaced the whole record, so the mark is set again.
    glob.used = true;
}

bool TDlgReportBenutzer::GetHeaderPage1() const { return m_kern.HeaderPage1(cbHeaderPage1->isChecked()); }

void TDlgReportBenutzer::grafikClicked()
{
    // Until a caret has moved in one of the sections, the picture goes to the header's first one.
    TDialogRepGrafik::EditSectionPicture(this, m_lastMemo ? m_lastMemo : Memos[0]);
}

void TDlgReportBenutzer::buildPreviewPage()
{
    auto* page = new QWidget(Pages);
    auto* l = new QVBoxLayout(page);
    l->addWidget(DBGrid1 = as<TReportPreviewGrid>(makeCtl(DesignPages::PreviewGrid(), page)));
    auto* row = new QHBoxLayout;
    const std::vector<QWidget*> b = makeCtls(row, DesignPages::PreviewButtons(), page);
    // Buttons 0 to 3 page through the rows already read, while button 4 reads more.
    BtnMehr = as<QPushButton>(b[4]);
    row->addStretch();
    row->addWidget(LabelAnzahl = as<QLabel>(makeCtl(DesignPages::RowCountLabel(), page)));
    l->addLayout(row);
    for (int i = 0; i < 4; ++i)
        connect(as<QPushButton>(b[size_t(i)]), &QPushButton::clicked, this, [this, i] {
            // PagedRow works out the target from the button's number, the current row and the row
            // count; nothing is read from the database here.
            DBGrid1->SetCurrentRow(DesignStates::PagedRow(i, DBGrid1->currentRow(), DBGrid1->rowCount()));
        });
    Pages->addWidget(page);
    PageControl->addTab(QStringLiteral("Vorschau"));
    // by the page, not its index: descendants insert pages of their own
    connect(PageControl, &QTabBar::currentChanged, this, [this, page](int i) {
        // Rows are read when the tab is opened, so the preview follows the design as it stands
        // then.
        if (Pages->widget(i) == page)
            showPreview(PreviewPageRows());
    });
    connect(BtnMehr, &QPushButton::clicked, this, [this] {
        // Rows count from 0, so the old count is the index of the first new row: with 50 rows
        // shown, the new ones begin at 50. It must be taken before showPreview changes the grid.
        const int firstNew = DBGrid1->rowCount();
        // The argument is the new total and not the number to add.
        showPreview(m_kern.PreviewRows() + PreviewPageRows());
        DBGrid1->SetCurrentRow(firstNew);
    });
    auto* sqlPage = new QWidget(Pages);
    auto* sl = new QVBoxLayout(sqlPage);
    // no object name: the statement is no part of a stored design
    sl->addWidget(MemoSQL = as<QPlainTextEdit>(makeCtl(DesignPages::StatementMemo(), sqlPage)));
    // The page is kept by pointer, as its index moves when another page is inserted before it.
    m_sqlPage = sqlPage;
    Pages->addWidget(sqlPage);
    PageControl->addTab(QStringLiteral("SQL"));
    // The tab starts hidden but keeps its place, so the indices of tabs and pages still agree.
    PageControl->setTabVisible(SqlPageIndex(), false);
}

// Looked up at each call, and valid for PageControl too because tabs and pages are added in the
// same order.
int TDlgReportBenutzer::SqlPageIndex() const { return Pages->indexOf(m_sqlPage); }

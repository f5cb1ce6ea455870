/*
 * Shows the public settings of a report in a tree and hands back what the user picked, as a list
 * of ids or as one setting. The check box dialog takes its filter text before it is shown, reads
 * the tree and sets the checks in showEvent, writes ids and names back on OK and drops tree and
 * store in done. The user-defined report's dialog hooks into that course through the virtual
 * AfterFill, OkClicked, LoadExtra and SaveExtra to add a filter column. The single choice dialog
 * stands apart and keeps its store until it is destroyed, so that SelectReportEinst can still read
 * the chosen id.
 */
#include "DialogFilterRepEinst.h"

#include "BenutzerRepFilter.h"
#include "DialogRunner.h"
#include "DlgRepBenutzer.h"
#include "EinstWork.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "ReportEinstFilter.h"
#include "ReportEinstTree.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace {

QPushButton* filterRepEinstButton(QWidget* owner, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    // An auto-default button takes over the Enter key as soon as it has the focus. Switched off
    // here, Enter stays with the button made default explicitly, which is OK.
    b->setAutoDefault(false);
    return b;
}

// "&Hilfe" on the left, "&OK" and "&Abbrechen" on the right
QHBoxLayout* filterRepEinstButtonRow(QDialog* owner, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help)
{
    ok = filterRepEinstButton(owner, "OKBtn", QStringLiteral("&OK"));
    // Needed because the helper turns autoDefault off: without it no button would answer Enter.
    ok->setDefault(true);
    cancel = filterRepEinstButton(owner, "CancelBtn", QStringLiteral("&Abbrechen"));
    help = filterRepEinstButton(owner, "HelpBtn", QStringLiteral("&Hilfe"));
    auto* row = new QHBoxLayout;
    row->addWidget(help);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QTreeView* filterRepEinstTree(QWidget* owner, QStandardItemModel* model)
{
    auto* view = new QTreeView(owner);
    view->setObjectName(QStringLiteral("vst"));
    view->setAccessibleName(QStringLiteral("Einstellungen"));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setModel(model);
    // Expanding or collapsing redraws the icons of the level that holds the toggled row, hence the
    // parent index. The view is also the context object, so the connection ends with it.
    QObject::connect(view, &QTreeView::expanded, view, [view](const QModelIndex& i) { ApplyReportEinstIcons(view, i.parent()); });
    QObject::connect(view, &QTreeView::collapsed, view, [view](const QModelIndex& i) { ApplyReportEinstIcons(view, i.parent()); });
    return view;
}

// Walks the rows depth first, a row before its children, which is the tree order seen on screen.
// An invalid parent starts at the top level. Only column 0 is visited, so the visitor may fill
// other columns but must not add or remove rows.
void forEachEinstIndex(const QStandardItemModel* model, const QModelIndex& parent,
                       const std::function<void(const QModelIndex&)>& visit)
{
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        visit(i);
        forEachEinstIndex(model, i, visit);
    }
}

}  // namespace

TDialogFilterRepEinst::TDialogFilterRepEinst(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogFilterRepEinst"));
    setWindowTitle(QStringLiteral("Auswahl Einstellungen"));
    // The model has to exist before the tree, because the helper sets it on the view at once.
    m_model = new QStandardItemModel(this);
    vst = filterRepEinstTree(this, m_model);
    vst->setHeaderHidden(true);
    PanelDefault = new QWidget(this);
    PanelDefault->setObjectName(QStringLiteral("PanelDefault"));
    LabelDefault = new QLabel(QStringLiteral("Standardeinstellung:"), PanelDefault);
    CBDefault = new QComboBox(PanelDefault);
    CBDefault->setObjectName(QStringLiteral("CBDefault"));
    CBDefault->setAccessibleName(QStringLiteral("Standardeinstellung"));
    LabelDefault->setBuddy(CBDefault);
    auto* panel = new QHBoxLayout(PanelDefault);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(LabelDefault);
    panel->addWidget(CBDefault, 1);
    PanelDefault->setVisible(false);
    QHBoxLayout* buttons = filterRepEinstButtonRow(this, OKBtn, CancelBtn, HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vst, 1);
    layout->addWidget(PanelDefault);
    layout->addLayout(buttons);
    resize(420, 420);

    // OkClicked is virtual, so the click reaches a derived dialog's version first. The button
    // itself does not close the dialog; the handler calls accept.
    connect(OKBtn, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(0); });
    // Fires for changes made by code as well as by the user, hence m_filling. Filter cells in the
    // second column are not checkable, so a new filter text does not refill the default combo.
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!m_filling && item->isCheckable())
            refillDefault();
    });
}

// Defined here because the header only declares TEinstWork, and unique_ptr needs the complete type
// to delete it.
TDialogFilterRepEinst::~TDialogFilterRepEinst() = default;

// Splits the text in two: "12;15#12" leaves the ids 12 and 15 in fFilter and 12 in fDefaultID. The
// tree is not touched; showEvent turns the ids into checks, so call this before the dialog is
// shown.
void TDialogFilterRepEinst::SetFilter(const QString& filter)
{
    const TReportEinstFilter parsed = TReportEinstFilter::Parse(filter);
    fFilter = TReportEinstFilter::Format(parsed.Ids);
    fDefaultID = parsed.DefaultId;
}

// Only shows or hides the panel. The combo is filled by showEvent or by the next change of a
// check, so set this before showing.
void TDialogFilterRepEinst::SetShowDefault(bool on)
{
    fShowDefault = on;
    PanelDefault->setVisible(on);
}

// Folders are walked through but not returned. After done the model is empty and so is this list;
// read the settings while the dialog is open.
QList<TEinstData*> TDialogFilterRepEinst::Settings(bool checkedOnly) const
{
    QList<TEinstData*> result;
    forEachEinstIndex(m_model, QModelIndex(), [&](const QModelIndex& i) {
        TEinstData* node = ReportEinstOf(i);
        const QStandardItem* item = m_model->itemFromIndex(i);
        if (node && !node->IsFolder && (!checkedOnly || (item && item->checkState() == Qt::Checked)))
            result << node;
    });
    return result;
}

// Does nothing for a null setting or one without a tree item. Outside of filling, the change
// reaches refillDefault through itemChanged.
void TDialogFilterRepEinst::SetChecked(const TEinstData* setting, bool on)
{
    if (setting && setting->Node())
        setting->Node()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TDialogFilterRepEinst::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example after minimising. Reading the
    // tree again then would throw away the checks made so far.
    if (event->spontaneous())
        return;
    // Comes before the tree is filled: LoadExtra reads the column widths that AfterFill applies
    // later.
    LoadReportEinstPosition(this, [this](TExtIniFile& ini) { LoadExtra(ini); });
    // A report dialog set with SetReportDialog takes precedence over DlgName and DlgCaption.
    const QString name = dlg ? dlg->objectName() : DlgName;
    const QString caption = dlg ? dlg->windowTitle() : DlgCaption;
    m_einstWork = std::make_unique<TEinstWork>(name, caption);
    m_einstWork->ShowPublicPrivate = sppPublic;
    // Holds back refillDefault, which would otherwise run for each check set below. The flag must
    // be dropped on the error path too, or later checks by the user would no longer reach the
    // default combo.
    m_filling = true;
    try {
        m_einstWork->EinstellungenTreeEinlesen(m_model, true);
    } catch (const std::exception& e) {
        m_filling = false;
        ShowErrorMsg(ExceptionText(e));
        return;
    }
    const TReportEinstFilter ids = TReportEinstFilter::Parse(fFilter);
    for (TEinstData* s : Settings(false))
        SetChecked(s, ids.Contains(s->DBID));
    vst->expandAll();
    ApplyReportEinstIcons(vst, QModelIndex());
    // The hook still runs under m_filling; a single refill follows once all checks are in place.
    AfterFill();
    m_filling = false;
    refillDefault();
    vst->setFocus();
}

void TDialogFilterRepEinst::refillDefault()
{
    if (!fShowDefault)
        return;
    // the choice made so far survives the refill
    const int keep = CBDefault->currentIndex() >= 0 ? CBDefault->currentData().toInt() : fDefaultID;
    // The choice has to be read before this call, which empties the combo. fDefaultID counts only
    // while the combo has no current row, as on the first fill.
    CBDefault->clear();
    QList<int> ids;
    for (const TEinstData* s : Settings(true)) {
        CBDefault->addItem(s->Name, s->DBID);
        ids << s->DBID;
    }
    // ids runs parallel to the combo's rows, so a position in it is also a row of the combo.
    CBDefault->setCurrentIndex(TReportEinstFilter::PreselectIndex(ids, keep));
}

// Builds both texts from the checked rows in tree order. With 12 "A" and 15 "B" checked and 12 as
// default, the filter is "12;15#12" and the display text "A;B". A default of -1 stands for none.
// accept comes last because it leads to done, which clears the model.
void TDialogFilterRepEinst::OkClicked()
{
    QList<int> ids;
    QStringList names;
    for (const TEinstData* s : Settings(true)) {
        ids << s->DBID;
        names << s->Name;
    }
    const int def = fShowDefault && CBDefault->currentIndex() >= 0 ? CBDefault->currentData().toInt() : -1;
    fFilter = TReportEinstFilter::Format(ids, def);
    fFilterDisplay = names.join(QLatin1Char(';'));
    accept();
}

// OK and cancel both end here. The position is saved first, since SaveExtra needs the column
// widths that clearing the model would lose. QDialog::done comes before the clearing, so slots on
// its signals still find the settings. The rows go before the store they were read from.
void TDialogFilterRepEinst::done(int result)
{
    SaveReportEinstPosition(this, [this](TExtIniFile& ini) { SaveExtra(ini); });
    QDialog::done(result);
    m_model->clear();
    m_einstWork.reset();  // the store lives while the dialog is shown
}

// The base constructor has already built the tree. The new object name matters beyond display:
// LoadExtra and SaveExtra use it as the section of the ini file.
TDialogFilterBenutzerRepEinst::TDialogFilterBenutzerRepEinst(QWidget* parent) : TDialogFilterRepEinst(parent)
{
    setObjectName(QStringLiteral("DialogFilterBenutzerRepEinst"));
    setWindowTitle(QStringLiteral("Auswahl Einstellung mit Filter"));
    vst->setHeaderHidden(false);
    // As a child of the viewport the button shares the coordinates of visualRect and is clipped
    // with the cells.
    BtnFilter = new QToolButton(vst->viewport());
    BtnFilter->setObjectName(QStringLiteral("BtnFilter"));
    BtnFilter->setText(QStringLiteral("..."));
    BtnFilter->setAccessibleName(QStringLiteral("Filter bearbeiten"));
    BtnFilter->hide();
    connect(BtnFilter, &QToolButton::clicked, this, [this] { editFocusedFilter(); });
    // placed once the view has laid out the change
    const auto later = [this] { QTimer::singleShot(0, this, [this] { PlaceFilterButton(); }); };
    connect(vst->verticalScrollBar(), &QScrollBar::valueChanged, this, later);
    connect(vst->horizontalScrollBar(), &QScrollBar::valueChanged, this, later);
    connect(vst->header(), &QHeaderView::sectionResized, this, later);
    // No delay is needed here, as moving the current cell does not change the layout. The
    // connection belongs to the present selection model; setting another model on the view would
    // replace that and lose it.
    connect(vst->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { PlaceFilterButton(); });
}

// The tree is a child widget and is deleted only by the base destructors, when the members of this
// class are already gone. A signal sent then would run PlaceFilterButton on a partly destroyed
// dialog.
TDialogFilterBenutzerRepEinst::~TDialogFilterBenutzerRepEinst()
{
    // the view's parts outlive this part of the dialog
    for (QObject* sender : {static_cast<QObject*>(vst->verticalScrollBar()), static_cast<QObject*>(vst->horizontalScrollBar()),
                            static_cast<QObject*>(vst->header()), static_cast<QObject*>(vst->selectionModel())})
        disconnect(sender, nullptr, this, nullptr);
}

void TDialogFilterBenutzerRepEinst::AfterFill()
{
    // Repeated on each fill, because done clears the model together with its columns and headers.
    m_model->setColumnCount(2);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Einstellung"), QStringLiteral("Filter")});
    // Index by setting id: the line "12 TAB f TAB g" gives Filter f and FilterDisplay g for
    // setting 12. Lines with a non-numeric id or fewer than three parts are skipped; of two lines
    // with the same id the later one wins.
    QHash<int, QStringList> byId;
    for (const QString& line : std::as_const(FilterList)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        bool ok = false;
        const int id = parts.value(0).toInt(&ok);
        if (ok && parts.size() >= 3)
            byId.insert(id, parts);
    }
    forEachEinstIndex(m_model, QModelIndex(), [&](const QModelIndex& i) {
        TEinstData* node = ReportEinstOf(i);
        QStandardItem* item = m_model->itemFromIndex(i);
        QStandardItem* parentItem = item ? item->parent() : nullptr;
        if (!node || !item)
            return;
        // A setting without a line keeps the filter values it already has.
        if (!node->IsFolder && byId.contains(node->DBID)) {
            node->Filter = byId[node->DBID][1];
            node->FilterDisplay = byId[node->DBID][2];
        }
        auto* cell = new QStandardItem(node->IsFolder ? QString() : node->FilterDisplay);
        cell->setEditable(false);
        // A top-level item has no parent item, so its cell must be set through the model. Either
        // way the model takes ownership of the cell.
        if (parentItem)
            parentItem->setChild(i.row(), 1, cell);
        else
            m_model->setItem(i.row(), 1, cell);
    });
    // Widths can be set only now that the second column exists. 0 means that none was saved and
    // leaves the view's own width.
    for (int c = 0; c < m_colWidths.size() && c < 2; ++c)
        if (m_colWidths[c] > 0)
            vst->setColumnWidth(c, m_colWidths[c]);
}

void TDialogFilterBenutzerRepEinst::PlaceFilterButton()
{
    const QModelIndex current = vst->currentIndex();
    const TEinstData* node = ReportEinstOf(current);
    if (!current.isValid() || current.column() != 1 || !node || node->IsFolder) {
        BtnFilter->hide();
        return;
    }
    // The button is a square at the right end of the cell. A cell 20 high with its right edge at
    // 199 gives h = 17 and x = 183, so the button covers 183 to 199. For a row inside a closed
    // folder the rectangle is empty, the place falls left of the viewport and the button is
    // hidden.
    const QRect cell = vst->visualRect(current);
    const int h = std::max(cell.height() - 3, 8);
    const QRect place(cell.right() - h + 1, cell.top() + 1, h, h);
    BtnFilter->setGeometry(place);
    // the viewport lies below the header and left of the vertical scroll bar
    BtnFilter->setVisible(vst->viewport()->rect().contains(place));
}

void TDialogFilterBenutzerRepEinst::editFocusedFilter()
{
    TEinstData* node = ReportEinstOf(vst->currentIndex());
    if (!node || node->IsFolder)
        return;
    // without a hook of its own: the fields of the listed designer's setting
    auto* designer = dynamic_cast<TDlgReportBenutzer*>(dlg);
    // A hook that is set decides alone; otherwise dlg must be a TDlgReportBenutzer. Without one,
    // or when editing is cancelled, the cell keeps its text.
    if (EditFilter ? !EditFilter(*node, this) : !designer || !EditBenutzerRepEinstFilter(*designer, *node, this))
        return;
    const QModelIndex cell = vst->currentIndex().sibling(vst->currentIndex().row(), 1);
    if (QStandardItem* item = m_model->itemFromIndex(cell))
        item->setText(node->FilterDisplay);
}

// Unchecked settings are included, so their filters survive being switched off. A setting with an
// empty FilterDisplay gets no line. The list must be complete before the base version runs,
// because that closes the dialog and clears the tree.
void TDialogFilterBenutzerRepEinst::OkClicked()
{
    QStringList lines;
    for (const TEinstData* s : Settings(false))
        if (!s->FilterDisplay.isEmpty())
            lines << QString::number(s->DBID) + QLatin1Char('\t') + s->Filter + QLatin1Char('\t') + s->FilterDisplay;
    FilterList = lines;
    TDialogFilterRepEinst::OkClicked();
}

void TDialogFilterBenutzerRepEinst::LoadExtra(TExtIniFile& ini)
{
    // The default 0 marks a width never saved, which AfterFill skips.
    m_colWidths = {ini.ReadInteger(objectName(), QStringLiteral("Col1"), 0),
                   ini.ReadInteger(objectName(), QStringLiteral("Col2"), 0)};
}

void TDialogFilterBenutzerRepEinst::SaveExtra(TExtIniFile& ini)
{
    ini.WriteInteger(objectName(), QStringLiteral("Col1"), vst->columnWidth(0));
    ini.WriteInteger(objectName(), QStringLiteral("Col2"), vst->columnWidth(1));
}

// The store is created here and lives as long as the dialog, not just while it is shown:
// SelectedEinst is read after the dialog has closed.
TDialogFilterRepEinstWahl::TDialogFilterRepEinstWahl(const QString& dlgName, const QString& caption,
                                                     const QString& settingsList, QWidget* parent)
    : QDialog(parent),
      m_einstWork(std::make_unique<TEinstWork>(dlgName, caption)),
      m_list(settingsList)
{
    setObjectName(QStringLiteral("DialogFilterRepEinstWahl"));
    setWindowTitle(QStringLiteral("Auswahl Einstellungen"));
    m_einstWork->ShowPublicPrivate = sppPublic;
    m_model = new QStandardItemModel(this);
    auto* text = new QLabel(QStringLiteral("Aufgrund Ihrer Benutzerrechte können Sie aus diesen Reporteinstellungen wählen:"),
                            this);
    text->setWordWrap(true);
    vst = filterRepEinstTree(this, m_model);
    vst->setHeaderHidden(true);
    // A double click is the choice itself, handled like OK; on a folder it does nothing.
    vst->setExpandsOnDoubleClick(false);
    QHBoxLayout* buttons = filterRepEinstButtonRow(this, OKBtn, CancelBtn, HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(vst, 1);
    layout->addLayout(buttons);
    resize(380, 380);
    connect(OKBtn, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(0); });
    connect(vst, &QTreeView::doubleClicked, this, [this] { okClicked(); });
}

TDialogFilterRepEinstWahl::~TDialogFilterRepEinstWahl() = default;

void TDialogFilterRepEinstWahl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Only the ids are passed on, without the default: "12;15#12" becomes "12;15".
    QStringList ids;
    for (int id : TReportEinstFilter::Parse(m_list).Ids)
        ids << QString::number(id);
    try {
        // an empty list would mean all settings: a list of no row's id shows none
        m_einstWork->EinstellungenTreeEinlesen(m_model, false, ids.isEmpty() ? QStringLiteral("-1") : ids.join(u';'));
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
        return;
    }
    vst->expandAll();
    ApplyReportEinstIcons(vst, QModelIndex());
    // The first row may be a folder; OK then has no effect until a setting is selected.
    if (m_model->rowCount() > 0)
        vst->setCurrentIndex(m_model->index(0, 0));
    vst->setFocus();
}

// Sets SelectedEinst just before accepting, so it stays null after a cancel.
void TDialogFilterRepEinstWahl::okClicked()
{
    TEinstData* node = ReportEinstOf(vst->currentIndex());
    if (!node || node->IsFolder)
        return;  // a setting is to be chosen
    SelectedEinst = node;
    accept();
}

int SelectReportEinst(const QString& dlgName, const QString& caption, const QString& settingsList, QWidget* parent)
{
    TDialogFilterRepEinstWahl dlg(dlgName, caption, settingsList, parent);
    if (RunDialog(dlg) != QDialog::Accepted || !dlg.SelectedEinst)
        return -1;
    // The id is copied out before the local dialog, and its store with it, is destroyed.
    return dlg.SelectedEinst->DBID;
}

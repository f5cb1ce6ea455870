/*
 * Lists working-time entries as an editable table inside the calendar window and writes changes
 * back through the owner's core object. SetSQL gathers rights, selection, filters and sort order,
 * loads the rows into the navigator's record set and puts the cursor back. From then on the
 * record-set events drive the page: beforeEdit reads the stored row as a guard, beforePost
 * completes and checks the values, afterPost saves them, and beforeDelete removes the entry before
 * the grid drops its row. The flag m_ignore silences these handlers while the page itself loads or
 * writes cells, and handlers refuse a step by throwing.
 */
#include "KalenderTabelle.h"

#include "AllParams.h"
#include "CheckFilter.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBNaviGrid.h"
#include "DBPopUpForm.h"
#include "DatabaseError.h"
#include "DatabaseErrorBox.h"
#include "DriverError.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FavWork.h"
#include "FilterBar.h"
#include "Global.h"
#include "KalenderFenster.h"
#include "KalenderPopUpForms.h"
#include "KalenderTabelleRules.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "PopFormButton.h"
#include "PrjPopUpForms.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProgramInfo.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "RollOut.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TaetigPopUpForm.h"
#include "TextFunctions.h"
#include "VroTypes.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <utility>

namespace {

// What the page read of the columns the stored row's guard compares.
TTabelleValues readColumns(const TMemTable& mem, const TStoredEntry& stored)
{
    // Follows the order of stored.columns and looks up by column name, so the result pairs up with
    // the stored values that TabelleRowUnchanged compares it with.
    TTabelleValues read;
    for (const auto& column : stored.columns)
        read.append({column.first, mem.FieldValue(column.first)});
    return read;
}

// Falls back to the number itself when no language table is loaded or the text is empty, so a
// message box is not blank: 5328 then shows as "5328".
QString tabText(int number)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString t = s ? s->LoadStr(number) : QString();
    return t.isEmpty() ? QString::number(number) : t;
}

// A null b selects the text with one parameter, while an empty but non-null b still counts as a
// second parameter. beforePost relies on this when a project has no tree item to take a
// description from.
QString tabMsg(int number, const QString& a, const QString& b = {})
{
    const TSprachStringsTxt* s = SprachStrings();
    if (!s)
        return QString::number(number);
    return b.isNull() ? s->GetMsgString(number, a) : s->GetMsgString2(number, a, b);
}

QToolButton* tabButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(text);
    b->setAccessibleName(text);
    return b;
}

}  // namespace

// The order matters: buildControls creates Navi, and buildFields reaches the record set through
// it. Both already ask the owner for its settings, so the owner must be able to answer EinUser()
// and FilterAuchKalender() before this page is created.
TKalenderTabelle::TKalenderTabelle(TKalenderFenster* owner) : QWidget(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("TabelleSheet"));
    CreatePicker = [this](QWidget* o, const QString& field) { return createPicker(o, field); };
    buildControls();
    buildFields();
}

TKalenderTabelle::~TKalenderTabelle() = default;

// The record set belongs to the navigator, so this may be called only once buildControls has
// created Navi.
TMemTable& TKalenderTabelle::MemTable() const { return Navi->MemTable(); }

TMyJvDBGrid* TKalenderTabelle::DBGrid() const { return Navi->DBGrid; }

void TKalenderTabelle::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    tbbMa2 = tabButton(this, "tbbMa2", QStringLiteral("Auswahl Mitarbeiter"));
    tbbSuch = tabButton(this, "tbbSuch", QStringLiteral("Suchen"));
    tbbDefineFilter = tabButton(this, "tbbDefineFilter", QStringLiteral("erweiterten Filter definieren"));
    tbbApplyFilter = tabButton(this, "tbbApplyFilter", QStringLiteral("erweiterten Filter anwenden"));
    // The handler hangs on clicked, not on toggled, so setting the check mark by code after the
    // filter dialog does not apply the filter a second time.
    tbbApplyFilter->setCheckable(true);
    tbbDrucken = tabButton(this, "tbbDrucken", QStringLiteral("Drucken"));
    for (QToolButton* b : {tbbMa2, tbbSuch, tbbDefineFilter, tbbApplyFilter, tbbDrucken})
        bar->addWidget(b);
    bar->addStretch();

    RollOutFilter = new TMyRollOut(this);
    RollOutFilter->setObjectName(QStringLiteral("RollOutFilter"));
    RollOutFilter->SetCaption(QStringLiteral("Filter"));
    RollOutFilter->setToolTip(QStringLiteral("Schnelle Filtermöglichkeit als Alternative"));
    RollOutFilter->setAccessibleName(QStringLiteral("Filter"));
    auto* rollLayout = new QVBoxLayout(RollOutFilter);
    FilterBar = new TFilterBarFrame(RollOutFilter);
    FilterBar->setObjectName(QStringLiteral("FilterBar"));
    FilterBar->setAccessibleName(QStringLiteral("Schnellfilter"));
    rollLayout->addWidget(FilterBar);
    // beside the tool buttons, so that it stays in reach while the bar is rolled in
    cbFilterAuchKalender = new QCheckBox(QStringLiteral("gilt auch für Kalender"), this);
    cbFilterAuchKalender->setToolTip(QStringLiteral("Der Schnellfilter gilt auch für den Kalender"));
    cbFilterAuchKalender->setObjectName(QStringLiteral("cbFilterAuchKalender"));
    cbFilterAuchKalender->setAccessibleName(cbFilterAuchKalender->text());
    // Set before toggled is connected further down, so taking over the owner's value does not
    // report it back to the owner as a change.
    cbFilterAuchKalender->setChecked(m_owner->FilterAuchKalender());
    // Goes in front of the stretch, which is the last item: five buttons and the stretch make a
    // count of 6, so the check box lands at index 5, right after the print button.
    bar->insertWidget(bar->count() - 1, cbFilterAuchKalender);
    // unrolled just as high as the bar needs
    RollOutFilter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    RollOutFilter->resize(RollOutFilter->width(), RollOutFilter->ButtonRect().bottom() + FilterBar->sizeHint().height() + 24);
    layout->addWidget(RollOutFilter);

    Navi = new TDBNaviGrid(this);
    Navi->setObjectName(QStringLiteral("NaviTabelle"));
    Navi->DBGrid->setObjectName(QStringLiteral("DBGridTabelle"));
    Navi->DBGrid->setAccessibleName(QStringLiteral("Arbeitszeiten"));
    Navi->DBGrid->EnterAsTab = false;
    layout->addWidget(Navi, 1);
    const std::pair<QAction*, QString> hints[] = {
        {Navi->tbbFirst, QStringLiteral("erste Arbeitszeit")},  {Navi->tbbPrior, QStringLiteral("vorherige Arbeitszeit")},
        {Navi->tbbNext, QStringLiteral("nächste Arbeitszeit")}, {Navi->tbbLast, QStringLiteral("letzte Arbeitszeit")},
        {Navi->tbbNew, QStringLiteral("neue Arbeitszeit")},     {Navi->tbbDelete, QStringLiteral("Arbeitszeit löschen")}};
    for (const auto& [action, hint] : hints)
        action->setToolTip(hint);
    // the page's own delete: the write filter first
    disconnect(Navi->tbbDelete, &QAction::triggered, nullptr, nullptr);
    // All former receivers of the action are cut off first, otherwise one click would also run the
    // navigator's own delete without the check of the write filter. Delete() calls Navi->Delete()
    // itself once that check has passed.
    connect(Navi->tbbDelete, &QAction::triggered, this, [this] { Delete(); });
    // the page sorts by its own terms
    disconnect(Navi->DBGrid, &TMyJvDBGrid::titleClicked, Navi, nullptr);
    // Only the navigator's connection is removed; other receivers of titleClicked stay. The call
    // is guarded because titleClick can post and reload, and an exception must not escape from a
    // slot into Qt's event loop.
    connect(Navi->DBGrid, &TMyJvDBGrid::titleClicked, this, [this](int f) { guardedCall([this, f] { titleClick(f); }); });

    PopupGrid = new QMenu(this);
    PopupGrid->setObjectName(QStringLiteral("PopupGridTabelle"));
    imKalenderanzeigen1 = PopupGrid->addAction(QStringLiteral("im &Kalender anzeigen"), this, [this] { imKalenderanzeigen1Click(); });
    imKalenderanzeigen1->setObjectName(QStringLiteral("imKalenderanzeigen1"));
    PopupGrid->addSeparator();
    PopupGrid->addAction(QStringLiteral("neue Arbeitszeit"), this, [this] { Append(); })->setObjectName(QStringLiteral("miTabNeu"));
    PopupGrid->addAction(QStringLiteral("Arbeitszeit löschen"), this, [this] { Delete(); })->setObjectName(QStringLiteral("miTabLoeschen"));
    Navi->DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the signal gives the point in viewport coordinates, so it is the viewport
    // that maps it to the screen; mapping by the grid would shift the menu by the header's size.
    connect(Navi->DBGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupGrid->popup(Navi->DBGrid->viewport()->mapToGlobal(p)); });

    // the column editor; the filter bar follows the columns afterwards
    Navi->DBGrid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Navi->DBGrid->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Spalten &bearbeiten"), this, [this] {
            if (Navi->DBGrid->ShowColumnsDialogExt())
                AlignFilterBar();
        });
        menu.exec(Navi->DBGrid->horizontalHeader()->mapToGlobal(p));
    });
    // The field is looked up when the button opens, so one button serves whichever column is
    // selected. Without a selected field, or for a field that createPicker does not know, there is
    // no form.
    Navi->PopFormButton->OnCreatePopUpForm = [this](QWidget* o) -> TPopUpForm* {
        const int f = Navi->DBGrid->SelectedField();
        return f >= 0 ? CreatePicker(o, MemTable().Field(f).FieldName) : nullptr;
    };
    // the filter bar's condition is the calendar's quick filter, always on for this page
    FilterBar->SetPopUpCols(&Navi->PopUpCols());
    // The condition passed in is not used; the owner gets the cells and SetSQL fetches the quick
    // condition from the owner's core, so the cells must be handed over first. Before the first
    // load they are only stored, and that load picks them up.
    FilterBar->OnApplyFilter = [this](const TSqlCondition&) {
        m_owner->SetSchnellFilter(FilterBar->Cells());
        if (m_loaded)
            guardedCall([this] { SetSQL(); });
    };
    FilterBar->OnDefineFilterExt = [this] { tbbDefineFilter->click(); };
    connect(cbFilterAuchKalender, &QCheckBox::toggled, this, [this](bool on) { m_owner->SetFilterAuchKalender(on); });
    connect(tbbMa2, &QToolButton::clicked, this, [this] { m_owner->ChooseEmployees(); });
    connect(tbbSuch, &QToolButton::clicked, this, [this] { Navi->DBGrid->setFocus(); });
    // A dialog that is not confirmed changes neither the filter in force nor the state of the
    // apply button.
    connect(tbbDefineFilter, &QToolButton::clicked, this, [this] {
        if (m_owner->DefineFilter()) {
            m_owner->ApplyFilter();
            tbbApplyFilter->setChecked(true);
        }
    });
    connect(tbbApplyFilter, &QToolButton::clicked, this, [this](bool on) {
        if (on)
            m_owner->ApplyFilter();
        else
            m_owner->DeleteFilter();
    });
    connect(tbbDrucken, &QToolButton::clicked, this, [this] { PrintPreview(); });
}

void TKalenderTabelle::buildFields()
{
    TMemTable& mem = MemTable();
    // Read once while the page is built: the fields and the picker for Kuerzel are laid out for a
    // single user or for several and are not rebuilt later in this class.
    const bool einUser = m_owner->EinUser().nurEinUser;
    AddTabelleFields(mem, ProgramVariantFlags() & 4, einUser);
    // the time parameters, when the database has them
    if (TProjektParamList* list = AllParams() ? AllParams()->ZeitParams() : nullptr) {
        // Parameters can be defined although their table does not exist in this database; the
        // columns are added only when both are there, since the load would otherwise ask for a
        // missing table.
        const QSqlDatabase db = DatabaseConnection();
        if (list->Count() > 0 && SqlDialect::of(db).tableExists(db, list->DatName()))
            for (int i = 0; i < list->Count(); ++i) {
                const TProjektParam* p = list->Items(i);
                // Skipped parameters still use up their index. If the second of three is left out,
                // the remaining fields carry the tags 1000 and 1002, so a tag must not be taken
                // for a running number of columns.
                if (!IsValidParamFieldName(p->FieldName()) || p->Typ == 4)
                    continue;
                TMemField f;
                f.FieldName = p->FieldName();
                f.DisplayLabel = p->DisplayName();
                // The same Typ numbers decide in fillParamDefaults how a default text is
                // converted, so a new type has to be added in both places.
                f.DataType = p->Typ == 1 ? ColumnType::Float : p->Typ == 2 ? ColumnType::Timestamp : p->Typ == 5 ? ColumnType::Boolean
                                                                                                                  : ColumnType::Varchar;
                // The tag ties the column to its entry in the parameter list: the third parameter,
                // i = 2, gets 1002, and fillParamDefaults takes 1000 off again to find it. SetSQL,
                // paramTexts and sortNameOf recognise a parameter column by a tag of 1000 or more,
                // so fixed fields must stay below that.
                f.Tag = 1000 + i;
                mem.AddField(f);
            }
    }
    for (int f = 0; f < mem.FieldCount(); ++f)
        Navi->DBGrid->setColumnHidden(f, !mem.Field(f).Visible);

    // These names must match the branches of createPicker. Kuerzel is left out for a single user,
    // whose short name newRecord fills in.
    for (const char* picker : {"DATUM", "PROJ_NR", "Kuerzel", "BEZEICH", "TEILLEIST", "RgNr"})
        if (!(einUser && QLatin1String(picker) == QLatin1String("Kuerzel")))
            Navi->PopUpCols().Add(QString::fromLatin1(picker), false, true);

    mem.BeforeEdit = [this] { beforeEdit(); };
    // A new row has no stored counterpart. Clearing the guard and its id keeps the values of the
    // row edited before from being taken for this one.
    mem.BeforeInsert = [this] {
        m_inserting = true;
        m_stored = {};
        m_storedId = 0;
        m_altDatum = {};
    };
    mem.OnNewRecord = [this] { newRecord(); };
    mem.BeforePost = [this] { beforePost(); };
    mem.AfterPost = [this] { afterPost(); };
    mem.BeforeDelete = [this] { beforeDelete(); };
    // Each row brings its own start, hours and end. Without a new baseline, fieldsChanged would
    // take the difference between two rows for an entry typed by the user.
    mem.AfterScroll = [this] {
        Navi->QueryAfterScroll();
        rememberTimes();
    };
    // Cancelling brings the old values back, so the baseline is taken again, and a dropped insert
    // must not make the next save an insert.
    mem.AfterCancel = [this] {
        m_inserting = false;
        Navi->EnableOkCancel(false);
        rememberTimes();
    };
    // Also fires for cells the page writes itself; setDirect raises m_ignore for that time, which
    // keeps fieldsChanged from calling itself.
    connect(Navi->DBGrid->model(), &QAbstractItemModel::dataChanged, this, [this] { fieldsChanged(); });
}

// Runs an action that may throw and turns the exception into a message; false tells the caller
// that it did not finish. Driver errors get their own box.
bool TKalenderTabelle::guardedCall(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (const DriverError& e) {
        ShowDatabaseError(e);
    } catch (const std::exception& e) {
        const QString text = ExceptionText(e);
        // An empty text stays silent on purpose: afterPost throws such an exception after it has
        // already shown the error, so the user does not see two boxes for one failure.
        if (!text.isEmpty())
            ShowErrorMsg(text);
    }
    return false;
}

// Throws when the query fails, so calls from signals or callbacks go through guardedCall.
void TKalenderTabelle::SetSQL()
{
    TMemTable& mem = MemTable();
    // An open edit is dropped, not saved. Callers that want to keep it must post first, as
    // titleClick does.
    if (mem.Editing())
        mem.Cancel();
    // Taken after the cancel, so that it names a row that still exists and not a new row that was
    // just discarded. 0 means there is nothing to return to.
    const int keep = CurrentID();
    const QSqlDatabase db = DatabaseConnection();
    TTabelleSqlParts parts;
    parts.kuerzel = KuerzelCondition(m_owner->Kern().NurEigene(), CurrentUserName(), m_owner->Kern().KalSelectedMa());
    parts.rechteFilterR = m_owner->RechteFilterR;
    parts.prjRechteFilter = m_owner->Kern().Rechte().prjFilterR;
    // The extended filter counts only while it is switched on and not empty; its date-dependent
    // values are bound to today at every load, so a page reloaded on the next day filters by the
    // new date.
    if (m_owner->Kern().FilterActive() && !m_owner->FilterSql.IsEmpty())
        parts.extended = {m_owner->FilterSql.Text, m_owner->FilterSql.BindsFor(QDate::currentDate())};
    parts.quick = m_owner->Kern().QuickZeiten();
    parts.prjSortNr = Global()->PrjSortParams().UsePrjSort();
    for (int f = 0; f < mem.FieldCount(); ++f)
        if (mem.Field(f).Tag >= 1000)
            parts.paramColumns << mem.Field(f).FieldName;
    parts.order = TabelleSortString(m_sortField, m_sortDesc, parts.prjSortNr);
    // the reload resets the header: widths and order as the user left them
    const QByteArray columns = Navi->DBGrid->horizontalHeader()->saveState();
    // The load must not run the edit, insert and post handlers, which would treat loaded rows as
    // the user's entries. The flag has to fall on the error path too, or the page would no longer
    // react to any edit.
    m_ignore = true;
    try {
        LoadTabelle(db, parts, mem);
    } catch (...) {
        m_ignore = false;
        m_owner->queryFailed();
        throw;
    }
    m_ignore = false;
    m_loaded = true;
    Navi->DBGrid->horizontalHeader()->restoreState(columns);
    // A layout read before the first load waits here until the grid has its columns. It comes
    // after restoreState so that it wins over the header's former state, and the exchange empties
    // it so that later reloads keep what the user has changed since.
    if (!m_storedColumns.isEmpty())
        Navi->LoadColumns(std::exchange(m_storedColumns, {}));
    // The former row can be missing after a change of filter or a delete; then the first row is
    // taken, if there is one.
    if (keep <= 0 || !LocateID(keep)) {
        if (mem.RecordCount() > 0)
            mem.First();
    }
    // a load shows every column again
    for (int f = 0; f < mem.FieldCount(); ++f)
        Navi->DBGrid->setColumnHidden(f, !mem.Field(f).Visible);
    // the current cell on a shown column, so that keys start from the row's first cell
    const QModelIndex cur = Navi->DBGrid->currentIndex();
    if (mem.RecNo() >= 0 && (!cur.isValid() || Navi->DBGrid->isColumnHidden(cur.column()))) {
        const std::vector<int> fields = Navi->DBGrid->VisibleFieldsInOrder();
        // If all columns are hidden there is no first visible field, and column 0 serves as the
        // fallback.
        Navi->DBGrid->setCurrentIndex(Navi->DBGrid->model()->index(mem.RecNo(), fields.empty() ? 0 : fields.front()));
    }
    // These steps need the final row and columns: the navigator's state and the baseline for the
    // row reached, then the filter bar for the columns now shown.
    Navi->QueryAfterScroll();
    rememberTimes();
    AlignFilterBar();
}

// The grid is attached on the first call only; later calls just fit the cells to the columns.
// SetSQL ends with it, and so does a confirmed column dialog.
void TKalenderTabelle::AlignFilterBar()
{
    if (!FilterBar->DBGrid())
        FilterBar->SetDBGrid(Navi->DBGrid);
    FilterBar->Adjust();
}

// Leaves the current row as it is when the id is not in the loaded rows, which lets SetSQL decide
// on a fallback.
bool TKalenderTabelle::LocateID(int id)
{
    TMemTable& mem = MemTable();
    const int row = mem.LocateValue(mem.FieldIndex(QStringLiteral("ID")), id);
    if (row < 0)
        return false;
    mem.SetRecNo(row);
    return true;
}

// Returns 0 without a current row and also for a new row, whose ID is still empty. Callers
// therefore treat 0 or less as "not stored yet".
int TKalenderTabelle::CurrentID() const
{
    const TMemTable& mem = MemTable();
    return mem.RecNo() >= 0 ? mem.FieldValue(QStringLiteral("ID")).toInt() : 0;
}

bool TKalenderTabelle::Post() { return Navi->Post(); }

void TKalenderTabelle::Append() { guardedCall([this] { Navi->Append(); }); }

void TKalenderTabelle::Delete()
{
    const int id = CurrentID();
    if (id <= 0) {
        // A new row that was never saved has nothing to delete in the database, so discarding the
        // edit is enough.
        Navi->Cancel();
        return;
    }
    // The loaded rows already satisfy the read filter, so the extra query is needed only when the
    // write filter differs from it. An empty write filter sets no limit.
    if (m_owner->RechteFilterW != m_owner->RechteFilterR && !m_owner->RechteFilterW.trimmed().isEmpty()) {
        TCheckFilter check;
        if (!check.CheckID(QStringLiteral("Zeiten"), id, m_owner->RechteFilterW)) {
            ShowErrorMsg(tabText(5328));
            return;
        }
    }
    // Raises BeforeDelete, and it is beforeDelete that removes the entry from the database.
    Navi->Delete();
}

void TKalenderTabelle::PrintPreview()
{
    // The preview prints the grid, so an open edit is saved first; if the save is refused, nothing
    // is printed.
    if (MemTable().Editing() && !Post())
        return;
    Navi->DBGrid->ReportCaption = m_owner->windowTitle();
    Navi->DBGrid->GridPreview();
}

// ---- record-set events

void TKalenderTabelle::rememberTimes()
{
    const TMemTable& mem = MemTable();
    if (mem.RecNo() < 0)
        return;
    // These four values are the baseline by which fieldsChanged tells which cell has changed,
    // because it does not look at which cell the model reports.
    m_lastZeit = mem.FieldValue(QStringLiteral("Zeit"));
    m_lastAnzahl = mem.FieldValue(QStringLiteral("ANZAHL"));
    m_lastEnde = mem.FieldValue(QStringLiteral("Endzeit"));
    m_lastPrjNr = mem.FieldValue(QStringLiteral("PROJ_NR"));
}

// Runs before the first change to a row and refuses the edit by an exception when the database no
// longer holds what the grid shows. The user then does not type into outdated values.
void TKalenderTabelle::beforeEdit()
{
    if (m_ignore)
        return;
    Navi->QueryBeforeEdit();
    m_inserting = false;
    TMemTable& mem = MemTable();
    const int id = CurrentID();
    m_altDatum = mem.FieldValue(QStringLiteral("DATUM")).toDate();
    // the guard of the update: the stored row, which must still hold what the page read
    m_stored = m_owner->Kern().ReadStored(sZeiten, id);
    // Tells beforeDelete whether m_stored belongs to the row to be deleted or to another one.
    m_storedId = id;
    if (!TabelleRowUnchanged(m_stored, readColumns(mem, m_stored)))
        throw TEntryChangedError();
}

// Writes a cell of the current row without running the page's handlers. It leaves m_ignore false
// whatever it was before, so it must not be called while a load holds the flag; the event handlers
// return early in that case.
void TKalenderTabelle::setDirect(const QString& field, const QVariant& value)
{
    TMemTable& mem = MemTable();
    m_ignore = true;
    mem.SetValueDirect(mem.RecNo(), mem.FieldIndex(field), value);  // read-only fields too
    m_ignore = false;
}

void TKalenderTabelle::newRecord()
{
    if (m_ignore)
        return;
    // A single user has no picker for Kuerzel, so the name is filled in here; beforePost needs it
    // to find the employee.
    if (m_owner->EinUser().nurEinUser)
        setDirect(QStringLiteral("Kuerzel"), m_owner->EinUser().einUser);
    setDirect(QStringLiteral("DATUM"), QDateTime(m_owner->Day(), QTime(0, 0)));
    // With the prefilled row as baseline, the first project chosen counts as a change and brings
    // its parameter defaults.
    rememberTimes();
}

void TKalenderTabelle::fieldsChanged()
{
    TMemTable& mem = MemTable();
    if (m_ignore || !mem.Editing())
        return;
    const QVariant zeit = mem.FieldValue(QStringLiteral("Zeit")), anzahl = mem.FieldValue(QStringLiteral("ANZAHL")),
                   ende = mem.FieldValue(QStringLiteral("Endzeit"));
    const QVariant prjNr = mem.FieldValue(QStringLiteral("PROJ_NR"));
    // Only for new rows: in a stored row, a change of project must not overwrite the parameters
    // already recorded.
    if (m_inserting && prjNr != m_lastPrjNr)
        fillParamDefaults(prjNr.toString());
    const bool endeVisible = !Navi->DBGrid->isColumnHidden(mem.FieldIndex(QStringLiteral("Endzeit")));
    // each side set without re-triggering the other
    if (endeVisible) {
        // A negative result marks text that is no time of day; it counts as midnight here, and
        // beforePost is the place that refuses it.
        const double start = std::max(0.0, TabelleTextHours(zeit.toString()));
        // Start and hours take precedence over the end. With start 08:00 and 4 hours the end
        // becomes 8 + 4 = 12; if the user then sets the end to 13:30, the other branch makes the
        // hours 13.5 - 8 = 5.5. An end that is not after the start leaves the hours unchanged.
        if (zeit != m_lastZeit || anzahl != m_lastAnzahl) {
            setDirect(QStringLiteral("Endzeit"), TabelleTimeText(start + anzahl.toDouble()));
        } else if (ende != m_lastEnde) {
            const double end = TabelleTextHours(ende.toString());
            if (end > start)
                setDirect(QStringLiteral("ANZAHL"), end - start);
        }
    }
    // Includes the cell just calculated, so the next call does not take it for an entry by the
    // user and calculate back.
    rememberTimes();
}

// A new row takes the time parameters' defaults of the project just chosen.
void TKalenderTabelle::fillParamDefaults(const QString& prjNr)
{
    const TProjektParamList* list = AllParams() ? AllParams()->ZeitParams() : nullptr;
    if (!list)
        return;
    const TMemTable& mem = MemTable();
    for (int f = 0; f < mem.FieldCount(); ++f) {
        // The tag 1002 leads to item 2, while a fixed field with a tag below 1000 gives a negative
        // index and is passed over. The upper bound guards against a list that has become shorter
        // than the columns.
        const int i = mem.Field(f).Tag - 1000;
        if (i < 0 || i >= list->Count() || !list->Items(i)->HasDefault())
            continue;
        const TProjektParam& p = *list->Items(i);
        // Defaults can differ by project, so choosing another project in a new row sets them
        // again, over values typed there in the meantime.
        const QString text = p.DefaultValue(prjNr);
        QVariant value = text;
        if (p.Typ == 2)
            value = p.DefaultValueAsDateTime(prjNr);
        else if (p.Typ == 5)
            value = StrIsTrue(text);
        else if (p.Typ == 1)
            value = text.isEmpty() ? QVariant() : QVariant(QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
        setDirect(mem.Field(f).FieldName, value);
    }
}

// Completes the row with derived values and then refuses it by an exception if a check fails,
// before afterPost writes to the database. The order counts, since later checks use values set
// earlier.
void TKalenderTabelle::beforePost()
{
    if (m_ignore)
        return;
    TMemTable& mem = MemTable();
    const QSqlDatabase db = DatabaseConnection();
    const auto text = [&mem](const char* name) { return mem.FieldValue(QString::fromLatin1(name)).toString(); };
    TTabellePostRow row;
    row.id = CurrentID();
    row.kuerzel = text("Kuerzel");
    row.prjNr = text("PROJ_NR");
    row.datum = mem.FieldValue(QStringLiteral("DATUM")).toDate();
    row.zeitHours = TabelleTextHours(text("Zeit"));
    if (row.zeitHours < 0)
        throw VarodanError(QStringLiteral("\"%1\" ist keine Uhrzeit.").arg(text("Zeit")));
    row.anzahl = mem.FieldValue(QStringLiteral("ANZAHL")).toDouble();
    row.teilleist = text("TEILLEIST");
    row.vorgNr = text("VORG_NR");
    row.bezeich = text("BEZEICH");
    row.bemerk = text("Bemerk");

    // write rights and the project's write filter, as the calendar checks them
    TItemData item;
    item.Typ = ztArbeit;
    item.Kuerzel = row.kuerzel;
    item.PrjNr = row.prjNr;
    // The item holds times as fractions of a day: a start at 8 hours becomes 0.333, and with 4
    // hours worked the end is 12 / 24 = 0.5. Negative hours are taken as 0, so the end does not
    // fall before the start.
    item.StartTime = row.zeitHours / 24.0;
    item.EndTime = (row.zeitHours + std::max(0.0, row.anzahl)) / 24.0;
    item.Teilleist = row.teilleist;
    item.Taetig = row.bezeich;
    item.Memo = row.bemerk;
    item.BesLeist = mem.FieldValue(QStringLiteral("BesLeist")).toBool();
    item.Vorgang = row.vorgNr;
    if (row.datum.isValid() && row.anzahl > 0.0001 && !m_owner->Kern().WriteAllowed(item, row.datum))
        throw VarodanError(tabText(2278), 2278);

    // the employee gives cost centre, costs, cost group and the end
    const TZeitenEmployee employee = m_owner->Kern().FindEmployee(row.kuerzel, row.datum);
    // An empty text means that the clock times are accepted; otherwise the text itself is the
    // message.
    if (const QString skipped = TabelleClockRefusal(row.datum, row.zeitHours, row.anzahl); !skipped.isEmpty())
        throw VarodanError(skipped, 14020);
    // The hourly rate is that of the employee on the row's date, so a changed name, date or number
    // of hours gives new costs: 4 hours at 50 make 200. For an employee not found, the three
    // columns keep their values.
    if (employee.found) {
        setDirect(QStringLiteral("NR"), employee.Nr);
        setDirect(QStringLiteral("KOSTEN"), row.anzahl * employee.StdSatz);
        setDirect(QStringLiteral("GRUPPE"), employee.Gruppe);
    }
    if (row.datum.isValid())
        setDirect(QStringLiteral("ENDDAT"), TabelleEnd(row.datum, row.zeitHours, row.anzahl));
    // Read only now, because the lines above may just have set NR for another employee, and the
    // overlap check goes by it.
    row.nr = text("NR");

    // Without a project tree, without a number or for an unknown number there is no item; the
    // project then counts as not locked and the message has no description.
    const TPrjTreeItem* prj = GetPrjTree() && !row.prjNr.isEmpty() ? GetPrjTree()->FindPrjByNr(row.prjNr) : nullptr;
    row.prjLocked = prj && prj->Locked;
    TTabellePostRules rules;
    const TGlobal* g = Global();
    rules.pflichtTeilleist = g->PflichtTeilleist;
    rules.pflichtVorgang = g->PflichtVorgang && !(ProgramVariantFlags() & 4);
    rules.pflichtTaetig = g->PflichtTaetig;
    rules.pflichtBemerk = g->PflichtBemerk;
    rules.prjRechteFilter = !m_owner->Kern().Rechte().prjFilterR.trimmed().isEmpty();
    // The project is looked up only when a read filter on projects exists, which saves the query
    // otherwise; rules.prjRechteFilter tells the check whether the answer counts.
    if (rules.prjRechteFilter && !row.prjNr.isEmpty())
        row.prjInRechte = m_owner->Kern().ProjectInReadFilter(row.prjNr);
    // The result is 0 or the number of the text that gives the reason. Two of these texts name the
    // project and need their parameters filled in; the others are shown as they are.
    switch (const int refused = TabelleCheckBeforePost(row, rules)) {
    case 0: break;
    case 490: throw VarodanError(tabMsg(490, row.prjNr, prj ? prj->PrjBez() : QString()), 490);
    case 5308: throw VarodanError(tabMsg(5308, row.prjNr), 5308);
    default: throw VarodanError(tabText(refused), refused);
    }
    // Comes last because it needs the employee number found above and asks the database, which is
    // pointless for a row already refused.
    if (CheckOverlapDB(db, row.id, row.nr, row.anzahl, row.zeitHours, row.datum, g->CalendarOptions.CheckOverlap))
        throw VarodanError(tabText(476), 476);
}

// Takes the texts as the grid displays them, not the raw values, for the parameter columns of the
// current row.
TTabelleParamTexts TKalenderTabelle::paramTexts() const
{
    TTabelleParamTexts texts;
    const TMemTable& mem = MemTable();
    for (int f = 0; f < mem.FieldCount(); ++f)
        if (mem.Field(f).Tag >= 1000)
            texts.append({mem.Field(f).FieldName, mem.DisplayText(mem.RecNo(), f)});
    return texts;
}

// Saves the row that beforePost has accepted, then brings the grid and the guard up to the stored
// state. On failure it throws, and m_inserting stays set, so a repeated post is still an insert.
void TKalenderTabelle::afterPost()
{
    if (m_ignore)
        return;
    TMemTable& mem = MemTable();
    TTabelleValues values;
    const QDate day = mem.FieldValue(QStringLiteral("DATUM")).toDate();
    const double start = std::max(0.0, TabelleTextHours(mem.FieldValue(QStringLiteral("Zeit")).toString()));
    for (const QString& c : TabelleWrittenColumns()) {
        // Under the same flag beforePost does not demand this column, so it is not written either.
        if (c == QLatin1String("VORG_NR") && (ProgramVariantFlags() & 4))
            continue;
        values.append({c, c == QLatin1String("DATUM") ? QVariant(TabelleStart(day, start))
                                                       : mem.FieldValue(c)});
    }
    // the parameters are read before the save, which writes them in its transaction
    const TTabelleParamTexts params = paramTexts();
    int id = 0;
    // Id 0 asks for an insert, and the new id comes back through the last argument; any other id
    // is an update, for which m_stored serves as the guard.
    const TOutcome o = m_owner->Kern().SaveTabelleRow(m_inserting ? 0 : CurrentID(), m_stored, values,
                                                              params, &id);
    try {
        // The save reports an exception inside its result. Throwing it again here lets the catch
        // branches below sort it by type.
        if (o.error)
            std::rethrow_exception(o.error);
        if (o.kind != TOutcome::Kind::Done)
            throw VarodanError(o.message);
        // The new id must be in the row before the guard is read again below, since CurrentID()
        // would still give 0.
        if (m_inserting)
            setDirect(QStringLiteral("ID"), id);
    } catch (const TEntryChangedError&) {
        throw;
    } catch (const DatabaseError& e) {
        // the row keeps the user's values in edit state; nothing was written. An engine error
        // is said in German by its kind, the engine's text under "Details" and in the log.
        ShowDatabaseError(e);
        // Stops the post without a second message, as the box above has already told the user;
        // guardedCall says nothing for an empty text.
        throw VarodanError(QString());
    }
    m_inserting = false;
    if (!o.message.isEmpty())
        ShowErrorMsg(o.message);  // only the expenses failed: the row stays saved
    // the row shows what was stored: its start and end, and the times of day drawn from them
    // as the page reads them, whether the end's column is shown or not
    const double anzahl = mem.FieldValue(QStringLiteral("ANZAHL")).toDouble();
    // A row without a valid date has no start or end to build, so its cells stay as entered.
    if (day.isValid()) {
        setDirect(QStringLiteral("DATUM"), TabelleStart(day, start));
        setDirect(QStringLiteral("ENDDAT"), TabelleEnd(day, start, anzahl));
        setDirect(QStringLiteral("Zeit"), TabelleTimeText(start));
        setDirect(QStringLiteral("Endzeit"), TabelleTimeText(start + anzahl));
    }
    // the next edit guards against what was just written
    m_stored = m_owner->Kern().ReadStored(sZeiten, CurrentID());
    // Goes together with m_stored: a delete right after the save can then use this guard without
    // reading the row again.
    m_storedId = CurrentID();
    Navi->QueryAfterPost();
    rememberTimes();
    // Carries only the kind and the project of the saved entry to the owner; the first argument of
    // afterCommit is false for a save and true for a delete.
    TItemData saved;
    saved.Typ = ztArbeit;
    saved.PrjNr = mem.FieldValue(QStringLiteral("PROJ_NR")).toString();
    m_owner->afterCommit(false, &saved);
}

// Deletes the entry in the database while the grid still has its row. An exception on refusal
// leaves that row standing, so grid and database do not drift apart.
void TKalenderTabelle::beforeDelete()
{
    if (m_ignore)
        return;
    const int id = CurrentID();
    TMemTable& mem = MemTable();
    m_altDatum = mem.FieldValue(QStringLiteral("DATUM")).toDate();
    // as for an edit: a row another workstation changed since the page read or wrote it is kept
    TKalenderRow row;
    row.id = id;
    row.day = m_altDatum;
    row.data.Typ = ztArbeit;
    row.data.Source = sZeiten;
    row.data.Kuerzel = mem.FieldValue(QStringLiteral("Kuerzel")).toString();
    row.data.PrjNr = mem.FieldValue(QStringLiteral("PROJ_NR")).toString();
    row.stored = m_stored;
    // After an edit or save of this same row the guard is already there. Otherwise the stored row
    // is read now and compared with the grid, so a row that was only scrolled to is checked as
    // well.
    if (m_storedId != id) {
        row.stored = m_owner->Kern().ReadStored(sZeiten, id);
        if (!TabelleRowUnchanged(row.stored, readColumns(mem, row.stored)))
            throw TEntryChangedError();
    }
    // the delete of every road: its totals and expenses with it; a refusal keeps the grid's row
    const TOutcome o = m_owner->Kern().DeleteEntry(row);
    // A row changed in the meantime arrives here as a text number; it is turned into the same
    // exception that beforeEdit throws, so both cases look alike to the caller.
    if (o.textNumber == 14013)
        throw TEntryChangedError();
    if (o.kind != TOutcome::Kind::Done)
        throw VarodanError(o.message);
    m_owner->afterCommit(true, nullptr);
}

// ---- sorting, pickers and jumps

void TKalenderTabelle::titleClick(int field)
{
    TMemTable& mem = MemTable();
    if (field < 0 || field >= mem.FieldCount())
        return;
    const TMemField& f = mem.Field(field);
    // Memo fields and fields without a positive tag cannot be sorted; LoadLayout applies the same
    // test to a stored sort field.
    if (f.IsMemo() || f.Tag <= 0) {
        ShowInfoMsg(tabText(103).replace(QLatin1String("%s"), f.DisplayName()));
        return;
    }
    // SetSQL would cancel the open edit, so it is saved first, and a refused save leaves the order
    // as it was.
    if (mem.Editing() && !Post())
        return;
    const QString sortName = sortNameOf(f.FieldName);
    // Must come before m_sortField is replaced: only a click on the column already sorted by turns
    // the order round. A first click on BEZEICH sorts upwards, a second downwards, a third upwards
    // again.
    m_sortDesc = m_sortField == sortName && !m_sortDesc;
    m_sortField = sortName;
    // For the date, the navigator's field decides whether this is a repeated click, as m_sortField
    // can name DATUM before any title was clicked. The first click thus sorts upwards. It has to
    // stand before Navi->SortField is overwritten below.
    if (f.FieldName.compare(QLatin1String("DATUM"), Qt::CaseInsensitive) == 0)
        m_sortDesc = m_sortField == QLatin1String("DATUM") && Navi->SortField == QLatin1String("DATUM") ? !Navi->SortDesc : false;
    Navi->SortField = f.FieldName;
    Navi->SortDesc = m_sortDesc;
    SetSQL();
    Navi->DBGrid->SetSortMarker(field, m_sortDesc);
}

// Gives the column name for the query's order. The field must exist in the record set, since its
// index is used unchecked; LoadLayout makes sure of that before it calls.
QString TKalenderTabelle::sortNameOf(const QString& field) const
{
    const TMemField& f = MemTable().Field(MemTable().FieldIndex(field));
    if (f.FieldName.compare(QLatin1String("DATUM"), Qt::CaseInsensitive) == 0)
        return f.FieldName;
    if (f.FieldName.compare(QLatin1String("Kuerzel"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Kostenstellen.Kuerzel");
    // Parameter names are defined by the user of the database, so they are quoted in the way of
    // the connected database; the fixed columns of Zeiten need no quotes.
    return f.Tag >= 1000 ? QStringLiteral("ZeitParam.") + SqlDialect::of(DatabaseConnection()).quoteIdentifier(f.FieldName)
                         : QStringLiteral("Zeiten.") + f.FieldName;
}

// Stores the plain field name and not the qualified sort name; LoadLayout builds the latter anew
// with sortNameOf.
void TKalenderTabelle::SaveLayout(const QString& section, TExtIniFile& ini)
{
    Navi->SaveColumns(section, ini);
    if (!Navi->SortField.isEmpty()) {
        ini.WriteString(section, QStringLiteral("SortField"), Navi->SortField);
        ini.WriteBool(section, QStringLiteral("SortDesc"), Navi->SortDesc);
    }
}

void TKalenderTabelle::LoadLayout(const QString& section, TExtIniFile& ini)
{
    // the grid has its columns from the first load on
    m_storedColumns = Navi->StoredColumnTexts(section, ini);
    // With the rows loaded, the columns can be set at once; otherwise SetSQL does it after the
    // first load.
    if (m_loaded)
        Navi->LoadColumns(std::exchange(m_storedColumns, {}));
    const QString field = ini.ReadString(section, QStringLiteral("SortField"), QString());
    const int f = MemTable().FieldIndex(field);
    // a stored name the page no longer has (a removed parameter) keeps the date order
    if (f < 0 || MemTable().Field(f).IsMemo() || MemTable().Field(f).Tag <= 0)
        return;
    Navi->SortField = MemTable().Field(f).FieldName;
    Navi->SortDesc = ini.ReadBool(section, QStringLiteral("SortDesc"), false);
    // Set before the reload at the end, because SetSQL builds its order from m_sortField and
    // m_sortDesc.
    m_sortField = sortNameOf(field);
    m_sortDesc = Navi->SortDesc;
    Navi->DBGrid->SetSortMarker(f, m_sortDesc);
    if (m_loaded)
        SetSQL();
}

// The picker offers open projects only, unless the rights filter itself speaks about Abgeschlossen
// and so decides the matter. The brackets keep an "or" together: "A or B" becomes "(A or B) and
// (Abgeschlossen = false)".
QString TKalenderTabelle::prjFilterForPicker() const
{
    const QString filter = m_owner->Kern().Rechte().prjFilterR.trimmed();
    const QString open = QStringLiteral("(Abgeschlossen = false)");
    if (filter.isEmpty())
        return open;
    if (filter.contains(QLatin1String("Abgeschlossen"), Qt::CaseInsensitive))
        return filter;
    return QLatin1Char('(') + filter + QStringLiteral(") and ") + open;
}

// Creates the picker for a field, preset with the current row's value, and sends its result to
// PickerClosed. Returns null for a field without a picker, and for TEILLEIST when no known project
// is chosen.
TPopUpForm* TKalenderTabelle::createPicker(QWidget* owner, const QString& field)
{
    const TMemTable& mem = MemTable();
    const QString value = mem.RecNo() >= 0 ? mem.FieldValue(field).toString() : QString();
    const QString prjNr = mem.RecNo() >= 0 ? mem.FieldValue(QStringLiteral("PROJ_NR")).toString() : QString();
    TPopUpForm* picker = nullptr;
    if (field == QLatin1String("DATUM")) {
        const QDate d = mem.RecNo() >= 0 ? mem.FieldValue(field).toDate() : QDate();
        picker = new TPopUpFormKalender(owner, m_owner->Kern().ShownHolidayRegion());
        // The text uses the format that PickerClosed parses again, so both must change together.
        // An empty date opens the calendar on today.
        picker->SetIndex((d.isValid() ? d : QDate::currentDate()).toString(QStringLiteral("dd.MM.yyyy")));
    } else if (field == QLatin1String("PROJ_NR")) {
        m_owner->Kern().LoadFavourites(CurrentUserName());
        auto* p = new TPopUpFormWahlPrjTree(owner, prjFilterForPicker());
        p->SetFw(m_owner->Kern().FavouritePrj());
        p->SetIndex(value);
        picker = p;
    } else if (field == QLatin1String("Kuerzel")) {
        picker = new TPopUpFormWahlMA(owner, m_owner->RechteFilterR, false);
        picker->SetIndex(value);
    } else if (field == QLatin1String("BEZEICH")) {
        m_owner->Kern().LoadFavourites(CurrentUserName());
        auto* p = new TPopUpFormWahlTaetig(owner, QString());
        p->fw = m_owner->Kern().FavouriteTaetig();
        p->SetIndex(value);
        // Has its own callback and returns early, because this picker also delivers a remark,
        // which the general callback at the end does not pass on.
        p->PopUpClosed = [this, p](TPopUpForm*, int mr, const QString& result) { PickerClosed(QStringLiteral("BEZEICH"), mr, result, p->Bemerkung()); };
        return p;
    } else if (field == QLatin1String("TEILLEIST")) {
        // When no project tree is loaded, a number that is not empty is enough; with a tree, the
        // project must be found in it.
        bool known = !prjNr.isEmpty();
        if (known && GetPrjTree())
            known = GetPrjTree()->FindPrjByNr(prjNr) != nullptr;
        if (!known) {
            ShowInfoMsg(tabText(2600));
            return nullptr;
        }
        picker = new TPopUpFormWahlTeillst(owner, QString(), prjNr);
        picker->SetIndex(value);
    } else if (field == QLatin1String("RgNr")) {
        picker = new TPopupFormWahlRg(owner, QString(), prjNr);
        picker->SetIndex(value);
    }
    if (picker)
        picker->PopUpClosed = [this, field](TPopUpForm*, int mr, const QString& result) { PickerClosed(field, mr, result); };
    return picker;
}

// Writes the picked value into the current row; any result other than mrOk leaves the row
// untouched.
void TKalenderTabelle::PickerClosed(const QString& field, int modalResult, const QString& value, const QString& bemerk)
{
    if (modalResult != mrOk)
        return;
    Navi->DBGrid->setFocus();
    // Guarded because starting the edit runs beforeEdit, which throws when the stored row has
    // changed; the value is then not written.
    guardedCall([&] {
        TMemTable& mem = MemTable();
        if (!mem.Editing())
            mem.Edit();
        if (field == QLatin1String("DATUM")) {
            // Text that is no date clears the field instead of keeping the old day.
            const QDate d = QDate::fromString(value.trimmed(), QStringLiteral("dd.MM.yyyy"));
            mem.SetFieldValue(field, d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant());
            return;
        }
        mem.SetFieldValue(field, value);
        // an activity brings its remark into an empty remark only
        if (field == QLatin1String("BEZEICH") && !bemerk.isEmpty() && mem.FieldValue(QStringLiteral("Bemerk")).toString().isEmpty())
            mem.SetFieldValue(QStringLiteral("Bemerk"), bemerk);
    });
}

void TKalenderTabelle::imKalenderanzeigen1Click()
{
    const int id = CurrentID();
    // An entry not yet stored has no id to show. An open edit is saved first, and a refused save
    // keeps the user in the table.
    if (id <= 0 || (MemTable().Editing() && !Post()))
        return;
    // Read after the save, so an edited date leads to the entry's new day and not to the old one.
    const QDate day = MemTable().FieldValue(QStringLiteral("DATUM")).toDate();
    m_owner->ShowInKalender(id, day);
}

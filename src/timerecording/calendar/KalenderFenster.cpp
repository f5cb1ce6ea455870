/*
 * Runs the calendar window: a planner page and a grid page, with command bars, navigator and
 * totals around the planner. Commands from the built controls and the planner's keys meet in
 * befehl(), which calls the method for each. A new day or view goes through setView(), which sets
 * the period, and then loadItems(), which fills the planner and goes on to the totals and the
 * pause check. Reading, saving and deleting entries is left to Kern(), whose outcomes are shown
 * here. Each loaded planner entry carries its own database row, from which editing and deleting
 * start.
 */
#include "KalenderFenster.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DialogStundenuebersicht.h"
#include "DialogRunner.h"
#include "DialogTaetig.h"
#include "DlgFavoriten.h"
#include "DlgIcsImport.h"
#include "DlgProjektColor.h"
#include "DlgPlannerItemZeit.h"
#include "Frame2Kalender.h"
#include "Global.h"
#include "KalenderFensterTeile.h"
#include "KalenderKernCommands.h"
#include "KalenderKernForm.h"
#include "KalenderKernView.h"
#include "KalenderMove.h"
#include "KalenderTabelle.h"
#include "MemTable.h"
#include "MyJvDBGrid.h"
#include "MessageDlg.h"
#include "MyPlanner.h"
#include "OutcomeBox.h"
#include "PlannerItem.h"
#include "PlannerItemRules.h"
#include "PlannerZoom.h"
#include "PrjColumnWork.h"
#include "ProjParamValues.h"
#include "Sprache.h"
#include "VarodanError.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

// Gives an empty text when no language strings are loaded.
QString fensterText(int number)
{
    const TSprachStringsTxt* s = SprachStrings();
    // the language file writes a line break as "/n"
    return s ? s->LoadStr(number).replace(QStringLiteral("/n"), QStringLiteral("\n")) : QString();
}

// The record a planner entry owns: the row it was loaded from, or the entry just saved.
class TKalenderItemRecord final : public TPlannerItemRecord {
public:
    // Filled by loadItems() and handed out by pointer through RowOf(); it lives no longer than the
    // planner entry that owns the record.
    TKalenderRow row;
};



}  // namespace

TKalenderFenster::TKalenderFenster(const TWindowRequest& request)
    : TvroChildForm(request.name.isEmpty() ? QStringLiteral("FrmKlnd") : request.name, request.right % 100,
                    request.readFilter, request.writeFilter, request.iniFileName)
{
    setObjectName(QStringLiteral("KalenderFenster"));
    setWindowTitle(QStringLiteral("Arbeitszeiten"));
    setAccessibleName(QStringLiteral("Arbeitszeiten"));
    const TCalendarOptions& options = Global()->CalendarOptions;
    m_day = QDate::currentDate();
    SetRechte({RechteFilterR, RechteFilterW, request.prjReadFilter, request.prjWriteFilter});
    // The right carries a flag in its hundreds: 102 reaches the base class as 2 and sets this
    // field, a plain 2 leaves it false.
    m_rightRestricted = request.right >= 100;
    m_serverLink = request.serverLink;
    // Unit and view must be known before buildControls(), which selects the unit in its box, and
    // before setView(), which works out the period from the view.
    const TKalenderSettings settings = m_kern.StartSettings(m_unit, CurrentUserName());
    m_unit = settings.kalenderUnit;
    m_ansicht = settings.kalenderAnsicht;
    // the entry dialog picks projects and the entries take their colours from the project tree
    if (const QString error = TKalenderKern::LoadPrjTreeOnce(); !error.isEmpty())
        ShowErrorMsg(error);
    buildControls();
    initExtras();
    connectMoves();
    setView();
    // the selection starts on the first working row of the day
    TPlannerSelection sel = DayPlanner->Selection();
    // setView() has already chosen the column, so only the rows are set here: one row, from the
    // start of the active time.
    sel.begin = ActiveRows(options, m_day, 0, m_unit).start;
    sel.end = sel.begin + 1;
    DayPlanner->SetSelection(sel);
    loadItems();
}

// The constructor's applyZoom() ran while the window was still hidden. Now that it is visible the
// zoom is worked out again.
void TKalenderFenster::showEvent(QShowEvent* event)
{
    TvroChildForm::showEvent(event);
    applyZoom();
    DayPlanner->setFocus();
}

// The moves are written in the destructor's body because the planner and the kernel still exist
// here; the child widgets and members go only afterwards.
TKalenderFenster::~TKalenderFenster()
{
    SavePendingMoves();
    m_kern.SaveSettings(m_unit, m_ansicht);
}

void TKalenderFenster::buildControls()
{
    QWidget* client = ClientWidget();
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(client);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAccessibleName(QStringLiteral("Seiten"));
    PageControl->setTabPosition(QTabWidget::South);
    outer->addWidget(PageControl);
    auto* kalenderPage = new QWidget;
    kalenderPage->setObjectName(QStringLiteral("KalenderSheet"));
    PageControl->addTab(kalenderPage, QStringLiteral("Kalender"));
    auto* main = new QVBoxLayout(kalenderPage);
    main->setContentsMargins(2, 2, 2, 2);
    const std::vector<QBoxLayout*> bars{new QHBoxLayout, new QHBoxLayout};
    for (QBoxLayout* bar : bars)
        main->addLayout(bar);
    // The parts are created from their descriptions, so the lookups by object name below have to
    // come after this call.
    buildParts(TKalenderBereich::Leisten, bars);
    tbbMa1 = teil<QToolButton>("tbbMa1");
    tbbCheckPausen = teil<QToolButton>("tbbCheckPausen");
    EditDate = teil<QLineEdit>("EditDate");
    CBUnit = teil<QComboBox>("CBUnit");
    // Measured from a sample period text in the field's own font, so the width follows larger
    // fonts.
    EditDate->setMinimumWidth(EditDate->fontMetrics().horizontalAdvance(QStringLiteral("KW52: 28.12.2026 - 03.01.2027 ")));
    // Filling an empty box already moves its index to 0. unitChanged() is connected only further
    // down, so this cannot replace the stored unit or reach for a planner that does not exist yet.
    CBUnit->addItems(KalenderUnits());
    CBUnit->setCurrentIndex(KalenderUnitIndex(m_unit));
    // With the global unit option on, the unit cannot be changed in this window.
    CBUnit->setEnabled(!Global()->CalendarOptions.UseGlobalKalenderUnit);

    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    DayPlanner = new TMyPlanner(client);
    DayPlanner->setObjectName(QStringLiteral("DayPlanner"));
    DayPlanner->setAccessibleName(QStringLiteral("Eingabe Zeiten"));
    body->addWidget(DayPlanner, 1);
    Kalender = new TFrame2Kalender(client);
    Kalender->setObjectName(QStringLiteral("Frame2Kalender"));
    Kalender->setAccessibleName(QStringLiteral("Kalender"));
    // the side panel: the navigator, below it the pause check when shown there
    m_sidePanel = new QVBoxLayout;
    m_sidePanel->addWidget(Kalender, 0, Qt::AlignTop);
    // The stretch holds the navigator at the top. ShowKalenderCheckPausen() inserts its frame at
    // index 1, between the two, so another widget added here would shift that place.
    m_sidePanel->addStretch();
    body->addLayout(m_sidePanel);

    auto* totals = new QHBoxLayout;
    main->addLayout(totals);
    buildParts(TKalenderBereich::Summen, {totals});

    Tabelle = new TKalenderTabelle(this);
    PageControl->addTab(Tabelle, QStringLiteral("Tabelle"));
    // Connected after both pages are in, since adding the first page already changes the current
    // one and would start a load too early.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) {
            // Entries moved in the planner are written first, so that the grid's query finds their
            // new times.
            SavePendingMoves();
            Reload();  // the grid's query
        } else {
            // A grid row still being edited is posted before the planner reads the entries,
            // otherwise it would show the old values.
            if (Tabelle->MemTable().Editing())
                Tabelle->Post();
            loadItems();
        }
    });

    connect(CBUnit, qOverload<int>(&QComboBox::currentIndexChanged), this, &TKalenderFenster::unitChanged);
    Kalender->OnDayChosen = [this](const QDate& day) { SetDay(day); };
    DayPlanner->OnPrevClick = [this] { SetDay(KalenderStepDay(m_day, m_ansicht, false)); };
    DayPlanner->OnNextClick = [this] { SetDay(KalenderStepDay(m_day, m_ansicht, true)); };
    DayPlanner->OnPlannerKeyPress = [this](int key, const TPlannerSelection&) { befehl(KalenderTaste(key, false)); };
    // No item means a new entry, placed on the selected rows.
    DayPlanner->OnPlannerDblClick = [this](const TPlannerSelection&) { EditItem(nullptr); };
    DayPlanner->OnItemDblClick = [this](TPlannerItem* item) { EditItem(item); };
    DayPlanner->OnPlannerKeyDown = [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Control)
            m_move->ctrlPressed = true;  // a drag from now on leaves a copy
        befehl(KalenderTaste(key, true));
    };
    DayPlanner->OnSelectionChanged = [this](const TPlannerSelection& sel) {
        // The month shown is read back from a property of the label and weighed against the newly
        // selected day, so that moving the selection does not have to read the totals each time.
        if (MonthSumStale(EinUser(), m_firstDay.addDays(sel.pos), teil<QLabel>("lbMonatStdTxt")->property("month").toInt()))
            updateStatusLine();
    };
    DayPlanner->OnItemBalloon = [this](TPlannerItem* item) { return KalenderBalloon(RowOf(item)); };
}

// The builder is made on the first call and kept, because applyWerte() later sets values through
// it. applyWerte() therefore must not run before a first buildParts(). A menu, when given, takes
// the parts in place of the boxes.
void TKalenderFenster::buildParts(TKalenderBereich bereich, const std::vector<QBoxLayout*>& boxes, QMenu* menu)
{
    if (!m_teile)
        m_teile = std::make_unique<TControlBuilder>(ClientWidget(), this, [this](const TControlDescription& t, bool on) {
            // The object name goes along so that befehl() can find the very button that was
            // pressed.
            befehl(KalenderBefehlVon(t), t.value, on, t.objectName);
        });
    if (menu)
        m_teile->Build(KalenderTeile(bereich), menu);
    else
        m_teile->Build(KalenderTeile(bereich), boxes);
}

void TKalenderFenster::applyWerte(const QList<TControlValue>& werte)
{
    m_teile->Apply(werte);
}

void TKalenderFenster::befehl(TKalenderBefehl b, int wert, bool on, const QString& name)
{
    using B = TKalenderBefehl;
    TPlannerItem* item = DayPlanner->SelectedItem();
    // Cases below use item without testing it, Titelzeile even dereferences it. A new command that
    // works on the selected entry has to be known to KalenderBefehlBrauchtEintrag as well.
    if (KalenderBefehlBrauchtEintrag(b) && !item)
        return;
    switch (b) {
    case B::Ansicht:
        // Wechseln switches the view and Halten presses the button again after a click has
        // released it; for other answers nothing happens.
        if (const TKalenderAnsichtKnopf k = KalenderAnsichtKnopf(wert, m_ansicht, on); k == TKalenderAnsichtKnopf::Wechseln)
            SetKalenderAnsicht(wert);
        else if (k == TKalenderAnsichtKnopf::Halten)
            teil<QToolButton>(name)->setChecked(true);  // the current view stays pressed
        return;
    case B::Zoom:
        m_zoom = on;
        return applyZoom();
    case B::Navigator: return Kalender->setVisible(on);
    case B::Mitarbeiter: return ChooseEmployees();
    case B::Farben:
        // the project colours dialog; its colours show at once
        if (RunDlgProjektColor(this, Kern().Rechte().prjFilterR) == mrOk)
            loadItems();
        return;
    case B::Optionen: return ShowOptionen();
    case B::CheckPausen: return ShowKalenderCheckPausen(CheckPausenMode(on, m_showCheckPausenInSideBar));
    case B::Bearbeiten: return EditItem(nullptr);
    case B::NeuerEintrag: return newEntryOfKind(TZeitTyp(wert));
    case B::Abwesenheit: return CreateAbsenceItem(TZeitTyp(wert));
    case B::Ganztaegig: return UrlaubKrankheitganztaegigClick(wert);
    case B::Zeitraum: return ArbeitszeitberlngerenZeitraum1Click();
    case B::Einfuegen: return PasteItem();
    case B::Titelzeile:
        // Changes the entry in the planner; the next loadItems() sets the title anew from
        // KalenderShownItem.
        item->CaptionVisible = on;
        applyItemLook(item);
        return DayPlanner->Refresh();
    case B::Eigenschaften: return EditItem(item);
    case B::Loeschen: return DeleteItemChecked(item);
    case B::Kopieren: return CopyItem(item);
    case B::Tabelle: return inTabelleanzeigen1Click();
    case B::Keiner: return;
    }
}

void TKalenderFenster::SetDay(const QDate& day)
{
    m_day = day;
    // First the period, then the load: loadItems() queries from m_firstDay to m_lastDay, which
    // setView() sets.
    setView();
    loadItems();
}

void TKalenderFenster::SetKalenderAnsicht(int ansicht)
{
    // Values out of range go to the nearest view, so 5 becomes 2 and -1 becomes 0.
    m_ansicht = std::clamp(ansicht, 0, 2);
    setView();
    loadItems();
}

void TKalenderFenster::SetKalSelectedMa(const QString& selection, bool nurEigene)
{
    m_kern.SetEmployees(selection, nurEigene, CurrentUserName());
    // Reload() serves whichever page is shown, whereas loadItems() would leave the grid with the
    // previous employees.
    Reload();
}

// Works out the period from m_day and m_ansicht and rebuilds the columns for it. It leaves the
// planner without entries, so a load has to follow, either directly or through the page change in
// ShowInKalender().
void TKalenderFenster::setView()
{
    const TKalenderView v = KalenderView(m_day, m_ansicht);
    m_firstDay = v.firstDay;
    m_lastDay = v.lastDay;
    applyWerte(KalenderAnsichtWerte(m_ansicht, v.periodText));
    DayPlanner->BeginUpdate();
    DayPlanner->ClearItems();
    DayPlanner->SetPositions(v.positions);
    DayPlanner->SetDisplayUnit(m_unit);
    for (int p = 0; p < v.positions; ++p)
        DayPlanner->SetHeaderCaption(p, v.captions.at(p));
    DayPlanner->SetFooterVisible(StatusMode() != cslNone);
    DayPlanner->PrevButton()->setToolTip(v.prevTip);
    DayPlanner->NextButton()->setToolTip(v.nextTip);
    // The selected rows are kept and only the column changes, so the time of day stays selected
    // when the period moves.
    TPlannerSelection sel = DayPlanner->Selection();
    sel.pos = v.selPos;
    DayPlanner->SetSelection(sel);
    DayPlanner->EndUpdate();
    setHolidayNames();
    Kalender->SetWeekSelect(m_ansicht != 0);
    Kalender->SetCalendarDate(m_day);
    applyZoom();
}

void TKalenderFenster::applyZoom()
{
    // A hidden footer counts as height 0, which leaves its room to the rows.
    const TZoom z = KalenderZoom(Global()->CalendarOptions, m_zoom, isVisible(), DayPlanner->height(), DayPlanner->HeaderHeight(),
                                 DayPlanner->FooterVisible() ? DayPlanner->FooterHeight() : 0, m_unit);
    DayPlanner->SetDisplayScale(z.scale);
    // A negative top row means that the planner keeps its scroll position.
    if (z.topRow >= 0)
        DayPlanner->SetTopRow(z.topRow);
}

// Docked, the window fills the visible area of its parent panel; without one it falls back to 900
// by 600, the height coming from GetDefaultHeight().
int TKalenderFenster::GetDefaultWidth()
{
    return ParentPanel() ? ParentPanel()->viewport()->width() : 900;
}

int TKalenderFenster::GetDefaultHeight()
{
    return ParentPanel() ? ParentPanel()->viewport()->height() : 600;
}

void TKalenderFenster::resizeEvent(QResizeEvent* event)
{
    TvroChildForm::resizeEvent(event);
    // A resize can arrive before buildControls() has made the planner. After that the scale is
    // recalculated only while the zoom is on.
    if (DayPlanner && m_zoom)
        applyZoom();
}

void TKalenderFenster::unitChanged(int index)
{
    const int unit = KalenderUnitOf(CBUnit->itemText(index));
    // A text that gives no positive unit and the unit already in use are both ignored, which
    // spares a needless reload.
    if (unit <= 0 || unit == m_unit)
        return;
    m_unit = unit;
    DayPlanner->SetDisplayUnit(m_unit);
    // The active rows are worked out from the unit, so they have to be set again once the planner
    // has the new one.
    setActiveTimes();
    applyZoom();
    loadItems();
}

// Uses m_tagesStd as the last updateStatusLine() left it, which is why that method calls this one
// again once it has fresh hours.
void TKalenderFenster::setActiveTimes()
{
    const QList<TActiveRows> rows = ActiveRowsOfDays(Global()->CalendarOptions, m_firstDay, DayPlanner->Positions(), m_tagesStd, m_unit);
    for (int p = 0; p < rows.size(); ++p)
        DayPlanner->SetActiveRows(p, rows.at(p).start, rows.at(p).end);
}

// Null for no item and for an entry whose record is missing or of another type. The pointer does
// not survive the clearing in loadItems(), so code that reloads has to copy the row first, as
// EditItem() does.
const TKalenderRow* TKalenderFenster::RowOf(const TPlannerItem* item) const
{
    const auto* record = item ? dynamic_cast<const TKalenderItemRecord*>(item->Record()) : nullptr;
    return record ? &record->row : nullptr;
}

void TKalenderFenster::loadItems()
{
    // Written before the query, otherwise moved entries would jump back to their stored times.
    SavePendingMoves();
    const TKalenderLoadInput in = Kern().LoadInput(
        m_firstDay, m_lastDay, CurrentUserName(),
        FilterSql.IsEmpty() ? TKalenderFilter{} : TKalenderFilter{FilterSql.Text, FilterSql.BindsFor(QDate::currentDate())});
    teil<QLabel>("lbGefiltert")->setVisible(Kern().QuickFilterShown());
    QString error;
    QList<TKalenderRow> rows = Kern().LoadEntries(in, &error);
    // A failed load does not end the method: the planner is still cleared and filled with whatever
    // rows came back, so no entries of an earlier period remain.
    if (!error.isEmpty()) {
        ShowErrorMsg(error);
        queryFailed();
    }
    DayPlanner->BeginUpdate();
    DayPlanner->ClearItems();
    for (TKalenderRow& row : rows) {
        const TKalenderShownItem shown = KalenderShownItem(row, m_firstDay, Global()->CalendarOptions);
        TPlannerItem* item = DayPlanner->AddItem(shown.pos, shown.startMin, shown.endMin);
        item->Tag = row.id;
        item->CaptionVisible = shown.captionVisible;
        item->CaptionText = shown.caption;
        item->Text = shown.text;
        auto record = std::make_unique<TKalenderItemRecord>();
        // Moved only now, after KalenderShownItem and the tag have read the row; row must not be
        // used below this point.
        record->row = std::move(row);
        item->SetRecord(std::move(record));
        applyItemLook(item);
    }
    DayPlanner->EndUpdate();
    updateStatusLine();
}

void TKalenderFenster::updateStatusLine()
{
    const int positions = DayPlanner->Positions();
    const TKalenderStatusInput in =
        Kern().StatusInput(CurrentUserName(), StatusMode(), m_firstDay, positions, m_firstDay.addDays(DayPlanner->Selection().pos));
    const TKalenderStatus s = Kern().StatusLine(in);
    for (const QString& error : s.errors)
        ShowErrorMsg(error);
    // Has to be set before setActiveTimes(), which reads it.
    m_tagesStd = s.tagesStd;
    setActiveTimes();
    // value(p) gives an empty caption for a column without a total, so a text from the previous
    // period cannot stay behind.
    for (int p = 0; p < positions; ++p)
        DayPlanner->SetFooterCaption(p, s.line.footer.value(p));
    applyWerte(KalenderSummenWerte(s, in.month.month()));
    DayPlanner->Refresh();
    // Comes last and thus follows each load, so the pause check sees the same period and the moves
    // already saved.
    RunCheckPausen();
}

// Without f.full only the kind, id, employee, project number and times are set, and the other
// fields keep what the dialog holds. The project's name then goes along only if there is a project
// number.
void TKalenderFenster::fillDialog(TDialogPlannerItemZeit& dlg, const TKalenderEntryForm& f)
{
    const TItemData& d = f.data;
    dlg.SetTyp(d.Typ);
    dlg.SetItemID(f.id);
    dlg.SetMa(d.Kuerzel);
    dlg.SetPrjNr(d.PrjNr);
    if (f.full || !d.PrjNr.isEmpty())
        dlg.SetPrjBez(d.ProjBez);
    if (f.full) {
        dlg.SetTeillst(d.Teilleist);
        dlg.SetTaetig(d.Taetig);
        dlg.SetVorgang(d.Vorgang);
        dlg.SetBemerk(d.Memo);
        dlg.SetBesLeist(d.BesLeist);
    }
    dlg.SetStartDateTime(f.Start());
    dlg.SetEndDateTime(f.End());
    if (f.full) {
        dlg.SetPauseStd(d.PauseStd);
        dlg.SetPauseStart(f.PauseStart());
    }
}

// Takes back what fillDialog() puts in, apart from the id: which entry is saved depends on the row
// given to SaveForm().
TKalenderEntryForm TKalenderFenster::formOf(const TDialogPlannerItemZeit& dlg)
{
    // the times are read apart (TKalenderKern::ReadForm): a text that is no time refuses
    TKalenderEntryForm f;
    TItemData& d = f.data;
    d.Typ = dlg.Typ();
    d.Kuerzel = dlg.Ma();
    d.PrjNr = dlg.PrjNr();
    d.ProjBez = dlg.PrjBez();
    d.Teilleist = dlg.Teillst();
    d.Taetig = dlg.Taetig();
    d.Vorgang = dlg.Vorgang();
    d.Memo = dlg.Bemerk();
    d.BesLeist = dlg.BesLeist();
    d.PauseStd = dlg.PauseStd();
    f.SetPauseStart(dlg.PauseStart());
    return f;
}

// Serves new and existing entries: a null item opens the dialog for the selected day and rows.
// newKind presets the kind and counts only for a new entry.
void TKalenderFenster::EditItem(TPlannerItem* item, std::optional<TZeitTyp> newKind)
{
    SavePendingMoves();
    const TKalenderRow* shown = RowOf(item);
    // An entry without a database row cannot be edited; going on would treat it as a new one.
    if (item && !shown)
        return;
    // a copy: a refused save may load the stored version while the dialog stays open
    std::optional<TKalenderRow> row;
    if (shown)
        row = *shown;
    // Made on first use and kept for later calls, so what is set on it stays until it is set
    // again.
    if (!m_dialog) {
        m_dialog = std::make_unique<TDialogPlannerItemZeit>(this);
        // "+" beside the activity adds the typed activity through the activities window
        TDialogPlannerItemZeit* d = m_dialog.get();
        d->SetAddTaetig([d](const QString& taetig) { AddTaetigModal(d, taetig, d->TaetigFilter()); });
    }
    TDialogPlannerItemZeit& dlg = *m_dialog;
    dlg.PrjRechteFilter = Kern().Rechte().prjFilterR;
    Kern().LoadFavourites(CurrentUserName());
    dlg.fwPrj = Kern().FavouritePrj();
    dlg.fwTaetig = Kern().FavouriteTaetig();
    const TPlannerSelection sel = DayPlanner->Selection();
    const TKalenderEntryOpen open = Kern().OpenEntry(
        row ? &*row : nullptr, {ztDefault, Kern().EntryEmployee(CurrentUserName()), m_firstDay.addDays(sel.pos),
                                sel.begin, sel.end, m_unit});
    if (!ShowOutcome(open.outcome))
        return;
    dlg.setWindowTitle(open.title);
    fillDialog(dlg, open.form);
    // The outcome doubles as the explanation: showing it tells the user why the entry is locked,
    // and a false answer makes the dialog read-only.
    const bool readOnly = !ShowOutcome(open.readOnly);
    dlg.setAccessibleName(dlg.windowTitle());
    if (open.focusPrj)
        dlg.FocusPrjOnShow();
    dlg.SetMaEnabled(!EinUser().nurEinUser);
    dlg.SetAktDate(open.day);
    dlg.SetReadOnly(readOnly);

    // OK saves while the dialog is open, so that a refused save keeps the input
    TKalenderDialogSave save;
    const auto trySave = [&] { return save.Took(saveDialogEntry(dlg, row, save.data)); };
    // trySave refers to local variables while the dialog outlives this call, so the handler has to
    // be cleared again once the dialog has closed.
    dlg.OnSave = trySave;
    // Comes after fillDialog(), which would otherwise put the default kind back.
    if (!row && newKind)
        dlg.SetTyp(*newKind);
    const int result = RunDialog(dlg);
    dlg.OnSave = nullptr;
    // A save can still be due when the dialog has closed. It then reads the fields of the closed
    // dialog, which still exists.
    if (save.SaveAfterClose(result, readOnly))
        trySave();
    if (!save.Reload(readOnly))
        return;
    loadItems();
    // The entries may be reloaded without a save, but afterCommit() follows only a real one and
    // gets the data that was written.
    if (save.saved) {
        logLine(QStringLiteral("Ende ZeitenSpeichern"));
        afterCommit(false, &save.data);
    }
}

// True only when the entry was stored; otherwise the dialog's input is kept. row may be exchanged
// for the stored version on the way, and d receives the kernel's data once the form has been read.
bool TKalenderFenster::saveDialogEntry(TDialogPlannerItemZeit& dlg, std::optional<TKalenderRow>& row, TItemData& d)
{
    TKalenderEntryForm f = formOf(dlg);
    // the parameter grid is read before the save: nothing inside its transaction calls back
    std::unique_ptr<TProjParamValues> params;
    TKalenderFormValues values;
    // ReadDialogValue turns an exception into a refusal text. Each read runs only while there is
    // none, so an unreadable start time leaves the end and the parameters unread and the user gets
    // one message.
    values.start = ReadDialogValue<VarodanError>([&dlg] { return dlg.StartDateTime(); }, &values.timeRefusal);
    if (values.timeRefusal.isEmpty())
        values.end = ReadDialogValue<VarodanError>([&dlg] { return dlg.EndDateTime(); }, &values.timeRefusal);
    if (values.timeRefusal.isEmpty() && TKalenderKern::FormHasParameters(f))
        params = ReadDialogValue<std::exception>([&dlg] { return dlg.ParameterValues(); }, &values.paramsRefusal,
                                                 KalenderParamErrorText);
    const TOutcome read = TKalenderKern::ReadForm(&f, values);
    if (!ShowOutcome(read))
        return false;  // the dialog's OK refuses such input; a caller that fills the dialog itself is told too
    const TKalenderFormSave s = Kern().SaveForm(f, row ? &*row : nullptr, params.get());
    d = s.saved;
    // Ownership of the parameter values passes to the dialog here, after SaveForm() has finished
    // with the pointer.
    if (s.paramsId >= 0)
        dlg.ParametersWritten(s.paramsId, std::move(params));
    if (s.resetId)
        dlg.SetItemID(s.dialogId);
    if (s.offerStored)
        offerStoredVersion(dlg, row);
    if (s.tell)
        ShowErrorMsg(s.outcome.message);
    return s.outcome.kind == TOutcome::Kind::Done;
}

void TKalenderFenster::offerStoredVersion(TDialogPlannerItemZeit& dlg, std::optional<TKalenderRow>& row)
{
    TKalenderRow current;
    const TOutcome o = Kern().OfferStoredVersion(row ? &*row : nullptr, dlg.isVisible(), &current);
    // Without a yes, both the row and the dialog's input stay as they were.
    if (!ShowOutcome(o) || AskYesNo(o.message, 0) != mrYes)
        return;
    // the next OK saves over the version now shown
    row = std::move(current);
    // Filled from row, because current has just been moved from.
    fillDialog(dlg, TKalenderKern::FormOf(*row));
}

// With confirm false neither the series handling nor the question runs, and the entry is deleted
// at once.
void TKalenderFenster::ZeitLoeschen(TPlannerItem* item, bool confirm)
{
    const TKalenderRow* row = RowOf(item);
    if (!row)
        return;
    SavePendingMoves();
    // A true answer means the deletion has been dealt with there, so neither question nor delete
    // follows.
    if (confirm && ZeitLoeschenSerie(item))
        return;
    if (confirm && AskYesNo(fensterText(5309), 1) != mrYes)
        return;
    const TOutcome outcome = Kern().DeleteEntry(*row);
    ShowOutcome(outcome);
    // Reloaded after a refusal too, so that the planner shows what is stored; afterCommit()
    // follows only a completed delete.
    loadItems();
    if (outcome.kind == TOutcome::Kind::Done)
        afterCommit(true, nullptr);
}

// The argument is not used. On the planner page nothing happens unless an entry is selected.
void TKalenderFenster::Delete(bool)
{
    if (TabelleShown())
        Tabelle->Delete();
    else if (DayPlanner->SelectedItem())
        DeleteItemChecked(DayPlanner->SelectedItem());
}

void TKalenderFenster::Append()
{
    if (TabelleShown())
        Tabelle->Append();
    else
        ShowInfoMsg(fensterText(5300));
}

// Only the grid has a row to post; on the planner page the answer is true at once.
bool TKalenderFenster::Post() { return !TabelleShown() || Tabelle->Post(); }

void TKalenderFenster::Reload(const QString&)
{
    if (!TabelleShown()) {
        loadItems();
        return;
    }
    // Failures of the grid's query arrive as exceptions and are shown here, while loadItems()
    // above reports its own.
    try {
        Tabelle->SetSQL();
    } catch (const std::exception& e) {
        ShowErrorMsg(KalenderErrorText(e));
    }
}

// Tests PageControl as well, so that asking before the controls are built gives false.
bool TKalenderFenster::TabelleShown() const { return PageControl && PageControl->currentIndex() == 1; }

void TKalenderFenster::inTabelleanzeigen1Click()
{
    const int id = KalenderTabellenId(RowOf(DayPlanner->SelectedItem()));
    // A negative id means there is nothing to look up in the grid, so the page stays.
    if (id < 0)
        return;
    PageControl->setCurrentIndex(1);  // runs the grid's query
    // The grid's query may leave the entry out; the user is then told instead of finding another
    // row selected without a word.
    if (!Tabelle->LocateID(id))
        ShowInfoMsg(QStringLiteral("Der Eintrag wird in der Tabelle nicht angezeigt."));
    Tabelle->DBGrid()->setFocus();
}

// An invalid day keeps the current one. If no loaded entry has the id, the planner still shows the
// period but selects nothing new.
void TKalenderFenster::ShowInKalender(int id, const QDate& day)
{
    if (day.isValid())
        m_day = day;
    setView();
    // Noted before the switch: coming from the grid, the page change loads the entries itself, and
    // a second load would only repeat the queries.
    const bool switching = PageControl->currentIndex() != 0;
    PageControl->setCurrentIndex(0);  // a page change loads the entries
    if (!switching)
        loadItems();
    for (int i = 0; i < DayPlanner->ItemCount(); ++i)
        if (TPlannerItem* item = DayPlanner->Item(i); item->Tag == id) {
            DayPlanner->SelectItem(item);
            break;
        }
    DayPlanner->setFocus();
}

void TKalenderFenster::ProjectLinkChanged(QObject* sender, const QString& PrjNr, const QString& PrjBez)
{
    // The window's own announcement is ignored; only a project chosen elsewhere is taken over.
    if (sender != this)
        Kern().TakeProjectLink(PrjNr, PrjBez);
}


// Has to run before one of these windows or dialogs is asked for by name. "FrmKlnd" is also the
// name the window's constructor falls back to when the request has none.
void RegisterTimeRecordingWindows()
{
    RegisterWindowFactory(QStringLiteral("FrmKlnd"), [](const TWindowRequest& request) -> QWidget* {
        return new TKalenderFenster(request);
    });
    RegisterStundenuebersicht();
    RegisterTaetigkeiten();
    RegisterDialog(QStringLiteral("DlgProjektColor"), [](QWidget* parent) { return RunDlgProjektColor(parent); });
    RegisterDialog(QStringLiteral("DlgFavoriten"), [](QWidget* parent) { return RunDlgFavoritenCommand(parent); });
    RegisterDialog(QStringLiteral("DlgIcsImport"), [](QWidget* parent) { return RunDlgIcsImport(parent); });
}

// The calendar window's moves, resizes, own clipboard, working-time series and absences.
#include "KalenderFenster.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DialogRunner.h"
#include "DialogTaetig.h"
#include "DlgPlannerItemZeitraum.h"
#include "DlgPrjSonder.h"
#include "DlgWahlMA.h"
#include "Global.h"
#include "KalenderFensterTeile.h"
#include "KalenderKernCommands.h"
#include "KalenderKernForm.h"
#include "KalenderMove.h"
#include "MessageDlg.h"
#include "MyPlanner.h"
#include "OutcomeBox.h"
#include "PlannerItem.h"
#include "ProjParamValues.h"
#include "ShellMsg.h"
#include "SollIst.h"
#include "TaskDialog.h"
#include "WaitDialog.h"
#include "ZeitSerie.h"
#include "ZeitenMoveRules.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QToolButton>

#include <exception>

// Creates m_move before anything else, because the timer and the planner handlers installed here
// all work on that one drag state.
void TKalenderFenster::connectMoves()
{
    m_move = std::make_unique<TKalenderMove>();
    m_move->timer.setSingleShot(true);
    // Starting a running timer begins its interval again, so several moves in quick succession end
    // in one save, half a second after the last of them.
    m_move->timer.setInterval(500);
    connect(&m_move->timer, &QTimer::timeout, this, &TKalenderFenster::TimerZeitenSpeichernTimer);
    StartMoveTimer = [this] { m_move->timer.start(); };

    DayPlanner->OnItemMoving = [this](TPlannerItem* item) { return itemMoving(item); };
    DayPlanner->OnItemSizing = [this](TPlannerItem* item) { return itemSizing(item); };
    DayPlanner->OnItemMoved = [this](TPlannerItem* item, const TItemPlace& from, const TItemPlace& to) { itemMoved(item, from, to); };
    DayPlanner->OnItemSized = [this](TPlannerItem* item, const TItemPlace& from, const TItemPlace& to) { itemSized(item, from, to); };
    // a drag that ended without a move (Escape, refused) leaves no copy behind
    DayPlanner->OnPlannerMouseUp = [this](Qt::MouseButton, QPoint) { removeCtrlCopy(); };
    DayPlanner->OnPlannerKeyUp = [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Control)
            m_move->ctrlPressed = false;
    };
}

bool TKalenderFenster::MovePending() const { return m_kern.MovesPending(); }

namespace {

// Whether an entry may be dragged or sized; before, the timed save waits and a pending move of
// another entry (with saveAll, of any entry) is saved.
TMovePermit movePermit(TKalenderFenster& w, TKalenderMove& m, TPlannerItem* item, bool saveAll)
{
    // A save that fires during the drag would reload the entries under the mouse. itemMoved and
    // itemSized start the timer again as long as a move is still pending.
    m.timer.stop();
    if (w.Kern().MovePendingBesides(item, saveAll))
        w.SavePendingMoves();
    // The row is looked up only after the save above, since SavePendingMoves may have put newly
    // written data into it. The permit is then judged on what is stored.
    const TKalenderRow* row = w.RowOf(item);
    if (!row)
        return TMovePermit::Refused;
    TOutcome why;
    const TMovePermit permit = w.Kern().MovePermit(*row, &why);
    // A refusal without a message stays silent. The other permits are passed up for the caller to
    // interpret.
    if (permit == TMovePermit::Refused && !why.message.isEmpty())
        ShowErrorMsg(why.message);
    return permit;
}

}  // namespace

bool TKalenderFenster::itemMoving(TPlannerItem* item)
{
    TKalenderMove& m = *m_move;
    // Either source is enough: the remembered key state or the modifiers held right now. The
    // result also serves as saveAll, so a Ctrl drag first saves a pending move of this same entry.
    const bool ctrl = m.ctrlPressed || (QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
    // a Ctrl drag starts from what is stored
    const TMovePermit permit = movePermit(*this, m, item, ctrl);
    // NoCopy lets the drag go on as a plain move, with no copy made even under Ctrl. Refused
    // returns false and stops it.
    if (permit != TMovePermit::Allowed)
        return permit == TMovePermit::NoCopy;
    // The test for an existing copy keeps it to one per drag, should this handler run again before
    // the mouse is released.
    if (ctrl && !m.ctrlDragItem) {
        // shown where the entry was; written together with the move
        TPlannerItem* copy = DayPlanner->AddItem(item->ItemPos(), item->StartMinute(), item->EndMinute());
        copy->Text = item->Text;
        copy->Color = item->Color;
        copy->ColorTo = item->ColorTo;
        copy->CaptionVisible = item->CaptionVisible;
        copy->CaptionText = item->CaptionText;
        // Puts the selection on the dragged entry, so that the copy just added does not hold it.
        DayPlanner->SelectItem(item);
        m.ctrlDragItem = copy;
        m.ctrlDragSource = item;
    }
    return true;
}

// Sizing makes no copy, so NoCopy counts as permission here. With saveAll false, an earlier
// pending change of this same entry does not force a save.
bool TKalenderFenster::itemSizing(TPlannerItem* item) { return movePermit(*this, *m_move, item, false) != TMovePermit::Refused; }

void TKalenderFenster::removeCtrlCopy()
{
    TKalenderMove& m = *m_move;
    // The planner may have dropped the copy in the meantime, for example in a reload. The pointer
    // is therefore looked up in the planner before it is used, and both pointers are cleared in
    // either case.
    if (m.ctrlDragItem && DayPlanner->IndexOfItem(m.ctrlDragItem) >= 0)
        DayPlanner->RemoveItem(m.ctrlDragItem);
    m.ctrlDragItem = nullptr;
    m.ctrlDragSource = nullptr;
}

void TKalenderFenster::itemMoved(TPlannerItem* item, const TItemPlace& from, const TItemPlace& to)
{
    TKalenderMove& m = *m_move;
    // A copy left from another entry's drag does not count as this move's copy.
    const bool withCopy = m.ctrlDragItem && m.ctrlDragSource == item;
    const TKalenderRow* row = RowOf(item);
    TKalenderDragResult r;
    // Dropping an entry where it started never reaches DragTo, so no move is recorded for it.
    if (from != to && row)
        r = Kern().DragTo(item, *row, m_firstDay, to.pos, to.begin, m_unit, withCopy);
    if (r.refused)
        ShowErrorMsg(r.message);
    // The kernel's place wins over the one the planner reports, as the two can differ. This is
    // done for a refused move as well if the result is marked as changed.
    if (r.changed)
        item->SetTimes(r.place.pos, r.place.startMin, r.place.endMin);
    // Without an accepted change the copy has no purpose and goes. After an accepted one only the
    // pointers are cleared, because the mouse-up handler calls removeCtrlCopy and would otherwise
    // take the copy off the planner.
    if (!r.changed || r.refused) {
        removeCtrlCopy();
    } else if (withCopy) {
        // the copy stays on show until the reload after the save
        m.ctrlDragItem = nullptr;
        m.ctrlDragSource = nullptr;
    }
    m.ctrlPressed = false;
    // Asks for any pending move, not just this one: movePermit stopped the timer at the start of
    // the drag, so an earlier move still waiting needs it started again even if this drag changed
    // nothing.
    if (MovePending())
        StartMoveTimer();
}

void TKalenderFenster::itemSized(TPlannerItem* item, const TItemPlace& from, const TItemPlace& to)
{
    const TKalenderRow* row = RowOf(item);
    // The column is not compared, since sizing changes only the begin and the end.
    if ((from.begin != to.begin || from.end != to.end) && row) {
        const TKalenderDragResult r = Kern().SizeTo(item, *row, m_firstDay, to.begin, to.end, m_unit);
        if (r.refused)
            ShowErrorMsg(r.message);
        // Runs after a refusal too, so the entry shows the place the kernel returned and not the
        // size the mouse left it with.
        item->SetTimes(r.place.pos, r.place.startMin, r.place.endMin);
    }
    if (MovePending())
        StartMoveTimer();
}

void TKalenderFenster::SavePendingMoves()
{
    if (!MovePending())
        return;
    // The save happens now, so the timed one is no longer needed.
    m_move->timer.stop();
    // Each pending move has its own outcome. A failed one is shown and skipped, and the remaining
    // ones are still handled.
    for (const TKalenderMoveSaved& p : Kern().SavePendingMoves()) {
        if (p.outcome.kind != TOutcome::Kind::Done) {
            ShowOutcome(p.outcome);
            continue;
        }
        afterCommit(false, &p.data);
        if (!p.outcome.message.isEmpty())
            ShowErrorMsg(p.outcome.message);  // only the expenses failed: the move stays saved
        // a live entry holds what was written, so that its next change passes the guard
        if (auto* item = static_cast<TPlannerItem*>(const_cast<void*>(p.key)); DayPlanner->IndexOfItem(item) >= 0)
            TKalenderKern::TakeSaved(const_cast<TKalenderRow*>(RowOf(item)), p);
    }
}

void TKalenderFenster::TimerZeitenSpeichernTimer()
{
    // the reload saves first, then shows the entries and the day totals as stored
    loadItems();
}

void TKalenderFenster::CopyItem(TPlannerItem* item)
{
    const TPlannerSelection sel = DayPlanner->Selection();
    if (const QString error = Kern().CopyEntry(item, RowOf(item), sel.begin, sel.end, m_unit); !error.isEmpty())
        ShowErrorMsg(error);
}

void TKalenderFenster::PasteItem()
{
    // Checked before the pending moves are saved, so a paste that is not allowed writes nothing at
    // all.
    if (const TOutcome check = Kern().CheckPaste(); !check.allowed()) {
        ShowOutcome(check);
        return;
    }
    SavePendingMoves();
    const TPlannerSelection sel = DayPlanner->Selection();
    TItemData d;
    // The selected column counts days from the first one shown: with Monday as m_firstDay, column
    // 2 pastes into Wednesday.
    const TOutcome o = Kern().PasteClipboard(sel.begin, sel.end, m_unit, m_firstDay.addDays(sel.pos), &d);
    if (o.kind != TOutcome::Kind::Done)
        m_move->ctrlPressed = false;
    applyWrite(o, &d);
}

void TKalenderFenster::CopyToClipBoard()
{
    if (DayPlanner->SelectedItem())
        CopyItem(DayPlanner->SelectedItem());
}

void TKalenderFenster::PasteFromClipBoard() { PasteItem(); }

void TKalenderFenster::ArbeitszeitberlngerenZeitraum1Click()
{
    SavePendingMoves();
    // Declared before the dialog, which is given its address, so it is destroyed after the dialog.
    TSollStdBerechnung calc;
    TDialogPlannerItemZeitraum dlg(this);
    dlg.setWindowTitle(QStringLiteral("Arbeitszeit über einen längeren Zeitraum"));
    dlg.setAccessibleName(dlg.windowTitle());
    dlg.PrjRechteFilter = Kern().Rechte().prjFilterR;
    dlg.Region = GlobalVars().UserRegion;
    dlg.SetSollStdBer(&calc);
    const QDate day = m_firstDay.addDays(DayPlanner->Selection().pos);
    dlg.SetTyp(ztArbeit);
    dlg.SetItemID(-1);
    dlg.SetMa(Kern().EntryEmployee(CurrentUserName()));
    dlg.SetMaEnabled(!EinUser().nurEinUser);
    // Start and end both begin as the selected day, so an unchanged period covers one day.
    dlg.SetStartDateText(day.toString(QStringLiteral("dd.MM.yyyy")));
    dlg.SetEndDateText(day.toString(QStringLiteral("dd.MM.yyyy")));
    dlg.SetAktDate(day);
    dlg.SetReadOnly(false);
    // "+" beside the activity adds the typed activity through the activities window
    dlg.SetAddTaetig([d = &dlg](const QString& taetig) { AddTaetigModal(d, taetig, d->TaetigFilter()); });
    if (RunDialog(dlg) != 1)
        return;

    // the parameter grid is read before the series is written: nothing inside its transaction
    // calls back into the dialog
    TSerieInput in;
    std::unique_ptr<TProjParamValues> params;
    TKalenderSerieValues values;
    // The reads stop at the first refusal: a bad start date leaves the end date unread and params
    // null. ReadSerie receives the refusal texts along with the values.
    values.first = ReadDialogValue<std::exception>([&dlg] { return dlg.StartDate(); }, &values.dateRefusal);
    if (values.dateRefusal.isEmpty())
        values.last = ReadDialogValue<std::exception>([&dlg] { return dlg.EndDate(); }, &values.dateRefusal);
    if (values.dateRefusal.isEmpty())
        params = ReadDialogValue<std::exception>([&dlg] { return dlg.ParameterValues(); }, &values.paramsRefusal,
                                                 KalenderSaveErrorText);
    if (const TOutcome check = Kern().ReadSerie(formOf(dlg), values, &in); !ShowOutcome(check))
        return;
    TWaitDialog wait;
    std::function<bool(int)> progress;
    // For a series that needs no progress the function stays empty, and CreateSerie is handed that
    // empty function.
    if (SerieShowsProgress(in)) {
        wait.SetProgressBar(true);
        wait.SetCancelButton(true);
        wait.BeginWait(dlg.windowTitle());
        // Returning false reports that the user has pressed Cancel.
        progress = [&wait](int percent) {
            wait.SetProgressBarPosition(quint16(percent));
            return !wait.Cancel();
        };
    }
    int lastId = -1;
    TOutcome o = Kern().CreateSerie(in, params.get(), progress, &lastId);
    // a lock held elsewhere wrote nothing: Yes tries again, No leaves it as a run that wrote nothing
    while (o.kind == TOutcome::Kind::Question) {
        // Each new attempt uses the same input and parameters, so the user does not fill in the
        // dialog again. That is why params is handed over only after the loop.
        if (AskYesNo(o.message, 0) != mrYes) {
            o = TOutcome::Of(TOutcome::Kind::Done);
            break;
        }
        o = Kern().CreateSerie(in, params.get(), progress, &lastId);
    }
    // lastId starts at -1, so a run that ended without an id, such as one given up at the
    // question, does not report parameters as written.
    if (o.kind == TOutcome::Kind::Done && lastId >= 0)
        dlg.ParametersWritten(lastId, std::move(params));
    wait.EndWait();
    // as after a delete: other windows refresh and the hours overview sums again
    applyWrite(o, nullptr, true);
    // the count of unsent times changed
    PostShellMsg(ShellMsg::UnsentTimesChanged);
}

// Returns false only for an entry without a row or outside a series, which leaves the deletion to
// the caller. True means the matter is settled here, even if the user chose to delete nothing.
bool TKalenderFenster::ZeitLoeschenSerie(TPlannerItem* item)
{
    const TKalenderRow* row = RowOf(item);
    if (!row || row->data.IdSerie <= 0)
        return false;
    const TKalenderSerieQuestion q = TKalenderKern::SerieDeleteQuestion(*row);
    const int choice = TaskDialogAuswahl(this, q.title, q.main, q.content, q.question, q.choices, false);
    TKalenderSerieDelete r = Kern().DeleteSerieChoice(*row, choice);
    // a lock held elsewhere deleted nothing: Yes tries again, No leaves the series
    while (r.outcome.kind == TOutcome::Kind::Question) {
        if (AskYesNo(r.outcome.message, 0) != mrYes) {
            r.outcome = TOutcome::Of(TOutcome::Kind::Nothing);
            break;
        }
        r = Kern().DeleteSerieChoice(*row, choice);
    }
    // Single hands over to the ordinary deletion of one entry. A step other than Single or Serie
    // changes nothing.
    if (r.step == TKalenderSerieDelete::Step::Single)
        ZeitLoeschen(item, false);
    else if (r.step == TKalenderSerieDelete::Step::Serie)
        applyWrite(r.outcome, nullptr, true);
    return true;
}

void TKalenderFenster::UrlaubKrankheitganztaegigClick(int code)
{
    SavePendingMoves();
    TKalenderFullDayProject project = Kern().FullDayProject(code);
    // Without choices the project is already settled, or told says why there is none. With
    // choices, a cancelled dialog leaves prjNr empty.
    if (!project.choices.isEmpty()) {
        TDialogPrjSonder dlg(this);
        dlg.fSonder = code;
        dlg.SetProjekte(project.choices);
        project.prjNr = RunDialog(dlg) == QDialog::Accepted ? dlg.SelectedPrjNr() : QString();
        if (const TOutcome kept = Kern().KeepFullDayProject(code, project.prjNr); kept.refused())
            project.told << kept;
    }
    // Shown before the empty project ends the method, so the user learns the reason. A refusal to
    // keep the chosen project is shown here too, but does not stop the entry.
    for (const TOutcome& o : project.told)
        ShowOutcome(o);
    if (project.prjNr.isEmpty())
        return;
    const TKalenderFullDayEmployee employee = Kern().FullDayEmployee(code);
    QString kuerzel = employee.kuerzel;
    // A header without an employee means the user has to pick one. If both are empty, the method
    // ends without asking.
    if (kuerzel.isEmpty() && !employee.header.isEmpty()) {
        TDialogWahlMA dlg(this);
        dlg.SetKuerzel(CurrentUserName());
        dlg.SetHeadertext(employee.header);
        kuerzel = RunDialog(dlg) == mrOk ? dlg.Kuerzel() : QString();
    }
    if (kuerzel.isEmpty())
        return;
    TItemData d;
    const TOutcome o = Kern().CreateFullDayItem(project.prjNr, kuerzel, m_firstDay.addDays(DayPlanner->Selection().pos), &d);
    if (TKalenderKern::FullDayChangesNothing(o))
        ShowOutcome(o);
    else
        applyWrite(o, &d);
}

void TKalenderFenster::CreateAbsenceItem(TZeitTyp kind)
{
    SavePendingMoves();
    if (!EinUser().nurEinUser) {
        // the entry dialog for a new entry, the kind preset
        EditItem(nullptr, kind);
        return;
    }
    const TPlannerSelection sel = DayPlanner->Selection();
    TItemData d;
    // The arguments are evaluated before applyWrite runs, so d is already filled when applyWrite
    // reads it through the pointer.
    applyWrite(Kern().CreateAbsence(kind, EinUser().einUser, sel.begin, sel.end, m_unit, m_firstDay.addDays(sel.pos), &d), &d);
}

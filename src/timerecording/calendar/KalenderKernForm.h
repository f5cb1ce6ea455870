#pragma once

#include "ItemData.h"
#include "Outcome.h"
#include "VroTypes.h"
#include "ZeitSerie.h"

#include <QDateTime>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>

#include <exception>

// The calendar core's entry dialog and series (KalenderKernForm.cpp): the entry's form, its open
// and save, the series' delete and the full day's project.

// What the entry dialog shows and gives back: the entry's record on its day, under its id (-1: a
// new entry). full: a stored entry, every field shown; a new entry shows its kind, employee,
// project and times only (the dialog keeps the other inputs of the last one), its project's name
// only with a project. The record's source, series and colour are not the dialog's: the save
// takes the source from the kind.
// Every member has an initializer: GCC warns of a designated list that leaves out one without.
struct TKalenderEntryForm {
    bool full = true;
    int id = -1;
    QDate day{};  // the record's times are fractions of this day
    TItemData data{};

    // The start and end on the wall clock as the dialog shows them; an end past 1 lies on the
    // next day.
    QDateTime Start() const;
    QDateTime End() const;
    // The pause start's time of day as the dialog holds it: 00:00 for a pause in the middle
    // (the record's 0).
    QTime PauseStart() const;
    void SetPauseStart(const QTime& time);
};

// The entry dialog's times and parameter grid as its window read them. A widget whose text is
// no time leaves the dialog's refusal in timeRefusal (the times then stay unread), a parameter
// grid that cannot be read its refusal in paramsRefusal.
struct TKalenderFormValues {
    QDateTime start{};
    QDateTime end{};
    QString timeRefusal{};
    QString paramsRefusal{};
};

// The series dialog's dates and parameter grid as its window read them: a text that is no date
// leaves the dialog's refusal in dateRefusal, a grid that cannot be read its refusal in
// paramsRefusal.
struct TKalenderSerieValues {
    QDate first{};
    QDate last{};
    QString dateRefusal{};
    QString paramsRefusal{};
};

// Where a new entry opens: its kind, employee and the selected rows of unit minutes on day.
struct TKalenderNewEntry {
    TZeitTyp kind = ztArbeit;
    QString ma;
    QDate day;
    int selBegin = 0;
    int selEnd = 0;
    int unit = 15;
};

// The entry dialog as it opens. outcome refused: it does not open (a selection over midnight,
// info). readOnly refused: the stored entry opens read-only, its message shown when set.
struct TKalenderEntryOpen {
    TOutcome outcome;
    QString title;
    TKalenderEntryForm form;
    TOutcome readOnly;
    bool focusPrj = false;  // a new work entry starts at its project
    QDate day;
};

// The save of the entry dialog: the outcome, the entry written and the ids written; resetId:
// the rolled-back save leaves the dialog on the entry it was opened with.
struct TKalenderFormSave {
    TOutcome outcome;
    TItemData saved;
    QList<int> ids;
    bool resetId = false;
    int dialogId = -1;         // with resetId: the id the dialog goes back to
    int paramsId = -1;         // written: the entry whose parameters the dialog keeps as saved
    bool offerStored = false;  // changed meanwhile: the stored version is offered
    bool tell = false;         // outcome.message goes to an error box: a refusal, or the failed expenses
};

// The entry dialog's save: OK saves while the dialog is open (a refused save keeps the input),
// else once it closed with OK; what was tried and saved, the entry written.
struct TKalenderDialogSave {
    bool tried = false;
    bool saved = false;
    TItemData data;
    // Whether the dialog, closed with result, still has to save: OK without a save tried; a
    // read-only dialog never saves.
    bool SaveAfterClose(int result, bool readOnly) const { return !readOnly && result == 1 && !tried; }
    // Whether the entries are loaded anew: a save was tried in an editable dialog.
    bool Reload(bool readOnly) const { return !readOnly && tried; }
    // A save tried and what it came to (ok: saved), given back.
    bool Took(bool ok)
    {
        tried = true;
        saved = ok;
        return ok;
    }
};
// The question before a member of a series is deleted, as the task dialog asks it.
struct TKalenderSerieQuestion {
    QString title;
    QString main;
    QString content;
    QString question;
    QString choices;  // one a line; the task dialog answers 100 for the first
};

// What the answer to the series question comes to: nothing, the single entry's own delete, or
// the series' delete with its outcome.
struct TKalenderSerieDelete {
    enum class Step { None, Single, Serie };
    Step step = Step::None;
    TOutcome outcome;
};

// The full day's project of vacation or sickness and the boxes on the way, in their order;
// choices set: none was found, the user picks one of these (number, name).
struct TKalenderFullDayProject {
    QString prjNr;
    QList<TOutcome> told;
    QList<QPair<QString, QString>> choices;
};

// The employee of a full day: the one shown alone (kuerzel), else the header under which the
// user picks one.
struct TKalenderFullDayEmployee {
    QString kuerzel;
    QString header;
};

// Whether a series writes long enough to show its progress (more than a month of days).
bool SerieShowsProgress(const TSerieInput& in);

// The box of a time parameter that cannot be read before a save.
QString KalenderParamErrorText(const std::exception& e);

// The calendar core's reads: the shown entries, holidays, the full day's project, the settings
// and font files and the filter dialog's fields.
#include "KalenderKern.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBOptions.h"
#include "EngineErrorNotice.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FavWork.h"
#include "FilterDefs.h"
#include "Global.h"
#include "IniFile.h"
#include "KalenderKernCommands.h"
#include "KalenderKernView.h"
#include "KalenderKernWork.h"
#include "ProgramInfo.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "Sprache.h"
#include "SollIst.h"
#include "UserOptions.h"
#include "ZeitSerie.h"
#include "ZeitenMoveRules.h"
#include "ZeitenSave.h"
#include "ZyrDate.h"

#include <QSqlDatabase>

#include <algorithm>

// An empty list can mean no entries or a failed read; only error tells them apart, and it is left
// untouched on success.
QList<TKalenderRow> TKalenderKern::LoadEntries(const TKalenderLoadInput& in, QString* error) const
{
    TKalenderSelection selection;
    selection.firstDay = in.firstDay;
    selection.lastDay = in.lastDay;
    selection.kuerzel = KuerzelCondition(in.nurEigene, in.user, in.selectedMa);
    selection.rechteFilterR = m_rechte.filterR;
    selection.prjRechteFilter = m_rechte.prjFilterR;
    selection.filters = in.filters;
    try {
        return LoadKalenderEntries(DatabaseConnection(), selection);
    } catch (const std::exception& e) {
        if (error)
            *error = KalenderErrorText(e);
    }
    return {};
}

// Keeps the holiday calendar of the last region and reads it anew only when the region changes or
// none is held. Also remembers the first day and the names, which DayBackground relies on, so it
// has to run whenever the shown days change.
QStringList TKalenderKern::HolidayNames(int show, const QString& kuerzel, const QDate& firstDay, int positions)
{
    const QString region = HolidayRegion(show, kuerzel);
    if (region != m_holidayRegion || !m_holidays) {
        m_holidayRegion = region;
        m_holidays.reset();
        if (!region.isEmpty()) {
            TSollStdBerechnung calc;
            auto zyr = std::make_unique<TZyrDate>();
            // The member is set only when both steps succeed. After a failure it stays null, the
            // names stay empty and the next call tries again.
            if (calc.SetHolidays(region) && zyr->SetHolidaysFromRegion(calc.Holidays(), region))
                m_holidays = std::move(zyr);
        }
    }
    QStringList names;
    // At most seven names, one for each position. With show at 0 or without a calendar the entries
    // are empty strings, so the positions still match the days.
    for (int p = 0; p < positions && p < 7; ++p)
        names << (show > 0 && m_holidays ? m_holidays->GetHolidayName(firstDay.addDays(p)) : QString());
    m_shownFirstDay = firstDay;
    m_shownHolidays = names;
    return names;
}

// pos counts from the first day given to the last HolidayNames call, whose names also decide
// whether the day is a holiday.
int TKalenderKern::DayBackground(int pos) const
{
    return DayBackgroundColor(*Global(), m_shownFirstDay.addDays(pos), ShownHoliday(pos));
}

// Code 1 is vacation, any other code sickness. A number set in the options but not found in the
// project tree counts as not set, as does any number while there is no tree.
QString TKalenderKern::StoredSonderProjekt(int code) const
{
    const QString option = code == 1 ? GlobalVars().PrjUrlaub : GlobalVars().PrjKrank;
    return !option.isEmpty() && GetPrjTree() && GetPrjTree()->FindPrjByNr(option) ? option : QString();
}

// Ends in one of three ways: exactly one usable project is returned in prjNr with choices emptied,
// several stay in choices for the user to pick, and none gives an info refusal. A failed read is
// refused with the error's text.
TKalenderSonder TKalenderKern::GetSonderProjekt(int code) const
{
    TKalenderSonder s;
    try {
        s.choices = SonderProjekte(DatabaseConnection(), code);
    } catch (const std::exception& e) {
        s.outcome = TOutcome::Refuse(0, ExceptionText(e));
        return s;
    }
    // a project the tree does not hold cannot take entries: it counts as none
    s.choices.removeIf([](const QPair<QString, QString>& r) { return !GetPrjTree() || !GetPrjTree()->FindPrjByNr(r.first); });
    if (s.choices.size() == 1) {
        s.prjNr = s.choices.first().first;
        s.choices.clear();
    } else if (s.choices.isEmpty()) {
        const TSprachStringsTxt* t = SprachStrings();
        // The name for the message follows the code: code 1 takes text 10401.
        const QString name = t ? t->LoadStr(10400 + code) : QString();
        s.outcome = TOutcome::Refuse(10410, t ? t->GetMsgString(10410, name) : QStringLiteral("10410 ") + name, {}, TOutcome::Severity::Info);
    }
    return s;
}

// The number applies in memory at once, before the options are written, and stays there when the
// write fails. The returned text, empty on success, is the only sign of that failure.
QString TKalenderKern::StoreSonderProjekt(int code, const QString& prjNr) const
{
    (code == 1 ? GlobalVars().PrjUrlaub : GlobalVars().PrjKrank) = prjNr;
    try {
        SaveDBOptions();
    } catch (const std::exception& e) {
        return ExceptionText(e);
    }
    return {};
}

// unit is the default when the file has no unit of its own. An error part way keeps the values
// read so far, and the check against the calendar options runs in either case.
TKalenderSettings ReadKalenderSettings(int unit)
{
    TKalenderSettings s;
    s.kalenderUnit = unit;
    try {
        TExtIniFile ini(QString(), UserOptionsFileName(), TExtIniTyp::teInifile);
        const QString section = QStringLiteral("Interface");
        // Each read passes the field's present value as the default, so a missing key changes
        // nothing.
        s.kalenderUnit = ini.ReadInteger(section, QStringLiteral("KalenderUnit"), s.kalenderUnit);
        s.kalenderAnsicht = ini.ReadInteger(section, QStringLiteral("KalenderAnsicht"), s.kalenderAnsicht);
        s.onlyOwnTimeKal = ini.ReadBool(section, QStringLiteral("OnlyOwnTimeKal"), s.onlyOwnTimeKal);
        s.kalSelectedMa = ini.ReadString(section, QStringLiteral("KalSelectedMa"), s.kalSelectedMa);
    } catch (const std::exception&) {
        // an unreadable settings file leaves the defaults
    }
    return CheckedKalenderSettings(s, Global()->CalendarOptions);
}

// Without a settings directory nothing is written. A failed write is only logged and the caller is
// not told.
void SaveKalenderSettings(const TKalenderSettings& s)
{
    if (SettingsDir().isEmpty())
        return;
    try {
        TExtIniFile ini(QString(), UserOptionsFileName(), TExtIniTyp::teInifile);
        ini.SetPrivateFile(true);
        const QString section = QStringLiteral("Interface");
        // While the unit is set globally, the user's own unit in the file is left as it is and not
        // overwritten with the global one.
        if (!Global()->CalendarOptions.UseGlobalKalenderUnit)
            ini.WriteInteger(section, QStringLiteral("KalenderUnit"), s.kalenderUnit);
        ini.WriteInteger(section, QStringLiteral("KalenderAnsicht"), s.kalenderAnsicht);
        ini.WriteBool(section, QStringLiteral("OnlyOwnTimeKal"), s.onlyOwnTimeKal);
        ini.WriteString(section, QStringLiteral("KalSelectedMa"), s.kalSelectedMa);
        ini.UpdateFile();
    } catch (const std::exception& e) {
        qWarning("calendar settings not saved: %s", qPrintable(ExceptionText(e)));
    }
}

TKalenderFont ReadKalenderFont(const QString& file)
{
    TKalenderFont f;
    if (file.isEmpty())
        return f;
    try {
        const TIniFile ini(file);
        const QString section = QStringLiteral("Kalender");
        f.name = ini.ReadString(section, QStringLiteral("FontName"), f.name);
        f.size = ini.ReadInteger(section, QStringLiteral("FontSize1"), f.size);
        f.style = ini.ReadInteger(section, QStringLiteral("FontStyle"), f.style);
    } catch (const std::exception&) {
        // an unreadable file leaves the defaults
    }
    return f;
}

// nr counts from 1: 2 leads to defs[1], the date field of Zeiten with type 'D'. Any number outside
// the table gives nullptr. The field is created anew on each call and belongs to the caller.
TFilterField* KalenderFilterField(int nr)
{
    struct Def {
        const char* table;
        const char* field;
        const char* display;
        char typ;
    };
    static const Def defs[KalenderFilterFieldCount] = {
        {"Kostenstellen", "Kuerzel", "Mitarbeiter", 'S'}, {"Zeiten", "DATUM", "Datum", 'D'},
        {"Zeiten", "PROJ_NR", "Projekt", 'S'},            {"Zeiten", "BEZEICH", "Tätigkeit", 'S'},
        {"Zeiten", "TEILLEIST", "Teilleistung", 'S'},     {"Zeiten", "VORG_NR", "Vorgang", 'S'},
        {"Zeiten", "Bemerk", "Bemerkung", 'S'},           {"Zeiten", "RgNr", "Rechnung", 'S'},
    };
    if (nr < 1 || nr > KalenderFilterFieldCount)
        return nullptr;
    const Def& d = defs[nr - 1];
    auto* f = new TFilterField();
    f->TableName = QString::fromLatin1(d.table);
    f->FieldName = QString::fromLatin1(d.field);
    // The display names hold umlauts and need UTF-8; the table and field names are plain ASCII.
    f->DisplayName = QString::fromUtf8(d.display);
    f->FieldTyp = QChar::fromLatin1(d.typ);
    f->Index = nr;
    return f;
}

void TKalenderKern::LoadFavourites(const QString& user)
{
    if (m_favouritesLoaded)
        return;
    // Set before the read, so a failed read is not repeated at each later call. A call with
    // another user does not read again either.
    m_favouritesLoaded = true;
    try {
        auto prj = std::make_unique<TFavWorkPrj>();
        prj->SetUser(user);
        prj->FillFavList();
        auto taetig = std::make_unique<TFavWorkTaetig>();
        taetig->SetUser(user);
        taetig->FillFavList();
        // The members are handed over only once both lists are filled, so they are either both set
        // or both null.
        m_fwPrj = std::move(prj);
        m_fwTaetig = std::move(taetig);
    } catch (const std::exception& e) {
        m_fwPrj.reset();
        m_fwTaetig.reset();
        qWarning("calendar favourites not read: %s", qPrintable(ExceptionText(e)));
    }
}

// The flag is static and so shared by all instances: the tree is loaded once per program run. A
// call without a tree returns without setting it, so a later call can still load. An empty result
// means there is nothing for the caller to show.
QString TKalenderKern::LoadPrjTreeOnce()
{
    static bool loaded = false;
    if (loaded || !GetPrjTree())
        return {};
    try {
        GetPrjTree()->ColumnDefs().ReadFromFile(true);
        const auto failure = GetPrjTree()->LoadFromDB(true);
        // Set even when LoadFromDB returned a failure, which is then reported once. An exception
        // skips this line, and the next call tries again.
        loaded = true;
        // an engine error through its presenter; any other for the window's error box
        if (failure && !ShowEngineFailure(*failure))
            return failure->text;
    } catch (const std::exception& e) {
        return KalenderErrorText(e);
    }
    return {};
}

// The outcome is Done, a question when the series met a locked project or period text to confirm,
// or a refusal with the exception kept in error. The callbacks hold references to locals and
// parameters, which is sound because serie lives only within this call.
TOutcome TKalenderKern::CreateSerie(const TSerieInput& in, const TProjParamValues* params,
                                    const std::function<bool(int percent)>& progress, int* lastId)
{
    int last = -1;
    const QSqlDatabase db = DatabaseConnection();
    TZeitSerie serie(db, GetPrjTree());
    serie.calStart = Global()->CalendarOptions.Start;
    // Writes the same parameters for each entry the series reports, and remembers the id so that
    // lastId ends up with the last one.
    serie.postParameter = [&db, params, &last](int id) {
        WriteZeitParamValues(db, id, params);
        last = id;
    };
    // The count becomes a percentage, 50 of 200 giving 25; max keeps a total of 0 from dividing by
    // zero. The caller's bool goes back to the series.
    if (progress)
        serie.progress = [&progress](int done, int total) { return progress(done * 100 / std::max(1, total)); };
    TOutcome o;
    try {
        serie.Create(in);
        o.kind = TOutcome::Kind::Done;
        // Create can return normally and still leave a question; Done is then replaced, as nothing
        // was kept.
        if (!serie.LockedQuestion().isEmpty()) {
            o = TOutcome::Ask(0, serie.LockedQuestion());
            last = -1;  // rolled back
        }
    } catch (const std::exception& e) {
        o = TOutcome::Refuse(0, KalenderSaveErrorText(e));
        o.error = std::current_exception();
    }
    if (lastId)
        *lastId = last;
    return o;
}

// Reads the entry anew by source and id. A question means it still exists and current holds its
// stored state; a refusal means it is gone (14012) or could not be read, and current stays
// untouched. The field carries the id in each case.
TOutcome TKalenderKern::StoredVersion(const TKalenderRow& row, TKalenderRow* current) const
{
    std::optional<TKalenderRow> stored;
    try {
        stored = LoadKalenderEntry(DatabaseConnection(), row.data.Source, row.id);
    } catch (const std::exception& e) {
        return TOutcome::Refuse(0, KalenderErrorText(e), QString::number(row.id));
    }
    const TSprachStringsTxt* t = SprachStrings();
    if (!stored)
        return TOutcome::Refuse(14012, t ? t->LoadStr(14012).replace(QStringLiteral("/n"), QStringLiteral("\n")) : QString(),
                                        QString::number(row.id));
    if (current)
        *current = std::move(*stored);
    TOutcome o;
    o.kind = TOutcome::Kind::Question;
    o.textNumber = 14011;
    o.message = t ? t->LoadStr(14011).replace(QStringLiteral("/n"), QStringLiteral("\n")) : QString();
    o.field = QString::number(row.id);
    return o;
}

// The question is passed on only while the dialog is shown. Without it the same finding becomes a
// plain refusal with the changed-entry message, though current has already been filled. A null row
// is treated like an entry that is gone.
TOutcome TKalenderKern::OfferStoredVersion(const TKalenderRow* row, bool dialogShown, TKalenderRow* current) const
{
    if (!row) {
        const TSprachStringsTxt* t = SprachStrings();
        return TOutcome::Refuse(14012, t ? t->LoadStr(14012).replace(QStringLiteral("/n"), QStringLiteral("\n")) : QString());
    }
    const TOutcome o = StoredVersion(*row, current);
    if (o.refused() || dialogShown)
        return o;
    return TOutcome::Refuse(0, TEntryChangedError().message(), QString::number(row->id));
}

// Besides returning what to refresh, it remembers the project of a saved work entry in the global
// LastZeitPrjNr. Deletes, absences and entries without a project leave that value alone. saved may
// be null.
TKalenderAfterCommit TKalenderKern::AfterCommit(bool deleted, const TItemData* saved, bool aktProjekt) const
{
    TKalenderAfterCommit a;
    const bool work = saved && saved->Typ == ztArbeit;
    if (!deleted && work && !saved->PrjNr.isEmpty()) {
        GlobalVars().LastZeitPrjNr = saved->PrjNr;
        a.projectLink = GlobalVars().ProjectLinkActive && aktProjekt;
    }
    // the hours overview sums the work entries
    a.reloadHours = deleted || work;
    return a;
}

// Turns the selected rows into times and hands over to the overload that writes the entry. saved
// is filled before that write, so it does not show that the write succeeded.
TOutcome TKalenderKern::CreateAbsence(TZeitTyp kind, const QString& kuerzel, int selBegin, int selEnd, int unit,
                                              const QDate& day, TItemData* saved)
{
    const TItemTimes t = SizedTimes(selBegin, selEnd, unit);
    TItemData d;
    d.Typ = kind;
    // The source follows from the kind: work belongs to sZeiten, every other kind to sPausen.
    d.Source = kind == ztArbeit ? sZeiten : sPausen;
    d.Kuerzel = kuerzel;
    d.StartTime = t.start;
    d.EndTime = t.end;
    if (saved)
        *saved = d;
    return CreateAbsence(d, day);
}

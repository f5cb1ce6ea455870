/*
 * Runs the calendar's checks, reads and writes and hands back a TOutcome, a text or plain data, so
 * that the caller decides what to show. Saves from the dialog, moves, pastes, absences and full
 * days all become Write records and go through write(), which checks rights and clock times first,
 * stores everything in one transaction and posts the expenses only after the commit. Grid rows,
 * series deletes and single deletes reach the database by their own calls, but turn exceptions
 * into outcomes in the same way. The rights in m_rechte steer the checks, and an empty filter
 * there refuses nothing. Log lines are dropped until EnableLog has created the log.
 */
#include "KalenderKern.h"

#include "CheckFilter.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "ExceptionText.h"
#include "AllParams.h"
#include "FavWork.h"
#include "Global.h"
#include "KalenderKernCommands.h"
#include "LogFile.h"
#include "ParamGridRules.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PlannerItemRules.h"
#include "ProgramInfo.h"
#include "SollIst.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"
#include "ZeitAufwWork.h"
#include "ZeitenMoveRules.h"
#include "ZeitenSave.h"
#include "ZyrDate.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Gives an empty string when no language texts are loaded; a refusal built from it then still
// carries its number.
QString kernText(int number)
{
    const TSprachStringsTxt* s = SprachStrings();
    // the language file writes a line break as "/n"
    return s ? s->LoadStr(number).replace(QStringLiteral("/n"), QStringLiteral("\n")) : QString();
}

// The join the write filter of an entry's row is checked on.
QString filterTable(TZeitenSQLSource source)
{
    const QString table = source == sPausen ? QStringLiteral("Pausen") : QStringLiteral("Zeiten");
    // The left join keeps an entry whose Nr has no Kostenstellen row, and lets a filter condition
    // name columns of either table.
    return table + QStringLiteral(" Left Join Kostenstellen on ") + table + QStringLiteral(".Nr = Kostenstellen.Nr");
}

// The employee's row of Kostenstellen; none when the short name has none.
struct TKalenderMitarbeiter {
    bool found = false;
    QString nr;
    QDate eintr;
    QDate austr;
    QString region;
};

// Catches nothing itself: StatusLine and RegionOf each wrap it in a try. Without a row, found
// stays false, nr and region stay empty and both dates stay invalid, and callers test for that
// instead of an error.
TKalenderMitarbeiter loadMitarbeiter(const QString& kuerzel)
{
    TKalenderMitarbeiter m;
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT NR, EintrDat, AustrDat, Region FROM Kostenstellen WHERE Kuerzel = :k"),
                            {{QStringLiteral(":k"), kuerzel}});
    if (q.next()) {
        m.found = true;
        m.nr = q.value(0).toString();
        m.eintr = SqlDialect::toDateTime(q.value(1)).date();
        m.austr = SqlDialect::toDateTime(q.value(2)).date();
        m.region = q.value(3).toString();
    }
    return m;
}

}  // namespace

QString KalenderErrorText(const std::exception& e) { return ExceptionText(e); }

// The first matching type names the line, so an exception that is both kinds is logged as a
// DatabaseError.
QString KalenderLogText(const std::exception& e)
{
    // the log names the kind of error before its text; no box does
    const QString kind = dynamic_cast<const DatabaseError*>(&e)   ? QStringLiteral("DatabaseError")
                         : dynamic_cast<const VarodanError*>(&e) ? QStringLiteral("VarodanError")
                                                                 : QStringLiteral("Exception");
    return kind + QStringLiteral(": ") + ExceptionText(e);
}

QString KalenderSaveErrorText(const std::exception& e)
{
    // a rule's own refusal (overlap, changed meanwhile, a time the clock skips) is told as it is
    if (const auto* v = dynamic_cast<const VarodanError*>(&e))
        if (dynamic_cast<const TEntryChangedError*>(v) || v->textNumber() == 476 || v->textNumber() == 474 ||
            v->textNumber() == 14020)
            return ExceptionText(e);
    // Everything else gets a lead-in, because its own text need not say that the time was not
    // saved.
    return QStringLiteral("Die Zeit konnte nicht gespeichert werden: ") + ExceptionText(e);
}

// Builds the refusal from the words of the road. A paste whose start falls on a skipped 02:30
// reads "Der kopierte Eintrag kann nicht nach 02:30 am ... eingefügt werden: diese Uhrzeit gibt es
// an dem Tag nicht, ...". The dialog keeps the general input text, as the user typed the time
// there.
QString KalenderClockRefusal(TKalenderRoad road, const TEntryInputResult& skipped)
{
    if (road == TKalenderRoad::Dialog)
        return EntryInputText(skipped);
    struct Words {
        // The parts of the sentence that change with the road: he and his must agree in gender
        // with subject, and at is the preposition before the start time. An empty at means that
        // the road has no sentence naming a start as its target.
        QString subject, at, done, he, his;
    };
    const Words w = [road]() -> Words {
        switch (road) {
        // A resize leaves at empty, so even a skipped start is told in the longer sentence below.
        case TKalenderRoad::Resize:
            return {QStringLiteral("Der Eintrag"), {}, QStringLiteral("in der Länge geändert"), QStringLiteral("er"),
                    QStringLiteral("seine")};
        case TKalenderRoad::Paste:
            return {QStringLiteral("Der kopierte Eintrag"), QStringLiteral("nach"), QStringLiteral("eingefügt"),
                    QStringLiteral("er"), QStringLiteral("seine")};
        case TKalenderRoad::Absence:
            return {QStringLiteral("Die Abwesenheit"), QStringLiteral("um"), QStringLiteral("eingetragen"),
                    QStringLiteral("sie"), QStringLiteral("ihre")};
        case TKalenderRoad::FullDay:
            return {QStringLiteral("Der ganztägige Eintrag"), QStringLiteral("um"), QStringLiteral("eingetragen"),
                    QStringLiteral("er"), QStringLiteral("seine")};
        default:
            return {QStringLiteral("Der Eintrag"), QStringLiteral("nach"), QStringLiteral("verschoben"), QStringLiteral("er"),
                    QStringLiteral("seine")};
        }
    }();
    const QString& time = skipped.arg2;
    const QString& day = skipped.arg3;
    const QString why = QStringLiteral("diese Uhrzeit gibt es an dem Tag nicht, weil die Uhr vorgestellt wird.");
    // The short sentence fits only a skipped start, the time the user aimed at. The texts go into
    // one arg() call, which fills all places at once, so a "%1" inside an inserted text would not
    // be replaced in turn.
    if (skipped.field == TEntryInputField::Start && !w.at.isEmpty())
        return QStringLiteral("%1 kann nicht %2 %3 am %4 %5 werden: %6").arg(w.subject, w.at, time, day, w.done, why);
    // A pause start or an end was not aimed at directly but follows from the change, so the
    // sentence explains the consequence: "er würde dann um 02:30 am ... enden". Any field other
    // than the two starts is told as the end.
    const QString what = skipped.field == TEntryInputField::PauseStart
                             ? QStringLiteral("%1 Pause würde dann um %2 am %3 beginnen").arg(w.his, time, day)
                         : skipped.field == TEntryInputField::Start
                             ? QStringLiteral("%1 würde dann um %2 am %3 beginnen").arg(w.he, time, day)
                             : QStringLiteral("%1 würde dann um %2 am %3 enden").arg(w.he, time, day);
    return QStringLiteral("%1 kann nicht %2 werden: %3; %4").arg(w.subject, w.done, what, why);
}

// The expense object exists from the start, so the commands use m_zaw without a null test, unlike
// m_log, which may be missing.
TKalenderKern::TKalenderKern() : m_zaw(std::make_unique<TZeitAufw>()) {}

// Defined here and not in the header, because the header only declares the classes held by
// unique_ptr, and deleting them needs their full types.
TKalenderKern::~TKalenderKern() = default;

// ---- rules

TOutcome TKalenderKern::IsPrjLocked(const QString& prjNr, bool withDescription) const
{
    // Without a tree, with an empty number or with a project the tree does not hold, the project
    // counts as not locked.
    const TPrjTreeItem* node = GetPrjTree() && !prjNr.isEmpty() ? GetPrjTree()->FindPrjByNr(prjNr) : nullptr;
    if (!node || !node->Locked)
        return {};
    const QString repl = withDescription ? node->PrjNr() + QStringLiteral(", ") + node->PrjBez() : prjNr;
    const TSprachStringsTxt* s = SprachStrings();
    return TOutcome::Refuse(2601, s ? s->GetMsgString(2601, repl) : QStringLiteral("2601 ") + repl, prjNr);
}

// Tests an entry before it is stored: first the row it would become against filterW, then, for
// work entries, its project against prjFilterW. Both must pass. Nothing is caught here, so a
// caller needs its own try, as write() has.
bool TKalenderKern::WriteAllowed(const TItemData& d, const QDate& day) const
{
    if (m_rechte.filterW.trimmed().isEmpty() && m_rechte.prjFilterW.trimmed().isEmpty())
        return true;
    if (!m_rechte.filterW.trimmed().isEmpty()) {
        // Used only to look up the employee's cost data of that day; nothing is saved through it.
        TKalenderSave save(DatabaseConnection());
        const TZeitenFields f = FillZeitenFields(d, day, save.FindEmployee(d.Kuerzel, day));
        // The row need not exist yet, so the filter is run on a record built in memory instead of
        // on a stored id.
        TCheckRecord row;
        row.TableName = f.source == sZeiten ? QStringLiteral("Zeiten") : QStringLiteral("Pausen");
        const auto add = [&row](const char* name, ColumnType type, int size, const QVariant& value) {
            row.Fields.append({QString::fromLatin1(name), type, size, value, false});
        };
        add("DATUM", ColumnType::Timestamp, 0, f.Datum);
        add("ANZAHL", ColumnType::Float, 0, f.Anzahl);
        add("Bemerk", ColumnType::Varchar, 0, f.Bemerk);
        add("PROJ_NR", ColumnType::Varchar, 20, f.ProjNr);
        add("TEILLEIST", ColumnType::Varchar, 20, f.Teilleist);
        // BesLeist and VORG_NR are added for Zeiten alone; a Pausen record is checked without
        // them.
        if (f.source == sZeiten) {
            add("BesLeist", ColumnType::Boolean, 0, f.BesLeist);
            add("VORG_NR", ColumnType::Varchar, 20, f.Vorgang);
        }
        add("ENDDAT", ColumnType::Timestamp, 0, f.EndDat);
        add("BEZEICH", ColumnType::Varchar, 0, f.Bezeich);
        add("NR", ColumnType::Varchar, 20, f.Nr);
        add("KOSTEN", ColumnType::Float, 0, f.Kosten);
        add("GRUPPE", ColumnType::Varchar, 20, f.Gruppe);
        TCheckFilter check;
        // The short name comes from Kostenstellen and is no column of the entry. Stored rows get
        // it through the join of filterTable, so it has to be added here for the same filter
        // condition to work.
        check.AddAdditionalField(QStringLiteral("KUERZEL"), 6, d.Kuerzel);
        if (!check.ExecuteCheck(row, m_rechte.filterW))
            return false;
    }
    // The project filter concerns work entries only, so absences are done here.
    if (d.Typ != ztArbeit || m_rechte.prjFilterW.trimmed().isEmpty())
        return true;
    // CheckID works on a row id, while the entry knows only the project number.
    QSqlQuery q = ExecQuery(DatabaseConnection(), QStringLiteral("SELECT ID FROM Projekte WHERE PROJ_NR = :p"),
                            {{QStringLiteral(":p"), d.PrjNr}});
    if (!q.next())
        return true;  // an unknown project is the dialog's to refuse
    TCheckFilter prj;
    return prj.CheckID(QStringLiteral("Projekte"), q.value(0).toLongLong(), m_rechte.prjFilterW);
}

// The tests run in order and the first that decides ends them. A refusal here means "open without
// editing", so several carry no message and the dialog opens without an explanation.
TOutcome TKalenderKern::EntryReadOnly(const TKalenderRow& row) const
{
    const TItemData& d = row.data;
    if (TOutcome locked = IsPrjLocked(d.PrjNr, true); locked.refused()) {
        // The entry can still be looked at, so the lock is lowered from a refusal to information.
        locked.severity = TOutcome::Severity::Info;
        return locked;
    }
    // The row is queried only when the write filter is set and differs from the read filter; equal
    // filters draw no line between seeing and changing.
    if (m_rechte.filterW != m_rechte.filterR && !m_rechte.filterW.trimmed().isEmpty() && d.Typ == ztArbeit) {
        try {
            TCheckFilter check;
            if (check.CheckID(filterTable(sZeiten), row.id, m_rechte.filterW))
                return {};
            return TOutcome::Refuse(0, {}, QString::number(row.id));
        } catch (const std::exception& e) {
            return TOutcome::Refuse(0, ExceptionText(e), QString::number(row.id));
        }
    }
    // The test for an empty ComeGoPrj matters: without it an entry that has no project would equal
    // the empty setting and become read-only.
    if (GlobalVars().OptFennick && !Global()->ComeGoPrj.isEmpty() && d.PrjNr == Global()->ComeGoPrj)
        return TOutcome::Refuse(0, {}, d.PrjNr);
    return {};
}

// Stricter than EntryReadOnly: every non-empty write filter is checked, even one equal to the read
// filter, and for absences too, on the table the row comes from.
TOutcome TKalenderKern::CheckDelete(const TKalenderRow& row) const
{
    if (TOutcome locked = IsPrjLocked(row.data.PrjNr, true); locked.refused()) {
        locked.severity = TOutcome::Severity::Info;
        return locked;
    }
    if (m_rechte.filterW.trimmed().isEmpty())
        return {};
    try {
        TCheckFilter check;
        if (check.CheckID(filterTable(row.data.Source), row.id, m_rechte.filterW))
            return {};
    } catch (const std::exception& e) {
        return TOutcome::Refuse(0, ExceptionText(e), QString::number(row.id));
    }
    // Reached only when the check ran and the row did not pass; a check that failed has already
    // returned its own text.
    return TOutcome::Refuse(5328, kernText(5328), QString::number(row.id));
}

// Has three answers. With equal filters a work entry skips the filter check and can end as
// Allowed. With differing filters it gets at best NoCopy, and Refused when its row does not pass.
// Absences skip the filter check altogether.
TMovePermit TKalenderKern::MovePermit(const TKalenderRow& row, TOutcome* why) const
{
    // Lets each refusal be one return statement and makes why optional for the caller.
    const auto refuse = [why](TOutcome o) {
        if (why)
            *why = std::move(o);
        return TMovePermit::Refused;
    };
    if (TOutcome locked = IsPrjLocked(row.data.PrjNr, false); locked.refused())
        return refuse(locked);
    // with a write filter of its own, a work entry may change only when its row passes it
    if (m_rechte.filterW != m_rechte.filterR && row.data.Typ == ztArbeit) {
        // The filters differ and this one is empty, so only the read filter restricts: there is no
        // condition to check, but the entry still gets NoCopy.
        if (m_rechte.filterW.trimmed().isEmpty())
            return TMovePermit::NoCopy;
        try {
            TCheckFilter check;
            if (check.CheckID(filterTable(sZeiten), row.id, m_rechte.filterW))
                return TMovePermit::NoCopy;
        } catch (const std::exception& e) {
            return refuse(TOutcome::Refuse(0, ExceptionText(e), QString::number(row.id)));
        }
        return refuse(TOutcome::Refuse(0, {}, QString::number(row.id)));
    }
    if (GlobalVars().OptFennick && !Global()->ComeGoPrj.isEmpty() && row.data.PrjNr == Global()->ComeGoPrj)
        return refuse(TOutcome::Refuse(0, {}, row.data.PrjNr));
    return TMovePermit::Allowed;
}

TOutcome TKalenderKern::CheckSerie(const TSerieInput& in) const
{
    if (TOutcome locked = IsPrjLocked(in.prjNr, false); locked.refused())
        return locked;
    if (m_rechte.filterW.trimmed().isEmpty())
        return {};
    // the write filter sees the rows as they will be, with the employee's short name
    try {
        // One record stands for the whole series: it carries the first day at midnight, and the
        // later days are not checked one by one.
        TCheckFilter check;
        check.AddAdditionalField(QStringLiteral("KUERZEL"), 6, in.kuerzel);
        TCheckRecord record{QStringLiteral("Zeiten"),
                            {{QStringLiteral("PROJ_NR"), ColumnType::Varchar, 20, in.prjNr},
                             {QStringLiteral("TEILLEIST"), ColumnType::Varchar, 10, in.teilleist},
                             {QStringLiteral("BEZEICH"), ColumnType::Varchar, 250, in.bezeich},
                             {QStringLiteral("DATUM"), ColumnType::Timestamp, 0, QDateTime(in.first, QTime(0, 0))}}};
        if (!check.ExecuteCheck(record, m_rechte.filterW))
            return TOutcome::Refuse(2278, kernText(2278), in.kuerzel);
    } catch (const std::exception& e) {
        return TOutcome::Refuse(0, KalenderSaveErrorText(e));
    }
    return {};
}

// ---- queries

TKalenderStatus TKalenderKern::StatusLine(const TKalenderStatusInput& in) const
{
    TKalenderStatus s;
    // Shared by both try blocks: the holidays set in the first still count when the second works
    // out the month's target, and the list filled in the first is read for the status line in
    // between.
    TSollStdBerechnung calc;
    TKalenderMitarbeiter m;
    // With a single employee shown, that one counts, not the user.
    const QString kuerzel = in.einUser.nurEinUser ? in.einUser.einUser : in.user;
    try {
        m = loadMitarbeiter(kuerzel);
        // the holidays of the employee's region owe no hours, as in every other window
        if (m.found)
            calc.SetHolidays(m.region);
        if (!m.nr.isEmpty()) {
            const std::unique_ptr<TWochenStdList> weeks = calc.LoadWochenStd(m.nr);
            // The hours are stored by weekday and not by shown position. A view starting on a
            // Wednesday writes the Wednesday slot at i = 0, and seven days in a row fill each of
            // the seven slots once.
            for (int i = 0; i < 7; ++i)
                s.tagesStd[size_t(WeekdayIndex(in.firstDay.addDays(i)))] = calc.SollStdTag(in.firstDay.addDays(i), *weeks);
            // Runs from the first of the month of the first shown day to the seventh shown day:
            // for 14 March that is 1 to 20 March.
            if (in.einUser.nurEinUser)
                calc.FillSollIstStdList(QDate(in.firstDay.year(), in.firstDay.month(), 1), in.firstDay.addDays(6), m.eintr,
                                        m.austr, m.nr);
        }
    } catch (const std::exception& e) {
        // A failed read only adds its text; the lines below still build the status from what was
        // read so far.
        s.errors << KalenderErrorText(e);
    }
    s.line = StatusLineTexts(in.mode, in.einUser, in.firstDay, in.positions, calc.SollIstStdList());
    s.monthLabel = MonthLabelText(in.month);
    // Needs one employee with a number. If loading the employee failed, m is still empty, so the
    // month is not queried and no second error is added.
    const bool withMonth = in.einUser.nurEinUser && !m.nr.isEmpty();
    double sum = 0, soll = 0;
    if (withMonth) {
        try {
            sum = MonthSumStd(DatabaseConnection(), in.einUser.einUser, in.month);
            soll = MonthSollStd(DatabaseConnection(), in.einUser.einUser, in.month);
            // A target of 0 counts as none on record, so it is calculated from the employee's
            // dates and number instead.
            if (soll == 0)
                soll = calc.GetSollStunden(in.month, m.eintr, m.austr, m.nr);
        } catch (const std::exception& e) {
            s.errors << KalenderErrorText(e);
        }
    }
    s.monthSum = MonthSumText(withMonth, sum, soll);
    return s;
}

QString TKalenderKern::RegionOf(const QString& kuerzel) const
{
    try {
        return loadMitarbeiter(kuerzel).region;
    } catch (const std::exception&) {
        return {};
    }
}

QString TKalenderKern::HolidayRegion(int show, const QString& kuerzel) const
{
    if (show == 2)
        return Global()->ShowKalHolidayRegion;
    return show == 1 ? RegionOf(kuerzel) : QString();
}

// The brackets around the filter keep its parts together. With a filter "a OR b" and no brackets
// the condition would read (PROJ_NR = :p AND a) OR b, and every project would pass as soon as one
// row fulfilled b.
bool TKalenderKern::ProjectInReadFilter(const QString& prjNr) const
{
    if (m_rechte.prjFilterR.trimmed().isEmpty())
        return true;
    // the filter is the administrator's stored condition: it runs read-only, one statement
    return !ExecReadOnlyQuery(DatabaseConnection(),
                              QStringLiteral("SELECT Projekte.PROJ_NR FROM Projekte WHERE Projekte.PROJ_NR = :p AND (")
                                  + m_rechte.prjFilterR + QLatin1Char(')'),
                              {{QStringLiteral(":p"), prjNr}})
                .rows.isEmpty();
}

QList<QPair<QString, QVariant>> TKalenderKern::ZeitParamsOf(int id) const
{
    QList<QPair<QString, QVariant>> params;
    const QSqlDatabase db = DatabaseConnection();
    // A database without the ZeitParam table is a normal case, not an error.
    if (!SqlDialect::of(db).tableExists(db, QStringLiteral("ZeitParam")))
        return params;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT * FROM ZeitParam WHERE ID_Zeiten = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next())
        return params;
    // The columns are taken from the result itself, so columns added to ZeitParam are copied
    // without a change here.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
        const QString name = r.fieldName(i);
        // The two keys are left out because the copy gets its own. Names that are no valid
        // identifier are skipped because WriteZeitParams puts the names into its SQL text, where
        // they cannot be bound like values.
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 && name.compare(QLatin1String("ID_Zeiten"), Qt::CaseInsensitive) != 0
            && SqlDialect::isValidIdentifier(name))
            params.append({name, q.value(i)});
    }
    return params;
}

// Like the two reads below, this uses a short-lived TKalenderSave on the shared connection, so no
// state stays between calls.
QList<TOverlapEntry> TKalenderKern::StoredEntriesOfDay(const QString& kuerzel, const QDate& day) const
{
    return TKalenderSave(DatabaseConnection()).StoredEntriesOfDay(kuerzel, day);
}

TStoredEntry TKalenderKern::ReadStored(TZeitenSQLSource source, int id) const
{
    return TKalenderSave(DatabaseConnection()).ReadStored(source, id);
}

TZeitenEmployee TKalenderKern::FindEmployee(const QString& kuerzel, const QDate& day) const
{
    return TKalenderSave(DatabaseConnection()).FindEmployee(kuerzel, day);
}

// Builds one INSERT with as many columns as there are parameters. Two parameters A and B give the
// columns ID_Zeiten, A, B with the marks :p0, :p1, :p2. Values are bound; names are quoted in the
// dialect of the database.
void TKalenderKern::WriteZeitParams(const QSqlDatabase& db, int id, const QList<QPair<QString, QVariant>>& params)
{
    // Without parameters no row is added, not even one holding only the key.
    if (params.isEmpty())
        return;
    const SqlDialect& dialect = SqlDialect::of(db);
    QStringList names{dialect.quoteIdentifier(QStringLiteral("ID_Zeiten"))};
    QStringList marks{QStringLiteral(":p0")};
    SqlBinds binds{{QStringLiteral(":p0"), id}};
    for (int i = 0; i < params.size(); ++i) {
        names << dialect.quoteIdentifier(params.at(i).first);
        // Counts from 1, because :p0 already belongs to ID_Zeiten.
        marks << QStringLiteral(":p%1").arg(i + 1);
        binds.append({marks.last(), params.at(i).second});
    }
    ExecQuery(db, QStringLiteral("INSERT INTO ZeitParam (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              binds);
}

void TKalenderKern::WriteZeitParamValues(const QSqlDatabase& db, int id, const TProjParamValues* values)
{
    if (values && AllParams() && AllParams()->ZeitParams())
        WriteParamRow(db, *AllParams()->ZeitParams(), QString::number(id), *values);
}

// ---- commands

TOutcome TKalenderKern::write(const QList<Write>& writes, TKalenderRoad road, bool askChanged, QList<int>* savedIds)
{
    // One row to save, for one day. from points into writes, which outlives the list, and leads
    // back to the parameters and the immer flag of the whole entry.
    struct Slice {
        const Write* from;
        TItemData data;
        QDate day;
        int id;
        TStoredEntry stored;
    };
    // an entry over midnight is the entries of its two days, so that each day counts and
    // draws its own hours
    QList<Slice> parts;
    for (const Write& w : writes) {
        const QList<TItemData> split = SplitAtMidnight(w.data);
        // Only the first day keeps the stored row; what follows is new. An entry with id 7 from
        // 22:00 on the 5th to 02:00 on the 6th updates row 7 with 22:00 to 24:00 and inserts 00:00
        // to 02:00 on the 6th.
        for (int i = 0; i < split.size(); ++i)
            parts.append({&w, split.at(i), w.day.addDays(i), i == 0 ? w.id : 0, i == 0 ? w.stored : TStoredEntry()});
    }
    // Every failure names the id of the first entry, "0" for a new one, even when a later one
    // caused it.
    const QString field = writes.isEmpty() ? QString() : QString::number(writes.first().id);
    const auto failed = [&](const std::exception& e, int textNumber, const QString& message) {
        LogLine(KalenderLogText(e));
        return TOutcome::Refuse(textNumber, message, field);
    };
    QList<int> ids;
    try {
        // All parts are checked before the first is saved, so a refusal here needs no rollback.
        for (const Slice& p : parts)
            if (!WriteAllowed(p.data, p.day))
                return TOutcome::Refuse(2278, kernText(2278), p.data.Kuerzel);
        // the times as the save checks them, told in the road's words (the dialog's own below)
        if (road != TKalenderRoad::Dialog)
            for (const Slice& p : parts) {
                // Entries hold times as fractions of the day, the check wants minutes: 0.25
                // becomes 360, which is 06:00.
                const TEntryInputResult skipped =
                    CheckClockTimes(p.day, DayFractionToMinutes(p.data.StartTime), DayFractionToMinutes(p.data.EndTime),
                                    DayFractionToMinutes(p.data.PauseStartTime));
                if (!skipped.ok()) {
                    const QString refusal = KalenderClockRefusal(road, skipped);
                    LogLine(refusal);
                    return TOutcome::Refuse(skipped.text, refusal, field);
                }
            }
        for (const Write& w : writes)
            LogLine(QStringLiteral("Start ZeitenSpeichern ") + EntryLogText(w.day, w.data));
        const QSqlDatabase db = DatabaseConnection();
        TKalenderSave save(db);
        // The overlap options are read anew for each write, so a changed setting counts from the
        // next save on.
        save.overlap.checkOverlap = Global()->CalendarOptions.CheckOverlap;
        save.overlap.skipComeGo = GlobalVars().OptFennick;
        save.overlap.comeGoPrj = Global()->ComeGoPrj;
        // Spans all parts. An exception before commit() leads to the handlers below with nothing
        // committed, so a move is never stored without its copy, nor half an entry over midnight.
        Transaction transaction(db);
        for (const Slice& p : parts) {
            const Write& w = *p.from;
            // Cleared for each part; otherwise an entry without parameters would run the hook of
            // the one before it and get its parameters.
            save.postParameter = nullptr;
            // The dialog's parameters take precedence over copied ones. The hook holds references
            // to db and w, which is enough because Save is called in the same pass of the loop.
            // Both days of an entry over midnight get the parameters.
            if (w.params)
                save.postParameter = [&db, &w](int id) { WriteZeitParamValues(db, id, w.params); };
            else if (w.copied)
                save.postParameter = [&db, &w](int id) { WriteZeitParams(db, id, *w.copied); };
            // One id per part in the same order; the expenses below rely on ids and parts having
            // the same index.
            ids << save.Save(p.data, p.day, p.id, p.stored);
        }
        transaction.commit();
    } catch (const TEntryChangedError& e) {
        // Without a dialog to offer the newer version into, the change is an ordinary refusal with
        // its own text.
        if (!askChanged)
            return failed(e, 0, ExceptionText(e));
        TOutcome o = failed(e, 14011, kernText(14011));
        o.kind = TOutcome::Kind::Question;
        return o;
    } catch (const VarodanError& e) {
        return failed(e, e.textNumber(), KalenderSaveErrorText(e));
    } catch (const std::exception& e) {
        return failed(e, 0, KalenderSaveErrorText(e));
    }
    // Set only after the commit, so the caller's list stays untouched when the save is refused.
    if (savedIds)
        *savedIds = ids;
    TOutcome done;
    done.kind = TOutcome::Kind::Done;
    // every work entry written posts its expenses, whatever road wrote it
    try {
        // Runs after the commit and in its own try: a failure here cannot take back the stored
        // entries, so the outcome stays Done and only carries the error as its message. The
        // remaining parts then post nothing.
        for (int i = 0; i < parts.size(); ++i) {
            const Slice& p = parts.at(i);
            if (p.data.Typ != ztArbeit)
                continue;
            m_zaw->PostAufwendungen(p.data.PrjNr, p.data.Teilleist, p.from->immer, p.day);
            m_zaw->PostZeitAufw(ids.at(i));
        }
    } catch (const std::exception& e) {
        LogLine(KalenderLogText(e));
        done.message = KalenderErrorText(e);
    }
    return done;
}

TOutcome TKalenderKern::SaveEntry(const TItemData& d, const QDate& day, const TKalenderRow* row, const TProjParamValues* params,
                                  QList<int>* savedIds)
{
    // a work entry stays work, an absence stays in its table: the dialog refuses a change
    Write w{d, day, row ? row->id : 0, row ? row->stored : TStoredEntry(), true, params, nullptr};
    // project or partial service changed: the expense hooks post anew
    w.immer = !row || row->data.PrjNr != d.PrjNr || row->data.Teilleist != d.Teilleist || row->day != day;
    // The only road that turns a row changed meanwhile into a question; the others pass false.
    return write({w}, TKalenderRoad::Dialog, true, savedIds);
}

TOutcome TKalenderKern::MoveEntry(const TKalenderMoveInput& move, TStoredEntry* storedAfter)
{
    // Within the same day immer is false; only a move to another day makes the expenses post anew.
    QList<Write> writes{{move.data, move.day, move.id, move.stored, move.day != move.fromDay, nullptr, nullptr}};
    // Must come second. Saved first, the copy would meet the original still at its old place and
    // could be refused as an overlap.
    if (move.copy)
        writes.append({move.copyData, move.copyDay, 0, {}, true, nullptr, nullptr});
    const TOutcome o = write(writes, move.resized ? TKalenderRoad::Resize : TKalenderRoad::Move, false, nullptr);
    if (o.kind == TOutcome::Kind::Done && storedAfter) {
        // The move is already committed, so a failed read is only logged: the outcome stays Done
        // and storedAfter keeps its old value.
        try {
            *storedAfter = ReadStored(move.data.Source, move.id);
        } catch (const std::exception& e) {
            LogLine(KalenderLogText(e));
        }
    }
    return o;
}

TOutcome TKalenderKern::PasteEntry(const TItemData& d, const QDate& day, const QList<QPair<QString, QVariant>>& params)
{
    // Passing the address of params is enough, since write() is finished with it before this
    // returns. An absence is pasted without parameters.
    return write({{d, day, 0, {}, true, nullptr, d.Typ == ztArbeit ? &params : nullptr}}, TKalenderRoad::Paste, false,
                 nullptr);
}

TOutcome TKalenderKern::CreateAbsence(const TItemData& d, const QDate& day)
{
    return write({{d, day, 0, {}, true, nullptr, nullptr}}, TKalenderRoad::Absence, false, nullptr);
}

TOutcome TKalenderKern::CreateFullDayItem(const QString& prjNr, const QString& kuerzel, const QDate& day, TItemData* saved)
{
    if (TOutcome locked = IsPrjLocked(prjNr, true); locked.refused())
        return locked;
    const TPrjTreeItem* node = GetPrjTree() ? GetPrjTree()->FindPrjByNr(prjNr) : nullptr;
    TItemData d;
    try {
        const TDaySollStd soll = DaySollStd(DatabaseConnection(), kuerzel, day);
        // Nothing and not a refusal: for an unknown employee there is no day to fill and nothing
        // to tell.
        if (!soll.found) {
            TOutcome nothing;
            nothing.kind = TOutcome::Kind::Nothing;
            return nothing;
        }
        const TFullDaySpan span = FullDaySpan(Global()->CalendarOptions.Start.at(size_t(WeekdayIndex(day))), soll.hours);
        // A text number other than 0 means that no usable span came out, so nothing is written and
        // the reason is told as information.
        if (span.text != 0)
            return TOutcome::Refuse(span.text, kernText(span.text), kuerzel, TOutcome::Severity::Info);
        d.Typ = ztArbeit;
        d.Source = sZeiten;
        d.PrjNr = prjNr;
        d.ProjBez = node ? node->PrjBez() : QString();
        // Without a node in the tree the entry gets no project name and the colour 0xFFFFFF, which
        // is white.
        d.ProjColor = node ? unsigned(node->Color) : 0xFFFFFFu;
        d.Kuerzel = kuerzel;
        d.StartTime = span.times.start;
        d.EndTime = span.times.end;
    } catch (const std::exception& e) {
        LogLine(KalenderLogText(e));
        return TOutcome::Refuse(0, KalenderSaveErrorText(e), kuerzel);
    }
    const TOutcome o = write({{d, day, 0, {}, true, nullptr, nullptr}}, TKalenderRoad::FullDay, false, nullptr);
    // The caller gets the entry only once it is stored; in every other case saved stays untouched.
    if (saved && o.kind == TOutcome::Kind::Done)
        *saved = d;
    return o;
}

TOutcome TKalenderKern::SaveTabelleRow(int id, const TStoredEntry& stored, const TTabelleValues& values,
                                      const TTabelleParamTexts& params, int* savedId)
{
    // Handed to the insert or update instead of being called afterwards, so the parameters are
    // written as part of the same save, with the row id known only there.
    const auto writeParams = [&params](int rowId) { TabelleWriteParamTexts(rowId, params); };
    // Compares column names without regard to case. A missing column gives an invalid value, which
    // reads as an empty text or an invalid date below.
    const auto valueOf = [](const QList<QPair<QString, QVariant>>& list, const char* name) {
        for (const auto& v : list)
            if (v.first.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return v.second;
        return QVariant();
    };
    int written = id;
    try {
        const QSqlDatabase db = DatabaseConnection();
        if (id <= 0)
            written = TabelleInsertZeiten(db, values, writeParams);
        else
            TabelleUpdateZeiten(db, id, stored, values, writeParams);
    } catch (const std::exception& e) {
        LogLine(KalenderLogText(e));
        TOutcome o = TOutcome::Refuse(0, KalenderSaveErrorText(e), QString::number(id));
        // Has to be taken inside the handler, while the exception is still the current one; it
        // lets the caller see the error itself and not only its text.
        o.error = std::current_exception();
        return o;
    }
    if (savedId)
        *savedId = written;
    TOutcome done;
    done.kind = TOutcome::Kind::Done;
    // the expenses as for every work entry: anew when new, moved to another day, or project or
    // partial service changed
    const QString prjNr = valueOf(values, "PROJ_NR").toString();
    const QString teilleist = valueOf(values, "TEILLEIST").toString();
    const QDate day = SqlDialect::toDateTime(valueOf(values, "DATUM")).date();
    // A new row has no stored columns to compare, so its id decides first. For an existing row one
    // difference is enough: the same project and partial service on another day gives true.
    const bool immer = id <= 0 || valueOf(stored.columns, "PROJ_NR").toString() != prjNr
                       || valueOf(stored.columns, "TEILLEIST").toString() != teilleist
                       || SqlDialect::toDateTime(valueOf(stored.columns, "DATUM")).date() != day;
    // As in write(), the row is already stored, so a failure here leaves the outcome Done with a
    // message.
    try {
        m_zaw->PostAufwendungen(prjNr, teilleist, immer, day);
        m_zaw->PostZeitAufw(written);
    } catch (const std::exception& e) {
        LogLine(KalenderLogText(e));
        done.message = KalenderErrorText(e);
    }
    return done;
}

TOutcome TKalenderKern::DeleteSerie(int idSerie, const QDateTime& from)
{
    try {
        TZeitSerie serie(DatabaseConnection(), GetPrjTree());
        // A false result has two meanings, told apart by the question: with one set, a lock is in
        // the way and the user is asked; with none, there is nothing more to do.
        if (!serie.Delete(idSerie, from)) {
            if (!serie.LockedQuestion().isEmpty())
                return TOutcome::Ask(0, serie.LockedQuestion());
            TOutcome nothing;  // the user gave up after a lock: nothing deleted
            nothing.kind = TOutcome::Kind::Nothing;
            return nothing;
        }
    } catch (const std::exception& e) {
        LogLine(KalenderLogText(e));
        return TOutcome::Refuse(0, KalenderSaveErrorText(e), QString::number(idSerie));
    }
    TOutcome done;
    done.kind = TOutcome::Kind::Done;
    return done;
}

TOutcome TKalenderKern::DeleteEntry(const TKalenderRow& row)
{
    try {
        LogLine(QStringLiteral("Start Zeit löschen ") + EntryLogText(row.day, row.data));
        TKalenderSave save(DatabaseConnection());
        const int id = row.id;
        // Set before Delete is called, since nothing after it removes the expenses. The id is
        // captured by value and does not depend on row.
        save.onZeitenSpeichern = [this, id] { m_zaw->DeleteZeitAufw(id); };
        // The stored columns are passed along so that a row changed elsewhere ends in
        // TEntryChangedError, told below with its own text number.
        save.Delete(row.data.Source, id, row.stored);
    } catch (const TEntryChangedError& e) {
        LogLine(KalenderLogText(e));
        return TOutcome::Refuse(14013, kernText(14013), QString::number(row.id));
    } catch (const std::exception& e) {
        LogLine(KalenderLogText(e));
        return TOutcome::Refuse(0, KalenderErrorText(e), QString::number(row.id));
    }
    // Written only on success: a start line in the log followed by an error instead of this line
    // marks a failed delete.
    LogLine(QStringLiteral("Ende Zeit löschen"));
    TOutcome done;
    done.kind = TOutcome::Kind::Done;
    return done;
}

// ---- log

void TKalenderKern::EnableLog(bool enable)
{
    // Created once, on the first call, even when that call switches logging off; later calls only
    // flip the switch.
    if (!m_log)
        m_log = std::make_unique<TLogfile>(QDir(SettingsDir()).filePath(QStringLiteral("LogZeiten.txt")));
    // With an empty settings folder the log stays off, because the file path would then be
    // relative to the current working directory.
    m_log->SetEnabled(enable && !SettingsDir().isEmpty());
}

void TKalenderKern::LogLine(const QString& text) const
{
    if (m_log)
        m_log->Add(text);
}

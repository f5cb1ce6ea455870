/*
 * Computes business ratios such as profit margin, revenue per employee and project-hour share from
 * bookings, invoices and personnel data. Riz7Berechnen drives the period figures: each Set...SQL
 * method runs one query for m_von to m_bis, and the results gather in m_w, from which the ratios
 * are derived at the end. The same methods return detail rows instead of sums when NurSumme is
 * false. SetMaSQL has to run before the ratios, because it resets and fills the personnel fields
 * they use. SonstigeBerechnen is separate and evaluates all bookings without a period. Both
 * calculations show a wait window and leave m_w as it was if they fail.
 */
#include "Riz7.h"

#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "Global.h"
#include "GlobalFunctions.h"
#include "SollIst.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "WaitDialog.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

constexpr int kStandardStdText = 3184;
constexpr int kMaTypText = 1500;
// Divisor that turns remaining hours per employee into months in SonstigeBerechnen.
constexpr double kStdProMonat = 163.5;  // hours per employee and month of the order stock

// Condition of ordinary projects, and of absences that count as working time (not overtime
// reduction), over the joined Projekte.
const char* const kRiz7PrjStd =
    "CASE WHEN (Projekte.Sonder = 0 OR Projekte.Sonder IS NULL) THEN Gesamt.ANZAHL ELSE 0 END";
// Hours with Sonder = 5 fall into neither sum: 8 such hours add 0 to both, while 8 hours with
// Sonder = 2 add 8 here. A booking whose project is not found has a NULL Sonder after the LEFT
// JOIN and so counts as project hours.
const char* const kRiz7AllgStd =
    "CASE WHEN (Projekte.Sonder > 0 AND Projekte.Sonder <> 5) THEN Gesamt.ANZAHL ELSE 0 END";
// The outer parentheses are needed because the text is joined to other conditions with AND, which
// binds tighter than OR.
const char* const kRiz7Ordinary = "(Projekte.Sonder = 0 OR Projekte.Sonder IS NULL)";

// Lets a method answer with an empty result when a table does not exist yet, instead of failing in
// the query.
bool riz7Has(const QSqlDatabase& db, const char* table)
{
    return SqlDialect::of(db).tableExists(db, QString::fromLatin1(table));
}

// Copies the whole result into memory, so callers can process events or run further queries while
// walking the rows without holding a query open.
ReadOnlyResult riz7Fetch(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds)
{
    QSqlQuery q = ExecQuery(db, sql, binds);
    ReadOnlyResult result;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        result.columns << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        result.rows << row;
    }
    return result;
}

double riz7Sum(const ReadOnlyResult& r, int column = 0)
{
    return r.rows.isEmpty() ? 0.0 : r.rows.first().value(column).toDouble();
}

// An empty result with the columns a list would have.
void riz7Empty(ReadOnlyResult& r, const QStringList& columns)
{
    r.columns = columns;
    r.rows.clear();
}

// The value bound to :pers, converted by the dialect so that the comparison with
// Kostenstellen.Personal fits the engine in use.
QVariant riz7True(const QSqlDatabase& db)
{
    return SqlDialect::of(db).toColumnValue(true, ColumnType::Boolean);
}

// Kind 0 also takes employees whose MaTyp is NULL, matching SetMaSQL, where NULL is read as 0. For
// a kind above 0 the caller must bind :typ; a negative kind means no restriction and needs no
// bind.
QString riz7KindFilter(int MaTyp)
{
    if (MaTyp == 0)
        return QStringLiteral(" AND (Kostenstellen.MaTyp = 0 OR Kostenstellen.MaTyp IS NULL)");
    if (MaTyp > 0)
        return QStringLiteral(" AND Kostenstellen.MaTyp = :typ");
    return QString();
}

// The company settings; their defaults before the program has made them.
const TFirma& riz7Firma()
{
    // Static because a reference to it is returned and must stay valid after the call.
    static const TFirma defaults;
    const TFirma* firma = Firma();
    return firma ? *firma : defaults;
}

// Gives an empty text when no language strings are loaded, so callers that need a visible message
// must supply their own.
QString riz7Text(int number)
{
    const TSprachStringsTxt* strings = SprachStrings();
    return strings ? strings->LoadStr(number) : QString();
}

}  // namespace

// The cancel callback captures this. The window belongs to the object through m_waitBox, so it
// does not outlive what the callback uses.
TRiz7::TRiz7() : m_waitBox(std::make_unique<TWaitDialog>()), m_sollStdBer(std::make_unique<TSollStdBerechnung>())
{
    m_waitBox->SetProgressBar(true);
    m_waitBox->SetCancelButton(true);
    m_waitBox->SetOnCancel([this] { WaitBoxCancel(); });
}

// Defined here because the unique_ptr members need the complete types of the window and the
// target-hours calculator to delete them.
TRiz7::~TRiz7() = default;

// SetMaSQL divides by StandardStd, so values below 0.1 are turned away here before a calculation
// starts.
QString TRiz7::CheckStandardStd()
{
    if (riz7Firma().StandardStd >= 0.1)
        return {};
    // never empty: an empty answer means the figures can be computed
    const QString text = riz7Text(kStandardStdText);
    return text.isEmpty() ? QStringLiteral("Bitte tragen Sie zuerst die Standardstunden pro Tag in den Firmeneinstellungen ein.")
                          : text;
}

// Once true, the answer stays true until Riz7Berechnen resets m_abgebrochen for the next run.
bool TRiz7::abgebrochen()
{
    if (m_waitBox->Cancel())
        m_abgebrochen = true;  // kept: the window's state ends with the window
    return m_abgebrochen;
}

// Lets the wait window repaint and receive a click on its cancel button during a long calculation.
// Other pending events are handled inside this call too. Without an application object there is no
// event loop to serve, so nothing happens.
void TRiz7::processMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// A percentage lower than the last one means that a new query has begun, so the finished one is
// added as 100. With five queries announced, the start of the second gives (0 + 100) / 500 * 100 =
// 20.
void TRiz7::QueryProgress(int PercentDone)
{
    if (PercentDone < m_aktProgress)
        m_gesProgress += 100;
    m_aktProgress = PercentDone;
    if (m_anzQueries > 0) {
        const double pos = double(PercentDone + m_gesProgress) / (m_anzQueries * 100.0) * 100.0;
        // The clamp keeps the bar within 0 to 100 even when more passes are reported than
        // m_anzQueries announces.
        m_waitBox->SetProgressBarPosition(quint16(qBound(0L, std::lround(pos), 100L)));
    }
}

// Returns a notice for the user when the settings do not allow a calculation. An empty text comes
// back after success and also after a cancel; m_w.Riz7Berechnet is set only by a completed run.
QString TRiz7::Riz7Berechnen(const QDateTime& von, const QDateTime& bis)
{
    if (QString notice = CheckStandardStd(); !notice.isEmpty())
        return notice;
    // The queries write straight into m_w and read m_von and m_bis, so the earlier state is saved
    // to be put back after a cancel or an exception.
    const TRiz7Werte before = m_w;
    const QDateTime vonBefore = m_von;
    const QDateTime bisBefore = m_bis;
    auto restore = [&] {
        m_w = before;
        m_von = vonBefore;
        m_bis = bisBefore;
    };
    m_waitBox->BeginWait(QStringLiteral("Riz7-Kennzahlen werden ermittelt"));
    m_abgebrochen = false;
    processMessages();
    m_gesProgress = 0;
    m_aktProgress = 0;
    m_anzQueries = 1;
    m_von = von;
    m_bis = bis;
    try {
        // Scratch result reused by the queries below. SetMaSQL adds no rows to it in sum mode; its
        // figures go to m_w.
        ReadOnlyResult r;
        SetMaSQL(r, true);
        processMessages();
        if (!abgebrochen()) {
            SetRgSQL(r, true);
            m_w.Umsatz = riz7Sum(r);
            processMessages();
        }
        // Each check skips the next query once the user has cancelled; the half-filled figures are
        // discarded further down.
        if (!abgebrochen()) {
            SetGKSQL(r, true);
            m_w.GK = riz7Sum(r);
            processMessages();
        }
        if (!abgebrochen()) {
            SetFHSQL(r, true);
            m_w.GesFH = riz7Sum(r);
            // Needs GehaltJahr and SozLast from SetMaSQL, which is why the personnel query comes
            // first.
            m_w.ArbKost = m_w.GehaltJahr + m_w.SozLast + m_w.GesFH;
            SetEkOhnePKSQL(r, true);
            // The query leaves out personnel costs; the project share of the salaries from
            // SetMaSQL takes their place.
            m_w.EK = riz7Sum(r) + m_w.EKausPK;

            TRiz7Werte& w = m_w;
            w.P1 = w.P2 = w.P3 = w.P4 = w.P5 = w.P6 = w.P7 = 0.0;
            for (double& p : w.P4_)
                p = 0.0;
            // A ratio whose divisor is practically zero keeps the 0 set above instead of becoming
            // infinite or absurdly large.
            auto usable = [](double divisor) { return std::fabs(divisor) > 0.01; };
            // Margin in percent: revenue of 500000 with costs of 450000 gives 10.
            if (usable(w.Umsatz))
                w.P1 = (w.Umsatz - w.GK) / w.Umsatz * 100.0;
            if (usable(w.AnzMa))
                w.P2 = w.Umsatz / w.AnzMa;
            if (usable(w.GK))
                w.P3 = w.ArbKost / w.GK * 100.0;
            if (usable(w.GesStdGes))
                w.P4 = w.PrjStdGes / w.GesStdGes * 100.0;
            for (int k = 0; k < 5; ++k)
                if (usable(w.GesStd[k]))
                    w.P4_[k] = w.PrjStd[k] / w.GesStd[k] * 100.0;
            if (usable(w.PrjStdGes))
                w.P5 = w.GK / w.PrjStdGes;
            if (usable(w.EK))
                w.P6 = w.GK / w.EK;
        }
    } catch (...) {
        // The window is closed before the exception travels on, so it does not stay open over the
        // caller's error message.
        m_waitBox->EndWait();
        restore();
        throw;
    }
    // Takes up a cancel that came after the last check, and must run before EndWait because the
    // window's own state ends there.
    abgebrochen();
    m_waitBox->EndWait();
    if (m_abgebrochen) {
        restore();
        return {};
    }
    m_w.Riz7Berechnet = true;
    return {};
}

// Fills the personnel fields of m_w whatever NurSumme says; the flag only decides whether one row
// per employee is returned as well. Callers must have checked StandardStd, which is a divisor
// here. Employees without a booking in the period do not appear, since the query starts from
// Gesamt.
void TRiz7::SetMaSQL(ReadOnlyResult& Query, bool NurSumme)
{
    const QSqlDatabase db = DatabaseConnection();
    const TFirma& firma = riz7Firma();
    TRiz7Werte& w = m_w;
    // Reset before the table check, so a database without Gesamt yields zeros instead of figures
    // from an earlier run.
    w.AnzMa = w.GehaltJahr = w.SozLast = w.EKausPK = w.PrjStdGes = w.GesStdGes = 0.0;
    for (int k = 0; k < 5; ++k)
        w.PrjStd[k] = w.GesStd[k] = 0.0;

    const QStringList columns = {
        QStringLiteral("Kuerzel"),  QStringLiteral("Nr"),          QStringLiteral("EintrDat"),
        QStringLiteral("AustrDat"), QStringLiteral("HasPrjAnteil"), QStringLiteral("MaTyp"),
        QStringLiteral("Region"),   QStringLiteral("JahrAnteil"),  QStringLiteral("WochenStd"),
        QStringLiteral("MaAnteil"), QStringLiteral("MaTypDisplay"), QStringLiteral("Gehalt"),
        QStringLiteral("SozLast"),  QStringLiteral("EKausPK"),     QStringLiteral("PrjAnteil"),
        QStringLiteral("PrjStd"),   QStringLiteral("AllgStd")};
    riz7Empty(Query, columns);
    if (!riz7Has(db, "Gesamt"))
        return;

    QueryProgress(0);
    // Every employee column is grouped: PostgreSQL refuses ungrouped ones, and NR is unique.
    const ReadOnlyResult ma = riz7Fetch(
        db,
        QStringLiteral("SELECT Kostenstellen.Kuerzel, Kostenstellen.NR, Kostenstellen.EintrDat, Kostenstellen.AustrDat, "
                       "Kostenstellen.HasPrjAnteil, Kostenstellen.PrjAnteil, Kostenstellen.MaTyp, Kostenstellen.Region, "
                       "SUM(%1) AS PrjStd, SUM(%2) AS AllgStd "
                       "FROM Gesamt LEFT JOIN Kostenstellen ON Gesamt.NR = Kostenstellen.NR "
                       "LEFT JOIN Projekte ON Gesamt.PROJ_NR = Projekte.PROJ_NR "
                       "WHERE Kostenstellen.Personal = :pers AND Gesamt.MONAT >= :von AND Gesamt.MONAT <= :bis "
                       "GROUP BY Kostenstellen.Kuerzel, Kostenstellen.NR, Kostenstellen.EintrDat, Kostenstellen.AustrDat, "
                       "Kostenstellen.HasPrjAnteil, Kostenstellen.PrjAnteil, Kostenstellen.MaTyp, Kostenstellen.Region "
                       "ORDER BY Kostenstellen.NR")
            .arg(QLatin1String(kRiz7PrjStd), QLatin1String(kRiz7AllgStd)),
        {{QStringLiteral(":pers"), riz7True(db)}, {QStringLiteral(":von"), m_von}, {QStringLiteral(":bis"), m_bis}});
    QueryProgress(100);

    const QDate von = m_von.date();
    const QDate bis = m_bis.date();
    // Both end days count: 1 January to 31 December of a common year is 364 + 1 = 365 days.
    const double days = double(von.daysTo(bis) + 1);
    const double monthFactor = double(MonthDiff(von, bis) + 1) / 12.0;
    const bool withRates = riz7Has(db, "StdSatzHistory");
    TWochenStdList wochenStd;
    TStdSatzList gehalt(withRates);

    for (const QVariantList& row : ma.rows) {
        // Leaves the sums incomplete; Riz7Berechnen then restores the earlier figures.
        if (abgebrochen())
            break;
        const QString kuerzel = row.at(0).toString();
        const QString nr = row.at(1).toString();
        const QDateTime eintr = SqlDialect::toDateTime(row.at(2));
        const QDateTime austr = SqlDialect::toDateTime(row.at(3));
        const bool hasPrjAnteil = row.at(4).toBool();
        const double prjAnteil = row.at(5).toDouble();
        const int kind = row.at(6).toInt();  // NULL counts as 0
        const QString region = row.at(7).toString();
        const double prjStd = row.at(8).toDouble();
        const double allgStd = row.at(9).toDouble();

        // Both lists are reused for each employee and must be loaded before the hours and salary
        // lookups below.
        wochenStd.LoadFromDB(nr, db);
        gehalt.LoadFromDB(nr, db);
        // Decides whether the employee counts in the period and is shown in the list; the salary
        // is not multiplied by it, because the lookups below get the entry and leaving dates
        // themselves.
        const double jahrAnteil = GetPeriodShare(m_von, m_bis, eintr, austr) * monthFactor;
        double gesStd = allgStd + prjStd;
        if (m_mitFeiertage) {
            // Holidays depend on the employee's region, so they are set before the hours are
            // computed. The hours raise the total but not the project hours, which lowers the
            // project share.
            m_sollStdBer->SetHolidays(region);
            gesStd += m_sollStdBer->GetFeiertagsStundenBereich(von, bis, eintr.date(), austr.date(), wochenStd);
        }

        // The order must match the columns list above, because the values are filled in below by
        // index. Employees with no share of the period keep the zeros.
        QVariantList out = {kuerzel, nr, row.at(2), row.at(3), hasPrjAnteil, kind, region,
                            0.0,     0.0, 0.0,       QString(), 0.0,          0.0,  0.0,
                            0.0,     prjStd, allgStd};
        if (jahrAnteil > 0) {
            const double wochenSoll = wochenStd.SollStdInBereich(von, bis);
            double maAnteil = 0.0;
            // Target hours relative to full-time hours. 364 days are 52 weeks, so target hours of
            // 26 times StandardStd count as 0.5 employees. Kind 4 counts only when the settings
            // ask for it.
            if ((kind != 4 || firma.AzubiUmsMa) && days > 0)
                maAnteil = wochenSoll / (days / 7.0 * firma.StandardStd);
            w.AnzMa += maAnteil;
            const double sal = gehalt.ShiWertInBereich(shiGehalt, von, bis, eintr.date(), austr.date());
            const double soz = gehalt.ShiWertInBereich(shiSozLast, von, bis, eintr.date(), austr.date());
            w.GehaltJahr += sal;
            w.SozLast += soz;
            // A fixed percentage applies when the employee has one or when there are no hours to
            // divide by; otherwise the booked hours decide. With 1200 project hours out of 1600
            // the share is 0.75, so a salary of 40000 puts 30000 into EKausPK.
            const double anteil =
                (hasPrjAnteil || std::fabs(gesStd) <= 0.001) ? prjAnteil / 100.0 : prjStd / gesStd;
            const double ekAusPk = sal * anteil;
            w.EKausPK += ekAusPk;
            if (!NurSumme) {
                out[7] = jahrAnteil;
                out[8] = wochenSoll;
                out[9] = maAnteil;
                out[10] = riz7Text(kMaTypText + kind);
                out[11] = sal;
                out[12] = soz;
                out[13] = ekAusPk;
                out[14] = anteil;
                // Replaces the booked general hours by the same hours plus any holiday hours.
                out[16] = gesStd - prjStd;
            }
        }
        w.PrjStdGes += prjStd;
        w.GesStdGes += gesStd;
        // The check protects the per-kind arrays from an index out of range. Hours of other kinds
        // are still in the totals above.
        if (inKind(kind)) {
            w.PrjStd[kind] += prjStd;
            w.GesStd[kind] += gesStd;
        }
        if (!NurSumme)
            Query.rows << out;
        processMessages();
    }
}

// Revenue of the period, as a sum or as a list of invoices ordered by date.
void TRiz7::SetRgSQL(ReadOnlyResult& Query, bool NurSumme)
{
    const QSqlDatabase db = DatabaseConnection();
    riz7Empty(Query, NurSumme ? QStringList{QStringLiteral("SumRg")}
                              : QStringList{QStringLiteral("PROJ_NR"), QStringLiteral("RECH_NR"), QStringLiteral("Datum"),
                                            QStringLiteral("Betrag"), QStringLiteral("Bezeich")});
    if (!riz7Has(db, "Rechnungen"))
        return;
    // Date and amount are switched together. An invoice written in December and paid in January
    // falls into December with its RECH_NETTO, or into January with its EING_NETTO.
    const bool rgDat = riz7Firma().UmsRgDat;
    const QString datum = rgDat ? QStringLiteral("RECH_DATUM") : QStringLiteral("EING_DATUM");
    const QString betrag = rgDat ? QStringLiteral("RECH_NETTO") : QStringLiteral("EING_NETTO");
    QString sql = NurSumme ? QStringLiteral("SELECT SUM(%1) AS SumRg").arg(betrag)
                           : QStringLiteral("SELECT PROJ_NR, RECH_NR, %1 AS Datum, %2 AS Betrag, '' AS Bezeich")
                                 .arg(datum, betrag);
    sql += QStringLiteral(" FROM Rechnungen WHERE %1 IS NOT NULL AND %1 >= :von AND %1 <= :bis").arg(datum);
    if (!NurSumme)
        sql += QStringLiteral(" ORDER BY Datum");
    QueryProgress(0);
    Query = riz7Fetch(db, sql, {{QStringLiteral(":von"), m_von}, {QStringLiteral(":bis"), m_bis}});
    QueryProgress(100);
}

// Total costs of ordinary projects in the period; depending on KfmGK, certain absences are added.
void TRiz7::SetGKSQL(ReadOnlyResult& Query, bool NurSumme)
{
    const QSqlDatabase db = DatabaseConnection();
    riz7Empty(Query, NurSumme ? QStringList{QStringLiteral("SumKosten")}
                              : QStringList{QStringLiteral("PROJ_NR"), QStringLiteral("NR"), QStringLiteral("Monat"),
                                            QStringLiteral("TEILLEIST"), QStringLiteral("GRUPPE"),
                                            QStringLiteral("Bezeich"), QStringLiteral("Kosten")});
    if (!riz7Has(db, "Gesamt"))
        return;
    QString sql = NurSumme ? QStringLiteral("SELECT SUM(Gesamt.KOSTEN) AS SumKosten")
                           : QStringLiteral("SELECT Gesamt.PROJ_NR, Gesamt.NR, Gesamt.MONAT, Gesamt.TEILLEIST, "
                                            "Gesamt.GRUPPE, Gesamt.BEZEICH, Gesamt.KOSTEN");
    sql += QStringLiteral(" FROM Gesamt LEFT JOIN Projekte ON Gesamt.PROJ_NR = Projekte.PROJ_NR");
    SqlBinds binds = {{QStringLiteral(":von"), m_von}, {QStringLiteral(":bis"), m_bis}};
    // Both branches must leave an open WHERE clause, since the period is appended with AND. The
    // second one wraps its OR in parentheses so that the period limits both alternatives.
    if (riz7Firma().KfmGK) {
        sql += QStringLiteral(" WHERE %1").arg(QLatin1String(kRiz7Ordinary));
    } else {
        // Absences of commercial staff are overheads when the rates do not include them.
        sql += QStringLiteral(" LEFT JOIN Kostenstellen ON Gesamt.NR = Kostenstellen.NR WHERE (%1 OR "
                              "(Kostenstellen.Personal = :pers AND Kostenstellen.MaTyp = 1 AND Projekte.Sonder > 0))")
                   .arg(QLatin1String(kRiz7Ordinary));
        // Bound only in this branch, because the other statement has no :pers placeholder.
        binds.append({QStringLiteral(":pers"), riz7True(db)});
    }
    sql += QStringLiteral(" AND Gesamt.MONAT >= :von AND Gesamt.MONAT <= :bis");
    QueryProgress(0);
    Query = riz7Fetch(db, sql, binds);
    QueryProgress(100);
}

// Shared by the queries that sum Gesamt.KOSTEN by group type. fromWhere has to hold the joins and
// a WHERE clause that can be continued with AND, so an OR at its top level needs parentheses. It
// may use no placeholders of its own, as only :von and :bis are bound. sumName goes into the
// statement as text and must be a plain column name.
void TRiz7::gesamtKostenSQL(ReadOnlyResult& Query, bool NurSumme, const QString& sumName, const QString& fromWhere)
{
    const QSqlDatabase db = DatabaseConnection();
    riz7Empty(Query, NurSumme ? QStringList{sumName}
                              : QStringList{QStringLiteral("PROJ_NR"), QStringLiteral("NR"), QStringLiteral("Monat"),
                                            QStringLiteral("TEILLEIST"), QStringLiteral("Bezeich"),
                                            QStringLiteral("Kosten")});
    if (!riz7Has(db, "Gesamt") || !riz7Has(db, "Gruppen"))
        return;
    const QString sql =
        (NurSumme ? QStringLiteral("SELECT SUM(Gesamt.KOSTEN) AS ") + sumName
                  : QStringLiteral("SELECT Gesamt.PROJ_NR, Gesamt.NR, Gesamt.MONAT, Gesamt.TEILLEIST, Gesamt.BEZEICH, "
                                   "Gesamt.KOSTEN"))
        + QStringLiteral(" FROM Gesamt ") + fromWhere
        + QStringLiteral(" AND Gesamt.MONAT >= :von AND Gesamt.MONAT <= :bis");
    QueryProgress(0);
    Query = riz7Fetch(db, sql, {{QStringLiteral(":von"), m_von}, {QStringLiteral(":bis"), m_bis}});
    QueryProgress(100);
}

// Takes in bookings on special projects as well, unlike SetEkOhnePKSQL, which is limited to
// ordinary ones.
void TRiz7::SetFHSQL(ReadOnlyResult& Query, bool NurSumme)
{
    gesamtKostenSQL(Query, NurSumme, QStringLiteral("SumFH"),
                    QStringLiteral("LEFT JOIN Gruppen ON Gesamt.GRUPPE = Gruppen.GRUPPE WHERE Gruppen.TYP = 2"));
}

// Type 1 is left out because Riz7Berechnen adds the salary share for it. The NULL test keeps
// bookings without a matching group, which the comparison with 1 alone would drop.
void TRiz7::SetEkOhnePKSQL(ReadOnlyResult& Query, bool NurSumme)
{
    gesamtKostenSQL(Query, NurSumme, QStringLiteral("SumEK"),
                    QStringLiteral("LEFT JOIN Gruppen ON Gesamt.GRUPPE = Gruppen.GRUPPE "
                                   "LEFT JOIN Projekte ON Gesamt.PROJ_NR = Projekte.PROJ_NR "
                                   "WHERE (Gruppen.TYP <> 1 OR Gruppen.GRUPPE IS NULL) AND %1")
                        .arg(QLatin1String(kRiz7Ordinary)));
}

// Lists the single bookings behind the hour figures, for one employee kind or, with a negative
// MaTyp, for all kinds.
void TRiz7::SetPrjStdSQL(ReadOnlyResult& Query, int MaTyp)
{
    const QSqlDatabase db = DatabaseConnection();
    riz7Empty(Query, {QStringLiteral("PROJ_NR"), QStringLiteral("Nr"), QStringLiteral("Monat"),
                      QStringLiteral("TEILLEIST"), QStringLiteral("Bezeich"), QStringLiteral("Kuerzel"),
                      QStringLiteral("MaTyp"), QStringLiteral("PrjStd"), QStringLiteral("AllgStd")});
    if (!riz7Has(db, "Gesamt"))
        return;
    SqlBinds binds = {{QStringLiteral(":pers"), riz7True(db)}};
    if (MaTyp > 0)
        binds.append({QStringLiteral(":typ"), MaTyp});
    const QString kind = riz7KindFilter(MaTyp);
    // The staff query further down has no period, so the dates go into a copy and binds stays
    // usable for it.
    SqlBinds periodBinds = binds;
    periodBinds.append({QStringLiteral(":von"), m_von});
    periodBinds.append({QStringLiteral(":bis"), m_bis});
    const ReadOnlyResult rows = riz7Fetch(
        db,
        QStringLiteral("SELECT Gesamt.PROJ_NR, Gesamt.NR, Gesamt.MONAT, Gesamt.TEILLEIST, Gesamt.BEZEICH, "
                       "Kostenstellen.Kuerzel, Kostenstellen.MaTyp, %1 AS PrjStd, %2 AS AllgStd "
                       "FROM Gesamt LEFT JOIN Kostenstellen ON Gesamt.NR = Kostenstellen.NR "
                       "LEFT JOIN Projekte ON Gesamt.PROJ_NR = Projekte.PROJ_NR "
                       "WHERE Kostenstellen.Personal = :pers%3 AND Gesamt.MONAT >= :von AND Gesamt.MONAT <= :bis "
                       "ORDER BY Gesamt.NR, Gesamt.MONAT, Gesamt.PROJ_NR")
            .arg(QLatin1String(kRiz7PrjStd), QLatin1String(kRiz7AllgStd), kind),
        periodBinds);
    // Only the rows are taken over; the column names set above stay, whatever spelling the engine
    // returns.
    Query.rows = rows.rows;
    if (!m_mitFeiertage)
        return;

    // Project hours per employee, summed from the rows just read, decide who gets a holiday row.
    QHash<QString, double> prjStdByNr;
    for (const QVariantList& row : rows.rows)
        prjStdByNr[row.at(1).toString()] += row.at(7).toDouble();
    const ReadOnlyResult staff =
        riz7Fetch(db,
                  QStringLiteral("SELECT Kostenstellen.NR, Kostenstellen.Kuerzel, Kostenstellen.BEZEICH, "
                                 "Kostenstellen.Region, Kostenstellen.EintrDat, Kostenstellen.AustrDat, "
                                 "Kostenstellen.MaTyp FROM Kostenstellen WHERE Kostenstellen.Personal = :pers%1 "
                                 "ORDER BY Kostenstellen.NR")
                      .arg(kind),
                  binds);
    TWochenStdList wochenStd;
    for (const QVariantList& ma : staff.rows) {
        const QString nr = ma.at(0).toString();
        if (prjStdByNr.value(nr) <= 0)
            continue;
        wochenStd.LoadFromDB(nr, db);
        m_sollStdBer->SetHolidays(ma.at(3).toString());
        const double hours = m_sollStdBer->GetFeiertagsStundenBereich(
            m_von.date(), m_bis.date(), SqlDialect::toDateTime(ma.at(4)).date(),
            SqlDialect::toDateTime(ma.at(5)).date(), wochenStd);
        // An artificial row under the project name "_Feiertage", without a month. Its hours stand
        // in the AllgStd column and PrjStd is 0, so the sum of project hours does not change.
        // These rows follow all bookings and are not sorted in among them.
        Query.rows << QVariantList{QStringLiteral("_Feiertage"), nr, QVariant(), QVariant(), ma.at(2),
                                   ma.at(1), ma.at(6), 0.0, hours};
    }
}

// Evaluates the cost structure, average order value and order stock over all bookings, whatever
// period was last set.
void TRiz7::SonstigeBerechnen()
{
    const QSqlDatabase db = DatabaseConnection();
    // Works on a copy, so an exception part-way leaves m_w untouched and needs no restoring.
    TRiz7Werte w = m_w;
    m_waitBox->BeginWait(QStringLiteral("sonstige Kennzahlen werden ermittelt"));
    m_gesProgress = 0;
    m_aktProgress = 0;
    m_anzQueries = 5;
    try {
        double pkStd = 0.0;
        if (riz7Has(db, "Gesamt") && riz7Has(db, "Gruppen")) {
            const QString from = QStringLiteral(
                " FROM Gesamt LEFT JOIN Gruppen ON Gesamt.GRUPPE = Gruppen.GRUPPE "
                "LEFT JOIN Projekte ON Gesamt.PROJ_NR = Projekte.PROJ_NR WHERE ");
            const QString ordinary = QLatin1String(kRiz7Ordinary);
            // Runs one aggregate query over the shared joins and reports its start and end, which
            // moves the progress bar on by one query.
            auto sum = [&](const QString& select, const QString& where) {
                QueryProgress(0);
                ReadOnlyResult r = riz7Fetch(db, select + from + where, {});
                QueryProgress(100);
                return r;
            };
            const QString kost = QStringLiteral("SELECT SUM(Gesamt.KOSTEN) AS SumKost");
            w.GKSonst = riz7Sum(sum(kost, ordinary));
            // Costs and hours of type 1 are read together; the hours are needed again for
            // SelbstkostenBisher.
            const ReadOnlyResult pk = sum(QStringLiteral("SELECT SUM(Gesamt.KOSTEN) AS SumKost, SUM(Gesamt.ANZAHL) AS SumStd"),
                                          QStringLiteral("Gruppen.TYP = 1 AND ") + ordinary);
            w.GesPKSonst = riz7Sum(pk, 0);
            pkStd = riz7Sum(pk, 1);
            w.PrjStdSonst = pkStd;
            w.GesFHSonst = riz7Sum(sum(kost, QStringLiteral("Gruppen.TYP = 2 AND ") + ordinary));
            w.GesSKSonst = riz7Sum(sum(kost, QStringLiteral("Gruppen.TYP > 2 AND ") + ordinary));
        } else {
            w.GKSonst = w.GesPKSonst = w.GesFHSonst = w.GesSKSonst = w.PrjStdSonst = 0.0;
        }
        // Shares of the total in percent: 120000 out of 200000 gives 60. The test avoids dividing
        // by a total of practically zero.
        if (std::fabs(w.GKSonst) > 0.001) {
            w.PK_Anteil = w.GesPKSonst / w.GKSonst * 100.0;
            w.FH_Anteil = w.GesFHSonst / w.GKSonst * 100.0;
            w.SK_Anteil = w.GesSKSonst / w.GKSonst * 100.0;
        }

        const ReadOnlyResult prj = riz7Fetch(
            db,
            QStringLiteral("SELECT SUM(AUFTR_SUM) AS SumAuftrSum, SUM(Restzeit) AS SumRestzeit, COUNT(PROJ_NR) AS AnzProj "
                           "FROM Projekte WHERE Sonder = 0 OR Sonder IS NULL"),
            {});
        // Counts the ordinary projects for the average: three projects worth 600000 together give
        // an AuftrSum of 200000.
        const double anzProj = riz7Sum(prj, 2);
        if (anzProj > 0)
            w.AuftrSum = riz7Sum(prj, 0) / anzProj;
        // Counts everyone marked as personnel, without looking at entry or leaving dates. A
        // Restzeit of 3270 hours for 4 employees gives 3270 / 4 / 163.5 = 5 months of order stock.
        const double anzMa =
            riz7Sum(riz7Fetch(db, QStringLiteral("SELECT COUNT(NR) AS AnzMa FROM Kostenstellen WHERE Personal = :pers"),
                              {{QStringLiteral(":pers"), riz7True(db)}}));
        // Without personnel there is no order stock per employee.
        w.AuftrBestand = anzMa > 0 ? riz7Sum(prj, 1) / anzMa / kStdProMonat : 0.0;
        // Hours divided by costs, as the figure has always been defined.
        if (std::fabs(w.GesPKSonst) > 0.001)
            w.SelbstkostenBisher = pkStd / w.GesPKSonst;
    } catch (...) {
        m_waitBox->EndWait();
        throw;
    }
    m_waitBox->EndWait();
    w.SonstigeBerechnet = true;
    // The finished copy replaces m_w in one step, with SonstigeBerechnet already set.
    m_w = w;
}

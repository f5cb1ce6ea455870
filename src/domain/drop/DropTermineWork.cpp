/*
 * Takes over appointments or tasks dropped from the mail program and books them as rows of Zeiten.
 * CheckDrop must accept a drop first: it reads the selection from the source and keeps the items
 * that the listing and the saving then work on. NotBookedReason is the one test both share, so the
 * text shown to the user and the rows written agree on what is left out. The base class only
 * collects and describes items; TDropTerminListZeiten writes them.
 */
#include "DropTermineWork.h"

#include "BulkStatement.h"
#include "ConnectionFactory.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "Transaction.h"
#include "ZeitenBuchung.h"
#include "DateFunctions.h"

#include <QSqlQuery>

#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString dropTime(const QTime& t) { return t.toString(QStringLiteral("hh:mm")); }
QString dropDateTime(const QDateTime& dt)
{
    return dt.isNull() ? QString() : DateToStrLocal(dt.date()) + QLatin1Char(' ') + dropTime(dt.time());
}

}  // namespace

QString TDropTermin::TerminAsString() const
{
    return TerminTitel + kCrLf + QStringLiteral("Start : ") + dropDateTime(StartTime) + kCrLf + QStringLiteral("Ende  : ")
           + dropDateTime(EndTime) + kCrLf + QStringLiteral("Kategorie  : ") + Kategorie + kCrLf + Bemerk;
}

QString TDropTermin::NotBookedReason() const
{
    // Tested before the comparison so that a task gets its own reason.
    if (EndTime.isNull())
        return QStringLiteral("Aufgabe ohne Ende");
    // Equal times are refused too: 09:00 to 09:00 would book zero hours.
    if (EndTime <= StartTime)
        return QStringLiteral("Ende nicht nach Beginn");
    return {};
}

bool TOutlookUnavailable::ReadSelection(TAppointmentSelection&, QString& errorText)
{
    errorText = QStringLiteral("Outlook ist auf diesem Rechner nicht verfügbar.");
    return false;
}

// A null source is replaced by TOutlookUnavailable, so the methods use m_source without testing
// it.
TDropTerminListCustom::TDropTerminListCustom(std::shared_ptr<TAppointmentSource> source)
    : m_source(source ? std::move(source) : std::make_shared<TOutlookUnavailable>())
{
}

TDropTerminListCustom::~TDropTerminListCustom() = default;

bool TDropTerminListCustom::IsAppointmentDrag(const QStringList& formats)
{
    const auto has = [&](const char* name) { return formats.contains(QString::fromLatin1(name), Qt::CaseInsensitive); };
    return has("RenPrivateSourceFolder") && has("FileGroupDescriptor") && !has("UniformResourceLocator");
}

bool TDropTerminListCustom::DragOver(const QStringList& formats) const
{
    return m_source->Available() && IsAppointmentDrag(formats);
}

TDropCheck TDropTerminListCustom::CheckDrop(const QByteArray& objectDescriptor)
{
    // Refused without an error text, which tells the caller there is nothing to show.
    if (objectDescriptor.isEmpty())
        return {};
    TAppointmentSelection selection;
    QString errorText;
    if (!m_source->ReadSelection(selection, errorText))
        return {false, errorText};
    m_folderName = selection.folderName;
    m_isAppointment = selection.defaultItemType == 1;
    m_isTask = selection.defaultItemType == 3;
    if (!m_isAppointment && !m_isTask)
        return {};
    // Items are taken over only on acceptance; each refusal above leaves the earlier m_items in
    // place.
    m_items = std::move(selection.items);
    return {true, {}};
}

bool TDropTerminListCustom::SaveDroppedTermine(const QString&, const QString&, const QString&) { return false; }

QString TDropTerminListCustom::TermineAsString() const
{
    QStringList lines;
    for (const TDropTermin& t : m_items) {
        QString line = t.TerminTitel + QLatin1Char(' ') + DateToStrLocal(t.StartTime.date()) + QLatin1Char(' ')
                       + dropTime(t.StartTime.time()) + QStringLiteral(" - ")
                       + (t.EndTime.isNull() ? QString() : dropTime(t.EndTime.time()));
        const QString reason = t.NotBookedReason();
        if (!reason.isEmpty())
            line += QStringLiteral(" (wird nicht gebucht: ") + reason + QLatin1Char(')');
        lines << line;
    }
    return lines.join(kCrLf);
}

TDropTerminListZeiten::TDropTerminListZeiten(std::shared_ptr<TAppointmentSource> source, const QSqlDatabase& db)
    : TDropTerminListCustom(std::move(source)), m_db(db.isValid() ? db : DatabaseConnection())
{
}

bool TDropTerminListZeiten::SaveDroppedTermine(const QString& PrjNr, const QString& Teillst, const QString& Ma)
{
    QString nr, gruppe;
    {
        // The block destroys the query before the transaction starts. If several rows share the
        // Kuerzel, the lowest ID wins.
        QSqlQuery q = ExecQuery(m_db, QStringLiteral("SELECT NR, GRUPPE FROM Kostenstellen WHERE Kuerzel = :k ORDER BY ID"),
                                {{QStringLiteral(":k"), Ma}});
        if (!q.next())
            return false;
        nr = q.value(0).toString();
        gruppe = q.value(1).toString();
    }
    TStdSatzList rates;
    rates.LoadFromDB(nr, m_db);
    int written = 0;
    Transaction transaction(m_db);
    // The column order here, the order of values[] and the loop bound of 10 must change together.
    const std::unique_ptr<BulkStatement> insert = PrepareBulkStatement(
        m_db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, TEILLEIST, DATUM, ENDDAT, ANZAHL, BEZEICH, Bemerk, KOSTEN, GRUPPE) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                   + SqlDialect::of(m_db).returning(QStringLiteral("ID")));
    TZeitenBuchung buchung(m_db);
    for (const TDropTermin& t : Items()) {
        if (!t.NotBookedReason().isEmpty())
            continue;
        const double anzahl = DropAnzahl(t.StartTime, t.EndTime);
        // KOSTEN is hours times the rate of the start day, even for an item running past midnight:
        // 1.5 hours at a rate of 80 give 120.
        const QVariant values[] = {nr, PrjNr, Teillst, t.StartTime, t.EndTime, anzahl, t.TerminTitel, t.Bemerk,
                                   anzahl * rates.StdSatzInDay(t.StartTime.date()), gruppe};
        for (int i = 0; i < 10; ++i)
            insert->bind(i, values[i]);
        insert->exec();
        buchung.Nachher(insert->value(0).toInt());
        ++written;
    }
    insert->finish();
    // Runs after the last insert and before the commit, so whatever it writes through m_db belongs
    // to the same transaction as the rows.
    buchung.Buchen();
    transaction.commit();
    return written > 0;
}

// Any count other than 1, including 0, takes the plural wording; an empty teillst drops its part
// of the sentence.
QString DropQuestionText(int count, const QString& ma, const QString& prjNr, const QString& teillst)
{
    QString text = count == 1 ? QStringLiteral("Soll dieser Termin") : QStringLiteral("Sollen diese Termine");
    text += QStringLiteral(" als Arbeitszeit für ") + ma + QStringLiteral(" auf Projekt ") + prjNr;
    if (!teillst.isEmpty())
        text += QStringLiteral(", Teilleistung ") + teillst;
    return text + QStringLiteral(" gebucht werden?");
}

// Works on whole seconds: 50 minutes are 3000 s, 0.8333... hours, stored as 0.83333333.
double DropAnzahl(const QDateTime& start, const QDateTime& end)
{
    return std::round(double(start.secsTo(end)) / 3600.0 * 1e8) / 1e8;
}

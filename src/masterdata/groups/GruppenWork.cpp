/*
 * Supplies the type names, refresh lines and key checks for cost groups, and writes a group row
 * together with the rename of its key. GruppeSchreiben owns the transaction: it reads the stored
 * key, lets GruppeUmbenennenGeprueft carry a changed one through, and only then calls the caller's
 * write. An exception on the way skips the commit.
 */
#include "GruppenWork.h"

#include "ConnectionFactory.h"
#include "DBPostWork.h"
#include "EDBUtils.h"
#include "EngineErrorNotice.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSqlQuery>

#include <utility>

namespace {

QString gruppenText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

QString typText(int nr)
{
    switch (nr) {
    case 160:
        return gruppenText(nr, "Personalkosten");
    case 161:
        return gruppenText(nr, "Fremdleistungen");
    case 162:
        return gruppenText(nr, "Sachkosten");
    // Any other number is looked up as text 159, not under its own number.
    default:
        return gruppenText(159, "ohne Typ");
    }
}

}  // namespace

// Type 2 gives text 161, "Fremdleistungen" by default; 0 or 7 gives text 159.
QString GruppenTypName(int typ) { return typText(typ >= 1 && typ <= 3 ? 159 + typ : 159); }

QStringList GruppenTypNamen() { return {typText(160), typText(161), typText(162)}; }

int GruppenTypAusName(const QString& name)
{
    const int i = int(GruppenTypNamen().indexOf(name));
    return i < 0 ? 0 : i + 1;
}

QStringList GruppenRefreshLines(const QString& fenster, const QString& computer, qint64 id, bool keyRenamed)
{
    QStringList lines{QStringLiteral("RELEASE %1,%2,%3").arg(fenster, computer).arg(id),
                      QStringLiteral("REFRESH %1,%2").arg(fenster, computer)};
    if (keyRenamed)
        lines << QStringLiteral("REFRESH FrmAufw,") + computer << QStringLiteral("REFRESH FrmKsSt,") + computer;
    return lines;
}

bool GruppenTabelleVorhanden() { return TableExists(DatabaseConnection(), QStringLiteral("Gruppen")); }

bool GruppeVorhanden(const QString& gruppe, qint64 exceptId)
{
    QSqlQuery q = ExecQuery(DatabaseConnection(), QStringLiteral("SELECT COUNT(*) FROM Gruppen WHERE GRUPPE = :g AND ID <> :id"),
                            {{QStringLiteral(":g"), gruppe}, {QStringLiteral(":id"), exceptId}});
    // The comparison runs in the database, so its collation decides whether keys that differ only
    // in case are equal.
    return q.next() && q.value(0).toLongLong() > 0;
}

void GruppeUmbenennenGeprueft(qint64 id, const QString& alt, const QString& neu)
{
    const QString fehler = gruppenText(9936, "Die Gruppe konnte nicht umbenannt werden.");
    if (GruppeVorhanden(neu, id))
        throw VarodanError(fehler + QStringLiteral("\n") +
                               gruppenText(9939, "Die Gruppe \"%s\" ist bereits vorhanden.").replace(QStringLiteral("%s"), neu),
                           9936);
    // The cause of a failed rename travels on inside the exception, so the caller can still report
    // the failed step.
    if (TRenameOutcome r = GruppeUmbenennen(alt, neu); !r.renamed)
        throw TFailedStepError(fehler, 9936, std::move(r.failure));
}

QString GruppeSchreiben(qint64 id, const QString& neu, const std::function<void()>& write)
{
    const QSqlDatabase db = DatabaseConnection();
    Transaction t(db);
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT GRUPPE FROM Gruppen WHERE ID = :id"), {{QStringLiteral(":id"), id}});
    // A row that isn't stored yet has no old key; taking neu makes both equal and skips the
    // rename.
    const QString alt = q.next() ? q.value(0).toString() : neu;
    // Releases the read before the rename and the write use the same connection.
    q.finish();
    if (alt != neu)
        GruppeUmbenennenGeprueft(id, alt, neu);
    write();
    t.commit();
    return alt;
}

/*
 * Reads and writes the page fields of one row in table Adress, with a single field list driving
 * both directions. The SELECT and the UPDATE are built from AdrSeitenFelder, so a column added
 * there is loaded and saved without touching either function. The reader leaves the id at -1 when
 * it finds nothing, and the writer does nothing for such a result, so the two can be chained
 * without a check between them.
 */
#include "AdrLinkWork.h"

#include "SqlDialect.h"
#include "SqlExec.h"

#include <QSqlQuery>
#include <QStringList>

// The feld texts serve both as column names in the SQL and as keys of werte, so code that looks up
// a value must use the same spelling.
const std::vector<TAdrSeitenFeld>& AdrSeitenFelder()
{
    static const std::vector<TAdrSeitenFeld> felder = {
        {"Anrede", "Anrede", 0, 64}, {"Vorname", "Vorname", 0, 64}, {"Nachname", "Nachname", 0, 64},
        {"Firma1", "Firma", 0, 128}, {"Firma2", "Firma 2", 0, 128}, {"Abteilung", "Abteilung", 0, 50},
        {"Strasse", "Strasse", 0, 265}, {"Plz", "PLZ", 0, 10}, {"Stadt", "Ort", 0, 128}, {"Land", "Land", 0, 50},
        {"Briefanrede", "Briefanrede", 0, 64}, {"Vorwahl", "Vorwahl", 1, 16}, {"Telefon", "Telefon", 1, 32},
        {"TelefonZ1", "Telefon 2", 1, 32}, {"TelefonZ2", "Telefon 3", 1, 32}, {"Mobil", "Mobil", 1, 32},
        {"Fax", "Fax", 1, 32}, {"email", "E-Mail", 1, 128}, {"EMailZ1", "E-Mail 2", 1, 128},
        {"Suchbegr", "Suchbegriff", 2, 128}, {"KundenNr", "Kunden-Nr.", 2, 64}, {"Fkt", "Funktion", 2, 128},
        {"Categories", "Kategorie", 2, 50}, {"Bem", "Bemerkung", 2, 0},
    };
    return felder;
}

TAdrVerknuepfung AdrVerknuepfungLesen(const QSqlDatabase& db, const QString& adresseData)
{
    TAdrVerknuepfung adr;
    bool zahl = false;
    // Blanks around the number are allowed; empty text or 42a leaves zahl false and ends in the
    // not-found result before any query.
    const qint64 id = adresseData.trimmed().toLongLong(&zahl);
    const SqlDialect& dialect = SqlDialect::of(db);
    if (!zahl || !dialect.permanentTableExists(db, QStringLiteral("Adress")))
        return adr;
    QStringList spalten;
    for (const TAdrSeitenFeld& f : AdrSeitenFelder())
        spalten << dialect.quoteIdentifier(QString::fromLatin1(f.feld));
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id")
                                .arg(spalten.join(QLatin1String(", ")), dialect.quoteIdentifier(QStringLiteral("Adress")),
                                     dialect.quoteIdentifier(QStringLiteral("ID"))),
                            {{QStringLiteral(":id"), id}});
    if (!q.next())
        return adr;
    // Set only once a row has been fetched, because gefunden judges by the id alone.
    adr.id = id;
    // Values are fetched by position, which fits because the column list above was built by the
    // same loop over the same fields. A NULL arrives as an empty string.
    int i = 0;
    for (const TAdrSeitenFeld& f : AdrSeitenFelder())
        adr.werte.insert(QString::fromLatin1(f.feld), q.value(i++).toString());
    return adr;
}

// All page fields are written, not just the changed ones. werte must therefore be complete: a
// missing key yields a null string that replaces the stored value.
void AdrVerknuepfungSchreiben(const QSqlDatabase& db, const TAdrVerknuepfung& adr)
{
    if (!adr.gefunden())
        return;
    const SqlDialect& dialect = SqlDialect::of(db);
    QStringList sets;
    SqlBinds binds;
    int i = 0;
    for (const TAdrSeitenFeld& f : AdrSeitenFelder()) {
        const QString feld = QString::fromLatin1(f.feld);
        // Numbered placeholders keep the parameter names independent of the column names: Anrede
        // is bound as :v0, Vorname as :v1. The id has its own name and cannot collide with them.
        const QString param = QStringLiteral(":v%1").arg(i++);
        sets << dialect.quoteIdentifier(feld) + QStringLiteral(" = ") + param;
        binds.push_back({param, adr.werte.value(feld)});
    }
    binds.push_back({QStringLiteral(":id"), adr.id});
    ExecQuery(db,
              QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :id")
                  .arg(dialect.quoteIdentifier(QStringLiteral("Adress")), sets.join(QLatin1String(", ")),
                       dialect.quoteIdentifier(QStringLiteral("ID"))),
              binds);
}

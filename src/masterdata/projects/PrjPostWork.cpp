/*
 * Writes an edited project row together with what hangs on it: closing date, write-filter check,
 * number change and sort number. PrjPosten first settles the derived fields, then has the filter
 * judge the stored row overlaid with the posted values, and hands its UPDATE to
 * PrjUmbenennenUndSchreiben, which runs it after the rename inside one transaction. The closed
 * flag of the sub-projects is a separate step: PrjAbschlFrage words the question, and
 * PrjAbschlAntwort applies the answer, walking the tree with PrjUnterprojekte.
 */
#include "PrjPostWork.h"

#include "CheckFilter.h"
#include "ConnectionFactory.h"
#include "DBPostWork.h"
#include "DriverError.h"
#include "ExceptionText.h"
#include "Global.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QDateTime>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The loaded text wins; the UTF-8 fallback serves when there is no string table or it yields an
// empty text for nr, so an error never goes out without words.
QString prjPostText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// Works from the type the variant carries, not from its content. Types not named here, such as
// bool, are checked as Varchar.
ColumnType prjCheckType(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return ColumnType::Integer;
    case QMetaType::Double:
        return ColumnType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ColumnType::Timestamp;
    default:
        return ColumnType::Varchar;
    }
}

}  // namespace

QDate PrjAbschlDatum(bool abgeschlossen, const QDate& bisher, const QDate& heute)
{
    if (!abgeschlossen)
        return {};
    // A project closed on 3 March and posted again on 10 March keeps 3 March; one reopened in
    // between has lost its date and gets 10 March.
    return bisher.isValid() ? bisher : heute;
}

QStringList PrjRefreshLinesPost(const QStringList& base, const QString& computer, const QString& altNr,
                                const QString& neuNr, bool bezGeaendert)
{
    QStringList lines = base;
    // The marker test comes first because "@@@INSERT" differs from every real number and would
    // otherwise count as a rename. A rename from P1 to P2 adds both lines, and so does an
    // unchanged P1 with a new description.
    if (altNr != QLatin1String(PrjNrInsertMarker) && (altNr != neuNr || bezGeaendert))
        lines << QStringLiteral("REFRESH FrmAufw,") + computer << QStringLiteral("REFRESH FrmRech,") + computer;
    return lines;
}

QStringList PrjRefreshLinesDelete(const QStringList& base, const QString& computer)
{
    return base + QStringList{QStringLiteral("REFRESH FrmAufw,") + computer, QStringLiteral("REFRESH FrmRech,") + computer};
}

TPrjAbschlFrage PrjAbschlFrage(const QString& prjNr, bool geschlossen)
{
    const QString a = geschlossen ? QStringLiteral("abgeschlossen") : QStringLiteral("wieder freigegeben");
    const QString v = geschlossen ? QStringLiteral("abschließen") : QStringLiteral("wieder freigeben");
    TPrjAbschlFrage f;
    f.Titel = QStringLiteral("Unterprojekte abschließen");
    f.Frage = QStringLiteral("Sollen die Unterprojekte des Projektes ") + prjNr + QStringLiteral(" auch ") + a +
              QStringLiteral(" werden?");
    f.Inhalt = QStringLiteral("Wenn der Abgeschlossen-Status des Hauptprojektes geändert wird, können die "
                              "Unterprojekte auf den selben Status gesetzt werden.");
    // The order carries the answer: PrjAbschlAntwort takes 100 for the first link and 102 for the
    // third.
    f.Links = {QStringLiteral("Ja\nHauptprojekt und Unterprojekte ") + v,
               QStringLiteral("Nein\nHauptprojekt ") + v + QStringLiteral(" und Unterprojekte unangetastet lassen"),
               QStringLiteral("Abbruch\nHauptprojekt und Unterprojekte unangetastet lassen")};
    return f;
}

QVariantMap PrjErsteZeile(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds)
{
    QVariantMap werte;
    QSqlQuery q = ExecQuery(db, sql, binds);
    if (q.next()) {
        const QSqlRecord rec = q.record();
        // Keys go in upper case, so look-ups must use that case too. When two columns share a
        // name, the later one replaces the earlier.
        for (int i = 0; i < rec.count(); ++i)
            werte.insert(rec.fieldName(i).toUpper(), q.value(i));
    }
    while (q.next()) {
    }
    return werte;
}

bool PrjRechteFilterOk(const QSqlDatabase& db, const QVariantMap& werte, const QString& paramPrjNr,
                       const QString& rechteFilterW)
{
    if (rechteFilterW.trimmed().isEmpty())
        return true;
    // Builds the row from the table definition rather than from werte: a column missing in werte
    // still takes part, with a null value, and a key unknown to the definition is ignored.
    TCheckRecord row{QStringLiteral("Projekte"), {}};
    if (const TableDef* def = FindTableDef(u"Projekte"))
        for (const ColumnDef& c : def->columns) {
            const QString name = QString::fromLatin1(c.name);
            // An identity column is compared as the plain integer it holds; a column without a
            // size gets 255.
            const ColumnType type = c.type == ColumnType::Identity ? ColumnType::Integer : c.type;
            row.Fields << TCheckField{name, type, c.size > 0 ? c.size : 255, werte.value(name.toUpper()), false};
        }
    // the project's parameter values, as stored; the query ends before the check runs on the
    // same connection
    TCheckRecord params{QStringLiteral("ProjektParam"), {}};
    {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT * FROM ProjektParam WHERE PROJ_NR = :nr"),
                                {{QStringLiteral(":nr"), paramPrjNr}});
        const bool hatParams = q.next();
        const QSqlRecord rec = q.record();
        // A project without a parameter row still yields these fields, with null values, so the
        // filter can name a parameter that has no stored value.
        for (int i = 0; i < rec.count(); ++i) {
            // The parameter row's own ID stays out, so the check is not handed a second ID beside
            // the project's.
            if (rec.fieldName(i).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                continue;
            const QVariant v = hatParams ? q.value(i) : QVariant();
            params.Fields << TCheckField{rec.fieldName(i), prjCheckType(rec.field(i).value()), 255, v, false};
        }
        while (q.next()) {
        }
    }
    TCheckFilter cf;
    return cf.ExecuteCheckParam(row, &params, QStringLiteral("PROJ_NR"), rechteFilterW);
}

TPrjPostRow PrjPosten(const TPrjPostRow& in, const QString& rechteFilterW, const QDate& heute)
{
    TPrjPostRow row = in;
    // Done before the check and the UPDATE, so both see the cleared parameters.
    if (row.AuftrArt == 0)
        row.HOAIPara.clear();
    row.AbschlDatum = PrjAbschlDatum(row.Abgeschlossen, row.AbschlDatum, heute);
    const bool neu = row.AltNr == QLatin1String(PrjNrInsertMarker);

    QSqlDatabase db = DatabaseConnection();
    // checks first: nothing is renamed for a record that may not be written
    QVariantMap werte = PrjErsteZeile(db, QStringLiteral("SELECT * FROM Projekte WHERE ID = :id"), {{QStringLiteral(":id"), row.ID}});
    // Posted values replace the stored ones under the upper-cased keys PrjErsteZeile uses; columns
    // not replaced here are judged as stored.
    werte.insert(QStringLiteral("PROJ_NR"), row.ProjNr);
    werte.insert(QStringLiteral("PROJ_BESCH"), row.ProjBesch);
    werte.insert(QStringLiteral("ABGESCHLOSSEN"), row.Abgeschlossen);
    werte.insert(QStringLiteral("AUFTRART"), row.AuftrArt);
    werte.insert(QStringLiteral("HOAIPARA"), row.HOAIPara);
    // The rename has not run yet, so the parameters still stand under the old number: for P1 to P2
    // they are read for P1. A new record has only the marker as its old number, so its new number
    // is used.
    if (!PrjRechteFilterOk(db, werte, neu ? row.ProjNr : row.AltNr, rechteFilterW))
        throw VarodanError(prjPostText(2278, "Sie haben keine Berechtigung, diesen Datensatz zu ändern."), 2278);

    // Derived from the new number, since the sort number has to follow a rename; without a Global
    // object the number itself serves.
    const QString sortNr = Global() ? Global()->PrjSortParams().GetPrjSortNr(row.ProjNr) : row.ProjNr;
    // The callback runs inside the transaction opened there, on the connection
    // DatabaseConnection() returns, so the statement must stay on that same connection to be
    // undone together with the rename.
    PrjUmbenennenUndSchreiben(row.AltNr, row.ProjNr, [&] {
        // The row is found by ID, which holds whether or not the rename has already changed
        // PROJ_NR. A Locked of -1 is bound as null, so COALESCE keeps the stored value, while 0 or
        // 1 replaces it. An open project binds a null date, which clears the stored one.
        ExecQuery(db,
                  QStringLiteral("UPDATE Projekte SET PROJ_NR = :nr, PROJ_BESCH = :bez, Abgeschlossen = :abg, "
                                 "Abschl_Datum = :datum, AuftrArt = :art, HOAIPara = :hoai, SortNr = :sort, "
                                 "Locked = COALESCE(:locked, Locked) WHERE ID = :id"),
                  {{QStringLiteral(":nr"), row.ProjNr},
                   {QStringLiteral(":bez"), row.ProjBesch},
                   {QStringLiteral(":abg"), row.Abgeschlossen},
                   {QStringLiteral(":datum"), row.AbschlDatum.isValid() ? QVariant(QDateTime(row.AbschlDatum, QTime(0, 0)))
                                                                      : QVariant(QMetaType(QMetaType::QDateTime))},
                   {QStringLiteral(":art"), row.AuftrArt},
                   {QStringLiteral(":hoai"), row.HOAIPara},
                   {QStringLiteral(":sort"), sortNr},
                   {QStringLiteral(":locked"), row.Locked < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(row.Locked)},
                   {QStringLiteral(":id"), row.ID}});
    });
    // Carries the cleared parameters and the derived closing date, which may differ from what the
    // caller passed in.
    return row;
}

// engine may be null, when the failure was not a DriverError. Shared ownership keeps the error
// alive across copies of the exception.
PrjNrRenameError::PrjNrRenameError(const QString& message, std::shared_ptr<const DriverError> engine)
    : VarodanError(message, 9931), m_engine(std::move(engine))
{
}

void PrjUmbenennenUndSchreiben(const QString& altNr, const QString& neuNr, const std::function<void()>& write)
{
    const bool umbenennen = altNr != QLatin1String(PrjNrInsertMarker) && altNr != neuNr;
    QSqlDatabase db = DatabaseConnection();
    try {
        Transaction transaction(db);
        // The rename goes first, so write already finds the new number in the tables. An exception
        // from either one skips the commit.
        if (umbenennen)
            PrjNrUmbenennenOhneMeldung(altNr, neuNr, true, false);
        write();
        transaction.commit();
    } catch (const std::exception& e) {
        // With no rename due, a bare throw passes the original exception on with its own type,
        // such as a VarodanError raised by write.
        if (!umbenennen)
            throw;
        // the post says the number stays; an engine's error goes with it, to be said in German
        const QString text = prjPostText(9931, "Die Projektnummer konnte nicht geändert werden.");
        // The engine's error is copied because the caught one ends with this handler. Other errors
        // have no such carrier, so their text is appended below the message instead.
        if (const auto* d = dynamic_cast<const DriverError*>(&e))
            throw PrjNrRenameError(text, std::make_shared<DriverError>(*d));
        throw PrjNrRenameError(text + QStringLiteral("\n") + ExceptionText(e), nullptr);
    }
}

// Walks the tree level by level, with one query for each project of a level. If P has the children
// A and B, and A has the child C, the result is [[A, B], [C]]; P itself is not in it.
QList<QStringList> PrjUnterprojekte(const QSqlDatabase& db, const QString& prjNr)
{
    QList<QStringList> generationen;
    QStringList stufe{prjNr};
    QSet<QString> besucht{prjNr};  // a VORG cycle in old data ends the walk
    while (!stufe.isEmpty()) {
        QStringList naechste;
        for (const QString& oben : stufe) {
            QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR FROM Projekte WHERE VORG = :v ORDER BY PROJ_NR"),
                                    {{QStringLiteral(":v"), oben}});
            while (q.next()) {
                const QString nr = q.value(0).toString();
                // Skips numbers already met, the starting project included: if P is itself entered
                // below C, the walk comes back to P and drops it, so a level eventually stays
                // empty and the loop ends.
                if (!besucht.contains(nr)) {
                    besucht.insert(nr);
                    naechste << nr;
                }
            }
        }
        // The last, empty level is not added, so a project without sub-projects gives an empty
        // list and callers never meet an empty generation.
        if (!naechste.isEmpty())
            generationen << naechste;
        stufe = naechste;
    }
    return generationen;
}

void PrjAbschlAntwort(const QString& prjNr, int link, bool neuAbgeschl)
{
    // Besides 101, any unknown answer also leaves the database untouched.
    if (link != 100 && link != 102)
        return;
    QSqlDatabase db = DatabaseConnection();
    QStringList nummern{prjNr};
    if (link == 100)
        for (const QStringList& g : PrjUnterprojekte(db, prjNr))
            nummern += g;
    // The old flag is simply the opposite of the new one. After closing P (neuAbgeschl true), 100
    // writes true to P and its sub-projects, while 102 writes false to P alone.
    const bool wert = link == 100 ? neuAbgeschl : !neuAbgeschl;
    Transaction transaction(db);
    // One statement for each number; the commit comes after the last, so a failure on the way does
    // not leave part of the tree committed.
    for (const QString& nr : nummern)
        ExecQuery(db, QStringLiteral("UPDATE Projekte SET Abgeschlossen = :abg WHERE PROJ_NR = :nr"),
                  {{QStringLiteral(":abg"), wert}, {QStringLiteral(":nr"), nr}});
    transaction.commit();
}

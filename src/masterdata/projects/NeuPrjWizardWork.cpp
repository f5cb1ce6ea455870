/*
 * Steers the new-project wizard from page to page, checks its input and stores the finished
 * project. The page functions work on a list of enabled flags alone and touch no data.
 * NeuPrjSpeichern runs NeuPrjPruefen itself, then the write filter, and opens its transaction once
 * both have passed, so a refusal there leaves nothing to take back. The remaining functions derive
 * or read single values, such as level, special code and last colour, that go into the data to be
 * stored.
 */
#include "NeuPrjWizardWork.h"

#include "CheckFilter.h"
#include "ConnectionFactory.h"
#include "EDBUtils.h"
#include "Global.h"
#include "PrjPostWork.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// The fallback steps in both when no language strings are loaded and when the text for the number
// is empty.
QString neuPrjText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// A page outside the list counts as disabled, so callers may pass a short list or a negative page.
bool neuPrjAktiv(const QList<bool>& aktiv, int seite) { return seite >= 0 && seite < aktiv.size() && aktiv.at(seite); }

}  // namespace

int NeuPrjNaechsteSeite(int aktuell, const QList<bool>& aktiv)
{
    const int letzte = int(aktiv.size()) - 1;
    // The last page is taken without a look at its flag. With flags 1,0,0,1,0 page 0 leads to 3,
    // page 3 to 4 although 4 is disabled, and page 4 to -1.
    for (int s = aktuell + 1; s <= letzte; ++s)
        if (s == letzte || neuPrjAktiv(aktiv, s))
            return s;
    return -1;
}

int NeuPrjVorigeSeite(int aktuell, const QList<bool>& aktiv)
{
    // The loop ends before page 0, which is returned without a look at its flag; page 0 itself
    // therefore leads back to 0.
    for (int s = aktuell - 1; s > 0; --s)
        if (neuPrjAktiv(aktiv, s))
            return s;
    return 0;
}

bool NeuPrjLetzteSeite(int aktuell, const QList<bool>& aktiv)
{
    // Unlike NeuPrjNaechsteSeite this respects the flag of the last page: with 1,0,0,1,0 page 3
    // already finishes, though the next-page function would still give 4.
    for (int s = aktuell + 1; s < aktiv.size(); ++s)
        if (neuPrjAktiv(aktiv, s))
            return false;
    return true;
}

int NeuPrjSonderCode(int index)
{
    // The position in this table is the index of the choice and the entry is what gets stored:
    // index 1 gives 6, index 3 gives 2. The order has to match the choice list, or projects are
    // stored with another function's code.
    static constexpr int codes[] = {0, 6, 1, 2, 7, 4};
    return index >= 0 && index < int(std::size(codes)) ? codes[index] : 0;
}

bool NeuPrjSkipUeA(int sonderIndex) { return sonderIndex > 0; }

int NeuPrjEbene(bool unterprojekt, int elternEbene)
{
    if (!unterprojekt)
        return 1;
    // A parent on level 3 gives 4; a parent level of 0 or less counts as unknown.
    return elternEbene > 0 ? elternEbene + 1 : 2;
}

TNeuPrjFehler NeuPrjPruefen(const QString& prjNr, const QString& bez)
{
    // The checks run in a fixed order and the first failure is the one reported: missing number,
    // number in use, missing description. The database is asked only when there is a number to
    // look for.
    const QString nr = prjNr.trimmed();
    if (nr.isEmpty())
        return {470, neuPrjText(470, "Bitte geben Sie eine Projektnummer ein.")};
    const QVariantMap vorhanden = PrjErsteZeile(DatabaseConnection(),
                                                QStringLiteral("SELECT ID FROM Projekte WHERE RTRIM(PROJ_NR) = :nr"),
                                                {{QStringLiteral(":nr"), nr}});
    if (!vorhanden.isEmpty())
        return {412, neuPrjText(412, "Die Projektnummer %s ist schon vorhanden.").replace(QLatin1String("%s"), nr)};
    if (bez.trimmed().isEmpty())
        return {471, neuPrjText(471, "Bitte geben Sie eine Projektbeschreibung ein.")};
    return {};
}

qint64 NeuPrjSpeichern(const TNeuPrjDaten& in, const QString& rechteFilterW)
{
    // The checks are repeated here, so a caller that skipped them still writes nothing.
    const TNeuPrjFehler fehler = NeuPrjPruefen(in.ProjNr, in.ProjBesch);
    if (fehler.Nr)
        throw VarodanError(fehler.Text, fehler.Nr);
    // Checks, parameter row and project row all use this one trimmed number; the two rows are tied
    // together by it.
    const QString nr = in.ProjNr.trimmed();
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    // A missing date becomes a null that still carries its type; a given one is stored as midnight
    // of that day.
    const QVariant beginn = in.Beginn.isValid() ? QVariant(QDateTime(in.Beginn, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
    // An empty parent and colour 0 are bound as null, not as an empty text or a zero. Without the
    // global object the sort number is the project number itself.
    const SqlBinds prjWerte = {{QStringLiteral(":nr"), nr},
                               {QStringLiteral(":vorg"), in.Vorg.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(in.Vorg)},
                               {QStringLiteral(":ebene"), in.Ebene},
                               {QStringLiteral(":bez"), in.ProjBesch},
                               {QStringLiteral(":sum"), in.AuftrSum},
                               {QStringLiteral(":beginn"), beginn},
                               {QStringLiteral(":sonder"), NeuPrjSonderCode(in.SonderIndex)},
                               {QStringLiteral(":skip"), in.SkipUeA},
                               {QStringLiteral(":art"), in.AuftrArt},
                               {QStringLiteral(":color"), in.Color ? QVariant(in.Color) : QVariant(QMetaType(QMetaType::Int))},
                               {QStringLiteral(":sort"), Global() ? Global()->PrjSortParams().GetPrjSortNr(nr) : nr}};

    // A blank filter means no restriction, and the whole check is left out.
    if (!rechteFilterW.trimmed().isEmpty()) {
        TCheckRecord row{QStringLiteral("Projekte"), {}};
        const QVariantMap werte{{QStringLiteral("PROJ_NR"), nr},          {QStringLiteral("VORG"), in.Vorg},
                                {QStringLiteral("EBENE"), in.Ebene},      {QStringLiteral("PROJ_BESCH"), in.ProjBesch},
                                {QStringLiteral("AUFTR_SUM"), in.AuftrSum}, {QStringLiteral("BEGINN_DATUM"), beginn},
                                {QStringLiteral("SONDER"), NeuPrjSonderCode(in.SonderIndex)},
                                {QStringLiteral("SKIPUEA"), in.SkipUeA},   {QStringLiteral("AUFTRART"), in.AuftrArt}};
        // The record gets every column of the table definition, not just those the wizard fills,
        // so the filter can name others too; these carry an invalid QVariant. The lookup uses
        // upper case because the keys of werte are written that way.
        if (const TableDef* def = FindTableDef(u"Projekte"))
            for (const ColumnDef& c : def->columns) {
                const QString name = QString::fromLatin1(c.name);
                // The identity column is passed as a plain integer, and a column without a size
                // counts as 255 long.
                row.Fields << TCheckField{name, c.type == ColumnType::Identity ? ColumnType::Integer : c.type,
                                          c.size > 0 ? c.size : 255, werte.value(name.toUpper()), false};
            }
        TCheckRecord params{QStringLiteral("ProjektParam"), {}};
        for (auto it = in.Params.cbegin(); it != in.Params.cend(); ++it)
            params.Fields << TCheckField{it.key(), ColumnType::Varchar, 255, it.value(), false};
        TCheckFilter cf;
        // The filter sees the row as it would be written, together with the parameter values,
        // before anything is in the database.
        if (!cf.ExecuteCheckParam(row, &params, QStringLiteral("PROJ_NR"), rechteFilterW))
            throw VarodanError(QStringLiteral("Keine Rechte zum Schreiben dieser Daten"));
    }

    Transaction transaction(db);
    // the parameter row first: a refused project row takes it back with it
    QStringList spalten{QStringLiteral("PROJ_NR")};
    QStringList platz{QStringLiteral(":p0")};
    SqlBinds paramWerte{{QStringLiteral(":p0"), nr}};
    for (auto it = in.Params.cbegin(); it != in.Params.cend(); ++it) {
        // The placeholder number is the count of binds so far: PROJ_NR holds :p0, the first
        // parameter gets :p1, the next :p2. Name, placeholder and value must be added together to
        // stay in step.
        const QString p = QStringLiteral(":p%1").arg(paramWerte.size());
        spalten << dialect.quoteIdentifier(it.key());
        platz << p;
        paramWerte.append({p, it.value()});
    }
    // Both lists go into one arg call, which replaces in a single pass; a percent sign and digit
    // inside a column name is then left alone.
    ExecQuery(db, QStringLiteral("INSERT INTO ProjektParam (%1) VALUES (%2)").arg(spalten.join(u','), platz.join(u',')), paramWerte);
    QSqlQuery ins = PrepareQuery(
        db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, PROJ_BESCH, AUFTR_SUM, Beginn_Datum, Sonder, SkipUeA, "
                           "AuftrArt, SortNr, Color, Abgeschlossen, Geleistet, TlSpec) "
                           "VALUES (:nr, :vorg, :ebene, :bez, :sum, :beginn, :sonder, :skip, :art, :sort, :color, :abg, 0, :tl) RETURNING ID"));
    for (const auto& b : prjWerte)
        dialect.bindValue(ins, b.first, b.second);
    // These two are the same for each new project and not part of the wizard's data, so they are
    // bound apart from prjWerte.
    dialect.bindValue(ins, QStringLiteral(":abg"), false);
    dialect.bindValue(ins, QStringLiteral(":tl"), true);
    const qint64 id = ExecInsertReturningId(ins);
    transaction.commit();
    return id;
}

int NeuPrjLetzteFarbe()
{
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT Color FROM Projekte WHERE ID = (SELECT MAX(ID) FROM Projekte)"));
    // A null colour turns into 0 here, the same answer as for an empty table.
    return q.next() ? q.value(0).toInt() : 0;
}

QString NeuPrjErsteTlGruppe()
{
    const QSqlDatabase db = DatabaseConnection();
    if (!TableExists(db, QStringLiteral("StdTlGruppen")))
        return {};
    // MIN gives one row even for an empty table; its null then becomes an empty string.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT MIN(Gruppe) AS Gruppe FROM StdTlGruppen"));
    return q.next() ? q.value(0).toString() : QString();
}

/*
 * Moves a project below another parent and supplies checks for related commands. PrjVerschieben
 * first climbs from the target to the top, which yields the new level and uncovers cycles, then
 * tests the write right, and only then updates the project and its sub-projects in one
 * transaction. The other two functions decide from their arguments alone and leave the database
 * untouched.
 */
#include "PrjMoveWork.h"

#include "ConnectionFactory.h"
#include "PrjPostWork.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSet>
#include <QSqlQuery>

namespace {

constexpr int prjNrMaxLen = 30;  // Projekte.PROJ_NR

QString prjMoveText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// VORG of a project; false when there is no such row.
bool prjMoveVorg(const QSqlDatabase& db, const QString& nr, QString& vorg)
{
    const QVariantMap zeile = PrjErsteZeile(db, QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = :nr"), {{QStringLiteral(":nr"), nr}});
    // An empty vorg is also what a top project gives, so callers need the return value to tell a
    // missing row apart.
    vorg = zeile.value(QStringLiteral("VORG")).toString();
    return !zeile.isEmpty();
}

}  // namespace

QString PrjEbeneTieferZiel(const QList<TPrjGeschwister>& vorher, bool mitAbgeschl)
{
    // The first match wins, so the order of the list decides. Closed siblings are passed over
    // unless mitAbgeschl is set.
    for (const TPrjGeschwister& g : vorher)
        if (mitAbgeschl || !g.Abgeschlossen)
            return g.PrjNr;
    return {};
}

int PrjVerschieben(const QString& prjNr, const QString& neuVorg, const QString& rechteFilterW)
{
    QSqlDatabase db = DatabaseConnection();
    QString vorg;
    if (!prjMoveVorg(db, prjNr, vorg))
        throw VarodanError(prjMoveText(2305, "Das Projekt %s ist nicht vorhanden.").replace(QLatin1String("%s"), prjNr), 2305);
    // the target and its parents up to the top: the project itself among them is a cycle
    int ebene = 1;
    QSet<QString> gesehen;
    // Each parent passed adds one level: below B, whose parent A is at the top, the count goes
    // from 1 over 2 to 3. An empty target skips the loop and leaves level 1.
    for (QString nr = neuVorg; !nr.isEmpty(); ++ebene) {
        // The set of seen numbers also ends the walk when the stored parents already form a ring
        // without this project; otherwise it would never stop.
        if (nr == prjNr || gesehen.contains(nr))
            throw VarodanError(prjMoveText(2304, "Ein Projekt kann nicht unter sich selbst oder eines seiner "
                                                 "Unterprojekte verschoben werden."),
                               2304);
        gesehen.insert(nr);
        QString oben;
        if (!prjMoveVorg(db, nr, oben))
            throw VarodanError(prjMoveText(2305, "Das Projekt %s ist nicht vorhanden.").replace(QLatin1String("%s"), nr), 2305);
        nr = oben;
    }

    QVariantMap werte = PrjErsteZeile(db, QStringLiteral("SELECT * FROM Projekte WHERE PROJ_NR = :nr"), {{QStringLiteral(":nr"), prjNr}});
    // The filter has to judge the row as it will be after the move, so the new parent and level
    // replace the stored ones first.
    werte.insert(QStringLiteral("VORG"), neuVorg);
    werte.insert(QStringLiteral("EBENE"), ebene);
    if (!PrjRechteFilterOk(db, werte, prjNr, rechteFilterW))
        throw VarodanError(prjMoveText(2278, "Sie haben keine Berechtigung, diesen Datensatz zu ändern."), 2278);

    Transaction transaction(db);
    ExecQuery(db, QStringLiteral("UPDATE Projekte SET VORG = :vorg, Ebene = :ebene WHERE PROJ_NR = :nr"),
              {{QStringLiteral(":vorg"), neuVorg.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(neuVorg)},
               {QStringLiteral(":ebene"), ebene},
               {QStringLiteral(":nr"), prjNr}});
    // the sub-projects, generation by generation
    int e = ebene;
    // If the project lands on level 3, its children get 4 and their children 5. Their VORG stays,
    // since it names a parent whose number does not change.
    for (const QStringList& generation : PrjUnterprojekte(db, prjNr)) {
        ++e;
        for (const QString& nr : generation)
            ExecQuery(db, QStringLiteral("UPDATE Projekte SET Ebene = :e WHERE PROJ_NR = :nr"),
                      {{QStringLiteral(":e"), e}, {QStringLiteral(":nr"), nr}});
    }
    transaction.commit();
    return ebene;
}

QString PrjDuplikatNrFehler(const QString& neuNr, bool vorhanden)
{
    if (neuNr.trimmed().isEmpty())
        return prjMoveText(470, "Bitte geben Sie eine Projektnummer ein.");
    // The length is taken with any blanks around the number: 30 characters pass, 31 do not.
    if (neuNr.size() > prjNrMaxLen)
        return prjMoveText(9932, "Die Projektnummer darf höchstens %s Zeichen lang sein.")
            .replace(QLatin1String("%s"), QString::number(prjNrMaxLen));
    // The caller has looked the number up beforehand; the answer counts only once the number is
    // filled in and short enough.
    if (vorhanden)
        return QStringLiteral("Projekt ") + neuNr + QStringLiteral(" ist schon vorhanden. Bitte wählen Sie eine andere Nummer.");
    return {};
}

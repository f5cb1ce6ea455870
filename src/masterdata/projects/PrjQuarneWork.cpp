/*
 * Keeps the closed flag and the status text of a project in step, in both directions, and prepares
 * the gross order sum. The two status functions are pure comparisons against "Erledigt";
 * QuarneGespeichert reads the stored sum and percentages, in the text form QuarneBruttoText
 * accepts.
 */
#include "PrjQuarneWork.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "FieldText.h"
#include "GlobalFunctions.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "SqlExec.h"
#include "TextFunctions.h"

#include <QSqlQuery>

namespace {

const QString kQuarneErledigt = QStringLiteral("Erledigt");

}  // namespace

bool QuarneAbschlAusStatus(const QString& gridStatus, const QString& gespeichert, bool& abgeschlossen)
{
    // Leaves abgeschlossen untouched, so the caller's value stands.
    if (gridStatus == gespeichert)
        return false;
    abgeschlossen = gridStatus == kQuarneErledigt;
    return true;
}

QString QuarneStatusNachAbschl(bool abgeschlossen, const QString& status)
{
    // Empty means nothing to write: closed and already "Erledigt", or reopened with some other
    // status.
    if (abgeschlossen)
        return status == kQuarneErledigt ? QString() : kQuarneErledigt;
    return status == kQuarneErledigt ? QStringLiteral("Aktiv") : QString();
}

QString QuarneBruttoText(double auftrSum, const QString& nebenkost, const QString& mwst, const QString& displayFormat)
{
    const double brutto =
        ApplyPercents(auftrSum, StrToFloatSafe(KeepNumberChars(nebenkost)), StrToFloatSafe(KeepNumberChars(mwst)));
    // Without a display format the sum is shown with two decimals.
    return FieldToDisplayText(TFieldKind::fkFloat, brutto, displayFormat.isEmpty() ? QStringLiteral("0.00") : displayFormat);
}

TQuarneGespeichert QuarneGespeichert(const QString& prjNr)
{
    TQuarneGespeichert g;
    const TProjektParamList* list = AllParams() ? AllParams()->ProjParams() : nullptr;
    // Returns the defaults without any query: nothing present, sum 0, empty texts.
    if (!list || prjNr.isEmpty())
        return g;
    TProjParamValues values(list);
    values.LoadFromDB(prjNr);
    const TProjParamValue* nebenkost = values.FindByName(QStringLiteral("Nebenkost"));
    const TProjParamValue* mwst = values.FindByName(QStringLiteral("MwSt"));
    // Each text is filled on its own: with MwSt alone present, MwSt is set although Vorhanden is
    // false.
    g.Vorhanden = nebenkost && mwst;
    g.Nebenkost = nebenkost ? nebenkost->AsString() : QString();
    g.MwSt = mwst ? mwst->AsString() : QString();
    QSqlQuery q = ExecQuery(DatabaseConnection(), QStringLiteral("SELECT AUFTR_SUM FROM Projekte WHERE PROJ_NR = :nr"),
                            {{QStringLiteral(":nr"), prjNr}});
    if (q.next())
        g.AuftrSum = q.value(0).toDouble();
    return g;
}

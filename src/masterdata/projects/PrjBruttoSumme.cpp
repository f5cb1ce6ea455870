#include "PrjBruttoSumme.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "GlobalFunctions.h"
#include "ParamGridRules.h"
#include "PrjPostWork.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "VarodanError.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// A stored percentage: a number as it is, a text by the tolerant reading of the grid.
double bruttoProzent(const QVariant& value)
{
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString) {
        try {
            return ParamTextToFloat(value.toString());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return value.toDouble();
}

}  // namespace

bool PrjBruttoSummeSpeichern(const QString& prjNr)
{
    const TProjektParamList* list = AllParams() ? AllParams()->ProjParams() : nullptr;
    if (!list)
        return false;
    const TProjektParam* brutto = list->ParamByFieldName(QStringLiteral("AsumBrutto"));
    const TProjektParam* neben = list->ParamByFieldName(QStringLiteral("Nebenkost"));
    const TProjektParam* mwst = list->ParamByFieldName(QStringLiteral("MwSt"));
    if (!brutto || !neben || !mwst)
        return false;
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    for (const TProjektParam* p : {brutto, neben, mwst})
        CheckParamFieldName(p->FieldName());
    const QString table = d.quoteIdentifier(list->DatName());
    const QString link = d.quoteIdentifier(list->LinkDetail());
    const SqlBinds nr{{QStringLiteral(":nr"), prjNr}};
    const QVariantMap prj = PrjErsteZeile(db, QStringLiteral("SELECT AUFTR_SUM FROM Projekte WHERE PROJ_NR = :nr"), nr);
    const QVariantMap werte = PrjErsteZeile(db,
                                            QStringLiteral("SELECT %1 AS neben, %2 AS mwst FROM %3 WHERE %4 = :nr")
                                                .arg(d.quoteIdentifier(neben->FieldName()), d.quoteIdentifier(mwst->FieldName()),
                                                     table, link),
                                            nr);
    if (prj.isEmpty() || werte.isEmpty())
        return false;
    // the row's names come upper-cased
    const double summe = ApplyPercents(prj.value(QStringLiteral("AUFTR_SUM")).toDouble(),
                                       bruttoProzent(werte.value(QStringLiteral("NEBEN"))),
                                       bruttoProzent(werte.value(QStringLiteral("MWST"))));
    const QVariant gespeichert = brutto->Typ == iftFloat ? QVariant(summe) : QVariant(QLocale().toString(summe, 'f', 2));
    ExecQuery(db, QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3 = :nr").arg(table, d.quoteIdentifier(brutto->FieldName()), link),
              {{QStringLiteral(":v"), gespeichert}, {QStringLiteral(":nr"), prjNr}});
    return true;
}

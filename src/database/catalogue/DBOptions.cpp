#include "DBOptions.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBOptionsIni.h"
#include "Global.h"
#include "IniDataText.h"
#include "IniFile.h"
#include "ProxyWork.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <vector>

namespace {

QSqlDatabase optionsDatabase(const QString& databaseName)
{
    return DatabaseConnection(databaseName.isEmpty() ? DatabaseName() : databaseName);
}

// Reads the stored text into an ini, lets change() alter it and stores the whole text again.
void changeIniData(const QString& databaseName, const std::function<void(TIniFile&)>& change)
{
    const QSqlDatabase db = optionsDatabase(databaseName);
    TIniFile ini;
    ini.LoadFromString(ReadIniDataText(db, QStringLiteral("Data")));
    change(ini);
    WriteIniDataText(db, QStringLiteral("Data"), ini.SaveToString());
}

TIniFile loadIniData(const QString& databaseName)
{
    TIniFile ini;
    ini.LoadFromString(ReadIniDataText(optionsDatabase(databaseName), QStringLiteral("Data")));
    return ini;
}

}  // namespace

void LoadDBOptions()
{
    const TIniFile ini = loadIniData(QString());
    ReadDBOptionsFromIni(ini);
    GlobalVars().DBOptionsLoaded = true;
}

void SaveDBOptions()
{
    if (!GlobalVars().DBOptionsLoaded)
        return;
    changeIniData(QString(), [](TIniFile& ini) { WriteDBOptionsToIni(ini); });
}

void SaveFirmaToDB()
{
    if (!Firma())
        return;
    changeIniData(QString(), [](TIniFile& ini) { Firma()->SaveToIni(ini); });
}

void ReadProxyFromDB(TProxy& proxy, const QString& databaseName) { proxy.ReadFromIni(loadIniData(databaseName)); }

void WriteProxyToDB(const TProxy& proxy, const QString& databaseName)
{
    changeIniData(databaseName, [&proxy](TIniFile& ini) { proxy.WriteToIni(ini); });
}

void SavePrjSortNrToDB(const TPrjSortParams& params, const QString& PrjNr)
{
    QSqlDatabase db = optionsDatabase(QString());
    Transaction transaction(db);
    QSqlQuery select = PrepareQuery(db, PrjNr.isEmpty()
                                            ? QStringLiteral("SELECT ID, PROJ_NR FROM Projekte")
                                            : QStringLiteral("SELECT ID, PROJ_NR FROM Projekte WHERE PROJ_NR = :nr"));
    if (!PrjNr.isEmpty())
        select.bindValue(QStringLiteral(":nr"), PrjNr);
    ExecQuery(select);
    std::vector<std::pair<QVariant, QString>> rows;
    while (select.next())
        rows.emplace_back(select.value(0), params.GetPrjSortNr(select.value(1).toString()));
    select.finish();

    QSqlQuery update = PrepareQuery(db, QStringLiteral("UPDATE Projekte SET SortNr = :sortnr WHERE ID = :id"));
    for (const auto& [id, sortNr] : rows) {
        update.bindValue(QStringLiteral(":sortnr"), sortNr);
        update.bindValue(QStringLiteral(":id"), id);
        ExecQuery(update);
    }
    transaction.commit();
}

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

// Reads the stored text into an ini, lets change() alter it and stores the text again, in one
// transaction that holds the row's lock from before the read, so another workstation's change
// made meanwhile is read and kept, never written over.
void changeIniData(const QString& databaseName, const std::function<void(TIniFile&)>& change)
{
    const QSqlDatabase db = optionsDatabase(databaseName);
    Transaction transaction(db);
    // SQLite holds the write lock from BEGIN; PostgreSQL locks the row with this update.
    ExecSql(db, QStringLiteral("UPDATE IniData SET Data = Data WHERE ID = (SELECT MIN(ID) FROM IniData)"));
    TIniFile ini;
    ini.LoadFromString(ReadIniDataText(db, QStringLiteral("Data")));
    change(ini);
    WriteIniDataText(db, QStringLiteral("Data"), ini.SaveToString());
    transaction.commit();
}

struct IniDataKey {
    QString section;
    QString key;
    QString value;
};

// The keys whose value in now differs from before, or that before lacks.
QList<IniDataKey> changedKeys(const TIniFile& before, const TIniFile& now)
{
    QList<IniDataKey> out;
    for (const QString& section : now.ReadSections())
        for (const QString& key : now.ReadSection(section)) {
            const QString value = now.ReadString(section, key, QString());
            if (!before.ValueExists(section, key) || before.ReadString(section, key, QString()) != value)
                out.append({section, key, value});
        }
    return out;
}

// The options as this workstation holds them, written over a stored text.
TIniFile heldDBOptions(const QString& storedText)
{
    TIniFile ini;
    ini.LoadFromString(storedText);
    WriteDBOptionsToIni(ini);
    return ini;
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
    GlobalVars().DBOptionsText = heldDBOptions(ini.SaveToString()).SaveToString();
}

void SaveDBOptions()
{
    if (!GlobalVars().DBOptionsLoaded)
        return;
    // Only what changed here since the load, and keys nobody stored yet: another
    // workstation's changes stay.
    TIniFile before;
    before.LoadFromString(GlobalVars().DBOptionsText);
    const TIniFile now = heldDBOptions(GlobalVars().DBOptionsText);
    const QList<IniDataKey> changes = changedKeys(before, now);
    changeIniData(QString(), [&changes, &now](TIniFile& ini) {
        for (const IniDataKey& c : changes)
            ini.WriteString(c.section, c.key, c.value);
        for (const IniDataKey& c : changedKeys(ini, now))
            if (!ini.ValueExists(c.section, c.key))
                ini.WriteString(c.section, c.key, c.value);
    });
    GlobalVars().DBOptionsText = now.SaveToString();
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

/*
 * Keeps the options as one ini text in table IniData and recomputes column SortNr of Projekte.
 * Each change to the text goes through changeIniData, which loads it whole into a TIniFile, lets a
 * callback alter its part and stores the result; plain reads use loadIniData. SaveDBOptions
 * depends on an earlier LoadDBOptions, while the Firma and proxy functions do not.
 */
#include "DBOptions.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBOptionsIni.h"
#include "Global.h"
#include "IniFile.h"
#include "ProxyWork.h"
#include "SqlExec.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace {

QSqlDatabase optionsDatabase(const QString& databaseName)
{
    return DatabaseConnection(databaseName.isEmpty() ? DatabaseName() : databaseName);
}

struct IniDataRow {
    QVariant id;  // null when the table has no row yet
    QString text;
};

IniDataRow readIniData(const QSqlDatabase& db)
{
    // Only the first result is used, so the order makes the lowest ID count: with IDs 3 and 7, row
    // 3 is read and later updated.
    QSqlQuery q = PrepareQuery(db, QStringLiteral("SELECT ID, Data FROM IniData ORDER BY ID"));
    ExecQuery(q);
    IniDataRow row;
    if (q.next()) {
        row.id = q.value(0);
        row.text = q.value(1).toString();
    }
    return row;
}

void writeIniData(const QSqlDatabase& db, const IniDataRow& row, const QString& text)
{
    // A null ID means the read found no row, so the text is inserted; otherwise the very row that
    // was read is updated. Only the UPDATE has :id, hence the second check before binding it.
    QSqlQuery q = row.id.isNull() ? PrepareQuery(db, QStringLiteral("INSERT INTO IniData (Data) VALUES (:data)"))
                                  : PrepareQuery(db, QStringLiteral("UPDATE IniData SET Data = :data WHERE ID = :id"));
    q.bindValue(QStringLiteral(":data"), text);
    if (!row.id.isNull())
        q.bindValue(QStringLiteral(":id"), row.id);
    ExecQuery(q);
}

// Reads the stored text into an ini, lets change() alter it and stores the whole text again.
void changeIniData(const QString& databaseName, const std::function<void(TIniFile&)>& change)
{
    const QSqlDatabase db = optionsDatabase(databaseName);
    const IniDataRow row = readIniData(db);
    TIniFile ini;
    ini.LoadFromString(row.text);
    change(ini);
    writeIniData(db, row, ini.SaveToString());
}

TIniFile loadIniData(const QString& databaseName)
{
    TIniFile ini;
    ini.LoadFromString(readIniData(optionsDatabase(databaseName)).text);
    return ini;
}

// Rolls back unless committed.
class Transaction final {
public:
    // The QSqlDatabase copy refers to the same connection, so statements run on the caller's
    // handle belong to this transaction. When BEGIN fails the constructor throws, and the
    // destructor with its rollback does not run.
    explicit Transaction(QSqlDatabase db) : m_db(std::move(db))
    {
        if (!m_db.transaction())
            ThrowSqlError(m_db, m_db.lastError(), QStringLiteral("BEGIN"));
    }
    ~Transaction()
    {
        if (!m_done)
            m_db.rollback();
    }
    void commit()
    {
        if (!m_db.commit())
            ThrowSqlError(m_db, m_db.lastError(), QStringLiteral("COMMIT"));
        // Reached only after a successful commit; a throw above leaves it false, so the destructor
        // still rolls back.
        m_done = true;
    }

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

}  // namespace

void LoadDBOptions()
{
    const TIniFile ini = loadIniData(QString());
    ReadDBOptionsFromIni(ini);
    GlobalVars().DBOptionsLoaded = true;
}

void SaveDBOptions()
{
    // Before a load the options in memory do not come from the database, and saving them would
    // overwrite the stored ones.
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
    // The new numbers are collected and the SELECT is finished before the first update, so no
    // cursor stays open on the table being changed.
    std::vector<std::pair<QVariant, QString>> rows;
    while (select.next())
        rows.emplace_back(select.value(0), params.GetPrjSortNr(select.value(1).toString()));
    select.finish();

    QSqlQuery update = PrepareQuery(db, QStringLiteral("UPDATE Projekte SET SortNr = :sortnr WHERE ID = :id"));
    // An exception from any update skips the commit, so either all selected projects get their new
    // number or none does.
    for (const auto& [id, sortNr] : rows) {
        update.bindValue(QStringLiteral(":sortnr"), sortNr);
        update.bindValue(QStringLiteral(":id"), id);
        ExecQuery(update);
    }
    transaction.commit();
}

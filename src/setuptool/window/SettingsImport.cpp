/*
 * Runs one import on a work object that lives for this call, turning success into 0 and failure
 * into the reported error.
 */
#include "SettingsImport.h"

#include "EinstWork.h"

int ImportSettingsFile(const QString& file, const QString& dbName, bool replace)
{
    TEinstWork work(QStringLiteral("DlgReport%"), QString());
    work.SetDatabaseName(dbName);
    QString dlgName;
    QString name;
    int error = 0;
    return work.EinstellungImportieren(file, nullptr, replace, true, dlgName, name, error) ? 0 : error;
}

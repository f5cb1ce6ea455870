#include "CheckStep.h"

#include "ConnectionFactory.h"
#include "IniFile.h"
#include "ProgramInfo.h"
#include "SchemaUpgrade.h"
#include "SqlDialect.h"
#include "UserOptions.h"
#include "VarodanError.h"

#include <QSqlDatabase>

QStringList RunCheckStep(const QString& dbName, const std::function<bool(const QString&)>& askCleanUp)
{
    TUpgradeOptions options;
    options.editionFlags = ProgramVariantFlags();
    // [Data] CheckDB of the edition's settings also checks a database already at its version
    if (!SettingsDir().isEmpty())
        options.checkDB = TIniFile(UserOptionsFileName()).ReadBool(QStringLiteral("Data"), QStringLiteral("CheckDB"), false);
    const TUpgradeResult r = UpgradeDatabase(dbName, options);
    if (!r.success) {
        const QString where = r.failedStep > 0 ? QStringLiteral("Schritt %1 (%2): ").arg(r.failedStep).arg(r.failedStepName) : QString();
        throw VarodanError(QStringLiteral("Datenbank-Check fehlgeschlagen: ") + where + r.error);
    }
    // Databases made before the reader role existed get it here (where the login may make roles).
    const QSqlDatabase db = DatabaseConnection(dbName);
    SqlDialect::of(db).createReaderRole(db);
    QStringList lines;
    lines << (r.ran ? QStringLiteral("Datenbankversion %1 -> %2").arg(r.fromVersion, r.toVersion)
                    : QStringLiteral("Datenbankversion %1: keine Änderung").arg(r.fromVersion));
    lines << r.typeReport;
    lines << r.widthReport;
    if (r.askCleanUp && askCleanUp && askCleanUp(CleanUpQuestion()))
        lines << QStringLiteral("Datenbereinigung gewählt");
    return lines;
}

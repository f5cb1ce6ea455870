#include "UpdateGate.h"

#include "IniFile.h"
#include "PackageSignature.h"

#include <QRegularExpression>

namespace {

const QString kSection = QStringLiteral("InstalledUpdate");

}  // namespace

QVersionNumber ParsePackageVersion(const QString& text)
{
    static const QRegularExpression numeric(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,7}$"));
    if (!numeric.match(text).hasMatch())
        return {};
    return QVersionNumber::fromString(text).normalized();  // 7.1.0 is 7.1
}

QVersionNumber TInstalledUpdate::Highest(const QString& program) const
{
    return ParsePackageVersion(TIniFile(m_fileName).ReadString(kSection, program, {}));
}

void TInstalledUpdate::Record(const QString& program, const QVersionNumber& version) const
{
    TIniFile ini(m_fileName);
    const QVersionNumber before = ParsePackageVersion(ini.ReadString(kSection, program, {}));
    if (!before.isNull() && before >= version)
        return;
    ini.WriteString(kSection, program, version.toString());
    ini.UpdateFile();
}

void TInstalledUpdate::Check(const QString& packageProgram, const QString& packageVersion, const QString& program) const
{
    if (packageProgram.isEmpty())
        throw PackageRefused(QStringLiteral("Das Update-Paket nennt kein Programm (ein Paket eines älteren Tolvane?): "
                                            "nicht extrahiert."));
    if (packageProgram.compare(program, Qt::CaseInsensitive) != 0)
        throw PackageRefused(QStringLiteral("Das Update-Paket ist für das Programm %1, nicht für %2: nicht extrahiert.")
                                 .arg(packageProgram, program));
    const QVersionNumber version = ParsePackageVersion(packageVersion);
    if (version.isNull())
        throw PackageRefused(QStringLiteral("Das Update-Paket hat keine gültige Version (\"%1\"): nicht extrahiert.")
                                 .arg(packageVersion));
    const QVersionNumber installed = Highest(program);
    if (!installed.isNull() && version <= installed)
        throw PackageRefused(QStringLiteral("Das Update-Paket hat die Version %1, installiert war schon %2: ein älteres "
                                            "oder gleiches Paket wird nicht extrahiert.")
                                 .arg(packageVersion, installed.toString()));
}

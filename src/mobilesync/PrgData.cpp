/*
 * Holds the account, download period and window settings of the mobile synchronisation in memory
 * and moves them between one shared object and the user's ini file. Load must come before Save,
 * because Save does nothing until Load has set the loaded flag. Addresses pass through one
 * normalising step, whether they come from the file or from a caller of SetUrl. The
 * synchronisation controller updates the last date and the unconfirmed ids at the end of a run and
 * saves them here, and FirstSyncDue reads that date to tell whether a first run is still to come.
 */
#include "PrgData.h"

#include "ExtIniFile.h"
#include "Http.h"
#include "ProgramInfo.h"
#include "Schl.h"
#include "UserOptions.h"
#include "VarodanError.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace {
const QString kUser = QStringLiteral("User");
const QString kSync = QStringLiteral("Sync");
const QString kIface = QStringLiteral("Interface");
}  // namespace

QString DefaultPellixUrl() { return QStringLiteral("https://mobile.varodan.example/pellix/"); }

QString NormalizePellixUrl(const QString& s, bool allowPlainHttp)
{
    if (s.isEmpty())
        return DefaultPellixUrl();
    QString u = s;
    if (!u.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !u.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        u.prepend(QStringLiteral("https://"));
    if (!u.endsWith(QLatin1Char('/')))
        u.append(QLatin1Char('/'));
    // Checked only after the scheme is in place, since QUrl would take a bare "host/x" for a path
    // and report no host.
    if (u.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) && !allowPlainHttp &&
        !IsLoopbackHost(QUrl(u).host()))
        throw VarodanError(QStringLiteral("Unverschlüsselte Adresse abgelehnt: %1").arg(u));
    return u;
}

TPrgData::TPrgData() : m_url() {}

// Save writes this value, so the default address is stored as an empty key, which SetUrl turns
// back into the default on loading.
QString TPrgData::Url() const { return m_url == DefaultPellixUrl() ? QString() : m_url; }

// A refused address throws before the assignment, so the previous one stays in place.
void TPrgData::SetUrl(const QString& s) { m_url = NormalizePellixUrl(s, AllowPlainHttp); }

// Month steps follow the calendar and fall back to the last valid day: index 2 on 31 March gives
// the last day of February. Index 0 on 15 March gives 8 March.
QDate TPrgData::FirstSyncDateFor(int zeitraumIndex, const QDate& today)
{
    switch (zeitraumIndex) {
    case 0: return today.addDays(-7);
    case 1: return today.addDays(-14);
    case 2: return today.addMonths(-1);
    case 3: return today.addMonths(-2);
    case 4: return today.addMonths(-3);
    case 5: return today.addMonths(-6);
    default: return {};
    }
}

QString TPrgData::DatDir() const
{
    // An empty folder stays empty; adding the separator would turn it into the root directory.
    const QString d = SettingsDir();
    return d.isEmpty() || d.endsWith(QLatin1Char('/')) ? d : d + QLatin1Char('/');
}

QString TPrgData::DevelopDatDir() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/Pellix/");
}

QString TPrgData::FileName() const { return UserOptionsFileName(); }

QDate TPrgData::ParseSyncDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? d : QDate();
}

void TPrgData::Load()
{
    if (QFileInfo::exists(FileName())) {
        TExtIniFile ini(QString(), FileName(), TExtIniTyp::teInifile);
        // Read before the address, because SetUrl below decides by this flag whether plain http is
        // accepted.
        AllowPlainHttp = ini.ReadBool(kSync, QStringLiteral("AllowPlainHttp"), false);
        Firma = TSchlWork::DecodeSchl(ini.ReadString(kUser, QStringLiteral("Firma"), QString()));
        Username = TSchlWork::DecodeSchl(ini.ReadString(kUser, QStringLiteral("Username"), QString()));
        Password = TSchlWork::DecodeSchl(ini.ReadString(kUser, QStringLiteral("Password"), QString()));
        try {
            SetUrl(ini.ReadString(kUser, QStringLiteral("Url"), QString()));
        } catch (const VarodanError&) {
            // A refused address is never used; the default takes its place.
            m_url = DefaultPellixUrl();
        }
        ZeitraumIndex = ini.ReadInteger(kSync, QStringLiteral("Zeitraum"), 2);
        LastSyncDate = ParseSyncDate(ini.ReadString(kSync, QStringLiteral("LastSyncDate"), QString()));
        // Load may run again on the same object; without this the ids would pile up twice.
        UnconfirmedIds.clear();
        // An empty value still yields one empty part, which fails the number test and is skipped.
        // "17, x,-3,42" gives 17 and 42.
        for (const QString& part : ini.ReadString(kSync, QStringLiteral("Unbestaetigt"), QString()).split(QLatin1Char(','))) {
            bool ok = false;
            const qint64 id = part.trimmed().toLongLong(&ok);
            if (ok && id > 0 && UnconfirmedIds.size() < 100000)
                UnconfirmedIds << id;
        }
        MainFormTabIndex = ini.ReadInteger(kIface, QStringLiteral("MainFormTabIndex"), 0);
        ZeitFormTabIndex = ini.ReadInteger(kIface, QStringLiteral("ZeitFormTabIndex"), 1);
        isVarodan = ini.ReadBool(kIface, QStringLiteral("ShowBesleist"), false);
        Language = ini.ReadString(kIface, QStringLiteral("Language"), QStringLiteral("de"));
    }
    m_gelesen = true;
}

void TPrgData::Save()
{
    // Saving before loading would overwrite the stored account with the empty defaults.
    if (!m_gelesen)
        return;
    // Encoded first: a secret that cannot be stored must not leave a half-written file.
    const QString firma = TSchlWork::EncodeSchl(Firma);
    const QString user = TSchlWork::EncodeSchl(Username);
    const QString pass = TSchlWork::EncodeSchl(Password);
    if (!DatDir().isEmpty())
        QDir().mkpath(DatDir());
    TExtIniFile ini(QString(), FileName(), TExtIniTyp::teInifile);
    ini.SetPrivateFile(true);
    ini.WriteString(kUser, QStringLiteral("Firma"), firma);
    ini.WriteString(kUser, QStringLiteral("Username"), user);
    ini.WriteString(kUser, QStringLiteral("Password"), pass);
    ini.WriteString(kUser, QStringLiteral("Url"), Url());
    ini.WriteInteger(kSync, QStringLiteral("Zeitraum"), ZeitraumIndex);
    ini.WriteString(kSync, QStringLiteral("LastSyncDate"),
                    LastSyncDate.isValid() ? LastSyncDate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    QStringList unconfirmed;
    for (const qint64 id : UnconfirmedIds)
        unconfirmed << QString::number(id);
    ini.WriteString(kSync, QStringLiteral("Unbestaetigt"), unconfirmed.join(QLatin1Char(',')));
    ini.WriteInteger(kIface, QStringLiteral("MainFormTabIndex"), MainFormTabIndex);
    ini.WriteInteger(kIface, QStringLiteral("ZeitFormTabIndex"), ZeitFormTabIndex);
    ini.WriteBool(kIface, QStringLiteral("ShowBesleist"), isVarodan);
    ini.WriteString(kIface, QStringLiteral("Language"), Language);
    ini.UpdateFile();
}

// The date is set only after a run that neither failed nor was cancelled, so an interrupted first
// run stays due. Loading comes first because an unloaded object also has a null date.
bool FirstSyncDue(TPrgData& settings)
{
    if (!settings.Loaded())
        settings.Load();
    // Without an account there is nothing to synchronise with.
    return settings.LastSyncDate.isNull() && (!settings.Firma.isEmpty() || !settings.Username.isEmpty());
}

QString FirstSyncText()
{
    return QStringLiteral("Zunächst müssen die Stammdaten von Ihrem Account synchronisiert werden.\n\n"
                          "Dazu wird jetzt das Synchronisieren gestartet");
}

TPrgData& PrgData()
{
    static TPrgData data;
    return data;
}

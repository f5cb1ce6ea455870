#pragma once

#include <QDate>
#include <QList>
#include <QString>

// Connection settings of the mobile time-recording account and the download period of the
// synchronisation, kept in the user settings file (sections "User", "Sync", "Interface").
// Firm, user and password are stored scrambled; other keys of the file are kept.
class TPrgData final {
public:
    TPrgData();

    QString Firma;
    QString Username;
    QString Password;  // clear in memory only
    QString Language = QStringLiteral("de");
    int ZeitraumIndex = 2;
    int MainFormTabIndex = 0;
    int ZeitFormTabIndex = 1;
    bool isVarodan = false;
    QDate LastSyncDate;  // null: never
    // Service ids of time entries confirmed since the last complete list ([Sync]
    // "Unbestaetigt"): the next list may lag behind them and must not delete them.
    QList<qint64> UnconfirmedIds;
    // Plain http to a host other than loopback is refused unless this is set ([Sync]).
    bool AllowPlainHttp = false;

    // Empty while the address is the built-in default.
    QString Url() const;
    // Empty gives the default; no scheme gives "https://"; a final "/" is added. Throws
    // VarodanError for an "http://" address to a host other than loopback unless
    // AllowPlainHttp is set.
    void SetUrl(const QString& s);
    QString RealUrl() const { return m_url; }

    QDate FirstSyncDate() const { return FirstSyncDateFor(ZeitraumIndex, QDate::currentDate()); }
    // First day of the download period; null (no lower bound) outside 0..5.
    static QDate FirstSyncDateFor(int zeitraumIndex, const QDate& today);

    QString DatDir() const;  // the configuration folder, with its final separator
    QString HelpFileName() const { return DatDir() + QStringLiteral("Help.html"); }
    QString DevelopDatDir() const;
    QString FileName() const;

    bool Loaded() const { return m_gelesen; }
    // Reads every key when the file exists; a stored address that is refused leaves the
    // default. Marks the object loaded also without a file.
    void Load();
    // Nothing before Load; throws VarodanError when the file cannot be written.
    void Save();

    // "LastSyncDate" as written (yyyy-MM-dd) or in the older dd.MM.yyyy form; null otherwise.
    static QDate ParseSyncDate(const QString& text);

private:
    QString m_url;
    bool m_gelesen = false;
};

// True when a mobile account is set but has never been synchronised: its master data (the
// projects above all) are still to come. Loads the settings when they are not loaded yet.
bool FirstSyncDue(TPrgData& settings);
// The message that sends such a user to the synchronisation window.
QString FirstSyncText();

// The default service address of the account (https, path "/pellix/").
QString DefaultPellixUrl();

// Normalises a service address: empty gives the default; no scheme gives "https://"; a final
// "/" is added. Throws VarodanError for plain http to a host other than loopback unless
// allowPlainHttp.
QString NormalizePellixUrl(const QString& s, bool allowPlainHttp);

// The process-wide settings, created on first use (not yet loaded).
TPrgData& PrgData();

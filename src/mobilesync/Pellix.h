#pragma once

#include "Http.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSqlDatabase;
class QTcpSocket;

// Byte encoding of a script's query values.
enum class TPellixEnc { Ansi, Utf8 };

// Asks the user a question; true goes on. Supplied by the window that wants it asked.
using TPellixAsk = std::function<bool(const QString& question)>;

// The text fields of one uploaded time entry, in the order the service reads them.
struct TPellixUpload {
    qint64 ID = -1;  // the service's id; -1 for an entry it does not know yet
    QDate Datum;
    QString ZeitVon, ZeitBis, Pause;  // "hh:nn"; ZeitBis the real end
    QString Projekt, Teillst, Vorgang, Taetig;
    bool BesLeist = false;
    QString Bemerk;
    QString Params;  // lines of field name, "=" and value
};

// Client of the mobile time-recording web service: one GET (or POST) of one script per
// operation. Each query value is percent-encoded on its own, so a value never changes the
// query's structure. The password travels as the service demands ("Pass") but never appears in
// error texts or the message list. Errors of the HTTP client (connection, deadline, HTTP
// status) pass to the caller as VarodanError.
class TPellix {
public:
    // Throws VarodanError for a refused service address (see NormalizePellixUrl).
    TPellix(const QString& firma, const QString& username, const QString& password, const QString& url);
    virtual ~TPellix();
    TPellix(const TPellix&) = delete;
    TPellix& operator=(const TPellix&) = delete;

    QString Firma;
    QString Password;
    QString Username;
    QString PellixDatDir;
    QStringList MessageList;  // error answers collected
    // The failure of the last operation with an error text (empty after a success), and where
    // it goes as it happens: the program points OnError at its error box; unset, it is only kept.
    QString LastError;
    std::function<void(const QString&)> OnError;

    QString PellixUrl() const { return m_url; }
    // Empty gives the default; no scheme gives "https://"; plain http as NormalizePellixUrl.
    void SetPellixUrl(const QString& s);
    THttp& HTTP() { return *m_http; }

    // Operations with an error text (on failure in LastError and to OnError, then false). The
    // deletes ask first with text 9200 when given ask; its No sends nothing.
    bool CheckLogin(const QString& firma, const QString& user, const QString& password);
    bool DeletePrj(const QString& prjNr, const TPellixAsk& ask = {});
    bool DeleteTeillst(const QString& prjNr, const QString& kuerzel, const TPellixAsk& ask = {});
    bool DeleteTeillstAlle(const QString& prjNr);
    bool DeleteTaetigAlle();
    bool UploadPrj(const QString& prjNr, const QString& bez, bool tlSpec);
    bool UploadTeillst(const QString& prjNr, const QString& kuerzel, const QString& bez);
    // Every partial service of the project in the database, one request each.
    void UploadTeilleistAlle(const QSqlDatabase& db, const QString& prjNr);
    bool UploadTaetig(const QString& kuerzel, const QString& bez, int sort);

    // Operations that collect a failed answer in MessageList.
    bool WriteLog();
    QString QueryPrj();
    QString QueryTeillst(const QString& prjNr);  // empty: all, with "&alle=1"
    QString QueryVorg(const QString& prjNr);
    QString QueryTaetig();
    bool QueryBesleist();
    QString QueryZeitparam();  // nothing collected
    // The XML list of time entries as bytes (the XML parser reads its own encoding).
    QByteArray QueryZeitenByDate(const QDate& from, const QDate& to);
    qint64 UploadZeit(const TPellixUpload& zeit);  // the service's id, or -1
    bool DeleteZeitenById(const QList<qint64>& ids);  // true without request for none

    // Answer tests.
    static bool IsOkAnswer(const QString& a);
    static qint64 AnswerId(const QString& a);  // -1 unless "ID=" and a whole number
    // "<br" or "ERROR:" first: removes a leading "ERROR:" from a and adds the rest to
    // MessageList. Other answers stay as they are.
    void CollectError(QString& a);

    // A value percent-encoded in the given byte encoding: everything but letters, digits and
    // "-._~" becomes "%" and two upper-case hex digits per byte. A character Windows-1252
    // cannot hold is sent as "?".
    static QString EncodeValue(const QString& v, TPellixEnc enc);
    // PellixUrl + script + "?" + the keys, each value encoded alone; with account the keys
    // "Firma", "Pass", "Username" come first.
    QString BuildUrl(const QString& script, const QList<QPair<QString, QString>>& keys, TPellixEnc enc,
                     bool account = true) const;

protected:
    QString get(const QString& url);

private:
    // What the wait window names for the next calls.
    void waitText(int textId);
    bool okOrError(const QString& url, const QString& prefix);
    QString queryCollect(const QString& url);

    QString m_url;
    std::unique_ptr<THttp> m_http;
};

// The process-wide client through which windows push master-data changes, only while DoSync.
class TPellixSync final : public TPellix {
public:
    using TPellix::TPellix;
    bool DoSync = false;

    // With firm and user empty: asks the program's server for the account, then sync is on
    // only when firm, user and password are all known. A failing server link leaves it off.
    void CheckMobileData(QTcpSocket* client);
    // Only while DoSync and the link is up: "GETMOBILEDATA" and its one answer line. Throws
    // VarodanError when the server does not answer in time.
    void GetPellixDataFromServer(QTcpSocket* client);
};

TPellixSync& PellixSyncInstance();

#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>

#include <vector>

#include "Pellix.h"

class QSqlDatabase;
class TPellix;
class TProjektParamList;

// Records of the mobile service's answers and their mirror into the local tables. Answers are
// untrusted: an error answer (collected in the client's message list) or an empty list leaves
// the tables alone, and a malformed record refuses the whole answer before anything is written.
// Each mirror runs in one transaction with bound statements and reads the local rows once;
// mirroring the same list again changes nothing.

struct TPellixProjekt {
    QString PrjNr, PrjBez;
    bool TlSpec = true;
};
struct TPellixTeillst {
    QString PrjNr, Kuerzel, Bezeich;
};
struct TPellixVorgang {
    QString PrjNr, VorgNr, Bezeich;
};
struct TPellixTaetig {
    int SortNr = 0;
    QString Bezeich, Kuerzel;
    bool isHeader() const { return !Kuerzel.contains(QLatin1Char('.')); }
};

// Splits a master-data answer into the field lists of its record lines (the header line is
// skipped). False, with the answer added to messages, for an error answer ("ERROR:", "<" first),
// an empty one or one without records. Throws VarodanError naming the line for a record whose
// first key is empty or whose field is wider than its column (widths by position, 0 = any).
bool SplitPellixAnswer(const QString& answer, const QList<int>& widths, int keyFields,
                       QList<QStringList>& records, QStringList& messages);

// Common part of the master-data lists: the counters of the last mirror.
class TPellixListBase {
public:
    int AnzNeu = 0;
    int AnzDel = 0;
};

class TPellixProjektList final : public TPellixListBase {
public:
    std::vector<TPellixProjekt> Items;
    // Refused answers are added to messages.
    bool LoadFromAnswer(const QString& answer, QStringList& messages);
    // Query, parse and, for an accepted answer, mirror; false when refused (the answer is then
    // in the client's MessageList).
    bool LoadFromServer(TPellix& client, const QSqlDatabase& db);
    void SaveToDB(const QSqlDatabase& db);
    const TPellixProjekt* FindPrj(const QString& prjNr) const;
};

class TPellixTeillstList final : public TPellixListBase {
public:
    std::vector<TPellixTeillst> Items;
    bool LoadFromAnswer(const QString& answer, QStringList& messages);
    bool LoadFromServer(TPellix& client, const QSqlDatabase& db);
    void SaveToDB(const QSqlDatabase& db);
    const TPellixTeillst* FindTeilleist(const QString& prjNr, const QString& kuerzel) const;
};

class TPellixVorgangList final : public TPellixListBase {
public:
    std::vector<TPellixVorgang> Items;
    bool LoadFromAnswer(const QString& answer, QStringList& messages);
    bool LoadFromServer(TPellix& client, const QSqlDatabase& db);
    void SaveToDB(const QSqlDatabase& db);
    const TPellixVorgang* FindVorgang(const QString& prjNr, const QString& vorgNr) const;
};

// Activities are mirrored by position: the remaining local rows in key order take the
// service's activities in its order.
class TPellixTaetigList final : public TPellixListBase {
public:
    std::vector<TPellixTaetig> Items;
    bool LoadFromAnswer(const QString& answer, QStringList& messages);
    bool LoadFromServer(TPellix& client, const QSqlDatabase& db);
    void SaveToDB(const QSqlDatabase& db);
    const TPellixTaetig* FindTaetig(const QString& bezeich) const;
};

// One time entry as exchanged with the service.
struct TPellixZeit {
    qint64 ID = -1;        // local Zeiten.ID
    qint64 MobileID = -1;  // the service's id
    QString Kuerzel, Projekt, PrjBez, Teillst, Vorgang, Taetig, Bemerk;
    bool BesLeist = false, Abgeholt = false, gesendet = false, geloescht = false;
    QDate Datum;
    QTime ZeitVon, ZeitBis;  // ZeitBis: the real end
    int PauseMinuten = 0;
    QString Params;  // lines of field name, "=" and value

    // the times on the clock of Datum, also on the days the clock changes
    QDateTime StartDateTime() const;
    QDateTime EndDateTime() const;
    // the stored end of the worked hours: the end less the pause on the clock
    QDateTime WorkEndDateTime() const;
    double Stunden() const;  // end - start - pause, in hours
    // The fields of the upload form ("hh:nn" times, the pause as a time of day).
    TPellixUpload ToUpload() const;
};

class TPellixZeitList final {
public:
    // zeitParams: the time parameters' definitions; null writes no parameter values.
    explicit TPellixZeitList(const TProjektParamList* zeitParams = nullptr) : m_zeitParams(zeitParams) {}

    std::vector<TPellixZeit> Items;
    int AnzNeu = 0;
    int AnzDel = 0;
    // Service ids that the mirror never deletes (confirmed since the last complete list).
    QSet<qint64> KeepMobileIDs;
    // The entries the last mirror refused, one message each.
    QStringList Refused;
    // LoadFromServer: the list came whole and was mirrored.
    bool Complete = false;

    // The time entries of username's employee (only the unsent ones: Gesendet null or 0), with
    // their pause and, with time parameters, their parameter values; onlyId >= 0: that row only.
    void LoadFromDB(const QSqlDatabase& db, const QString& username, bool onlyUnsent, qint64 onlyId = -1);
    // Parses the XML list of time entries. False, with the answer collected, for an error
    // answer or an empty one; throws VarodanError naming the entry for a malformed one (a
    // document type, an empty or non-numeric ID, a field wider than its column, a bad date,
    // a time not "hh:nn", negative hours). Nothing is kept from a refused answer.
    bool LoadFromXML(const QByteArray& xml, QStringList& messages);
    // Downloads firstDay..today, parses and mirrors; the XML bytes are handed back. A refused
    // answer is in the client's MessageList.
    QByteArray LoadFromServer(TPellix& client, const QSqlDatabase& db, const QString& username, const QDate& firstDay);
    // Writes every entry with its pause and parameters. With CheckMobileID the list is the
    // service's word for username's employee over firstDay..today (PlanZeitMirror decides):
    // only that employee's entries of the period are taken, matched by IdMobile among that
    // employee's rows; the rest is named in Refused. An entry whose local row is not sent yet
    // (edited here) is left to the next upload. First deletes that employee's rows of the
    // period that the service sent before and the list no longer holds (but KeepMobileIDs),
    // with their pauses and parameter values. Each row is written in one place (the loop's
    // update or insert).
    void SaveToDB(const QSqlDatabase& db, bool CheckMobileID, const QString& username = {}, const QDate& firstDay = {});
    // Deletes those Zeiten rows with their pauses and parameter values, in one transaction.
    static void DeleteFomDB(const QSqlDatabase& db, const QList<qint64>& ids);
    const TPellixZeit* FindZeitByMobileID(qint64 id) const;

private:
    const TProjektParamList* m_zeitParams = nullptr;
};

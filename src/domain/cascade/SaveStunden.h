#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <utility>

class QDate;
class TLogfile;
class TPrjTreeCustom;
class VarodanError;

// Posts the difference of an edited time entry into the running totals instead of recounting
// them: into its project, its partial service and the parents that roll up hours, and into the
// employee's Soll_Ist month, after which the holiday and overtime balances are walked again as
// the recalculation walks them.
//
// Each call is one transaction, so a difference reaches all its rows or none. When another
// connection holds a row the call is rolled back and run again: for the project rows the first
// time silently, then after asking; for Soll_Ist after asking at every failure. The question
// (LockedQuestion) is put to the caller's ask with no transaction open; No, or no ask, passes
// the error (DatabaseError) on. Inside a
// caller's transaction nothing is retried: the error passes on, and the caller rolls back and
// asks.
class TSaveStunden final {
public:
    TSaveStunden(const QSqlDatabase& db, TPrjTreeCustom* tree);

    // Puts a yes/no question; true for Yes.
    using Ask = std::function<bool(const QString& question)>;
    // The question after a lock on table: whether to try again. An engine error is said in
    // German, its own text goes to the log.
    static QString LockedQuestion(const QString& table, const VarodanError& error);
    // Who answers LockedQuestion after a lock; none by default (No).
    void SetAskRetry(Ask ask) { m_askRetry = std::move(ask); }

    // Progress lines of the Soll_Ist posting; not owned, none by default.
    void SetLog(TLogfile* log) { m_log = log; }

    // Adds NeuKosten - AltKosten to GK and, for staff hours (Personal), NeuAnzahl - AltAnzahl to
    // GesStd of the project, of its partial service Teillst (never created here) and of every
    // parent reached while a node passes values up to a parent that rolls up hours; widens the
    // booking period of each project row by Datum. sonder: the entry's own project's special
    // function (0 when the project is unknown), which SaveSollIstSummen takes.
    void SaveProjektGKSummenDiff(const QString& PrjNr, const QString& Teillst, const QDate& Datum,
                                 double AltAnzahl, double AltKosten, double NeuAnzahl, double NeuKosten,
                                 bool Personal, int& sonder);

    // Recounts the project (with the descendants that roll up hours) and its partial service
    // from Gesamt, writes the new totals (hours only for staff hours) and passes the change on
    // to the parents that roll up hours; a missing partial service is appended. The project's
    // done percentage follows its partial services when it is computed automatically.
    void SaveProjektGKSummen(const QString& PrjNr, const QString& Teillst, bool Personal, const QDate& Datum);

    // Posts the difference into employee Nr's month of Datum (the month's rows are generated
    // first when missing) and walks UrlaubKum and UeberstKum over all his months as the
    // recalculation does. With the option GrpIstStd set, entries of other cost groups post
    // nothing.
    void SaveSollIstSummen(const QString& Nr, const QDate& Datum, const QString& Gruppe, int sonder,
                           double AltAnzahl, double AltKosten, double NeuAnzahl, double NeuKosten);

private:
    void AddLog(const QString& text) const;
    bool retry(const QString& table, const VarodanError& error) const;
    void RecountProjekt(const QString& PrjNr, const QString& Teillst, bool Personal, const QDate& Datum);
    int PostProjekte(const QString& PrjNr, const QString& Teillst, const QDate& Datum, double diffStd,
                     double diffKosten, bool Personal);
    void PostSollIst(const QString& Nr, const QDate& Datum, const QString& Gruppe, int sonder,
                     double diffStd, double diffKosten);
    void RechneUrlaubUeberstKumuliert(const QString& Nr);

    QSqlDatabase m_db;
    TPrjTreeCustom* m_tree = nullptr;
    TLogfile* m_log = nullptr;
    Ask m_askRetry;
};

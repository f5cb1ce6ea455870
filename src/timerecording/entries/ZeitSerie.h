#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

#include <array>
#include <functional>

class TPrjTreeCustom;

// What the date-range dialog gives for a working-time series.
struct TSerieInput {
    QString kuerzel;
    QDate first;
    QDate last;
    QString prjNr;
    QString teilleist;
    QString vorgang;
    bool withVorgang = true;
    QString bezeich;
    QString bemerk;
    bool besLeist = false;
    double pauseStd = 0;  // 0 or less: no pause rows
    QTime pauseStart;
};

// One working-time entry per day of a date range, each of the employee's target hours of that
// day (0 on days without), tied together in ZeitSerien; and the delete of a series, whole or
// from a member on. Each is one transaction: the rows, their pauses, series rows and
// parameters, and the hours and costs posted per month into the project and the employee's
// Soll_Ist, so a series entered and deleted leaves the totals as they were. A lock held by
// another connection rolls the whole back and leaves TSaveStunden::LockedQuestion in
// LockedQuestion, with no transaction open and everything as it was: the caller asks it and,
// on Yes, runs the same call again.
class TZeitSerie final {
public:
    // tree: the project tree the postings walk; none posts no project totals.
    TZeitSerie(const QSqlDatabase& db, TPrjTreeCustom* tree);

    // Start hour of each weekday (0 Monday .. 6 Sunday).
    std::array<double, 7> calStart{8, 8, 8, 8, 8, 8, 8};
    // Inside the transaction after each row: its time parameters. A row hook: the parameters'
    // writer is the caller's, and it must write inside this transaction.
    std::function<void(int id)> postParameter;
    // After each day: days done and days in all; false cancels (nothing stays written). The
    // progress of a long run that the user may stop.
    std::function<bool(int done, int total)> progress;

    // The series id (the first row's ID); 0 when nothing was written: the employee is unknown
    // (EmployeeFound false), the user cancelled or a lock stopped it. A range that ends
    // before it starts, leaves the days the program keeps or the employee's employment is
    // refused with VarodanError (its language text, see CheckSerieDates).
    int Create(const TSerieInput& input);
    // Deletes the members of idSerie, those from from on when from is valid, with their pauses
    // and parameters, and posts their hours as removed; the whole series also loses its
    // ZeitSerien rows. False when a lock stopped it.
    bool Delete(int idSerie, const QDateTime& from = {});

    bool EmployeeFound() const { return m_employeeFound; }
    bool Cancelled() const { return m_cancelled; }
    // The question after the last Create or Delete a lock stopped; empty when none did.
    const QString& LockedQuestion() const { return m_lockedQuestion; }

private:
    // work in one transaction; false when a lock stopped it (LockedQuestion set).
    template <typename Work>
    bool writeOnce(const QString& table, Work work);
    void postMonth(const QString& prjNr, const QString& teilleist, const QString& nr, const QString& gruppe, const QDate& day,
                   double hours, double costs, int sign);

    QSqlDatabase m_db;
    TPrjTreeCustom* m_tree = nullptr;
    bool m_employeeFound = false;
    bool m_cancelled = false;
    QString m_lockedQuestion;
};

// The entry and leaving dates of the employee with that short name (null: none); false when
// the short name is unknown.
bool ReadEmployment(const QSqlDatabase& db, const QString& kuerzel, QDate& eintrDat, QDate& austrDat);

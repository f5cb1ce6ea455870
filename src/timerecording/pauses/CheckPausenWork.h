#pragma once

#include "Global.h"
#include "VstGridDataCustom.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

// One span of time; start and end as day numbers (days since 30.12.1899, see DateFunctions).
struct TComeGoTime {
    int ID = -1;  // Zeiten.ID, -1 for spans made by the check
    double StartDateTime = 0;
    double EndDateTime = 0;
    QString Prj;  // empty: work; "Pause": a pause block
    bool Delete = false;

    // Hours; 0 unless both ends are set.
    double Anzahl() const { return StartDateTime > 0 && EndDateTime > 0 ? (EndDateTime - StartDateTime) * 24.0 : 0; }
    bool IsPause() const;
};

// A node of the findings tree: a group per employee (ItemType 0, Name = short name) with its
// findings below (ItemType 1).
class TCheckPauseError final : public TVstGridDataCustom {
public:
    int ItemType = 0;
    QDate Date;
    double von = 0;  // day numbers, shown as times
    double bis = 0;
    QString Text;
};

// Checks recorded working time against the database-wide break rules. It reads Zeiten and
// Pausen, builds work and pause blocks and collects findings per employee; it never writes.
class TCheckPausenWork final {
public:
    // Rule values are copied now; SkipUrlaub and PrjFilter are read at each load.
    explicit TCheckPausenWork(const TCheckPausen& options);
    // On that connection instead of the current database.
    TCheckPausenWork(const TCheckPausen& options, const QSqlDatabase& db);

    // Just under one minute, as a fraction of a day.
    static constexpr double Tolerance = 0.00069444;

    // One employee's entries of the days DayStart .. DayEnd (both inclusive), then Execute.
    // Adds at most one group node. Engine errors pass to the caller.
    void LoadFromDB(const QDate& DayStart, const QDate& DayEnd, const QString& Kuerzel);
    // The same for several employees in their order, reading both tables once for all of them.
    void LoadFromDB(const QDate& DayStart, const QDate& DayEnd, const QStringList& Kuerzel);
    void Execute();
    void ClearErrors();
    void Clear();
    void AddTime(double StartTime, double EndTime);
    QString ErrorsAsString() const;

    QList<TComeGoTime>& SingleTimes() { return fSingleTimes; }
    const QList<TComeGoTime>& WorkTimes() const { return fWorkTimes; }
    TCheckPauseError* Errors() const { return fErrors.get(); }
    int ErrorCount() const { return fErrorCount; }
    // Only for tests and callers that check without the database.
    void SetKuerzel(const QString& kuerzel) { fMaKuerzel = kuerzel; }

private:
    struct TEntryRead;
    QSqlDatabase db() const;
    // Zeiten and Pausen of the employees (cost-centre numbers) in the period, per number.
    QHash<QString, QList<TComeGoTime>> readEntries(const QDate& DayStart, const QDate& DayEnd, const QStringList& nrs);
    void SortSingleTimes();
    void BuildWorkBlocks();
    void CheckPauseRules();
    bool IsFirstBlockOfDay(int i) const;
    bool IsLastBlockOfDay(int i) const;

    QList<TComeGoTime> fSingleTimes;
    QList<TComeGoTime> fWorkTimes;
    QString fMaNr;
    QString fMaKuerzel;
    std::unique_ptr<TCheckPauseError> fErrors;
    int fErrorCount = 0;
    float fMaxStd1, fMinPause1, fMaxStd2, fMinPause2, fFirstPause, fLastPause, fMaxStdDay;
    TCheckPausen fOptions;
    QSqlDatabase m_db;
    bool m_hasDb = false;
};

// The rule values as the options give them when nothing is stored.
TCheckPausen CheckPausenDefaults();

// Employees of a pause check: the comma-separated short names of text, unless it is empty or
// "*", which give all active staff.
QStringList CheckPausenStaff(const QString& text);
// A list as the calendar passes it, "('A','B')", as "A,B"; other text unchanged.
QString CheckPausenMaText(const QString& text);

#pragma once

#include "VroTypes.h"

#include <QList>
#include <QString>

// Which table a calendar entry lives in: work in Zeiten, every other kind in Pausen.
enum TZeitenSQLSource { sZeiten, sPausen };

// The record behind one calendar entry. Times are fractions of a day relative to the entry's
// day; EndTime may pass 1 for an entry that ends after midnight.
struct TItemData {
    QString PrjNr;
    QString ProjBez;
    QString Teilleist;
    QString Kuerzel;
    QString Taetig;
    QString Vorgang;
    double StartTime = 0;
    double EndTime = 0;
    QString Memo;
    TZeitTyp Typ = ztArbeit;
    bool BesLeist = false;
    TZeitenSQLSource Source = sZeiten;
    int IdSerie = 0;
    double PauseStd = 0;
    double PauseStartTime = 0;  // 0: not set, the pause lies in the middle
    unsigned ProjColor = 0xFFFFFF;
    bool Gesendet = false;

    // Worked hours: the span without the pause.
    double Anzahl() const { return (EndTime - StartTime) * 24 - PauseStd; }
    void Init();
    // A copy never belongs to a series and counts as unsent.
    void Assign(const TItemData& source);
};

// Minutes of a fraction of a day, rounded to the whole minute.
int DayFractionToMinutes(double fraction);

// Kind of an absence row from its partial-service code and back.
TZeitTyp ZeitTypFromTeilleist(const QString& code);
QString TeilleistOfZeitTyp(TZeitTyp typ);

// One entry as the overlap rule sees it: minutes from midnight of its day, the pause included.
struct TOverlapEntry {
    int id = 0;
    TZeitenSQLSource source = sZeiten;
    QString kuerzel;
    int startMin = 0;
    int endMin = 0;
    QString prjNr;
};

// Whether another entry [a, b] lies on [s, e]: same start, or a < e - 1 and b > s + 1, so
// neighbours may touch within one minute.
bool EntriesOverlap(int s, int e, int a, int b);

struct TOverlapOptions {
    bool checkOverlap = true;   // CalCheckOverlap
    bool skipComeGo = false;    // OptFennick: entries on the come/go project do not count
    QString comeGoPrj;
};
// Whether the entry overlaps another entry of the same employee on the same day: entries
// with the same table and id are the entry itself. False when the option is off.
bool CheckOverlap(const TOverlapEntry& entry, const QList<TOverlapEntry>& others, const TOverlapOptions& options);

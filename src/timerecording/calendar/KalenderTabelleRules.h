#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// A row of the page "Tabelle" as the checks before its post see it.
struct TTabellePostRow {
    int id = 0;  // 0: a new row
    QString kuerzel;
    QString nr;
    QString prjNr;
    QDate datum;
    double zeitHours = 0;  // time of day
    double anzahl = 0;
    QString teilleist, vorgNr, bezeich, bemerk;
    bool prjLocked = false;
    bool prjInRechte = true;  // found in the window's project query under the rights filter
};

// The mandatory fields of the database options and whether a project rights filter is set.
struct TTabellePostRules {
    bool pflichtTeilleist = false;
    bool pflichtVorgang = false;
    bool pflichtTaetig = false;
    bool pflichtBemerk = false;
    bool prjRechteFilter = false;
};

// The number of the text that refuses the row, in the order of the checks (490 locked project,
// 451 no project, 454, 449, 455, 456 mandatory fields, 472 no employee, 473 no date, 474 no
// hours, 5308 project outside the rights); 0 when the row may be posted.
int TabelleCheckBeforePost(const TTabellePostRow& row, const TTabellePostRules& rules);

// Whether the entry overlaps another work entry of the cost centre on its day (text 476): only
// Zeiten takes part, a pause is not part of its span, time 0 is never tested, one minute of
// tolerance at each end. False when checkOverlap is off.
bool CheckOverlapDB(const QSqlDatabase& db, int id, const QString& nr, double hours, double zeitHours, const QDate& datum,
                    bool checkOverlap = true);

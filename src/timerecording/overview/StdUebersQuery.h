#pragma once

#include "StdUebers.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// What the hours overview sums: the period (both ends inclusive), what the rows are and which
// employees or projects count.
struct TStdUebersParams {
    QDate dateVon;
    QDate dateBis;
    bool leftColProj = true;     // rows per project, else per employee
    bool einMa = false;          // rows per project: only this employee
    QString ma;
    bool mitAusgeschiedene = false;  // rows per project, all employees: leavers too
    bool einProj = false;        // rows per employee: only this project
    QString projekt;
    bool subProj = false;        // ... and its sub-projects
    bool kosten = false;         // sum Kosten instead of ANZAHL
    bool sortNr = false;         // projects by their sort number, else by number
    QString rechteFilterR;       // the read filter of the rights, user-written SQL
    QDate today;                 // leavers before this day are left out

    // Whether the target-hour rows apply: projects of one employee in hours.
    bool sollZeilen() const { return leftColProj && einMa && !kosten; }
};

// The statement: one row per level-1 key and month, in row order, values bound.
struct TStdUebersStatement {
    QString sql;
    QList<QPair<QString, QVariant>> binds;
};
// coversAllEntries: the period holds every dated entry (StdUebersCoversAllEntries), so the
// statement leaves the period out: a range over years would lead the planner down the date
// index, one random row read per entry.
TStdUebersStatement StdUebersStatement(const QSqlDatabase& db, const TStdUebersParams& params,
                                       bool coversAllEntries = false);
// Whether the first and the last dated entry lie in the period (false for an empty table);
// reads two ends of the date index.
bool StdUebersCoversAllEntries(const QSqlDatabase& db, const TStdUebersParams& params);
// The statement watch's ticks the overview's statement takes, estimated from the top of the
// entries' ids (no scan), for the wait window's progress.
qint64 StdUebersEstimatedWork(const QSqlDatabase& db);

// Runs the statement (with a read filter, which is user text, through ExecReadOnlyQuery) and
// fills the tree anew, one AddLevel2Sum per row. Gives the employee number of the first row, empty for an
// empty result.
QString LoadStdUebers(const QSqlDatabase& db, const TStdUebersParams& params, TStdUebers& tree);
// Makes "to" the same tree as "from", in its order.
void CopyStdUebers(const TStdUebers& from, TStdUebers& to);

// Target hours of the employee by month key "yyyymm" from Soll_Ist, months first .. last.
QHash<QString, double> LoadSollStunden(const QSqlDatabase& db, const QString& kstNr, const QDate& first,
                                       const QDate& last);

// What keeps "Start Berechnung" from computing: the texts of the month fields "von" and "bis"
// (mm/yy; an empty "bis" means the month of "von"). Empty when both can be read.
QString StdUebersZeitraumFehlt(const QString& von, const QString& bis);

// The one employee a read filter allows: with exactly one "KUERZEL=" (blanks ignored) the text
// after it and its opening quote up to the closing quote or the end; empty otherwise.
QString EinzigerKuerzelAusFilter(const QString& filter);

// The texts of both grids as they are shown.
struct TStdUebersCells {
    int leftCellCol = 1;   // first month column
    int colCount = 0;
    QList<QStringList> rows;          // result grid, row 0 the header
    QList<QStringList> sumRows;       // sum grid: 1 row, or 3 with the target hours
    QList<double> differenz;          // sum row 2 per column (NaN where empty), for its colours
};

// The difference cell's colours, text on background (colour integers): red below the target,
// green above it.
struct TStdUebersFarbe {
    int text = 0;
    int hintergrund = 0;
};
TStdUebersFarbe StdUebersDifferenzFarbe(double differenz);

// Fills the cells from the tree: one column per month of the period, the total, and with
// target hours (soll, by month key) the target and difference rows.
TStdUebersCells StdUebersCells(const TStdUebers& tree, const TStdUebersParams& params, bool bezeich,
                               const QHash<QString, double>& soll);

// The page "Texte" and "Layout" values and the period texts the report takes.
struct TStdUebersLayout {
    QString titel;
    QString subTitel;
    bool querformat = true;
    bool bezeich = false;
    double breiteBez = 40.0;
    double breiteMonat = 15.0;
    double breiteLinks = 20.0;
    QString monatVon;  // "mm/yy" as the period frame shows it
    QString monatBis;
};
TStdUebersReportFelder StdUebersReportFelder(const TStdUebers& tree, const TStdUebersParams& params,
                                            const TStdUebersLayout& layout, const QString& kstNr,
                                            const QString& waehrung);

#pragma once

#include "StdDaten.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

class QSqlDatabase;
class TProjektParamList;

// The time sheet settings dialog's rules, without widgets.

// The first day of the month of "mm/yy", "mm.yy" or "yyyymm"; null when the text is none.
QDate StzMonthOf(const QString& text);
// The "bis" month: that of its text, or von when the text is empty.
QDate StzMonthBis(const QString& bisText, const QDate& von);

// The short name a report-rights filter fixes: the value after its only "KUERZEL=" (blanks
// removed) up to ")" or the end, without enclosing quotes; empty when there is not exactly one.
QString StzKuerzelAusFilter(const QString& rechteFilter);

// The first failing name of the employee text: message 2501 for an empty text; otherwise for
// each comma-separated short name 2503 when it is no personnel, 2502 when the rights filter
// excludes it. "*" without a rights filter reads no table. Message 0: all fine.
struct TStzCheck {
    int Message = 0;
    QString Name;
};
TStzCheck StzCheckMitarbeiter(const QSqlDatabase& db, const QString& text, const QString& rechteFilter);

// The short names of a run: "*" gives the active staff (marked as personnel, not left before
// today) by name; otherwise the comma-separated names, trimmed, empty ones dropped.
QStringList StzMitarbeiterListe(const QSqlDatabase& db, const QString& text, const QDate& today);

// What the "Texte" page holds; grids as rows of (standard, alternative) from row 1 on.
struct TStzTexte {
    QString Titel;
    bool WochentageAlternativ = false;
    QStringList Wochentage;  // seven alternative names, Monday first
    bool MonateAlternativ = false;
    QStringList Monate;  // twelve alternative names
    bool SonstigeAlternativ = false;
    QList<QPair<QString, QString>> Sonstige;  // rows 1 ... of (standard, alternative)
    QString FussLinks, FussMitte, FussRechts;
};
// The system's names: day 1 = Sunday ... 7 = Saturday; month 1 ... 12.
QString StzShortDayName(int day);
QString StzLongMonthName(int month);

// The numbered text list of a run: 0 title, 1 ... the other texts, 101 to 107 Sunday to
// Saturday, 201 to 212 the months, 1001 to 1003 the footers with their line breaks removed.
QMap<int, QString> StzSprListe(const TStzTexte& texte);

// The conditional columns as the "[CustomData]" lines of a stored setting, and back: each line
// name, parameter field, condition and value separated by tabs; a field that is no time
// parameter gives a column without one.
QStringList StzCustomDataLines(const std::vector<TZusSpalte>& list);
std::vector<TZusSpalte> StzCustomDataLesen(const QStringList& lines, const TProjektParamList* zeitParams);

#pragma once

#include "SqlExec.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDate;
class SqlDialect;

// GUI-free rules of the data windows: the query text, the stored column layout, the grid font
// file and the search comparison.

// A condition as SQL text with its placeholders and their bound values.
struct TSqlCondition {
    QString Text;
    SqlBinds Binds;
    // Placeholders of "{today ± n}" values with their day offsets: bound when the query runs.
    QList<QPair<QString, int>> TodayBinds;
    bool IsEmpty() const { return Text.trimmed().isEmpty(); }
    SqlBinds BindsFor(const QDate& today) const;  // Binds plus the today values
};

struct TDataWindowSqlParts {
    QStringList BaseLines;   // "SELECT *", "FROM " + table
    TSqlCondition Filter;    // the window filter, when Filtered; "{today}" placeholders resolved
    bool Filtered = false;
    TSqlCondition ImmerFilter;
    QString RechteFilterR;   // user-written read filter
    TSqlCondition SchnellFilter;
    TSqlCondition ExtraWhere;
    QString GroupString;
    QString OrderString;     // "ORDER By ..." or empty
    bool AllRecords = true;  // false: no rows, the structure only
};

struct TBuiltSql {
    QStringList Lines;
    SqlBinds Binds;
    QString Text() const { return Lines.join(QLatin1Char('\n')); }
};

// The base lines; one WHERE line of the non-empty conditions, each in parentheses, joined by
// " and "; the GROUP BY line; then the order line, or " LIMIT 0" without all records.
TBuiltSql BuildDataWindowSql(const TDataWindowSqlParts& parts, const SqlDialect& dialect);

// One stored column ("Col" + i): width, field name, visibility.
struct TStoredColumn {
    int Width = 0;
    QString FieldName;
    bool Visible = true;
};
// False for an empty or unreadable text. Without a third word a negative width hides.
bool ParseStoredColumn(const QString& text, TStoredColumn& column);
QString StoredColumnText(int width, const QString& fieldName, bool visible);
// The width stored for a hidden column: the first number of what was stored, else -1.
int HiddenColumnWidth(const QString& storedSoFar);

// The grid font of "Fonts.ini", section "Tabellen".
struct TGridFontSettings {
    bool Exists = false;
    bool NurTabelle = true;
    QString FontName = QStringLiteral("Tahoma");
    int FontSize = 8;
    int FontStyle = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
    int FontColor = 0;  // colour integer (BGR)
};
QString FontsIniFileName();  // in the configuration folder
TGridFontSettings ReadGridFontSettings(const QString& fileName);

// How the search dialog compares a field's text with the search text.
enum class TSuchModus { Ganz, Teil, Anfang };
bool SearchMatches(const QString& fieldText, const QString& searchText, TSuchModus mode, bool caseSensitive);

// The search dialog's walk over the record set from startRow on: the first row where one of the
// fields matches (fields whose name contains "_Data" never do). keepGoing is asked after each
// row (false stops). row -1 when nothing matched.
struct TSearchHit {
    int Row = -1;
    int Field = -1;
};
class TMemTable;
TSearchHit SearchRows(const TMemTable& table, int startRow, const std::vector<int>& fields, const QString& text,
                      TSuchModus mode, bool caseSensitive, const std::function<bool()>& keepGoing = {});

// The navigator hints of a window whose record noun is a language text: 10000 + 10 x the window
// id (a 16-bit text number) names it, the text after it the number n of the hint set 9300 + 10 x
// n. Valid is false without a noun: the designed hints stay.
struct TNaviHints {
    bool Valid = false;
    QString First, Prior, Next, Last, Insert, Delete, Save;
};
TNaviHints NaviHintsForWindow(int windowId, const std::function<QString(int)>& loadStr);

// Half to the even neighbour, as the footer height and font scaling round.
int RoundHalfEven(double value);

// The computer name of the refresh lines ("REFRESH " + window + "," + computer), taken once;
// "localhost" when the system gives none.
QString RefreshLineComputer();

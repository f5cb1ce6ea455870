/*
 * Builds the query of a data window from its parts, reads and writes the text form of a stored
 * column, reads the grid font file and searches the rows of a record set. The functions keep
 * nothing between calls except the computer name. In the query builder a condition's text and its
 * bound values are added in one step, so both stay in the same order. What depends on the caller,
 * such as the text loader for the hints or the stop question of the search, comes in as a
 * function.
 */
#include "DataWindowRules.h"

#include "Diverse.h"
#include "IniFile.h"
#include "MemTable.h"
#include "ProgramInfo.h"
#include "RechteWork.h"
#include "SqlDialect.h"
#include "SqlText.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cmath>

// Turns each day offset into midnight of that day: with today 30 January and offset 3 the value is
// 2 February 00:00. The day comes from the caller, so the same condition can be bound anew for
// each run.
SqlBinds TSqlCondition::BindsFor(const QDate& today) const
{
    SqlBinds out = Binds;
    for (const auto& [name, days] : TodayBinds)
        out.append({name, QDateTime(today.addDays(days), QTime(0, 0))});
    return out;
}

TBuiltSql BuildDataWindowSql(const TDataWindowSqlParts& parts, const SqlDialect& dialect)
{
    TBuiltSql sql;
    sql.Lines = parts.BaseLines;
    QStringList conditions;
    const auto add = [&](const QString& text, const SqlBinds& binds) {
        if (text.trimmed().isEmpty())
            return;
        // The parentheses keep an "or" inside one condition from reaching across the joining " and
        // ": "a=1 or b=2" with "c=3" becomes "(a=1 or b=2) and (c=3)".
        conditions << QLatin1Char('(') + text.trimmed() + QLatin1Char(')');
        sql.Binds += binds;
    };
    if (parts.Filtered && !parts.Filter.IsEmpty()) {
        QString text = parts.Filter.Text;
        int offset = 0;
        TRechteWork::CheckFilterToday(text, offset);
        add(text, parts.Filter.BindsFor(QDate::currentDate()));
    }
    add(parts.ImmerFilter.Text, parts.ImmerFilter.BindsFor(QDate::currentDate()));
    if (!parts.RechteFilterR.trimmed().isEmpty()) {
        QString text = parts.RechteFilterR;
        int offset = 0;
        TRechteWork::CheckFilterToday(text, offset);
        // stored user text: it must stay inside its parentheses; a sub-project call in it is
        // planned over the rows, not run row by row
        CheckSqlFragment(text);
        add(dialect.writeVorgBetweenCalls(text), {});
    }
    add(parts.SchnellFilter.Text, parts.SchnellFilter.BindsFor(QDate::currentDate()));
    add(parts.ExtraWhere.Text, parts.ExtraWhere.Binds);
    if (!conditions.isEmpty())
        sql.Lines << QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" and "));
    if (!parts.GroupString.trimmed().isEmpty())
        sql.Lines << parts.GroupString;
    if (parts.AllRecords) {
        if (!parts.OrderString.trimmed().isEmpty())
            sql.Lines << parts.OrderString;
    } else {
        sql.Lines << dialect.limit(0).trimmed();
    }
    return sql;
}

// Reads "120 Name 0" as width 120, field Name, hidden; "-1 Name" is hidden by its sign. A width
// without a name returns false but has already set Width, so column must not be used then.
bool ParseStoredColumn(const QString& text, TStoredColumn& column)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const int s1 = t.indexOf(QLatin1Char(' '));
    bool ok = false;
    column.Width = (s1 < 0 ? t : t.left(s1)).toInt(&ok);
    if (!ok || s1 < 0)
        return false;
    const QString rest = t.mid(s1 + 1).trimmed();
    const int s2 = rest.indexOf(QLatin1Char(' '));
    column.FieldName = s2 < 0 ? rest : rest.left(s2);
    const QString vis = s2 < 0 ? QString() : rest.mid(s2 + 1).trimmed();
    if (vis.isEmpty())
        column.Visible = column.Width >= 0;
    else
        column.Visible = vis.toInt() != 0;
    return !column.FieldName.isEmpty();
}

QString StoredColumnText(int width, const QString& fieldName, bool visible)
{
    return QString::number(width) + QLatin1Char(' ') + fieldName + (visible ? QStringLiteral(" 1") : QStringLiteral(" 0"));
}

int HiddenColumnWidth(const QString& storedSoFar)
{
    const QString first = storedSoFar.trimmed().section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const int w = first.toInt(&ok);
    return ok ? w : -1;
}

QString FontsIniFileName()
{
    const QString dir = SettingsDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("Fonts.ini"));
}

TGridFontSettings ReadGridFontSettings(const QString& fileName)
{
    TGridFontSettings s;
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return s;
    const TIniFile ini(fileName);
    const QString sec = QStringLiteral("Tabellen");
    s.Exists = true;
    s.NurTabelle = ini.ReadBool(sec, QStringLiteral("NurTabelle"), true);
    s.FontName = ini.ReadString(sec, QStringLiteral("FontName"), s.FontName);
    s.FontSize = ini.ReadInteger(sec, QStringLiteral("FontSize"), s.FontSize);
    s.FontStyle = ini.ReadInteger(sec, QStringLiteral("FontStyle"), s.FontStyle);
    s.FontColor = ini.ReadInteger(sec, QStringLiteral("FontColor"), s.FontColor);
    return s;
}

bool SearchMatches(const QString& fieldText, const QString& searchText, TSuchModus mode, bool caseSensitive)
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (mode) {
    case TSuchModus::Ganz:
        return fieldText.compare(searchText, cs) == 0;
    case TSuchModus::Teil:
        return fieldText.contains(searchText, cs);
    case TSuchModus::Anfang:
        return fieldText.startsWith(searchText, cs);
    }
    return false;
}

int RoundHalfEven(double value) { return int(std::nearbyint(value)); }

// A stop by keepGoing and a search without a match give the same result, row -1. keepGoing is
// asked after a row's fields were compared, so the start row is still searched. Field numbers out
// of range are skipped.
TSearchHit SearchRows(const TMemTable& table, int startRow, const std::vector<int>& fields, const QString& text,
                      TSuchModus mode, bool caseSensitive, const std::function<bool()>& keepGoing)
{
    for (int r = qMax(0, startRow); r < table.RecordCount(); ++r) {
        for (int f : fields) {
            if (f < 0 || f >= table.FieldCount() || table.Field(f).FieldName.contains(QLatin1String("_Data")))
                continue;
            if (SearchMatches(table.DisplayText(r, f), text, mode, caseSensitive))
                return {r, f};
        }
        if (keepGoing && !keepGoing())
            break;
    }
    return {};
}

// Window 12 takes its noun from text 10120 and n from text 10121; n = 2 gives the hints 9320 to
// 9324. Delete and Save come from 9305 and 9306 whatever n is. A text that is no number counts as
// n = 0.
TNaviHints NaviHintsForWindow(int windowId, const std::function<QString(int)>& loadStr)
{
    TNaviHints hints;
    // Text numbers are 16 bits wide: the sum wraps as the stored number does.
    const int nounId = quint16(10000 + 10 * windowId);
    const QString noun = loadStr(nounId);
    if (noun.isEmpty())
        return hints;
    const int n = loadStr(quint16(nounId + 1)).trimmed().toInt();
    const auto hint = [&](int id) { return loadStr(id).replace(QLatin1String("%s"), noun); };
    const int base = 9300 + 10 * n;
    hints.Valid = true;
    hints.First = hint(base);
    hints.Prior = hint(base + 1);
    hints.Next = hint(base + 2);
    hints.Last = hint(base + 3);
    hints.Insert = hint(base + 4);
    hints.Delete = hint(9305);
    hints.Save = hint(9306);
    return hints;
}

// The static is filled at the first call and kept for the life of the process. The catch sits
// inside the initialiser: an exception leaving it would make the next call look the name up again.
QString RefreshLineComputer()
{
    static const QString name = [] {
        try {
            return GetComputerNameStr();
        } catch (const std::exception&) {
            return QStringLiteral("localhost");
        }
    }();
    return name;
}

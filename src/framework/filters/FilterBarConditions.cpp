/*
 * Turns the texts typed into the filter bar's cells into one SQL condition with bound values, plus
 * a text for the user to read. Build walks the cells in order, hands each to buildOne and joins
 * what comes back. buildOne splits off the comparison sign, then picks the form of the SQL by the
 * field's type letter. Typed values enter the SQL as bind names, while field names are written
 * into it directly and must first match a name pattern. One counter runs through the whole build,
 * so the bind names of different cells do not collide.
 */
#include "FilterBarConditions.h"

#include "DateFunctions.h"
#include "Sprache.h"
#include "TextFunctions.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// The fallback stands in when no language table is loaded or its entry is empty. It is read as
// UTF-8 so that umlauts in the literals survive.
QString filterBarText(int id, const char* fallback)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString t = s ? s->LoadStr(id) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// Field names come from the record set; anything that is not a plain (qualified) name is
// not taken into SQL.
bool filterBarFieldOk(const QString& name)
{
    // At most one dot is allowed: "KUNDE.NAME" passes, while "a.b.c", "UPPER(x)" and a name with a
    // blank inside are refused.
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?$)"));
    return re.match(name).hasMatch();
}

}  // namespace

TFilterBarConditions::TFilterBarConditions()
    : cIstLeer(filterBarText(1027, "ist leer")),
      BoolPair(filterBarText(50, "Ja") + QLatin1Char(';') + filterBarText(51, "Nein"))
{
}

void TFilterBarConditions::SplitCell(const QString& text, QString& sign, QString& value)
{
    // The two-character signs have to be tried first, otherwise ">=5" would split into ">" and the
    // value "=5".
    for (const char* s : {">=", "<=", "<>", "=", ">", "<"}) {
        if (text.startsWith(QLatin1String(s))) {
            sign = QString::fromLatin1(s);
            value = text.mid(sign.size());
            return;
        }
    }
    sign.clear();
    value = text;
}

bool TFilterBarConditions::buildOne(const TFilterBarCell& cell, int& counter, QString& sql, SqlBinds& binds,
                                    QString& display) const
{
    QString sign;
    QString value;
    SplitCell(cell.Text, sign, value);
    // A cell holding just a sign, such as ">=", ends here too. The display text is still empty at
    // this point, so such a cell does not show up in the readable filter either.
    if (value.trimmed().isEmpty() || cell.FieldName.isEmpty() || !filterBarFieldOk(cell.FieldName))
        return false;
    const QString& f = cell.FieldName;
    // Adds one bind and returns its name for the SQL text. With the prefix "fbar" the first two
    // are ":fbar0" and ":fbar1".
    const auto bind = [&](const QVariant& v) {
        const QString name = QLatin1Char(':') + BindPrefix + QString::number(counter++);
        binds.append({name, v});
        return name;
    };
    const bool text = cell.Typ == QLatin1Char('S');
    // Both the menu tag and the unchanged cell text are required. Once the user edits the text,
    // the cell is read as an ordinary value again although the tag is still set.
    if (cell.Tag == tagIstLeer && cell.Text == cIstLeer) {
        sql = text ? QStringLiteral("((%1 is null) or (%1=''))").arg(f) : QStringLiteral("(%1 is null)").arg(f);
        display = QLatin1Char('(') + cell.DisplayName + QLatin1Char(' ') + cell.Text + QLatin1Char(')');
        return true;
    }
    QString op = sign.isEmpty() ? QStringLiteral("=") : sign;
    display = QLatin1Char('(') + cell.DisplayName;
    switch (cell.Typ.unicode()) {
    case 'S':
        if (sign.isEmpty()) {
            // "beginnt mit" when chosen last, else contain: also for a cell whose sign was
            // edited away
            const bool begins = cell.Tag == tagBeginntMit;
            // Typing "abc" gives the pattern "%ABC%", or "ABC%" after the begin operator.
            const QString pattern = (begins ? QString() : QStringLiteral("%")) + value.toUpper() + QLatin1Char('%');
            sql = QStringLiteral("(UPPER(%1) Like %2)").arg(f, bind(pattern));
            display += (begins ? QStringLiteral(" beginnt mit ") : QStringLiteral(" enthält ")) + value + QLatin1Char(')');
        } else {
            sql = QStringLiteral("(UPPER(%1)%2%3)").arg(f, sign, bind(value.toUpper()));
            display += sign + value + QLatin1Char(')');
        }
        return true;
    case 'F': {
        bool ok = false;
        const double d = LocalToDotNumber(value.trimmed()).toDouble(&ok);
        display += op + value + QLatin1Char(')');
        if (!ok)
            return false;
        sql = QStringLiteral("(%1%2%3)").arg(f, op, bind(d));
        return true;
    }
    case 'D': {
        display += op + value + QLatin1Char(')');
        QDate day;
        try {
            // An unreadable date, for example one still being typed, makes DecodeDateStr throw.
            // That is caught here so that the cell just adds no condition.
            day = DecodeDateStr(value.trimmed());
        } catch (const ConvertError&) {
            return false;
        }
        if (!day.isValid())
            return false;
        const QDateTime start(day, QTime(0, 0));
        if (!DatumGanztag) {
            sql = QStringLiteral("(%1%2%3)").arg(f, op, bind(start));
            return true;
        }
        // whole days: [start of the day, start of the next day)
        const QDateTime next(day.addDays(1), QTime(0, 0));
        // "=05.03.2024" becomes >= 05.03. 00:00 and < 06.03. 00:00, so a row stamped 23:59 on that
        // day still matches; "<>" is the reverse. Of the other signs, "<" and ">=" compare with
        // the start of the day, "<=" and ">" with the start of the next.
        if (op == QLatin1String("=") || op == QLatin1String("<>")) {
            const QString from = bind(start);
            const QString to = bind(next);
            sql = op == QLatin1String("=") ? QStringLiteral("((%1>=%2) and (%1<%3))").arg(f, from, to)
                                           : QStringLiteral("((%1<%2) or (%1>=%3))").arg(f, from, to);
        }
        else if (op == QLatin1String("<") || op == QLatin1String(">="))
            sql = QStringLiteral("(%1%2%3)").arg(f, op, bind(start));
        else if (op == QLatin1String("<="))
            sql = QStringLiteral("(%1<%2)").arg(f, bind(next));
        else
            sql = QStringLiteral("(%1>=%2)").arg(f, bind(next));
        return true;
    }
    case 'B': {
        display += op + value + QLatin1Char(')');
        // Any text that BoolStrToTrueFalse does not turn into "True" is bound as false, so a
        // Boolean cell is not rejected for its value.
        const bool yes = BoolStrToTrueFalse(value.trimmed(), BoolPair) == QLatin1String("True");
        sql = QStringLiteral("(%1%2%3)").arg(f, op, bind(yes));
        return true;
    }
    default: {
        display += op + value + QLatin1Char(')');
        const QString t = value.trimmed();
        bool ok = false;
        // Whole numbers are tried first so that large ones are not rounded by a double.
        const qlonglong i = t.toLongLong(&ok);
        if (ok) {
            sql = QStringLiteral("(%1%2%3)").arg(f, op, bind(i));
            return true;
        }
        const double d = LocalToDotNumber(t).toDouble(&ok);
        if (!ok)
            return false;
        sql = QStringLiteral("(%1%2%3)").arg(f, op, bind(d));
        return true;
    }
    }
}

TSqlCondition TFilterBarConditions::Build(const QList<TFilterBarCell>& cells, QString* display) const
{
    TSqlCondition out;
    QStringList conditions;
    QStringList readable;
    int counter = 0;
    for (const TFilterBarCell& cell : cells) {
        QString sql;
        QString part;
        SqlBinds binds;
        const int before = counter;
        if (buildOne(cell, counter, sql, binds, part)) {
            conditions << sql;
            out.Binds += binds;
        } else {
            // A rejected cell gives its bind numbers back, which keeps the names consecutive.
            counter = before;
        }
        // The readable part is kept independently of the condition: a cell whose value could not
        // be read may still be listed here.
        if (!part.isEmpty())
            readable << part;
    }
    out.Text = conditions.join(QStringLiteral(" and "));
    if (display)
        *display = readable.join(QStringLiteral(" und "));
    return out;
}

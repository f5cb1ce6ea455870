/*
 * Exports time entries from the database to a tab-separated text file in Windows-1252. Write has
 * BuildQuery turn the specification into SQL with bound values, runs it, and puts a caption row
 * and then one line per record into a buffer that is emptied into the file in blocks. Columns are
 * read by position, so the SELECT list and kTimesFields must keep the same order. The text helpers
 * append converted bytes straight to the buffer. PeriodMonth is separate and works out the month
 * for the dialog's period buttons.
 */
#include "TimesExport.h"

#include "DmTables.h"
#include "SqlDialect.h"
#include "VarodanError.h"

#include <QSaveFile>
#include <QSqlQuery>

#include <charconv>

namespace {

// Result fields in file order; texts are quoted.
struct TimesField {
    const char* name;
    bool text;
};
// Write takes the result's columns by these positions and treats index 2 as the date, so a field
// inserted or moved here needs the same change in BuildQuery and in that test.
constexpr TimesField kTimesFields[] = {
    {"NR", true},       {"PROJ_NR", true}, {"Datum", false},     {"BEZEICH", true}, {"ANZAHL", false},
    {"KOSTEN", false},  {"GRUPPE", true},  {"TEILLEIST", true},  {"Bemerk", true},
};

// Windows-1252 of U+20AC to U+2122 at 0x80 to 0x9F (0 where the code page has no character).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The buffer is written out once it reaches 65536 bytes, which saves a write call for every row.
constexpr qsizetype kFlushBytes = 1 << 16;

void AppendQuoted(QByteArray& out, const QString& text)
{
    // Quotes inside the text are doubled: 5" Rohr is written as "5"" Rohr". Texts without one skip
    // the copy that replace needs.
    out += '"';
    if (text.contains(u'"'))
        TTimesExport::AppendCp1252(out, QString(text).replace(u'"', QStringLiteral("\"\"")));
    else
        TTimesExport::AppendCp1252(out, text);
    out += '"';
}

// SQLite hands dates over as ISO text: reordered directly, which is much faster than through
// a date-time; any other value goes through the dialect.
QString TimesDateText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // The size is tested before the characters, so a short or empty text is never indexed past
        // its end. Lengths from 11 to 18 match neither form and go to the dialect below.
        const bool iso = s.size() >= 10 && s[4] == u'-' && s[7] == u'-';
        const bool withTime = s.size() >= 19 && (s[10] == u' ' || s[10] == u'T') && s[13] == u':' && s[16] == u':';
        if (iso && (s.size() == 10 || withTime)) {
            QString out = s.mid(8, 2) + u'.' + s.mid(5, 2) + u'.' + s.left(4);
            if (!withTime)
                return out;
            const QStringView time = QStringView(s).mid(11, 8);
            bool midnight = time == u"00:00:00";
            // Looks at what follows the seconds, up to a zone mark: "2024-03-05 00:00:00.000"
            // counts as midnight and becomes 05.03.2024, while a fraction of .500 does not and
            // keeps its time, written without the fraction.
            for (qsizetype i = 19; midnight && i < s.size() && s[i] != u'+' && s[i] != u'Z'; ++i)
                midnight = s[i] == u'.' || s[i] == u'0';
            if (!midnight)
                out += u' ' + time;
            return out;
        }
    }
    return TTimesExport::DateTimeText(SqlDialect::toDateTime(v));
}

}  // namespace

void TTimesExport::AppendCp1252(QByteArray& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Below 0x80 and from 0xA0 to 0xFF the code page agrees with Unicode, so the low byte is
        // the character. The rest is looked up in the table: the euro sign U+20AC is entry 0 and
        // gives 0x80, the dash U+2013 is entry 22 and gives 0x96. What is not found becomes "?".
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(char(c));
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == c && c != 0) {
                mapped = char(0x80 + k);
                break;
            }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;  // one character, one "?"
        out += mapped;
    }
}

QDate TTimesExport::PeriodMonth(TPeriodButton button, const QDate& bis, const QDate& today)
{
    // Only Zurueck and Vor step from the end date shown. With today 15.05.2024 and bis 31.03.2024
    // they give 01.02.2024 and 01.04.2024, while LetzterMonat gives 01.04.2024 and AktMonat
    // 01.05.2024.
    const QDate base = (button == TPeriodButton::Zurueck || button == TPeriodButton::Vor) && bis.isValid() ? bis : today;
    const QDate first(base.year(), base.month(), 1);
    switch (button) {
    case TPeriodButton::LetzterMonat:
    case TPeriodButton::Zurueck:
        return first.addMonths(-1);
    case TPeriodButton::Vor:
        return first.addMonths(1);
    case TPeriodButton::AktMonat:
        break;
    }
    return first;
}

// 15 significant digits with a decimal comma, straight into the file's bytes: a million rows
// write four numbers each.
static void AppendNumberText(QByteArray& out, double value)
{
    char buf[32];
    // to_chars ignores the locale, so the separator is a point that can be swapped for a comma.
    // Trailing zeros are dropped: 12.5 gives "12,5", and 0.1 + 0.2 gives "0,3". The longest
    // result, with sign and exponent, fits into 32 characters.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    for (const char* p = buf; p < r.ptr; ++p)
        out += *p == '.' ? ',' : *p;
}

QString TTimesExport::NumberText(double value)
{
    QByteArray text;
    AppendNumberText(text, value);
    return QString::fromLatin1(text);
}

QString TTimesExport::DateTimeText(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    // A time of exactly midnight is taken as a date without a time; an invalid value has already
    // given an empty text.
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

TTimesExportQuery TTimesExport::BuildQuery(const TTimesExportSpec& spec)
{
    TTimesExportQuery q;
    QStringList lines = {
        QStringLiteral("SELECT Zeiten.NR, Zeiten.PROJ_NR, Zeiten.Datum,"),
        QStringLiteral("Zeiten.BEZEICH, Zeiten.ANZAHL, Zeiten.KOSTEN, Zeiten.GRUPPE,"),
        QStringLiteral("Zeiten.TEILLEIST, Zeiten.Bemerk,"),
        QStringLiteral("Kostenstellen.Kuerzel"),
        QStringLiteral("FROM Zeiten LEFT JOIN Kostenstellen ON Zeiten.NR = Kostenstellen.NR"),
    };
    QString connector = QStringLiteral("Where ");
    if (spec.Von.isValid()) {
        // With only a start date the period is that one day. For 01.03.2024 to 31.03.2024 the
        // bounds are from 01.03. at midnight to before 01.04. at midnight.
        const QDate bis = spec.Bis.isValid() ? spec.Bis : spec.Von;
        // below the day after "bis": an entry late on that day with a fraction of a second counts
        lines << connector + QStringLiteral("((Zeiten.Datum >= :von) and (Zeiten.Datum < :nachBis))");
        q.Binds << qMakePair(QStringLiteral(":von"), QVariant(QDateTime(spec.Von, QTime(0, 0))))
                << qMakePair(QStringLiteral(":nachBis"), QVariant(QDateTime(bis.addDays(1), QTime(0, 0))));
        // The first condition begins with "Where", a later one with "and"; without any condition
        // neither word gets into the SQL.
        connector = QStringLiteral("and ");
    }
    if (spec.NurMitarbeiter) {
        // The left join keeps entries without a matching Kostenstellen row, but this condition
        // drops them, since their Kuerzel is null.
        lines << connector + QStringLiteral(" (Kostenstellen.Kuerzel = :kuerzel)");
        q.Binds << qMakePair(QStringLiteral(":kuerzel"), QVariant(spec.Kuerzel));
    }
    q.Sql = lines.join(QStringLiteral("\r\n"));
    return q;
}

qint64 TTimesExport::Write(const QSqlDatabase& db, const TTimesExportSpec& spec, const QString& fileName)
{
    const TTimesExportQuery tq = BuildQuery(spec);
    QSqlQuery query = ExecQuery(db, tq.Sql, tq.Binds);

    // QSaveFile writes to a temporary file and replaces the target on commit; leaving through an
    // exception discards it and an existing file stays as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw VarodanError(QStringLiteral("Die Datei ") + fileName + QStringLiteral(" kann nicht geschrieben werden."));
    auto flush = [&](QByteArray& buf) {
        if (file.write(buf) != buf.size())
            throw VarodanError(QStringLiteral("Die Datei ") + fileName + QStringLiteral(" kann nicht geschrieben werden."));
        buf.clear();
    };

    QByteArray buf;
    buf.reserve(kFlushBytes + 4096);
    const TdmTable* zeiten = dmTab().FindTableByName(QStringLiteral("Zeiten"));
    bool first = true;
    for (const TimesField& f : kTimesFields) {
        if (!first)
            buf += '\t';
        first = false;
        const TdmField* field = zeiten ? zeiten->FindField(QLatin1StringView(f.name)) : nullptr;
        // The caption is the field's display name; without the table or the field it falls back to
        // the database name.
        AppendQuoted(buf, field ? field->DisplayName() : QLatin1StringView(f.name));
    }
    buf += "\r\n";

    qint64 rows = 0;
    constexpr int kColumns = int(std::size(kTimesFields));
    while (query.next()) {
        for (int i = 0; i < kColumns; ++i) {
            if (i > 0)
                buf += '\t';
            const QVariant v = query.value(i);
            if (kTimesFields[i].text)
                AppendQuoted(buf, v.toString());
            else if (i == 2)
                AppendCp1252(buf, TimesDateText(v));
            else if (!v.isNull())
                AppendNumberText(buf, v.toDouble());
        }
        buf += "\r\n";
        ++rows;
        if (buf.size() >= kFlushBytes)
            flush(buf);
    }
    // Writes the rest below the block size; for a result without rows that is the caption line
    // alone.
    flush(buf);
    if (!file.commit())
        throw VarodanError(QStringLiteral("Die Datei ") + fileName + QStringLiteral(" kann nicht geschrieben werden."));
    // Counts the data rows, without the caption line.
    return rows;
}

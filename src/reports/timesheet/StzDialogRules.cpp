/*
 * Turns the dialog's raw texts into months, employee names, message numbers and numbered report
 * texts, and converts conditional columns to and from stored lines. The functions share no state,
 * and only the two employee functions query the database. Both read the same text, "*" or a
 * comma-separated list, but StzMitarbeiterListe verifies no names, so StzCheckMitarbeiter belongs
 * before it.
 */
#include "StzDialogRules.h"

#include "FormatSettings.h"
#include "ProjektParam.h"
#include "SqlExec.h"
#include "SqlText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>

QDate StzMonthOf(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression shortForm(QStringLiteral("^(\\d{1,2})[/.](\\d{2})$"));
    static const QRegularExpression longForm(QStringLiteral("^(\\d{4})(\\d{2})$"));
    int month = 0, year = 0;
    // Two-digit years count from 2000: "3/24" and "202403" both give 1 March 2024.
    if (const auto m = shortForm.match(t); m.hasMatch()) {
        month = m.captured(1).toInt();
        year = 2000 + m.captured(2).toInt();
    } else if (const auto m = longForm.match(t); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
    }
    // Text matching neither form leaves month at 0 and so gives a null date, just like month 13.
    return month >= 1 && month <= 12 ? QDate(year, month, 1) : QDate();
}

QDate StzMonthBis(const QString& bisText, const QDate& von)
{
    // Only a blank text falls back to von; an unreadable one gives a null date, which the caller
    // can tell apart.
    return bisText.trimmed().isEmpty() ? von : StzMonthOf(bisText);
}

QString StzKuerzelAusFilter(const QString& rechteFilter)
{
    QString f = rechteFilter;
    // "(KUERZEL = 'AB')" becomes "(KUERZEL='AB')"; cutting after the key and at the bracket leaves
    // 'AB', and the quotes go last. Blanks inside the value are lost too.
    f.remove(u' ');
    const QString key = QStringLiteral("KUERZEL=");
    const int at = int(f.indexOf(key, 0, Qt::CaseInsensitive));
    // A second occurrence means the filter does not fix one single name.
    if (at < 0 || f.indexOf(key, at + 1, Qt::CaseInsensitive) >= 0)
        return QString();
    QString value = f.mid(at + key.size());
    const int close = int(value.indexOf(u')'));
    if (close >= 0)
        value.truncate(close);
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        value = value.mid(1, value.size() - 2);
    return value;
}

TStzCheck StzCheckMitarbeiter(const QSqlDatabase& db, const QString& text, const QString& rechteFilter)
{
    if (text.trimmed().isEmpty())
        return {2501, QString()};
    // With a rights filter, "*" goes on to the loop and is looked up like a short name.
    if (text.trimmed() == QLatin1String("*") && rechteFilter.trimmed().isEmpty())
        return {};
    const QString personal = QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE (Personal = :ja) AND (Kuerzel = :k)");
    // Repeats the personnel test with the filter added. Testing without it first is what separates
    // 2503, not personnel, from 2502, excluded by the rights.
    const QString rechte = rechteFilter.trimmed().isEmpty() ? QString()
                                                            : personal + QStringLiteral(" AND ") + WrapSqlFragment(rechteFilter);
    const auto found = [&db](const QString& sql, const QString& kuerzel) {
        const ReadOnlyResult r =
            ExecReadOnlyQuery(db, sql, {{QStringLiteral(":ja"), true}, {QStringLiteral(":k"), kuerzel}});
        return !r.rows.isEmpty() && r.rows.front().value(0).toInt() > 0;
    };
    for (const QString& part : text.split(u',')) {
        const QString kuerzel = part.trimmed();
        // Blank parts are passed over, so "AB,,CD" tests two names.
        if (kuerzel.isEmpty())
            continue;
        if (!found(personal, kuerzel))
            return {2503, kuerzel};
        if (!rechte.isEmpty() && !found(rechte, kuerzel))
            return {2502, kuerzel};
    }
    return {};
}

QString StzShortDayName(int day)
{
    const QString name = formatSettings().shortDayName(day);
    // QLocale counts Monday as 1 and Sunday as 7, so day 1 becomes 7 and day 2 becomes 1.
    return name.isEmpty() ? QLocale().dayName(day == 1 ? 7 : day - 1, QLocale::ShortFormat) : name;
}

QString StzLongMonthName(int month)
{
    const QString name = formatSettings().longMonthName(month);
    return name.isEmpty() ? QLocale().monthName(month) : name;
}

QMap<int, QString> StzSprListe(const TStzTexte& texte)
{
    QMap<int, QString> list;
    list.insert(0, texte.Titel);
    for (int d = 1; d <= 7; ++d) {
        // The grid starts on Monday: Sunday is its seventh row.
        const int row = d == 1 ? 7 : d - 1;
        // value() gives an empty text when the list of alternatives is too short, so each key
        // exists in any case.
        list.insert(100 + d, texte.WochentageAlternativ ? texte.Wochentage.value(row - 1) : StzShortDayName(d));
    }
    for (int m = 1; m <= 12; ++m)
        list.insert(200 + m, texte.MonateAlternativ ? texte.Monate.value(m - 1) : StzLongMonthName(m));
    // The row number is the key. From row 101 on, these texts would replace the weekday names
    // inserted above.
    for (int r = 1; r <= texte.Sonstige.size(); ++r) {
        const auto& row = texte.Sonstige.at(r - 1);
        list.insert(r, texte.SonstigeAlternativ ? row.second : row.first);
    }
    const auto oneLine = [](QString s) { return s.remove(u'\r').remove(u'\n'); };
    list.insert(1001, oneLine(texte.FussLinks));
    list.insert(1002, oneLine(texte.FussMitte));
    list.insert(1003, oneLine(texte.FussRechts));
    return list;
}

QStringList StzCustomDataLines(const std::vector<TZusSpalte>& list)
{
    QStringList lines;
    // A column without a parameter writes an empty field, which keeps condition and value in third
    // and fourth place.
    for (const TZusSpalte& z : list)
        lines << QStringList{z.Name, z.pp ? z.pp->FieldName() : QString(), z.Bed, z.Value}.join(u'\t');
    return lines;
}

std::vector<TZusSpalte> StzCustomDataLesen(const QStringList& lines, const TProjektParamList* zeitParams)
{
    std::vector<TZusSpalte> list;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // Trimming also cuts trailing tabs; value() then supplies the missing fields as empty
        // texts.
        const QStringList f = line.trimmed().split(u'\t');
        TZusSpalte z;
        z.ID = int(list.size());
        z.Name = f.value(0);
        // Without a parameter list or a match, pp stays empty and AsSQLField lets the column add
        // 0.
        if (const TProjektParam* p = zeitParams ? zeitParams->ParamByFieldName(f.value(1)) : nullptr)
            z.pp = *p;
        z.Bed = f.value(2);
        z.Value = f.value(3);
        list.push_back(std::move(z));
    }
    return list;
}

QStringList StzMitarbeiterListe(const QSqlDatabase& db, const QString& text, const QDate& today)
{
    QStringList names;
    if (text.trimmed() == QLatin1String("*")) {
        // The bound date is today at midnight, so someone leaving today is still listed.
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Kuerzel FROM Kostenstellen WHERE Personal = :ja "
                                                   "AND (AustrDat IS NULL OR AustrDat >= :heute) ORDER BY BEZEICH, Kuerzel"),
                                {{QStringLiteral(":ja"), true}, {QStringLiteral(":heute"), QDateTime(today, QTime(0, 0))}});
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    // Duplicates stay: a name entered twice is returned twice.
    for (const QString& part : text.split(u','))
        if (!part.trimmed().isEmpty())
            names << part.trimmed();
    return names;
}

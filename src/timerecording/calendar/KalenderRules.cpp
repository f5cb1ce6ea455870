/*
 * Holds the calendar's rules as functions that touch neither the window nor the database: whose
 * entries are shown, which days and rows a view covers, and the texts and colours of entries,
 * headers and status line. Callers pass in options, dates and hours and get back plain values. The
 * employee rules share SelectedKuerzel, and EinUserRule's result decides what StatusLineTexts
 * shows. Besides their arguments, the functions read only the format settings and the loaded
 * language texts. Times of day are fractions of a day, and durations are hours.
 */
#include "KalenderRules.h"

#include "ItemData.h"
#include "SollIst.h"
#include "FormatSettings.h"
#include "Sprache.h"
#include "TextFunctions.h"
#include "TextColors.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Without loaded language texts the result is empty, so captions still come out, only without
// their words.
QString kalText(int number)
{
    const TSprachStringsTxt* s = SprachStrings();
    return s ? s->LoadStr(number) : QString();
}

QString stripQuotes(QString text)
{
    text.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    return text.trimmed();
}

// Rounds to the nearest minute first, so that an inexact fraction does not show a minute too few.
// Hours wrap at 24: an end of 1.0625 shows as 01:30.
QString hhmm(double fraction)
{
    const int minutes = int(std::lround(fraction * 1440.0));
    return QStringLiteral("%1:%2").arg((minutes / 60) % 24, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Takes a list such as ('AB', 'CD') apart into AB and CD. The star for all employees gives an
// empty list, just as an empty selection does, so callers that must tell the two apart test for
// the star first.
QStringList SelectedKuerzel(const QString& kalSelectedMa)
{
    QString list = kalSelectedMa.trimmed();
    if (list == QLatin1String("*"))
        return {};
    if (list.startsWith(QLatin1Char('(')))
        list.remove(0, 1);
    if (list.endsWith(QLatin1Char(')')))
        list.chop(1);
    QStringList names;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = stripQuotes(part);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// Finds out whether the calendar is limited to one employee. The sources are tried in order: the
// own-times setting, then the rights filter, then the selection; the first that names one person
// wins.
TEinUser EinUserRule(bool nurEigeneZeiten, const QString& user, const QString& rechteFilterR, const QString& kalSelectedMa)
{
    TEinUser result;
    if (nurEigeneZeiten) {
        result.nurEinUser = true;
        result.einUser = user;
        return result;
    }
    const QString upper = rechteFilterR.toUpper();
    const int at = upper.indexOf(QLatin1String("KUERZEL"));
    // Only a filter that mentions the column exactly once is taken to name one person; with a
    // second mention it could allow several.
    if (at >= 0 && upper.indexOf(QLatin1String("KUERZEL"), at + 1) < 0) {
        const int eq = rechteFilterR.indexOf(QLatin1Char('='), at);
        if (eq >= 0) {
            int end = rechteFilterR.indexOf(QLatin1Char(')'), eq);
            if (end < 0)
                end = rechteFilterR.size();
            // The name is what stands between the equals sign and the next closing bracket, or the
            // end of the text: (Kuerzel = 'AB') gives AB.
            const QString name = stripQuotes(rechteFilterR.mid(eq + 1, end - eq - 1));
            if (!name.isEmpty()) {
                result.nurEinUser = true;
                result.einUser = name;
                return result;
            }
        }
    }
    const QString ma = kalSelectedMa.trimmed();
    if (ma != QLatin1String("*") && !ma.isEmpty() && !ma.contains(QLatin1Char(','))) {
        const QStringList names = SelectedKuerzel(ma);
        if (names.size() == 1) {
            result.nurEinUser = true;
            result.einUser = names.first();
        }
    }
    return result;
}

// Builds the employee condition for the entry query with the names as bound values. An empty
// condition means no limit, which only the star gives.
TKuerzelCondition KuerzelCondition(bool nurEigeneZeiten, const QString& user, const QString& kalSelectedMa)
{
    TKuerzelCondition c;
    if (nurEigeneZeiten) {
        c.sql = QStringLiteral("(Kostenstellen.Kuerzel = :ma0)");
        c.binds.append({QStringLiteral(":ma0"), user});
        return c;
    }
    if (kalSelectedMa.trimmed() == QLatin1String("*"))
        return c;
    const QStringList names = SelectedKuerzel(kalSelectedMa);
    // An empty selection must match nobody. Leaving the condition out would show everybody, and an
    // IN with an empty list is not valid in common SQL.
    if (names.isEmpty()) {
        c.sql = QStringLiteral("(1 = 0)");
        return c;
    }
    QStringList placeholders;
    for (int i = 0; i < names.size(); ++i) {
        placeholders << QStringLiteral(":ma%1").arg(i);
        c.binds.append({placeholders.last(), names.at(i)});
    }
    c.sql = QStringLiteral("(Kostenstellen.Kuerzel IN (%1))").arg(placeholders.join(QStringLiteral(", ")));
    return c;
}

// View 0 is a single day, 1 the five days from Monday, and anything else the full week.
int PositionsOfView(int ansicht)
{
    return ansicht == 0 ? 1 : (ansicht == 1 ? 5 : 7);
}

// Qt counts Monday as 1, so a Wednesday (3) goes back two days; a day view keeps its day.
QDate FirstDayOfView(const QDate& day, int ansicht)
{
    return ansicht == 0 ? day : day.addDays(1 - day.dayOfWeek());
}

QString PeriodText(const QDate& firstDay, const QDate& lastDay, int ansicht)
{
    const QString format = formatSettings().shortDateFormat;
    if (ansicht == 0)
        return firstDay.toString(format);
    return QStringLiteral("KW%1: %2 - %3").arg(firstDay.weekNumber()).arg(firstDay.toString(format), lastDay.toString(format));
}

QString HeaderCaption(const QDate& date, const QString& holiday)
{
    // The day names start with Sunday at 6031. Qt's Sunday is 7, and 7 % 7 = 0 brings it there,
    // while Monday becomes 6032 and Saturday 6037.
    QString caption = kalText(6031 + date.dayOfWeek() % 7) + QStringLiteral(", ") + date.toString(formatSettings().shortDateFormat);
    if (!holiday.isEmpty())
        caption += QLatin1Char('\n') + holiday;
    return caption;
}

// Monday is 0 and Sunday 6, the index into the per-weekday arrays of the options. The date must be
// valid, since Qt's weekday 0 for an invalid one would give -1.
int WeekdayIndex(const QDate& date)
{
    return date.dayOfWeek() - 1;
}

// The working day runs from the weekday's start over target hours and break. A start of 8 with 8
// hours and a break of 0.5 at 15 minutes a row gives rows 32 and 66. A unit of 0 or less counts as
// 15.
TActiveRows ActiveRows(const TCalendarOptions& options, const QDate& date, double sollStd, int kalenderUnit)
{
    const int wd = WeekdayIndex(date);
    const double start = options.Start.at(size_t(wd));
    const double end = start + sollStd + options.Break.at(size_t(wd));
    const int unit = kalenderUnit > 0 ? kalenderUnit : 15;
    return {int(std::lround(start * 60.0 / unit)), int(std::lround(end * 60.0 / unit))};
}

QString ItemCaption(TCalItemTitle mode, double startTime, double endTime, double pauseStd)
{
    // The pause is taken off the duration but not off the times: 08:00 to 17:00 with a pause of 1
    // hour is 8 hours.
    const double hours = (endTime - startTime) * 24.0 - pauseStd;
    const QString duration = FloatToStrExt(hours, 0, 2) + QLatin1Char(' ') + kalText(150) + QStringLiteral(". ");
    const QString times = hhmm(startTime) + QStringLiteral(" - ") + hhmm(endTime);
    switch (mode) {
    case citDuration: return duration;
    case citTime: return times;
    default: return duration + times;
    }
}

QString ItemBalloon(TZeitTyp typ, double pauseStd)
{
    switch (typ) {
    case ztPause: return kalText(5321);
    case ztUeberst: return kalText(5322);
    case ztSonst: return kalText(5323);
    case ztUnbez: return kalText(5319);
    default:
        // Work entries get a hint only when they have a pause. It is stored in hours and hhmm
        // wants a fraction of a day, hence the division: 0.75 becomes 00:45.
        if (pauseStd <= 0)
            return QString();
        return QStringLiteral("davon Pause ") + hhmm(pauseStd / 24.0) + QStringLiteral(" Std:min");
    }
}

QString ItemTitle(TZeitTyp typ, const QString& prjNr)
{
    switch (typ) {
    case ztPause: return QStringLiteral("Pause");
    case ztUeberst: return QStringLiteral("Überstundenabbau");
    case ztSonst: return QStringLiteral("sonstige Fehlzeit");
    case ztUnbez: return QStringLiteral("unbezahlte Abwesenheit");
    default: return prjNr;
    }
}

QString SollIstText(double ist, double soll)
{
    return FloatToStrExt(ist, 0, 2) + QLatin1Char(' ') + kalText(122) + QLatin1Char(' ') + FloatToStrExt(soll, 0, 2);
}

// Fills one footer text for each shown day, plus the week and total texts. Sums make sense for one
// employee only, so otherwise the footers are empty and the week shows a dash.
TStatusLine StatusLineTexts(TCalShowStatusLine mode, const TEinUser& einUser, const QDate& firstDay, int positions,
                            const TSollIstStdList& list)
{
    TStatusLine s;
    if (!einUser.nurEinUser) {
        for (int p = 0; p < positions; ++p)
            s.footer << QString();
        s.wochenStd = QStringLiteral("-");
        s.gesamtStd = kalText(5329);
        return s;
    }
    s.gesamtStd = QStringLiteral("Gesamtstunden von ") + einUser.einUser;
    double ist = 0, soll = 0;
    list.GetWochenStd(firstDay, ist, soll);
    s.wochenStd = SollIstText(ist, soll);
    for (int p = 0; p < positions; ++p) {
        const int index = list.IndexByDate(firstDay.addDays(p));
        // A day that is not in the list still gets its footer, 0 against 0 or empty, so that
        // footer p keeps belonging to day p.
        if (index < 0 || mode == cslNone) {
            s.footer << (mode == cslNone ? QString() : SollIstText(0, 0));
            continue;
        }
        const TSollIstStd* day = list.GetItem(index);
        if (mode == cslSingle) {
            s.footer << SollIstText(day->IstStd, day->SollStd);
            continue;
        }
        QString html = QStringLiteral("<p align=\"Center\">") + SollIstText(day->IstStd, day->SollStd) + QStringLiteral("</p>");
        // The overtime label stands only under the first day, while the figure itself is under
        // each day found in the list.
        if (p == 0)
            html += QStringLiteral("<p align=\"Left\" float=\"right\">Überstunden:</p>");
        html += QStringLiteral("<p align=\"Right\"><b><font color=\"%1\">%2</font></b></p>")
                    .arg(HtmlColor(day->UeberStd < 0 ? TextColors::WarnText : TextColors::DifferenzPlusText),
                         FloatToStrExt(day->UeberStd, 0, 2));
        s.footer << html;
    }
    return s;
}

QString MonthLabelText(const QDate& month)
{
    // The month names are counted from 0, the months of QDate from 1.
    return kalText(250) + QLatin1Char(' ') + formatSettings().longMonthNames.value(month.month() - 1) + QLatin1Char(':');
}

QString MonthSumText(bool nurEinUser, double sum, double soll)
{
    return nurEinUser ? SollIstText(sum, soll) : QStringLiteral("-");
}

// Returns the number of the text to show, or 0 when the selection stays within the day. The
// comparison is strict, so an edge exactly at midnight is still fine: at 15 minutes row 96 is
// minute 1440, and only row 97 lies past it.
int SelectionMidnightText(int beginRow, int endRow, int kalenderUnit)
{
    const bool beginAfter = beginRow * kalenderUnit > 1440;
    const bool endAfter = endRow * kalenderUnit > 1440;
    if (beginAfter && endAfter)
        return 5325;
    if (beginAfter != endAfter)
        return 5326;
    return 0;
}

// A day that is not a workday stays Weekend even when it is also a holiday.
TDayBackground DayBackground(const TCalendarOptions& options, const QDate& date, const QString& holiday, int showKalHoliday)
{
    if (!options.Workday.at(size_t(WeekdayIndex(date))))
        return TDayBackground::Weekend;
    if (showKalHoliday > 0 && !holiday.isEmpty())
        return TDayBackground::Holiday;
    return TDayBackground::Normal;
}

// Places the pause inside its entry, in minutes of the day. Without a pause, or in an entry with
// no length, the band keeps its default values.
TPauseBand PauseBandOf(double startTime, double endTime, double pauseStd, double pauseStartTime)
{
    TPauseBand band;
    if (pauseStd <= 0)
        return band;
    const int start = DayFractionToMinutes(startTime);
    const int end = DayFractionToMinutes(endTime);
    // A pause longer than the entry is cut to the entry's length, which also keeps the clamp's
    // lower bound from passing its upper one.
    const int length = std::min(end - start, int(std::lround(pauseStd * 60.0)));
    if (length <= 0)
        return band;
    // A known start is moved just far enough for the whole pause to fit; a start of 0 counts as
    // unknown and centres it. In an entry from 480 to 1020, a pause of 30 minutes then runs from
    // 735 to 765.
    if (pauseStartTime > 0)
        band.startMin = std::clamp(DayFractionToMinutes(pauseStartTime), start, end - length);
    else
        band.startMin = start + (end - start - length) / 2;
    band.endMin = band.startMin + length;
    return band;
}

// The band shows the kind of entry, and work shares the colour of pauses there. With project
// colours on, absences have a white body and only the band tells them apart; with them off, the
// body takes the band's colour.
TItemColors ItemColors(const TGlobalColors& colors, TZeitTyp typ, int prjColor)
{
    constexpr int white = 0xFFFFFF;
    constexpr int btnFace = int(0xFF00000Fu);  // the system's button face
    TItemColors c;
    switch (typ) {
    case ztUeberst: c.band = colors.clKalUeberst; break;
    case ztSonst: c.band = colors.clKalSonst; break;
    case ztUnbez: c.band = colors.clKalUnbez; break;
    default: c.band = colors.clKalPausen; break;
    }
    if (typ == ztArbeit) {
        // 0 is a project without a colour yet (the colour dialog gives it one), not black
        c.color = colors.UsePrjColors && prjColor != 0 ? prjColor : white;
        c.colorTo = btnFace;
    } else if (colors.UsePrjColors) {
        c.color = white;
        c.colorTo = white;
    } else {
        c.color = c.band;
    }
    return c;
}

TKalenderSettings CheckedKalenderSettings(TKalenderSettings s, const TCalendarOptions& options)
{
    const TKalenderSettings defaults;
    // The global unit is put in before the check, so it has to pass the same test as the user's
    // own.
    if (options.UseGlobalKalenderUnit)
        s.kalenderUnit = options.GlobalKalenderUnit;
    // The unit must divide the day into whole rows and be at most 60 minutes. 45 passes with 32
    // rows, while 50 leaves 40 minutes over and falls back to the default.
    if (s.kalenderUnit <= 0 || 1440 % s.kalenderUnit != 0 || s.kalenderUnit > 60)
        s.kalenderUnit = defaults.kalenderUnit;
    if (s.kalenderAnsicht < 0 || s.kalenderAnsicht > 2)
        s.kalenderAnsicht = defaults.kalenderAnsicht;
    if (s.kalSelectedMa.trimmed().isEmpty())
        s.kalSelectedMa = defaults.kalSelectedMa;
    return s;
}

// Cuts the employee condition out of a larger rights filter, from the nearest opening bracket
// before the column name to the first closing one after it. (A = 1) AND (Kuerzel = 'AB') gives
// (Kuerzel = 'AB'). No mention, or more than one, gives an empty text.
QString KuerzelFilterOf(const QString& rechteFilterR)
{
    const QString upper = rechteFilterR.toUpper();
    const int at = upper.indexOf(QLatin1String("KUERZEL"));
    if (at < 0 || upper.indexOf(QLatin1String("KUERZEL"), at + 1) >= 0)
        return {};
    const int open = rechteFilterR.lastIndexOf(QLatin1Char('('), at);
    const int close = rechteFilterR.indexOf(QLatin1Char(')'), at);
    const int from = open < 0 ? at : open + 1;
    const int to = close < 0 ? rechteFilterR.size() : close;
    const QString condition = rechteFilterR.mid(from, to - from).trimmed();
    return condition.isEmpty() ? QString() : QLatin1Char('(') + condition + QLatin1Char(')');
}

QString EntryLogText(const QDate& day, const TItemData& item)
{
    // The hours are written with a decimal point whatever the locale, as QString::number does not
    // follow it.
    return day.toString(formatSettings().shortDateFormat) + QLatin1Char(' ') + QString::number(item.Anzahl(), 'f', 2)
           + QLatin1Char(' ') + item.PrjNr + QLatin1Char(' ') + item.Kuerzel;
}

// The extended line adds overtime, so a restricted user gets the single form instead; the other
// modes stay as they are.
TCalShowStatusLine StatusLineMode(TCalShowStatusLine option, bool rightRestricted)
{
    return rightRestricted && option == cslExt ? cslSingle : option;
}

// Maps a filter field to its qualified column, ignoring case. The name comes back in the spelling
// of the lists and not the caller's, and an unknown field gives an empty text. So BESLEIST becomes
// Zeiten.BesLeist for work entries but nothing for absences.
QString KalenderFilterColumn(bool zeiten, const QString& field)
{
    static const QStringList both{QStringLiteral("DATUM"), QStringLiteral("PROJ_NR"), QStringLiteral("BEZEICH"),
                                  QStringLiteral("TEILLEIST"), QStringLiteral("Bemerk"), QStringLiteral("RgNr"),
                                  QStringLiteral("ANZAHL"), QStringLiteral("ENDDAT")};
    static const QStringList zeitenOnly{QStringLiteral("BesLeist"), QStringLiteral("VORG_NR")};
    // The employee's short name is a column of the joined Kostenstellen table, so it is the same
    // for both kinds of entry.
    if (field.compare(QLatin1String("Kuerzel"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Kostenstellen.Kuerzel");
    const auto find = [&field](const QStringList& list) {
        for (const QString& name : list)
            if (name.compare(field, Qt::CaseInsensitive) == 0)
                return name;
        return QString();
    };
    QString name = find(both);
    if (name.isEmpty() && zeiten)
        name = find(zeitenOnly);
    if (name.isEmpty())
        return {};
    return (zeiten ? QStringLiteral("Zeiten.") : QStringLiteral("Pausen.")) + name;
}

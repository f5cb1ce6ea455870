/*
 * Keeps one table that ties each option field to its page, stored key, default, conversion and
 * accessors, and converts values between the option objects and the dialog's controls. To show a
 * field, the value from a row's get goes through OptionToControl; to take it back, the control's
 * value goes through ControlToOption and then into set. The table is built once, on first use, and
 * holds defaults but no current values: the accessors reach the live global objects each time they
 * run. Reading and writing the stores is left to the callers, which find the place in store,
 * section and key.
 */
#include "OptionRows.h"

#include "ConnectionGlobals.h"
#include "DateFunctions.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "TextFunctions.h"
#include "ZahlText.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

namespace {

using OptConv = TOptionConv;
using OptStore = TOptionStore;
using F = TOptionField;

// These helpers fetch Global() anew on each call and dereference it at once. Building the table
// does not call them, so the rows may exist before Global() has an object, but get and set may not
// run before then.
TGlobal& optGlobal() { return *Global(); }
TCalendarOptions& optCal() { return Global()->CalendarOptions; }
TGlobalColors& optColors() { return Global()->Colors; }

// Row builders: a getter and a setter over one field.
template <class Get, class Set>
TOptionRow optRow(const char* page, TOptionField field, const char* section, const char* key, OptStore store,
                  QVariant def, OptConv conv, Get get, Set set)
{
    TOptionRow r;
    r.page = QString::fromUtf8(page);
    r.field = field;
    r.section = QString::fromUtf8(section);
    r.key = QString::fromUtf8(key);
    r.store = store;
    r.def = std::move(def);
    r.conv = conv;
    r.get = std::move(get);
    r.set = std::move(set);
    return r;
}

// Expands to two arguments, the getter and the setter, separated by a comma. The lambdas capture
// nothing, so expr must be reachable without local variables; rows made in a loop write their own
// lambdas for that reason. expr is evaluated at each call, not when the table is built. A variant
// that cannot be converted to the type sets that type's default value.
#define OPT_FIELD(expr, type) [] { return QVariant::fromValue<type>(expr); }, [](const QVariant& v) { expr = v.value<type>(); }

std::vector<TOptionRow> buildOptionRows()
{
    std::vector<TOptionRow> rows;
    auto add = [&rows](TOptionRow r) { rows.push_back(std::move(r)); };

    // 1.01 Daten
    add(optRow("1.01", F::RemoteUserDB, "Data", "RemoteUserDB", OptStore::UserFile, QString(), OptConv::Text,
               [] { return QVariant(RemoteUserDB()); }, [](const QVariant& v) { SetRemoteUserDB(v.toString()); }));
    // Setting this option also switches the database name. The row stands after RemoteUserDB so
    // that a walk in table order has already stored a newly entered database when this setter
    // picks one. Moving it up would select the previous name.
    add(optRow("1.01", F::UseTestDatDir, "Data", "UseTestDatDir", OptStore::UserFile, false, OptConv::NotBool,
               [] { return QVariant(UseTestDatDir()); },
               [](const QVariant& v) {
                   SetUseTestDatDir(v.toBool());
                   // Reads the flag back after setting it, so the two lines must stay in this
                   // order.
                   SetDatabaseName(UseTestDatDir() ? RemoteTestDB() : RemoteUserDB());
               }));
    // 1.03 Allgemein
    add(optRow("1.03", F::FirmaName, "Firma", "Name", OptStore::DBOptions, QStringLiteral("Meine Firma"), OptConv::Text,
               OPT_FIELD(Firma()->name, QString)));
    add(optRow("1.03", F::FirmaWaehrung, "Firma", "Waehrung", OptStore::DBOptions, QStringLiteral("€"), OptConv::Text,
               OPT_FIELD(Firma()->Waehrung, QString)));
    add(optRow("1.03", F::ResplanLoadSections, "Resplan", "LoadSectionsAtStart", OptStore::UserFile, true, OptConv::Bool,
               OPT_FIELD(optGlobal().ResplanOptions.LoadSectionsAtStart, bool)));
    // 1.05 Eingaben
    add(optRow("1.05", F::PrjUrlaub, "Interface", "PrjUrlaub", OptStore::DBOptions, QString(), OptConv::Text,
               OPT_FIELD(GlobalVars().PrjUrlaub, QString)));
    add(optRow("1.05", F::PrjKrank, "Interface", "PrjKrank", OptStore::DBOptions, QString(), OptConv::Text,
               OPT_FIELD(GlobalVars().PrjKrank, QString)));
    // The MerkenFelder indexes of these rows are 0, 1, 2, 4, 5 and 7. The gaps are real, so a new
    // row must not simply take the next number.
    add(optRow("1.05", F::MerkenPrj, "Interface", "MerkenPrj", OptStore::DBOptions, true, OptConv::Bool,
               OPT_FIELD(GlobalVars().MerkenFelder[0], bool)));
    add(optRow("1.05", F::MerkenTeillstg, "Interface", "MerkenTeillstg", OptStore::DBOptions, true, OptConv::Bool,
               OPT_FIELD(GlobalVars().MerkenFelder[1], bool)));
    add(optRow("1.05", F::MerkenTaetig, "Interface", "MerkenTaetig", OptStore::DBOptions, true, OptConv::Bool,
               OPT_FIELD(GlobalVars().MerkenFelder[2], bool)));
    add(optRow("1.05", F::MerkenMa, "Interface", "MerkenMa", OptStore::DBOptions, true, OptConv::Bool,
               OPT_FIELD(GlobalVars().MerkenFelder[4], bool)));
    add(optRow("1.05", F::MerkenBemerk, "Interface", "MerkenBemerk", OptStore::DBOptions, true, OptConv::Bool,
               OPT_FIELD(GlobalVars().MerkenFelder[5], bool)));
    add(optRow("1.05", F::MerkenVorgang, "Interface", "MerkenVorgang", OptStore::DBOptions, false, OptConv::Bool,
               OPT_FIELD(GlobalVars().MerkenFelder[7], bool)));
    add(optRow("1.05", F::UseGlobalKalenderUnit, "Interface", "UseGlobalKalenderUnit", OptStore::DBOptions, false, OptConv::Bool,
               OPT_FIELD(optCal().UseGlobalKalenderUnit, bool)));
    // The option is a number of minutes, not the position in the box: the default 15 shows as "15
    // min", which is entry 2.
    add(optRow("1.05", F::GlobalKalenderUnit, "Interface", "GlobalKalenderUnit", OptStore::DBOptions, 15, OptConv::UnitCombo,
               OPT_FIELD(optCal().GlobalKalenderUnit, int)));
    // 2.03 Ansicht (calendar)
    add(optRow("2.03", F::ShowKalHoliday, "Interface", "ShowKalHoliday", OptStore::UserFile, 1, OptConv::Index,
               OPT_FIELD(optGlobal().ShowKalHoliday, int)));
    add(optRow("2.03", F::ShowKalHolidayRegion, "Interface", "ShowKalHolidayRegion", OptStore::UserFile, QString(), OptConv::Text,
               OPT_FIELD(optGlobal().ShowKalHolidayRegion, QString)));
    // The digit at the end of a key is the day index, which also selects the element of Start,
    // Break and Workday. The three lists must therefore keep their order and their seven entries.
    static const char* const startKeys[] = {"CalStart0", "CalStart1", "CalStart2", "CalStart3",
                                            "CalStart4", "CalStart5", "CalStart6"};
    static const char* const pauseKeys[] = {"CalBreak0", "CalBreak1", "CalBreak2", "CalBreak3",
                                            "CalBreak4", "CalBreak5", "CalBreak6"};
    static const char* const dayKeys[] = {"CalWorkday0", "CalWorkday1", "CalWorkday2", "CalWorkday3",
                                          "CalWorkday4", "CalWorkday5", "CalWorkday6"};
    using Day = TOptionFieldDay;
    // The lambdas capture d by value because they outlive the loop; a reference would dangle once
    // it ends. The default 8.0 is shown as "08:00".
    for (int d = 0; d < 7; ++d)
        add(optRow("2.03", WorkdayField(Day::Start, d), "Interface", startKeys[d], OptStore::UserFile, 8.0, OptConv::HoursTime,
                   [d] { return QVariant(optCal().Start[d]); }, [d](const QVariant& v) { optCal().Start[d] = v.toDouble(); }));
    // Breaks are typed as decimal hours, not as a clock time: half an hour is 0.5 here, while the
    // standard pause further down shows the same length as "00:30".
    for (int d = 0; d < 7; ++d)
        add(optRow("2.03", WorkdayField(Day::Break, d), "Interface", pauseKeys[d], OptStore::UserFile, 1.0, OptConv::Number2,
                   [d] { return QVariant(optCal().Break[d]); }, [d](const QVariant& v) { optCal().Break[d] = v.toDouble(); }));
    // Days 0 to 4 are workdays by default, days 5 and 6 are not.
    for (int d = 0; d < 7; ++d)
        add(optRow("2.03", WorkdayField(Day::Workday, d), "Interface", dayKeys[d], OptStore::UserFile, d < 5, OptConv::Bool,
                   [d] { return QVariant(optCal().Workday[d]); }, [d](const QVariant& v) { optCal().Workday[d] = v.toBool(); }));
    add(optRow("2.03", F::CalZoomStart, "Interface", "CalZoomStart", OptStore::UserFile, 7.0, OptConv::HoursTime,
               OPT_FIELD(optCal().ZoomStart, double)));
    add(optRow("2.03", F::CalZoomEnd, "Interface", "CalZoomEnd", OptStore::UserFile, 18.0, OptConv::HoursTime,
               OPT_FIELD(optCal().ZoomEnd, double)));
    add(optRow("2.03", F::CalCheckOverlap, "Interface", "CalCheckOverlap", OptStore::UserFile, true, OptConv::Bool,
               OPT_FIELD(optCal().CheckOverlap, bool)));
    // The number is limited to 0 to 2 before the cast, so a stray stored value such as 7 becomes 2
    // instead of an enum value outside that range. The other setters that cast to an enum do the
    // same.
    add(optRow("2.03", F::CalShowStatusLine, "Interface", "CalShowStatusLine", OptStore::UserFile, 1, OptConv::Index,
               [] { return QVariant(int(optCal().ShowStatusLine)); },
               [](const QVariant& v) { optCal().ShowStatusLine = TCalShowStatusLine(qBound(0, v.toInt(), 2)); }));
    // Works on the copy in OptionFonts(), not on Global(). Setting the row changes that copy only;
    // the font file needs WriteFontSettings.
    add(optRow("2.03", F::CalFont, "Kalender", "FontName", OptStore::FontsIni, QStringLiteral("Tahoma;8;0;0;0;0;0"),
               OptConv::Font, OPT_FIELD(OptionFonts().KalFont, QString)));
    // The standard pause rows use the section "Calendar", unlike their neighbours in "Interface".
    // Section and key together locate the stored value, so changing either one loses what users
    // have saved.
    add(optRow("2.03", F::StandardPauseStart, "Calendar", "StandardPauseStart", OptStore::UserFile, QTime(12, 0),
               OptConv::TimeOfDay, OPT_FIELD(optCal().StandardPauseStart, QTime)));
    // A duration rather than a time of day: 0.5 shows as "00:30", and a cleared field is accepted
    // as 0.
    add(optRow("2.03", F::StandardPauseDuration, "Calendar", "StandardPauseStd", OptStore::UserFile, 0.5, OptConv::DurationHHMM,
               OPT_FIELD(optCal().StandardPauseStd, double)));
    add(optRow("2.03", F::UseStandardPause, "Calendar", "useStandardPause", OptStore::UserFile, false, OptConv::Bool,
               OPT_FIELD(optCal().useStandardPause, bool)));
    add(optRow("2.03", F::ShowCalItemTitle, "Interface", "ShowCalItemTitle", OptStore::UserFile, false, OptConv::Bool,
               OPT_FIELD(optCal().ShowCalItemTitle, bool)));
    add(optRow("2.03", F::CalItemTitle, "Interface", "CalItemTitle", OptStore::UserFile, 0, OptConv::Index,
               [] { return QVariant(int(optCal().CalItemTitle)); },
               [](const QVariant& v) { optCal().CalItemTitle = TCalItemTitle(qBound(0, v.toInt(), 2)); }));
    // 1.06 Sortierung
    add(optRow("1.06", F::PrjSortType, "Interface", "UsePrjSort", OptStore::DBOptions, 0, OptConv::Index,
               [] { return QVariant(int(optGlobal().PrjSortParams().PrjSortTyp)); },
               [](const QVariant& v) { optGlobal().PrjSortParams().PrjSortTyp = TPrjSortTyp(qBound(0, v.toInt(), 2)); }));
    add(optRow("1.06", F::PrjSortFrom1, "Interface", "PrjSortAb1", OptStore::DBOptions, 0, OptConv::Int,
               OPT_FIELD(optGlobal().PrjSortParams().SortAb1, int)));
    add(optRow("1.06", F::PrjSortCount1, "Interface", "PrjSortAnz1", OptStore::DBOptions, 0, OptConv::Int,
               OPT_FIELD(optGlobal().PrjSortParams().SortAnz1, int)));
    add(optRow("1.06", F::PrjSortFrom2, "Interface", "PrjSortAb2", OptStore::DBOptions, 0, OptConv::Int,
               OPT_FIELD(optGlobal().PrjSortParams().SortAb2, int)));
    add(optRow("1.06", F::PrjSortCount2, "Interface", "PrjSortAnz2", OptStore::DBOptions, 0, OptConv::Int,
               OPT_FIELD(optGlobal().PrjSortParams().SortAnz2, int)));
    add(optRow("1.06", F::PrjSortFrom3, "Interface", "PrjSortAb3", OptStore::DBOptions, 0, OptConv::Int,
               OPT_FIELD(optGlobal().PrjSortParams().SortAb3, int)));
    add(optRow("1.06", F::PrjSortCount3, "Interface", "PrjSortAnz3", OptStore::DBOptions, 0, OptConv::Int,
               OPT_FIELD(optGlobal().PrjSortParams().SortAnz3, int)));
    // 2.01.01 Tabellen
    add(optRow("2.01.01", F::NewRecordDefault, "Interface", "NewRecordDefault", OptStore::UserFile, false, OptConv::Bool,
               [] { return QVariant(NewRecordDefault()); }, [](const QVariant& v) { SetNewRecordDefault(v.toBool()); }));
    add(optRow("2.01.01", F::AskBeforeSave, "Interface", "AskBeforeSave", OptStore::UserFile, false, OptConv::Bool,
               [] { return QVariant(AskBeforeSave()); }, [](const QVariant& v) { SetAskBeforeSave(v.toBool()); }));
    add(optRow("2.01.01", F::TabSumKal, "Interface", "TabSumKal", OptStore::UserFile, true, OptConv::Bool,
               OPT_FIELD(GlobalVars().TabSumKal, bool)));
    add(optRow("2.01.01", F::TableFont, "Tabellen", "FontName", OptStore::FontsIni, QStringLiteral("Tahoma;8;0;0;0;0;0"),
               OptConv::Font, OPT_FIELD(OptionFonts().TabFont, QString)));
    // 2.02 Oberfläche
    add(optRow("2.02", F::UseStdFilter, "Interface", "UseStdFilter", OptStore::UserFile, true, OptConv::Bool,
               OPT_FIELD(GlobalVars().UseStdFilter, bool)));
    add(optRow("2.02", F::SavePopupSize, "Interface", "SavePopupSize", OptStore::UserFile, true, OptConv::Bool,
               OPT_FIELD(GlobalVars().SavePopupSize, bool)));
    add(optRow("2.02", F::MenuStyle, "Interface", "MenuStyle", OptStore::UserFile, QString(), OptConv::Text,
               OPT_FIELD(GlobalVars().MenuStyle, QString)));
    add(optRow("2.02", F::RechteAusblenden, "Interface", "RechteAusblenden", OptStore::UserFile, true, OptConv::Bool,
               OPT_FIELD(GlobalVars().RechteAusblenden, bool)));
    add(optRow("2.02", F::DefaultView, "Interface", "DefaultView", OptStore::UserFile, 1, OptConv::Index,
               OPT_FIELD(optGlobal().DefaultView, int)));
    add(optRow("2.02", F::DefaultViewName, "Interface", "DefaultViewName", OptStore::UserFile, QString(), OptConv::Text,
               OPT_FIELD(optGlobal().DefaultViewName, QString)));
    // Without a control, this row has no typed value to convert. ControlToOption still applies to
    // it and reduces the given code to "ger" or "eng".
    add(optRow("2.02", F::LanguageCode, "Interface", "LanguageCode", OptStore::UserFile, QStringLiteral("ger"), OptConv::LangCode,
               OPT_FIELD(optGlobal().LangCode, QString)));
    // 2.04 Farben
    struct ColorRow {
        TOptionField field;
        const char* key;
        // A pointer to member lets one pair of lambdas serve all the colours. A new colour then
        // needs just one more line in the list.
        int TGlobalColors::*value;
    };
    static const ColorRow colorRows[] = {
        {F::ColorMainForm, "Color", &TGlobalColors::clMainForm},
        {F::ColorKalAusserhalb, "clKalAusserhalb", &TGlobalColors::clKalAusserhalb},
        {F::ColorKalWeekend, "clKalWeekend", &TGlobalColors::clKalWeekend},
        {F::ColorKalHoliday, "clKalHoliday", &TGlobalColors::clKalHoliday},
        {F::ColorKalPausen, "clKalPausen", &TGlobalColors::clKalPausen},
        {F::ColorKalUeberst, "clKalUeberst", &TGlobalColors::clKalUeberst},
        {F::ColorKalSonst, "clKalSonst", &TGlobalColors::clKalSonst},
        {F::ColorKalUnbez, "clKalUnbez", &TGlobalColors::clKalUnbez},
        {F::ColorDatWinC2, "clDatWinC2", &TGlobalColors::clDatWinC2},
        {F::ColorDatWinC2Text, "clDatWinC2Text", &TGlobalColors::clDatWinC2Text},
    };
    // The defaults come from a freshly constructed TGlobalColors, so they follow that class and
    // are not repeated here.
    const TGlobalColors colorDefaults;
    for (const ColorRow& c : colorRows) {
        // The lambdas keep their own copy of the member pointer and apply it to optColors() at
        // each call, so they reach the current colours and not colorDefaults.
        auto value = c.value;
        add(optRow("2.04", c.field, "Interface", c.key, OptStore::UserFile, colorDefaults.*value, OptConv::Color,
                   [value] { return QVariant(optColors().*value); },
                   [value](const QVariant& v) { optColors().*value = v.toInt(); }));
    }
    add(optRow("2.04", F::UsePrjColors, "Interface", "UsePrjColors", OptStore::UserFile, true, OptConv::Bool,
               OPT_FIELD(optColors().UsePrjColors, bool)));
    add(optRow("2.04", F::UseAlternateColor, "Interface", "UseAlternateColor", OptStore::UserFile, false, OptConv::Bool,
               OPT_FIELD(optColors().UseAlternateColor, bool)));
    // 2.06 Login
    add(optRow("2.06", F::LoginType, "Password", "AutoLogin", OptStore::UserFile, 0, OptConv::Index,
               [] { return QVariant(int(optGlobal().LoginType)); },
               [](const QVariant& v) { optGlobal().LoginType = TLoginType(qBound(0, v.toInt(), 2)); }));
    // 3.03 Wartung
    add(optRow("3.03", F::CalLog, "Interface", "CalLog", OptStore::UserFile, false, OptConv::Bool,
               OPT_FIELD(optCal().Log, bool)));
    return rows;
}

#undef OPT_FIELD

}  // namespace

const std::vector<TOptionRow>& OptionRows()
{
    // Built at the first call and constant from then on. OptionRowsOfPage and FindOptionRow hand
    // out pointers into this vector, which stay valid because it is never resized.
    static const std::vector<TOptionRow> rows = buildOptionRows();
    return rows;
}

// The page number must match exactly: "2.01" does not find the rows of "2.01.01". A page without
// rows gives an empty list.
std::vector<const TOptionRow*> OptionRowsOfPage(const QString& page)
{
    std::vector<const TOptionRow*> out;
    for (const TOptionRow& r : OptionRows())
        if (r.page == page)
            out.push_back(&r);
    return out;
}

// Gives nullptr when no row has the field, so the result needs a check before use.
const TOptionRow* FindOptionRow(TOptionField field)
{
    for (const TOptionRow& r : OptionRows())
        if (r.field == field)
            return &r;
    return nullptr;
}

const QStringList& UnitComboEntries()
{
    // Each entry must start with its minutes followed by a space, because UnitComboIndex and
    // UnitComboMinutes both read the number from the text.
    static const QStringList entries = {QStringLiteral("5 min"), QStringLiteral("10 min"), QStringLiteral("15 min"),
                                        QStringLiteral("30 min"), QStringLiteral("60 min")};
    return entries;
}

int UnitComboIndex(int minutes)
{
    // The space after the number forces a match on the whole number. Without it, 1 would match "10
    // min".
    const QString prefix = QString::number(minutes) + QLatin1Char(' ');
    const QStringList& e = UnitComboEntries();
    for (int i = 0; i < e.size(); ++i)
        if (e[i].startsWith(prefix))
            return i;
    // A number without an entry falls back to the first one: 20 shows as "5 min", and converting
    // that text back gives 5.
    return 0;
}

int UnitComboMinutes(const QString& entryText)
{
    // Collects the leading digits: "15 min" stops at the space with i = 2 and gives 15. An empty
    // text, or one starting with something else, leaves an empty string, which toInt turns into 0.
    int i = 0;
    while (i < entryText.size() && entryText[i].isDigit())
        ++i;
    return entryText.left(i).toInt();
}

QString SavedLanguageCode(const QString& code, bool engFileShips)
{
    // The comparison ignores case but the result is the lower-case form, so "GER" is saved as
    // "ger".
    if (code.compare(QLatin1String("ger"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ger");
    // Any other code ends up here, an empty one included. The file check is passed in as a flag,
    // which keeps this function free of disk access.
    return engFileShips ? QStringLiteral("eng") : QStringLiteral("ger");
}

bool LanguageFileShips(const QString& code)
{
    const QString dir = ResourceDir();
    // The test for an empty directory comes first because QDir takes an empty path as the working
    // directory, where a file of that name could be found by chance.
    return !dir.isEmpty() && QFileInfo::exists(QDir(dir).filePath(QStringLiteral("strings_") + code + QStringLiteral(".txt")));
}

QString HoursToTimeText(double hours)
{
    // Rounds to whole minutes before splitting into hours and minutes. 7.999 hours are 479.94
    // minutes, so 480 and "08:00"; rounding the minute part alone could give 60.
    int minutes = qRound(hours * 60.0);
    // Keeps the text within one day, the range TimeTextToHours accepts: 24.0 becomes "23:59" and a
    // negative value "00:00".
    minutes = qBound(0, minutes, 24 * 60 - 1);
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Accepts hours 0 to 23 and minutes 0 to 59 around a colon, with or without leading zeros: "8:30"
// gives 8.5. "8", ":30", "8:" and "24:00" are refused. A refused text returns 0, just as "0:00"
// does, so only ok tells them apart; the pointer is written without a test and must not be null.
double TimeTextToHours(const QString& text, bool* ok)
{
    *ok = false;
    const QString t = text.trimmed();
    const int colon = t.indexOf(QLatin1Char(':'));
    // Rejects a missing colon (-1) and a missing hour (0) together.
    if (colon <= 0)
        return 0;
    bool okH = false;
    bool okM = false;
    const int h = t.left(colon).trimmed().toInt(&okH);
    const int m = t.mid(colon + 1).trimmed().toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return 0;
    *ok = true;
    // Dividing by 60.0 keeps the fraction; an integer division would drop the minutes.
    return h + m / 60.0;
}

QVariant OptionToControl(const TOptionRow& row, const QVariant& v)
{
    switch (row.conv) {
    case OptConv::NotBool:
        return !v.toBool();
    case OptConv::UnitCombo:
        // The index is always valid, since UnitComboIndex falls back to 0.
        return UnitComboEntries().at(UnitComboIndex(v.toInt()));
    case OptConv::HoursTime:
    case OptConv::DurationHHMM:
        // A duration of 0 shows as "00:00", so a field the user had cleared does not come back
        // empty.
        return HoursToTimeText(v.toDouble());
    case OptConv::Number2:
        return FloatToStrExt(v.toDouble(), 0, 2);
    case OptConv::TimeOfDay:
        // An invalid QTime gives an empty text, which ControlToOption refuses for this conversion.
        return v.toTime().toString(QStringLiteral("HH:mm"));
    default:
        // The remaining kinds have the same value on both sides and pass through unchanged.
        return v;
    }
}

// The reverse of OptionToControl. It changes no option itself, so when it throws, the row's old
// value is still in place; the caller has to convert first and call set afterwards.
QVariant ControlToOption(const TOptionRow& row, const QVariant& c)
{
    switch (row.conv) {
    case OptConv::NotBool:
        return !c.toBool();
    case OptConv::UnitCombo:
        return UnitComboMinutes(c.toString());
    // An empty text is an error here, unlike for a duration, because a start or end time has no
    // meaning for "nothing entered".
    case OptConv::HoursTime: {
        bool ok = false;
        const double h = TimeTextToHours(c.toString(), &ok);
        if (!ok)
            throw ConvertError(QStringLiteral("\"%1\" ist keine gültige Uhrzeit.").arg(c.toString().trimmed()));
        return h;
    }
    case OptConv::DurationHHMM: {
        // A cleared duration is no pause; anything else must read as a time.
        if (c.toString().trimmed().isEmpty())
            return 0.0;
        bool ok = false;
        const double h = TimeTextToHours(c.toString(), &ok);
        if (!ok)
            throw ConvertError(QStringLiteral("\"%1\" ist keine gültige Dauer (Std:Min).").arg(c.toString().trimmed()));
        return h;
    }
    case OptConv::Number2:
        // The numeric edit's rules: an empty text is 0, anything else must be a number.
        if (!IsZahlText(c.toString(), false))
            throw ConvertError(NoZahlTextMessage(c.toString().trimmed()));
        // Reached only by texts that passed the check above, so a typing mistake ends in the
        // message and is not converted.
        return StrToFloatSafe(c.toString());
    case OptConv::TimeOfDay: {
        bool ok = false;
        const double h = TimeTextToHours(c.toString(), &ok);
        if (!ok)
            throw ConvertError(QStringLiteral("\"%1\" ist keine gültige Uhrzeit.").arg(c.toString().trimmed()));
        // Rounding restores the minutes typed. 12:20 is 12.333... hours, and the product may land
        // just below 740; cutting it off would then give 12:19. The parser's limit of 23:59 keeps
        // the hour valid for QTime.
        const int minutes = qRound(h * 60.0);
        return QTime(minutes / 60, minutes % 60);
    }
    case OptConv::LangCode:
        // The presence of the "eng" file is looked up at each conversion, even when the code is
        // "ger" and the answer does not matter.
        return SavedLanguageCode(c.toString(), LanguageFileShips(QStringLiteral("eng")));
    default:
        return c;
    }
}

TOptionFonts& OptionFonts()
{
    // One shared object for the whole program, which the two font rows read and write. Both font
    // lines are empty until they are filled; the Tahoma default exists only in the rows' def.
    static TOptionFonts fonts;
    return fonts;
}

bool RowRefreshesCalendar(const TOptionRow& row)
{
    if (row.page != QLatin1String("2.03"))
        return false;
    // These keys must match in full, while the three prefixes below cover the seven keys per day,
    // such as CalStart0 to CalStart6. The page's other rows, for example the overlap check, the
    // font and the standard pause, give false. A new row that affects the drawing has to be added
    // here unless its key begins with one of the prefixes.
    static const QStringList keys = {QStringLiteral("CalShowStatusLine"), QStringLiteral("CalZoomStart"),
                                     QStringLiteral("CalZoomEnd"), QStringLiteral("ShowCalItemTitle"),
                                     QStringLiteral("CalItemTitle")};
    return row.key.startsWith(QLatin1String("CalStart")) || row.key.startsWith(QLatin1String("CalBreak"))
           || row.key.startsWith(QLatin1String("CalWorkday")) || keys.contains(row.key);
}

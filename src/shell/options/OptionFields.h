#pragma once

// The fields of the options dialog, each named after the setting it edits. The core keeps the
// values by field; which control shows a field is the dialog's (OptionFieldControl).
enum class TOptionField {
    None,
    // 1.01 Daten
    RemoteUserDB,
    UseTestDatDir,
    // 1.03 Allgemein
    FirmaName,
    FirmaWaehrung,
    ResplanLoadSections,
    // 1.05 Eingaben
    PrjUrlaub,
    PrjKrank,
    MerkenPrj,
    MerkenTeillstg,
    MerkenTaetig,
    MerkenMa,
    MerkenBemerk,
    MerkenVorgang,
    UseGlobalKalenderUnit,
    GlobalKalenderUnit,
    // 2.03 Ansicht: the holidays shown, then per weekday (Monday first) the start, the pause
    // and whether it is a workday
    ShowKalHoliday,
    ShowKalHolidayRegion,
    WorkdayStart0,
    WorkdayStart1,
    WorkdayStart2,
    WorkdayStart3,
    WorkdayStart4,
    WorkdayStart5,
    WorkdayStart6,
    WorkdayBreak0,
    WorkdayBreak1,
    WorkdayBreak2,
    WorkdayBreak3,
    WorkdayBreak4,
    WorkdayBreak5,
    WorkdayBreak6,
    Workday0,
    Workday1,
    Workday2,
    Workday3,
    Workday4,
    Workday5,
    Workday6,
    CalZoomStart,
    CalZoomEnd,
    CalCheckOverlap,
    CalShowStatusLine,
    CalFont,
    StandardPauseStart,
    StandardPauseDuration,
    UseStandardPause,
    ShowCalItemTitle,
    CalItemTitle,
    // 1.06 Sortierung: the kind, then per block where it starts and how many characters it takes
    PrjSortType,
    PrjSortFrom1,
    PrjSortCount1,
    PrjSortFrom2,
    PrjSortCount2,
    PrjSortFrom3,
    PrjSortCount3,
    // 2.01.01 Tabellen
    NewRecordDefault,
    AskBeforeSave,
    TabSumKal,
    TableFont,
    // 2.02 Oberfläche
    UseStdFilter,
    SavePopupSize,
    MenuStyle,
    RechteAusblenden,
    DefaultView,
    DefaultViewName,
    LanguageCode,  // no control: saved as the language in use
    // 2.04 Farben
    ColorMainForm,
    ColorKalAusserhalb,
    ColorKalWeekend,
    ColorKalHoliday,
    ColorKalPausen,
    ColorKalUeberst,
    ColorKalSonst,
    ColorKalUnbez,
    ColorDatWinC2,
    ColorDatWinC2Text,
    UsePrjColors,
    UseAlternateColor,
    // 2.06 Login
    LoginType,
    // 3.03 Wartung
    CalLog,
};

// The three fields of a weekday on page 2.03.
enum class TOptionFieldDay { Start, Break, Workday };

// The field of a weekday (0 Monday .. 6 Sunday).
constexpr TOptionField WorkdayField(TOptionFieldDay kind, int day)
{
    const TOptionField first = kind == TOptionFieldDay::Start   ? TOptionField::WorkdayStart0
                               : kind == TOptionFieldDay::Break ? TOptionField::WorkdayBreak0
                                                                : TOptionField::Workday0;
    return TOptionField(int(first) + day);
}
static_assert(WorkdayField(TOptionFieldDay::Start, 6) == TOptionField::WorkdayStart6);
static_assert(WorkdayField(TOptionFieldDay::Break, 6) == TOptionField::WorkdayBreak6);
static_assert(WorkdayField(TOptionFieldDay::Workday, 6) == TOptionField::Workday6);

// The fields of a block of the project sort (1 .. 3): where it starts, how many characters.
constexpr TOptionField SortBlockField(bool count, int block)
{
    return TOptionField(int(TOptionField::PrjSortFrom1) + 2 * (block - 1) + (count ? 1 : 0));
}
static_assert(SortBlockField(true, 3) == TOptionField::PrjSortCount3);

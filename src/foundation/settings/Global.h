#pragma once

#include "VroTypes.h"

#include <QString>
#include <QTime>

#include <array>
#include <memory>

class TIniFile;

// The option objects every part of the program reads: the global options (Global), the
// company settings (Firma), the project sort-number scheme and the process-wide option
// variables. Loading and saving: UserOptions.h (settings file) and DBOptionsIni.h (text of
// table IniData). Main thread only.

// Project sort numbers: up to three blocks of a project number (1-based start, length), or
// the number right-aligned with zeros.
class TPrjSortParams final {
public:
    int SortAb1 = 0;
    int SortAnz1 = 0;
    int SortAb2 = 0;
    int SortAnz2 = 0;
    int SortAb3 = 0;
    int SortAnz3 = 0;
    int MaxDigits = 10;
    TPrjSortTyp PrjSortTyp = pstAlpha;

    bool UsePrjSort() const { return PrjSortTyp != pstAlpha; }
    void assign(const TPrjSortParams& SortParams) { *this = SortParams; }
    bool isChanged(const TPrjSortParams& SortParams) const;
    QString GetPrjSortNr(const QString& PrjNr) const;
    // Writing the numbers to table Projekte is SavePrjSortNrToDB of the database layer.
};

// Colours: 32-bit values, red in the low byte; a high byte 0xFF names a system colour.
struct TGlobalColors {
    int clMainForm = 10461087;
    int clPrj_AuftrSum = 16711680;
    int clPrj_Fortschr = 8421376;
    int clPrj_GesSum = 8388736;
    int clPrj_Rechnung = 32896;
    int clPrj_KstUeb = 255;
    int clKalAusserhalb = 16560517;
    int clKalWeekend = -16777192;  // system colour of tooltip backgrounds
    int clKalHoliday = 7303167;
    int clKalPausen = 10813348;
    int clKalUeberst = 7012321;
    int clKalSonst = 7527160;
    int clKalUnbez = 16675504;
    int clDatWinC2 = 12639424;
    int clDatWinC2Text = 0;
    int clResToday = 14990150;
    int clResalternate = 14021887;
    bool UseResAlternateColor = false;
    bool UseAlternateColor = false;
    bool UsePrjColors = true;
};

// Index 0 of the day arrays is Monday, 6 Sunday.
struct TCalendarOptions {
    std::array<double, 7> Start{8, 8, 8, 8, 8, 8, 8};  // daily start hour
    std::array<double, 7> Break{1, 1, 1, 1, 1, 1, 1};  // daily break hours
    std::array<bool, 7> Workday{true, true, true, true, true, false, false};
    double ZoomStart = 0;
    double ZoomEnd = 0;
    bool CheckOverlap = true;
    TCalShowStatusLine ShowStatusLine = cslSingle;
    bool Log = false;  // write "LogZeiten.txt"
    bool useStandardPause = false;
    QTime StandardPauseStart = QTime(0, 0);
    double StandardPauseStd = 0;
    int GlobalKalenderUnit = 15;  // minutes, set centrally for all users
    bool UseGlobalKalenderUnit = false;
    TCalItemTitle CalItemTitle = citBoth;
    bool ShowCalItemTitle = false;
};

struct TResplanOptions {
    bool LoadSectionsAtStart = true;
};

// Which values the project hierarchy rolls up (kept for the run only).
struct THierarchieRechnen {
    bool Auftr = true;
    bool Rg = true;
    bool Std = true;
    bool Prz = false;
    bool MitAbgeschl = false;
    bool Verlauf = true;
};

// Pause-rule check; zero until loaded.
struct TCheckPausen {
    bool DoCheck = false;
    double MaxStd1 = 0;
    double MinPause1 = 0;
    double MaxStd2 = 0;
    double MinPause2 = 0;
    double FirstPause = 0;
    double LastPause = 0;
    bool AskAfterError = false;
    QString PrjFilter;
    QString PrjFilterDisplay;
    bool SkipUrlaub = false;
    double MaxStdDay = 0;
};

struct TRgPreviewOptions {
    bool ShowBemerk = false;
};

struct TSchlussRgOptions {
    bool NettoSum = false;        // final invoice: net sum of the single invoices
    bool UstAlsDifferenz = false;  // VAT as gross minus net
};

class TGlobal final {
public:
    TGlobal();
    ~TGlobal();
    TGlobal(const TGlobal&) = delete;
    TGlobal& operator=(const TGlobal&) = delete;

    // Document folders ("/"-terminated when not empty).
    QString AllgDocDir() const;
    void SetAllgDocDir(const QString& dir) { m_AllgDocDir = dir; }
    QString AngDocDir() const;
    QString PrjOrdnerDir() const;
    QString RgDocDir() const;
    bool RgUseDocDirAllg = true;
    bool AngUseDocDirAllg = true;
    bool PrjOrdnerUseDirAllg = true;
    QString RgDocDirSpec;
    QString PrjOrdnerDirSpec;
    QString AngDocDirSpec;

    bool PlaySoundMessages = true;
    QString SoundFileMessages;
    bool PlaySoundParam = true;
    QString SoundFileParam;
    TPrjSortParams& PrjSortParams() { return *m_PrjSortParams; }
    const TPrjSortParams& PrjSortParams() const { return *m_PrjSortParams; }

    QString PellixFirma;
    QString PellixPassword;  // clear in memory, scrambled in the settings file
    QString PellixUsername;
    QString PellixUrl;
    bool PellixDoSync = false;
    double Ust = 0.19;  // VAT rate as a fraction
    QString ArchivDB;
    QString ArchivMonat;  // "yyyymm" of the last archived month
    int DefaultView = 1;
    QString DefaultViewName;
    bool AbgeschlProjZeigen = true;
    bool ShowStartDlg = true;
    int ShowKalHoliday = 1;  // 0 none, 1 the user's region, 2 ShowKalHolidayRegion
    QString ShowKalHolidayRegion;
    bool ZahlgZielAuto = true;
    int RgEingBrutto = 1;  // 0 net, 1 gross, 2 both
    bool CalcBruttoNetto = true;
    bool RgAssi = true;
    bool AngAssi = true;
    bool PersAssi = true;
    QString ComeGoPrj;
    QString ComeGoMa;  // comma list of short names, "*" for all
    int ComeGoMinutes = 5;
    TGlobalColors Colors;
    TCalendarOptions CalendarOptions;
    TResplanOptions ResplanOptions;
    THierarchieRechnen HierarchieRechnen;
    TCheckPausen CheckPausen;
    bool PflichtTaetig = false;
    bool PflichtTeilleist = false;
    bool PflichtVorgang = false;
    bool PflichtBemerk = false;
    bool PflichtLogin = false;
    QString LangCode = QStringLiteral("ger");
    QString TemplateDir;
    TRgPreviewOptions RgPreviewOptions;
    TSchlussRgOptions SchlussRgOptions;
    TLoginType LoginType = ltVro;

private:
    QString m_AllgDocDir;
    std::unique_ptr<TPrjSortParams> m_PrjSortParams;
};

class TFirma final {
public:
    // Company defaults; the name is language text 170 when the texts exist, else empty.
    void Init();
    // Fills an empty name with language text 170 (the texts must exist by now).
    void InitName();
    // StandardStd := sum of the seven day values.
    void SetStandardStd();
    // Writes section "Firma" of the database-wide options into the ini; storing the text in
    // the database is SaveFirmaToDB of the database layer.
    void SaveToIni(TIniFile& ini) const;
    void ReadFromIni(const TIniFile& ini);

    QString name;
    double SelbstkostenNeu = 0;
    QString Waehrung = QStringLiteral("€");
    double StandardStd = 40;
    double StdMo = 8, StdDi = 8, StdMi = 8, StdDo = 8, StdFr = 8, StdSa = 0, StdSo = 0;
    int ZahlgZiel = 28;
    bool UmsRgDat = false;
    bool KfmGK = true;
    bool AzubiUmsMa = false;
    int BueroTyp = 1;
    bool MitFeiertage = true;
    QString AdrData;
    QString AdrName;
    QString ZahlgZielParam;
    bool ZahlgZielWorkDays = false;
};

// Address-source choices, kept here because the settings are read before any address source
// exists.
struct TAdrSourceOptions {
    int AdrSource = 0;
    bool AdrSync = false;
    QString OutlookFolderName;
    bool OutlookSubFolders = false;
    QString OutlookFolderID;
    bool OutlookEMailNeeded = false;
    QString AccessFileName;
    QString AccessProvider = QStringLiteral("Microsoft.ACE.OLEDB.12.0");
    QString AccessTableName;
};

// The process-wide option variables.
struct TGlobalVars {
    bool ProjectLinkActive = true;  // cleared while a window follows another window's change
    QString LastZeitPrjNr;
    bool TimesAutoLogin = false;
    bool UseStdFilter = true;
    bool ShowAbgeschlInPopup = false;
    bool AufwKstBez = false;
    bool AufwKstGrp = false;
    bool AufwKstMitPersonal = false;
    QString GrpIstStd;  // empty: every cost group counts
    bool ShowParamsInTab = true;
    bool PrjOrdnerAnlegen = false;
    // Per field of the time-entry dialog: keep the last input (0 project, 1 partial service,
    // 2 activity, 3 special service, 4 employee, 5 remark, 6 unused, 7 task).
    std::array<bool, 8> MerkenFelder{true, true, true, true, true, true, false, false};
    bool OptHollem = false;
    bool OptZandrik = false;
    bool OptQuarne = false;
    bool OptFennick = false;
    bool TeillstStdsatz = false;
    bool TabSumAufw = true;
    bool TabSumRg = true;
    bool TabSumKal = true;
    bool TabSumUmsPlan = true;
    bool TabSumResPlan = true;
    QString PrjUrlaub;
    QString PrjKrank;
    QString MenuStyle;
    bool RechteAusblenden = true;
    QString UserRegion;
    bool CalcUrlaubVorReports = true;
    bool CalcUrlaubKonto = false;
    bool LoadPrjParamAtStart = true;
    bool StartAborted = false;
    bool DBOptionsLoaded = false;  // the database-wide options are never written before
    QString DBOptionsText;         // the options as this workstation last loaded or saved them
    bool SavePopupSize = true;     // pickers keep their size
    TAdrSourceOptions AdrSource;
};

// The variables, reached through this accessor only. ResetGlobalVars() restores the start
// values (program start, tests).
TGlobalVars& GlobalVars();
void ResetGlobalVars();

// Global and Firma: null until the main window creates them.
TGlobal* Global();
void SetGlobal(std::unique_ptr<TGlobal> global);
TFirma* Firma();
void SetFirma(std::unique_ptr<TFirma> firma);

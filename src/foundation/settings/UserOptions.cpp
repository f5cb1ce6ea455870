/*
 * Moves the user's options between the settings file and the program's global state.
 * LoadUserOptions reads each key with a default, often the value in force, so that a missing key
 * leaves that setting alone, and it repairs or replaces values that do not fit. SaveUserOptions
 * encodes the passwords, writes the settings under the same sections and keys, and finishes with
 * UpdateFile. Both need the object behind Global() to exist and throw when it does not. The key
 * tables at the top are shared by the two functions, so an entry added there is both loaded and
 * saved; other settings need a line in each function.
 */
#include "UserOptions.h"

#include "ConnectionGlobals.h"
#include "DateFunctions.h"
#include "Diverse.h"
#include "ExtIniFile.h"
#include "Global.h"
#include "IniFile.h"
#include "ProgramInfo.h"
#include "Schl.h"
#include "TextFunctions.h"
#include "VarodanError.h"

#include <utility>

namespace {

// Section names of the settings file. They are part of the stored format: after a change here,
// values already saved under the old name would no longer be found.
const QString kPassword = QStringLiteral("Password");
const QString kInterface = QStringLiteral("Interface");
const QString kCalendar = QStringLiteral("Calendar");
const QString kResplan = QStringLiteral("Resplan");
const QString kData = QStringLiteral("Data");
const QString kNetwork = QStringLiteral("Network");
const QString kPellix = QStringLiteral("Pellix");

// The colour keys after "Color", with their fields; the load defaults are those of a fresh
// TGlobalColors.
using ColorField = int TGlobalColors::*;
// Pairs the key text with a pointer to the member, so loading and saving run over the same list.
// The main form colour is not in it, because its key "Color" differs from its field name and is
// handled on its own.
const std::pair<const char*, ColorField> kColorKeys[] = {
    {"clPrj_AuftrSum", &TGlobalColors::clPrj_AuftrSum},   {"clPrj_Fortschr", &TGlobalColors::clPrj_Fortschr},
    {"clPrj_GesSum", &TGlobalColors::clPrj_GesSum},       {"clPrj_Rechnung", &TGlobalColors::clPrj_Rechnung},
    {"clPrj_KstUeb", &TGlobalColors::clPrj_KstUeb},       {"clKalAusserhalb", &TGlobalColors::clKalAusserhalb},
    {"clKalWeekend", &TGlobalColors::clKalWeekend},       {"clKalHoliday", &TGlobalColors::clKalHoliday},
    {"clKalPausen", &TGlobalColors::clKalPausen},         {"clKalUeberst", &TGlobalColors::clKalUeberst},
    {"clKalSonst", &TGlobalColors::clKalSonst},           {"clKalUnbez", &TGlobalColors::clKalUnbez},
    {"clDatWinC2", &TGlobalColors::clDatWinC2},           {"clDatWinC2Text", &TGlobalColors::clDatWinC2Text},
    {"clResToday", &TGlobalColors::clResToday},           {"clResalternate", &TGlobalColors::clResalternate},
};

// Boolean variables of section Interface stored under their own names, in file order.
using VarFlag = bool TGlobalVars::*;
const std::pair<const char*, VarFlag> kTabSumKeys[] = {
    {"TabSumAufw", &TGlobalVars::TabSumAufw},       {"TabSumRg", &TGlobalVars::TabSumRg},
    {"TabSumKal", &TGlobalVars::TabSumKal},         {"TabSumUmsPlan", &TGlobalVars::TabSumUmsPlan},
    {"TabSumResPlan", &TGlobalVars::TabSumResPlan},
};
const std::pair<const char*, VarFlag> kAufwKstKeys[] = {
    {"AufwKstBez", &TGlobalVars::AufwKstBez},
    {"AufwKstGrp", &TGlobalVars::AufwKstGrp},
    {"AufwKstMitPersonal", &TGlobalVars::AufwKstMitPersonal},
};

QString key(const char* name) { return QString::fromLatin1(name); }
// Day 3 with the prefix "CalStart" gives "CalStart3". The loops below run from 0 to 6, so the keys
// end in 0 to 6 as well.
QString dayKey(const char* prefix, int day) { return QString::fromLatin1(prefix) + QString::number(day); }

// Gives a reference instead of a pointer that may be null, so the callers can use it without
// further tests. Both call it before they open the settings file.
TGlobal& requireGlobal()
{
    if (!Global())
        throw VarodanError(QStringLiteral("Die globalen Einstellungen sind nicht angelegt."));
    return *Global();
}

// A port as stored; values that are no port give the default.
quint16 readPort(TExtIniFile& ini, const QString& ident, int def)
{
    // The range is tested before the cast, since quint16 would wrap: 70000 would become 4464
    // instead of the default. 0 and 65535 are both accepted.
    const int value = ini.ReadInteger(kNetwork, ident, def);
    return quint16(value >= 0 && value <= 0xFFFF ? value : def);
}

// Reads an enum stored as its number. This works for enums that run from 0 to last without gaps.
// When a value is added behind the last one, the last argument of the call has to follow, or the
// new value is saved but read back as the default.
template <class Enum>
Enum readEnum(TExtIniFile& ini, const QString& section, const QString& ident, Enum def, Enum last)
{
    const int value = ini.ReadInteger(section, ident, int(def));
    return value >= 0 && value <= int(last) ? Enum(value) : def;
}

// The default is passed as text, so it takes the same way through StrToFloatSafe as a value from
// the file.
double readFloatText(TExtIniFile& ini, const QString& section, const QString& ident, const QString& def)
{
    return StrToFloatSafe(ini.ReadString(section, ident, def));
}

}  // namespace

// The two parts are joined as they are, so the separator between folder and file name has to come
// from one of them.
QString UserOptionsFileName() { return SettingsDir() + SettingsFileName(); }

// With load false nothing happens at all: the globals keep their values and the file is not
// opened. Otherwise the settings are assigned one by one, and an exception part of the way leaves
// those before it already changed.
void LoadUserOptions(bool load)
{
    if (!load)
        return;
    TGlobal& g = requireGlobal();
    TGlobalVars& v = GlobalVars();
    TExtIniFile ini(QString(), UserOptionsFileName(), TExtIniTyp::teInifile);

    SetCurrentUserName(ini.ReadString(kPassword, key("UserName"), CurrentUserName()));
    // Taken over as it stands in the file, without decoding. SaveUserOptions tests whether it is
    // already encoded.
    SetUserPassword(ini.ReadString(kPassword, key("UserPassword"), UserPassword()));
    v.TimesAutoLogin = ini.ReadBool(kPassword, key("TimesAutoLogin"), v.TimesAutoLogin);
    // The key is "AutoLogin" though the field is LoginType. A number above ltWindows or below 0
    // gives ltVro, not the value in force.
    g.LoginType = readEnum(ini, kPassword, key("AutoLogin"), ltVro, ltWindows);

    g.LangCode = ini.ReadString(kInterface, key("LanguageCode"), g.LangCode);
    v.UseStdFilter = ini.ReadBool(kInterface, key("UseStdFilter"), v.UseStdFilter);
    g.DefaultViewName = ini.ReadString(kInterface, key("DefaultViewName"), g.DefaultViewName);
    g.DefaultView = ini.ReadInteger(kInterface, key("DefaultView"), g.DefaultView);
    g.ShowKalHolidayRegion = ini.ReadString(kInterface, key("ShowKalHolidayRegion"), g.ShowKalHolidayRegion);
    g.ShowKalHoliday = ini.ReadInteger(kInterface, key("ShowKalHoliday"), g.ShowKalHoliday);
    SetNewRecordDefault(ini.ReadBool(kInterface, key("NewRecordDefault"), NewRecordDefault()));
    SetAskBeforeSave(ini.ReadBool(kInterface, key("AskBeforeSave"), AskBeforeSave()));
    v.ShowParamsInTab = ini.ReadBool(kInterface, key("ShowParamsInTab"), v.ShowParamsInTab);
    // Each flag is its own default, so a key missing from the file leaves it unchanged.
    for (const auto& [name, field] : kTabSumKeys)
        v.*field = ini.ReadBool(kInterface, key(name), v.*field);
    g.RgEingBrutto = ini.ReadInteger(kInterface, key("RgEingBrutto"), g.RgEingBrutto);
    g.CalcBruttoNetto = ini.ReadBool(kInterface, key("CalcBruttoNetto"), g.CalcBruttoNetto);
    g.RgAssi = ini.ReadBool(kInterface, key("RgAssi"), g.RgAssi);
    g.AngAssi = ini.ReadBool(kInterface, key("AngAssi"), g.AngAssi);
    g.PersAssi = ini.ReadBool(kInterface, key("PersAssi"), g.PersAssi);
    // Another key that differs from its field: the save has to use "ShowClosedProjects" too, or
    // the setting would not be found again.
    g.AbgeschlProjZeigen = ini.ReadBool(kInterface, key("ShowClosedProjects"), g.AbgeschlProjZeigen);
    g.ShowStartDlg = ini.ReadBool(kInterface, key("ShowStartDlg"), g.ShowStartDlg);

    // Colours do not fall back to the value in force. A colour missing from the file goes back to
    // that of a fresh TGlobalColors, even if another one was set before the load.
    const TGlobalColors colorDefaults;
    g.Colors.clMainForm = ini.ReadInteger(kInterface, key("Color"), colorDefaults.clMainForm);
    for (const auto& [name, field] : kColorKeys)
        g.Colors.*field = ini.ReadInteger(kInterface, key(name), colorDefaults.*field);
    g.Colors.UseResAlternateColor = ini.ReadBool(kInterface, key("UseResAlternateColor"), false);
    g.Colors.UseAlternateColor = ini.ReadBool(kInterface, key("UseAlternateColor"), false);
    g.Colors.UsePrjColors = ini.ReadBool(kInterface, key("UsePrjColors"), true);

    TAdrSourceOptions& adr = v.AdrSource;
    adr.AdrSource = ini.ReadInteger(kInterface, key("AdrSource"), adr.AdrSource);
    adr.AdrSync = ini.ReadBool(kInterface, key("AdrSync"), adr.AdrSync);
    adr.OutlookFolderName = ini.ReadString(kInterface, key("OutlookFolderName"), adr.OutlookFolderName);
    adr.OutlookSubFolders = ini.ReadBool(kInterface, key("OutlookSubFolders"), adr.OutlookSubFolders);
    adr.OutlookFolderID = ini.ReadString(kInterface, key("OutlookFolderID"), adr.OutlookFolderID);
    adr.OutlookEMailNeeded = ini.ReadBool(kInterface, key("OutlookEMailNeeded"), adr.OutlookEMailNeeded);

    TCalendarOptions& cal = g.CalendarOptions;
    // Hours are stored as numbers in text form, one key per day. Without a key a day starts at 8
    // with a break of 1, while the workday flag keeps its present value.
    for (int day = 0; day < 7; ++day)
        cal.Start[day] = readFloatText(ini, kInterface, dayKey("CalStart", day), QStringLiteral("8"));
    for (int day = 0; day < 7; ++day)
        cal.Break[day] = readFloatText(ini, kInterface, dayKey("CalBreak", day), QStringLiteral("1"));
    for (int day = 0; day < 7; ++day)
        cal.Workday[day] = ini.ReadBool(kInterface, dayKey("CalWorkday", day), cal.Workday[day]);
    cal.ZoomStart = readFloatText(ini, kInterface, key("CalZoomStart"), QStringLiteral("7"));
    cal.ZoomEnd = readFloatText(ini, kInterface, key("CalZoomEnd"), QStringLiteral("18"));
    cal.CheckOverlap = ini.ReadBool(kInterface, key("CalCheckOverlap"), true);
    // The save writes the bare number of the enum value, so reordering the values would change the
    // meaning of files already stored.
    cal.ShowStatusLine = readEnum(ini, kInterface, key("CalShowStatusLine"), cslSingle, cslExt);
    cal.Log = ini.ReadBool(kInterface, key("CalLog"), false);
    cal.CalItemTitle = readEnum(ini, kInterface, key("CalItemTitle"), citBoth, citTime);
    cal.ShowCalItemTitle = ini.ReadBool(kInterface, key("ShowCalItemTitle"), false);
    // A missing key gives the text "12:00" and so the same time as the handler below; the handler
    // is for a key whose text is no time.
    try {
        cal.StandardPauseStart = StrToTimeExt(ini.ReadString(kCalendar, key("StandardPauseStart"), QStringLiteral("12:00")));
    } catch (const ConvertError&) {
        cal.StandardPauseStart = QTime(12, 0);  // a bad text must not stop the start
    }
    cal.StandardPauseStd = readFloatText(ini, kCalendar, key("StandardPauseStd"), QStringLiteral("0.5"));
    cal.useStandardPause = ini.ReadBool(kCalendar, key("useStandardPause"), false);
    g.ResplanOptions.LoadSectionsAtStart = ini.ReadBool(kResplan, key("LoadSectionsAtStart"), true);

    // These four switches differ in their defaults: without a key OptHollem and OptZandrik keep
    // their value, while OptQuarne and OptFennick are turned off.
    v.OptHollem = ini.ReadBool(kInterface, key("OptHollem"), v.OptHollem);
    v.OptQuarne = ini.ReadBool(kInterface, key("OptQuarne"), false);
    v.OptZandrik = ini.ReadBool(kInterface, key("OptZandrik"), v.OptZandrik);
    v.OptFennick = ini.ReadBool(kInterface, key("OptFennick"), false);
    for (const auto& [name, field] : kAufwKstKeys)
        v.*field = ini.ReadBool(kInterface, key(name), v.*field);
    v.MenuStyle = ini.ReadString(kInterface, key("MenuStyle"), v.MenuStyle);
    v.RechteAusblenden = ini.ReadBool(kInterface, key("RechteAusblenden"), v.RechteAusblenden);
    g.PlaySoundMessages = ini.ReadBool(kInterface, key("PlaySoundMessages"), g.PlaySoundMessages);
    g.PlaySoundParam = ini.ReadBool(kInterface, key("PlaySoundParam"), g.PlaySoundParam);
    g.SoundFileMessages = ini.ReadString(kInterface, key("SoundFileMessages"), g.SoundFileMessages);
    g.SoundFileParam = ini.ReadString(kInterface, key("SoundFileParam"), g.SoundFileParam);
    v.SavePopupSize = ini.ReadBool(kInterface, key("SavePopupSize"), v.SavePopupSize);

    SetUserDatDir(NormalizePath(ini.ReadString(kData, key("UserDatDir"), UserDatDir())));
    SetTestDatDir(NormalizePath(ini.ReadString(kData, key("TestDatDir"), TestDatDir())));
    // Both database names and the test flag have to be set before SetDatabaseName, which picks one
    // of the two names by that flag.
    SetRemoteUserDB(ini.ReadString(kData, key("RemoteUserDB"), RemoteUserDB()));
    SetRemoteTestDB(ini.ReadString(kData, key("RemoteTestDB"), RemoteTestDB()));
    // Not an option from the file: each load sets it back to false.
    SetIsRemote(false);
    SetUseTestDatDir(ini.ReadBool(kData, key("UseTestDatDir"), UseTestDatDir()));
    SetDatabaseName(UseTestDatDir() ? RemoteTestDB() : RemoteUserDB());
    SetUseServer(ini.ReadBool(kData, key("UseServer"), UseServer()));
    SetCalcServerZeiten(ini.ReadBool(kData, key("CalcServerZeiten"), CalcServerZeiten()));
    SetServerHost(ini.ReadString(kData, key("ServerHost"), ServerHost()));
    SetExportDir(ini.ReadString(kData, key("ExportDir"), ExportDir()));
    SetImportDir(ini.ReadString(kData, key("ImportDir"), ImportDir()));
    // Needs the database name chosen above. With "Data" as DatabaseName() the default is
    // "DataArchiv". The save stores the resulting name, and from then on the stored name is used,
    // even when another database is chosen.
    g.ArchivDB = ini.ReadString(kData, key("ArchivDB"), DatabaseName() + QStringLiteral("Archiv"));

    // The ports are held in locals first, so that the replacements below are done before the
    // setters see a number. A stored TCPPortEDB of 9099 is set as 9090, and the next save writes
    // the port then in force. The defaults 9100, 8100 and 13007 are not among the replaced
    // numbers.
    quint16 tcp = readPort(ini, key("TCPPortEDB"), 9100);
    quint16 udp = readPort(ini, key("UDPPortEDB"), 8100);
    quint16 remote = readPort(ini, key("RemotePortEDB"), 13007);
    // No port, but it shares the section and the range of 0 to 65535. A stored 70000 leaves the
    // timeout in force as it is.
    SetRemoteTimeout(readPort(ini, key("RemoteTimeout"), RemoteTimeout()));
    SetUserSqlTimeLimit(ini.ReadInteger(kData, key("UserSqlTimeLimit"), UserSqlTimeLimit()));
    SetUserSqlRowLimit(ini.ReadInteger(kData, key("UserSqlRowLimit"), UserSqlRowLimit()));
    // Ports stored by older versions.
    if (tcp == 9099)
        tcp = 9090;
    if (udp == 8090)
        udp = 8080;
    if (remote == 12005)
        remote = 13005;
    SetTCPPortEDB(tcp);
    SetUDPPortEDB(udp);
    SetRemotePortEDB(remote);
    SetBindingIP(ini.ReadString(kNetwork, key("BindingIP"), BindingIP()));

    // Unlike the user password, this one is decoded on loading and held decoded in PellixPassword;
    // SaveUserOptions encodes it again. An error in the code text is caught here, so the remaining
    // settings are still loaded.
    try {
        g.PellixPassword = TSchlWork::DecodeSchl(ini.ReadString(kPellix, key("Password"), QString()));
    } catch (const VarodanError&) {
        g.PellixPassword.clear();  // a damaged code text: the user enters the password again
    }
    // Without a key the name and the firm become empty, whatever they held before the load.
    g.PellixUsername = ini.ReadString(kPellix, key("Username"), QString());
    g.PellixFirma = ini.ReadString(kPellix, key("Firma"), QString());
}

// Writes the settings as they are in memory and changes none of them; g and v are const here. Each
// key has to match the one in LoadUserOptions in section and spelling. Throws when the global
// settings do not exist, before anything is encoded or opened.
void SaveUserOptions()
{
    const TGlobal& g = requireGlobal();
    const TGlobalVars& v = GlobalVars();
    // Encoded first: a password that cannot be stored must not leave a half-written file.
    const QString pellixPassword = TSchlWork::EncodeSchl(g.PellixPassword);
    // An empty password stays empty and an encoded one is written as it is, because encoding it
    // again would give the code of a code. Only a clear one is encoded, and only for the file:
    // UserPassword() itself is not changed.
    const QString storedUserPassword = UserPassword().isEmpty() || TSchlWork::IsSchlCode(UserPassword())
        ? UserPassword()
        : TSchlWork::EncodeSchl(UserPassword());
    TExtIniFile ini(QString(), UserOptionsFileName(), TExtIniTyp::teInifile);
    // The file holds two passwords, so it is marked private. This has to come before UpdateFile at
    // the end, which does the saving.
    ini.SetPrivateFile(true);

    ini.WriteString(kPassword, key("UserName"), CurrentUserName());
    // Held as stored, scrambled; a clear value (from an old file) is scrambled before writing.
    ini.WriteString(kPassword, key("UserPassword"), storedUserPassword);
    ini.WriteBool(kPassword, key("TimesAutoLogin"), v.TimesAutoLogin);
    // Stored as the number of the enum value, which readEnum checks against its range when
    // loading.
    ini.WriteInteger(kPassword, key("AutoLogin"), g.LoginType);

    ini.WriteString(kInterface, key("LanguageCode"), g.LangCode);
    ini.WriteBool(kInterface, key("UseStdFilter"), v.UseStdFilter);
    ini.WriteString(kInterface, key("DefaultViewName"), g.DefaultViewName);
    ini.WriteInteger(kInterface, key("DefaultView"), g.DefaultView);
    ini.WriteString(kInterface, key("ShowKalHolidayRegion"), g.ShowKalHolidayRegion);
    ini.WriteInteger(kInterface, key("ShowKalHoliday"), g.ShowKalHoliday);
    ini.WriteBool(kInterface, key("NewRecordDefault"), NewRecordDefault());
    ini.WriteBool(kInterface, key("AskBeforeSave"), AskBeforeSave());
    ini.WriteBool(kInterface, key("ShowParamsInTab"), v.ShowParamsInTab);
    // The same table as in the load, so the keys cannot drift apart.
    for (const auto& [name, field] : kTabSumKeys)
        ini.WriteBool(kInterface, key(name), v.*field);
    ini.WriteInteger(kInterface, key("RgEingBrutto"), g.RgEingBrutto);
    ini.WriteBool(kInterface, key("CalcBruttoNetto"), g.CalcBruttoNetto);
    ini.WriteBool(kInterface, key("RgAssi"), g.RgAssi);
    ini.WriteBool(kInterface, key("AngAssi"), g.AngAssi);
    ini.WriteBool(kInterface, key("PersAssi"), g.PersAssi);
    ini.WriteBool(kInterface, key("ShowClosedProjects"), g.AbgeschlProjZeigen);
    ini.WriteBool(kInterface, key("ShowStartDlg"), g.ShowStartDlg);
    ini.WriteInteger(kInterface, key("Color"), g.Colors.clMainForm);
    for (const auto& [name, field] : kColorKeys)
        ini.WriteInteger(kInterface, key(name), g.Colors.*field);
    ini.WriteBool(kInterface, key("UseResAlternateColor"), g.Colors.UseResAlternateColor);
    ini.WriteBool(kInterface, key("UseAlternateColor"), g.Colors.UseAlternateColor);
    ini.WriteBool(kInterface, key("UsePrjColors"), g.Colors.UsePrjColors);

    const TAdrSourceOptions& adr = v.AdrSource;
    ini.WriteInteger(kInterface, key("AdrSource"), adr.AdrSource);
    ini.WriteBool(kInterface, key("AdrSync"), adr.AdrSync);
    ini.WriteString(kInterface, key("OutlookFolderName"), adr.OutlookFolderName);
    ini.WriteBool(kInterface, key("OutlookSubFolders"), adr.OutlookSubFolders);
    ini.WriteString(kInterface, key("OutlookFolderID"), adr.OutlookFolderID);
    ini.WriteBool(kInterface, key("OutlookEMailNeeded"), adr.OutlookEMailNeeded);

    const TCalendarOptions& cal = g.CalendarOptions;
    // One loop per prefix keeps the seven keys of a kind together when they are written: CalStart0
    // to CalStart6, then the breaks, then the workdays.
    for (int day = 0; day < 7; ++day)
        ini.WriteString(kInterface, dayKey("CalStart", day), FloatToStrExt(cal.Start[day], 0, 2));
    for (int day = 0; day < 7; ++day)
        ini.WriteString(kInterface, dayKey("CalBreak", day), FloatToStrExt(cal.Break[day], 0, 2));
    for (int day = 0; day < 7; ++day)
        ini.WriteBool(kInterface, dayKey("CalWorkday", day), cal.Workday[day]);
    ini.WriteString(kInterface, key("CalZoomStart"), FloatToStrExt(cal.ZoomStart, 0, 2));
    ini.WriteString(kInterface, key("CalZoomEnd"), FloatToStrExt(cal.ZoomEnd, 0, 2));
    ini.WriteBool(kInterface, key("CalCheckOverlap"), cal.CheckOverlap);
    ini.WriteInteger(kInterface, key("CalShowStatusLine"), cal.ShowStatusLine);
    ini.WriteBool(kInterface, key("CalLog"), cal.Log);
    ini.WriteInteger(kInterface, key("CalItemTitle"), cal.CalItemTitle);
    ini.WriteBool(kInterface, key("ShowCalItemTitle"), cal.ShowCalItemTitle);
    // An invalid time is replaced by midnight, so the key gets a proper time text. The next load
    // then reads 00:00 and not the default of 12:00.
    ini.WriteString(kCalendar, key("StandardPauseStart"),
                    TimeToStrExt(true, cal.StandardPauseStart.isValid() ? cal.StandardPauseStart : QTime(0, 0)));
    ini.WriteString(kCalendar, key("StandardPauseStd"), FloatToStrExt(cal.StandardPauseStd, 0, 4));
    ini.WriteBool(kCalendar, key("useStandardPause"), cal.useStandardPause);
    ini.WriteBool(kResplan, key("LoadSectionsAtStart"), g.ResplanOptions.LoadSectionsAtStart);

    for (const auto& [name, field] : kAufwKstKeys)
        ini.WriteBool(kInterface, key(name), v.*field);
    ini.WriteString(kInterface, key("MenuStyle"), v.MenuStyle);
    ini.WriteBool(kInterface, key("RechteAusblenden"), v.RechteAusblenden);
    ini.WriteBool(kInterface, key("PlaySoundMessages"), g.PlaySoundMessages);
    ini.WriteBool(kInterface, key("PlaySoundParam"), g.PlaySoundParam);
    ini.WriteString(kInterface, key("SoundFileMessages"), g.SoundFileMessages);
    ini.WriteString(kInterface, key("SoundFileParam"), g.SoundFileParam);
    ini.WriteBool(kInterface, key("SavePopupSize"), v.SavePopupSize);

    ini.WriteString(kData, key("UserDatDir"), UserDatDir());
    ini.WriteString(kData, key("TestDatDir"), TestDatDir());
    ini.WriteString(kData, key("RemoteUserDB"), RemoteUserDB());
    ini.WriteString(kData, key("RemoteTestDB"), RemoteTestDB());
    // The flag and the two names above are stored, but not DatabaseName() itself, since the load
    // works it out from them.
    ini.WriteBool(kData, key("UseTestDatDir"), UseTestDatDir());
    ini.WriteBool(kData, key("UseServer"), UseServer());
    ini.WriteBool(kData, key("CalcServerZeiten"), CalcServerZeiten());
    ini.WriteString(kData, key("ServerHost"), ServerHost());
    ini.WriteString(kData, key("ExportDir"), ExportDir());
    ini.WriteString(kData, key("ImportDir"), ImportDir());
    ini.WriteString(kData, key("ArchivDB"), g.ArchivDB);
    ini.WriteInteger(kData, key("UserSqlTimeLimit"), UserSqlTimeLimit());
    ini.WriteInteger(kData, key("UserSqlRowLimit"), UserSqlRowLimit());

    // These are the numbers set by the load, so a replaced old port is stored under its new
    // number.
    ini.WriteInteger(kNetwork, key("TCPPortEDB"), TCPPortEDB());
    ini.WriteInteger(kNetwork, key("UDPPortEDB"), UDPPortEDB());
    ini.WriteInteger(kNetwork, key("RemotePortEDB"), RemotePortEDB());
    ini.WriteInteger(kNetwork, key("RemoteTimeout"), RemoteTimeout());

    // Uses the text encoded at the start, not g.PellixPassword, which is held decoded.
    ini.WriteString(kPellix, key("Password"), pellixPassword);
    ini.WriteString(kPellix, key("Username"), g.PellixUsername);
    ini.WriteString(kPellix, key("Firma"), g.PellixFirma);
    // Comes last, so one save covers all the values written above. An exception on the way skips
    // it.
    ini.UpdateFile();
}

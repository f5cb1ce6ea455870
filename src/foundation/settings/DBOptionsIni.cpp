#include "DBOptionsIni.h"

#include "ConnectionGlobals.h"
#include "Global.h"
#include "IniFile.h"
#include "ProxyWork.h"
#include "TextFunctions.h"
#include "VarodanError.h"

#include <cmath>
#include <utility>

namespace {

const QString kInterface = QStringLiteral("Interface");
const QString kCheckPausen = QStringLiteral("CheckPausen");
const QString kAccessLogin = QStringLiteral("AccessLogin");
const QString kPellix = QStringLiteral("Pellix");
const QString kRechnungen = QStringLiteral("Rechnungen");

QString key(const char* name) { return QString::fromLatin1(name); }

// MerkenFelder entries and their keys (entry 6 has none).
const std::pair<const char*, int> kMerkenKeys[] = {
    {"MerkenPrj", 0}, {"MerkenTeillstg", 1}, {"MerkenTaetig", 2}, {"MerkenBesleist", 3},
    {"MerkenMa", 4},  {"MerkenBemerk", 5},   {"MerkenVorgang", 7},
};

using GlobalFlag = bool TGlobal::*;
const std::pair<const char*, GlobalFlag> kPflichtKeys[] = {
    {"PflichtTaetig", &TGlobal::PflichtTaetig},     {"PflichtTeilleist", &TGlobal::PflichtTeilleist},
    {"PflichtVorgang", &TGlobal::PflichtVorgang},   {"PflichtBemerk", &TGlobal::PflichtBemerk},
    {"PflichtLogin", &TGlobal::PflichtLogin},
};

using SortField = int TPrjSortParams::*;
const std::pair<const char*, SortField> kSortKeys[] = {
    {"PrjSortAb1", &TPrjSortParams::SortAb1}, {"PrjSortAnz1", &TPrjSortParams::SortAnz1},
    {"PrjSortAb2", &TPrjSortParams::SortAb2}, {"PrjSortAnz2", &TPrjSortParams::SortAnz2},
    {"PrjSortAb3", &TPrjSortParams::SortAb3}, {"PrjSortAnz3", &TPrjSortParams::SortAnz3},
};

using PauseFloat = double TCheckPausen::*;
struct PauseFloatKey {
    const char* name;
    PauseFloat field;
    double def;
};

// A float with "," or "." as decimal point; missing or unreadable gives def.
double readFloat(const TIniFile& ini, const QString& section, const QString& ident, double def)
{
    QString text = ini.ReadString(section, ident, QString()).trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : def;
}

void writeFloat(TIniFile& ini, const QString& section, const QString& ident, double value, int decimals)
{
    ini.WriteString(section, ident, FloatToStrDot(value, 0, decimals));
}

void requireObjects()
{
    if (!Global() || !Firma())
        throw VarodanError(QStringLiteral("Die globalen Einstellungen sind nicht angelegt."));
}

}  // namespace

void ReadDBOptionsFromIni(const TIniFile& ini)
{
    requireObjects();
    TGlobal& g = *Global();
    TGlobalVars& v = GlobalVars();

    SetDatabaseID(ini.ReadString(QStringLiteral("Daten"), key("DataBaseID"), QString()));
    g.Ust = StrToFloatSafe(ini.ReadString(QStringLiteral("USt"), key("Ust"), QStringLiteral("0.19")));
    Firma()->ReadFromIni(ini);

    TPrjSortParams& sort = g.PrjSortParams();
    for (const auto& [name, field] : kSortKeys)
        sort.*field = ini.ReadInteger(kInterface, key(name), sort.*field);
    const int sortTyp = ini.ReadInteger(kInterface, key("UsePrjSort"), sort.PrjSortTyp);
    if (sortTyp >= pstAlpha && sortTyp <= pstNumeric)
        sort.PrjSortTyp = TPrjSortTyp(sortTyp);
    v.PrjUrlaub = ini.ReadString(kInterface, key("PrjUrlaub"), QString());
    v.PrjKrank = ini.ReadString(kInterface, key("PrjKrank"), QString());
    g.ComeGoPrj = ini.ReadString(kInterface, key("ComeGoPrj"), QString());
    g.ComeGoMinutes = ini.ReadInteger(kInterface, key("ComeGoMinutes"), g.ComeGoMinutes);
    g.ComeGoMa = ini.ReadString(kInterface, key("ComeGoMa"), QStringLiteral("*"));
    g.ZahlgZielAuto = ini.ReadBool(kInterface, key("ZahlgZielAuto"), g.ZahlgZielAuto);
    for (const auto& [name, field] : kPflichtKeys)
        g.*field = ini.ReadBool(kInterface, key(name), g.*field);
    for (const auto& [name, index] : kMerkenKeys)
        v.MerkenFelder[index] = ini.ReadBool(kInterface, key(name), v.MerkenFelder[index]);
    v.PrjOrdnerAnlegen = ini.ReadBool(kInterface, key("PrjOrdnerAnlegen"), v.PrjOrdnerAnlegen);
    v.ShowAbgeschlInPopup = ini.ReadBool(kInterface, key("ShowAbgeschlInPopup"), v.ShowAbgeschlInPopup);
    TCalendarOptions& cal = g.CalendarOptions;
    cal.GlobalKalenderUnit = ini.ReadInteger(kInterface, key("GlobalKalenderUnit"), cal.GlobalKalenderUnit);
    cal.UseGlobalKalenderUnit = ini.ReadBool(kInterface, key("UseGlobalKalenderUnit"), cal.UseGlobalKalenderUnit);
    v.GrpIstStd = ini.ReadString(QStringLiteral("Import"), key("GrpIstStd"), v.GrpIstStd);

    TAdrSourceOptions& adr = v.AdrSource;
    adr.AccessFileName = ini.ReadString(kAccessLogin, key("AccessFileName"), QString());
    adr.AccessProvider = ini.ReadString(kAccessLogin, key("AccessProvider"), QStringLiteral("Microsoft.ACE.OLEDB.12.0"));
    adr.AccessTableName = ini.ReadString(kAccessLogin, key("AccessTableName"), QString());
    g.PellixUrl = ini.ReadString(kPellix, key("Url"), QString());
    g.PellixDoSync = ini.ReadBool(kPellix, key("DoSync"), false);
    g.ArchivMonat = ini.ReadString(QStringLiteral("Archiv"), key("ArchivMonat"), QString());

    TCheckPausen& cp = g.CheckPausen;
    const PauseFloatKey pauseFloats[] = {
        {"MaxStd1", &TCheckPausen::MaxStd1, 6},       {"MinPause1", &TCheckPausen::MinPause1, 0.5},
        {"MaxStd2", &TCheckPausen::MaxStd2, 9},       {"MinPause2", &TCheckPausen::MinPause2, 0.75},
        {"FirstPause", &TCheckPausen::FirstPause, 1}, {"LastPause", &TCheckPausen::LastPause, 1},
    };
    cp.DoCheck = ini.ReadBool(kCheckPausen, key("DoCheck"), false);
    for (const auto& f : pauseFloats)
        cp.*f.field = readFloat(ini, kCheckPausen, key(f.name), f.def);
    cp.AskAfterError = ini.ReadBool(kCheckPausen, key("AskAfterError"), true);
    cp.PrjFilter = ini.ReadString(kCheckPausen, key("PrjFilter"), QString());
    cp.PrjFilterDisplay = ini.ReadString(kCheckPausen, key("PrjFilterDisplay"), QString());
    cp.SkipUrlaub = ini.ReadBool(kCheckPausen, key("SkipUrlaub"), true);
    cp.MaxStdDay = readFloat(ini, kCheckPausen, key("MaxStdDay"), 10);

    g.RgPreviewOptions.ShowBemerk = ini.ReadBool(QStringLiteral("RgPreview"), key("ShowBemerk"), false);
    g.SchlussRgOptions.NettoSum = ini.ReadBool(kRechnungen, key("NettoSum"), false);
    g.SchlussRgOptions.UstAlsDifferenz = ini.ReadBool(kRechnungen, key("UstAlsDifferenz"), false);

    GetProxy().ReadFromIni(ini);
}

void WriteDBOptionsToIni(TIniFile& ini)
{
    requireObjects();
    const TGlobal& g = *Global();
    const TGlobalVars& v = GlobalVars();

    ini.WriteString(QStringLiteral("Daten"), key("DataBaseID"), DatabaseID());
    writeFloat(ini, QStringLiteral("USt"), key("Ust"), g.Ust, 4);
    Firma()->SaveToIni(ini);
    ini.WriteString(QStringLiteral("Import"), key("GrpIstStd"), v.GrpIstStd);

    const TPrjSortParams& sort = g.PrjSortParams();
    for (const auto& [name, field] : kSortKeys)
        ini.WriteInteger(kInterface, key(name), sort.*field);
    ini.WriteInteger(kInterface, key("UsePrjSort"), sort.PrjSortTyp);
    ini.WriteString(kInterface, key("PrjUrlaub"), v.PrjUrlaub);
    ini.WriteString(kInterface, key("PrjKrank"), v.PrjKrank);
    if (v.OptFennick) {
        ini.WriteString(kInterface, key("ComeGoPrj"), g.ComeGoPrj);
        ini.WriteInteger(kInterface, key("ComeGoMinutes"), g.ComeGoMinutes);
        ini.WriteString(kInterface, key("ComeGoMa"), g.ComeGoMa);
    }
    ini.WriteBool(kInterface, key("ZahlgZielAuto"), g.ZahlgZielAuto);
    for (const auto& [name, field] : kPflichtKeys)
        ini.WriteBool(kInterface, key(name), g.*field);
    for (const auto& [name, index] : kMerkenKeys)
        ini.WriteBool(kInterface, key(name), v.MerkenFelder[index]);
    ini.WriteBool(kInterface, key("PrjOrdnerAnlegen"), v.PrjOrdnerAnlegen);
    ini.WriteBool(kInterface, key("ShowAbgeschlInPopup"), v.ShowAbgeschlInPopup);
    ini.WriteInteger(kInterface, key("GlobalKalenderUnit"), g.CalendarOptions.GlobalKalenderUnit);
    ini.WriteBool(kInterface, key("UseGlobalKalenderUnit"), g.CalendarOptions.UseGlobalKalenderUnit);

    const TAdrSourceOptions& adr = v.AdrSource;
    ini.WriteString(kAccessLogin, key("AccessFileName"), adr.AccessFileName);
    ini.WriteString(kAccessLogin, key("AccessProvider"), adr.AccessProvider);
    ini.WriteString(kAccessLogin, key("AccessTableName"), adr.AccessTableName);
    ini.WriteString(kPellix, key("Url"), g.PellixUrl);
    ini.WriteBool(kPellix, key("DoSync"), g.PellixDoSync);

    const TCheckPausen& cp = g.CheckPausen;
    ini.WriteBool(kCheckPausen, key("DoCheck"), cp.DoCheck);
    writeFloat(ini, kCheckPausen, key("MaxStd1"), cp.MaxStd1, -1);
    writeFloat(ini, kCheckPausen, key("MinPause1"), cp.MinPause1, -1);
    writeFloat(ini, kCheckPausen, key("MaxStd2"), cp.MaxStd2, -1);
    writeFloat(ini, kCheckPausen, key("MinPause2"), cp.MinPause2, -1);
    writeFloat(ini, kCheckPausen, key("FirstPause"), cp.FirstPause, -1);
    writeFloat(ini, kCheckPausen, key("LastPause"), cp.LastPause, -1);
    ini.WriteBool(kCheckPausen, key("AskAfterError"), cp.AskAfterError);
    ini.WriteString(kCheckPausen, key("PrjFilter"), cp.PrjFilter);
    ini.WriteString(kCheckPausen, key("PrjFilterDisplay"), cp.PrjFilterDisplay);
    ini.WriteBool(kCheckPausen, key("SkipUrlaub"), cp.SkipUrlaub);
    writeFloat(ini, kCheckPausen, key("MaxStdDay"), cp.MaxStdDay, -1);

    ini.WriteBool(QStringLiteral("RgPreview"), key("ShowBemerk"), g.RgPreviewOptions.ShowBemerk);
    ini.WriteBool(kRechnungen, key("NettoSum"), g.SchlussRgOptions.NettoSum);
    ini.WriteBool(kRechnungen, key("UstAlsDifferenz"), g.SchlussRgOptions.UstAlsDifferenz);

    GetProxy().WriteToIni(ini);
}

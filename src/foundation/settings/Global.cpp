/*
 * Holds the option objects as one process-wide set and implements the methods of those that have
 * behaviour. The accessors at the end all reach the same static GlobalObjects: the variables exist
 * from the first call, while TGlobal and TFirma are null until they are handed over. TFirma moves
 * its fields to and from section "Firma" of an ini text under matching keys, with floats passing
 * through text. TPrjSortParams turns a project number into a sort key by the chosen scheme.
 */
#include "Global.h"

#include "IniFile.h"
#include "Sprache.h"
#include "TextFunctions.h"

namespace {

QString withSlash(const QString& dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

struct GlobalObjects {
    TGlobalVars vars;
    std::unique_ptr<TGlobal> global;
    std::unique_ptr<TFirma> firma;
};

// A static inside the function is built on the first call, so code running during program start
// can use it whatever the order of initialisation.
GlobalObjects& objects()
{
    static GlobalObjects o;
    return o;
}

const QString kFirma = QStringLiteral("Firma");

// Floats of the database-wide text are written with "." so every locale reads the same value.
void writeDot(TIniFile& ini, const QString& section, const QString& key, double value, int decimals)
{
    ini.WriteString(section, key, FloatToStrDot(value, 0, decimals));
}

}  // namespace

// --- TPrjSortParams

bool TPrjSortParams::isChanged(const TPrjSortParams& p) const
{
    // Names all eight fields by hand; a new field must be added here, while assign() copies it
    // without further work.
    return SortAb1 != p.SortAb1 || SortAnz1 != p.SortAnz1 || SortAb2 != p.SortAb2 || SortAnz2 != p.SortAnz2 ||
           SortAb3 != p.SortAb3 || SortAnz3 != p.SortAnz3 || MaxDigits != p.MaxDigits || PrjSortTyp != p.PrjSortTyp;
}

// The sort key starts with "_" in the numeric and block schemes; in the alphabetic scheme the
// number is returned unchanged.
QString TPrjSortParams::GetPrjSortNr(const QString& PrjNr) const
{
    switch (PrjSortTyp) {
    case pstAlpha:
        break;
    case pstNumeric: {
        QString nr = PrjNr;
        TrimSpaces(nr);
        // The "_" counts towards MaxDigits: with 10, "123" gets 10 - 3 - 1 = 6 zeros and becomes
        // "_000000123", ten characters long.
        return QLatin1Char('_') + RepeatChar(QLatin1Char('0'), MaxDigits - int(nr.size()) - 1) + nr;
    }
    case pstBlock: {
        QString result = QStringLiteral("_");
        const auto block = [&PrjNr, &result](int ab, int anz) {
            // Starts are 1-based, mid() is 0-based; a block with start or length 0 is left out.
            // For "24-0157", the blocks (4, 4) and (1, 2) give "_015724", so the blocks may
            // reorder the number.
            if (ab > 0 && anz > 0)
                result += PrjNr.mid(ab - 1, anz);
        };
        block(SortAb1, SortAnz1);
        block(SortAb2, SortAnz2);
        block(SortAb3, SortAnz3);
        return result;
    }
    }
    return PrjNr;
}

// --- TGlobal

TGlobal::TGlobal() : m_PrjSortParams(std::make_unique<TPrjSortParams>()) {}

TGlobal::~TGlobal() = default;

// An unset folder stays empty, because withSlash() would turn it into "/".
QString TGlobal::AllgDocDir() const { return m_AllgDocDir.isEmpty() ? QString() : withSlash(m_AllgDocDir); }

QString TGlobal::AngDocDir() const { return AngUseDocDirAllg ? AllgDocDir() : withSlash(AngDocDirSpec); }

QString TGlobal::PrjOrdnerDir() const
{
    return PrjOrdnerUseDirAllg ? AllgDocDir() : withSlash(PrjOrdnerDirSpec);
}

QString TGlobal::RgDocDir() const { return RgUseDocDirAllg ? AllgDocDir() : withSlash(RgDocDirSpec); }

// --- TFirma

void TFirma::Init()
{
    *this = TFirma();
    if (SprachStrings())
        name = SprachStrings()->LoadStr(170);
}

void TFirma::InitName()
{
    // Only an empty name is filled, so one read from the options or entered before is kept.
    if (name.isEmpty() && SprachStrings())
        name = SprachStrings()->LoadStr(170);
}

// StandardStd is stored on its own and does not follow the day values until this is called; the
// defaults give 5 * 8 + 0 + 0 = 40.
void TFirma::SetStandardStd() { StandardStd = StdMo + StdDi + StdMi + StdDo + StdFr + StdSa + StdSo; }

// The keys must match those in ReadFromIni(), or a value falls back to its default on the next
// read. Hours are written with two decimals, SelbstkostenNeu with four.
void TFirma::SaveToIni(TIniFile& ini) const
{
    ini.WriteString(kFirma, QStringLiteral("Name"), name);
    writeDot(ini, kFirma, QStringLiteral("StandardStd"), StandardStd, 2);
    writeDot(ini, kFirma, QStringLiteral("StdMo"), StdMo, 2);
    writeDot(ini, kFirma, QStringLiteral("StdDi"), StdDi, 2);
    writeDot(ini, kFirma, QStringLiteral("StdMi"), StdMi, 2);
    writeDot(ini, kFirma, QStringLiteral("StdDo"), StdDo, 2);
    writeDot(ini, kFirma, QStringLiteral("StdFr"), StdFr, 2);
    writeDot(ini, kFirma, QStringLiteral("StdSa"), StdSa, 2);
    writeDot(ini, kFirma, QStringLiteral("StdSo"), StdSo, 2);
    ini.WriteInteger(kFirma, QStringLiteral("ZahlgZiel"), ZahlgZiel);
    ini.WriteString(kFirma, QStringLiteral("ZahlgZielParam"), ZahlgZielParam);
    ini.WriteBool(kFirma, QStringLiteral("ZahlgZielWorkDays"), ZahlgZielWorkDays);
    writeDot(ini, kFirma, QStringLiteral("SelbstkostenNeu"), SelbstkostenNeu, 4);
    ini.WriteString(kFirma, QStringLiteral("Waehrung"), Waehrung);
    ini.WriteBool(kFirma, QStringLiteral("UmsRgDat"), UmsRgDat);
    ini.WriteBool(kFirma, QStringLiteral("KrmGK"), KfmGK);  // the stored key is spelled so
    ini.WriteBool(kFirma, QStringLiteral("AzubiUmsMa"), AzubiUmsMa);
    ini.WriteBool(kFirma, QStringLiteral("MitFeiertage"), MitFeiertage);
    ini.WriteInteger(kFirma, QStringLiteral("BueroTyp"), BueroTyp);
    ini.WriteString(kFirma, QStringLiteral("AdrName"), AdrName);
    ini.WriteString(kFirma, QStringLiteral("AdrData"), AdrData);
}

// A missing key has one of two effects: fields such as name, ZahlgZiel and Waehrung keep their
// current value, while the hours, ZahlgZielParam, ZahlgZielWorkDays and the address fields go back
// to a fixed default.
void TFirma::ReadFromIni(const TIniFile& ini)
{
    // The default is text too, so it takes the same conversion as a stored value.
    const auto flt = [&ini](const QString& key, const QString& def) {
        return StrToFloatSafe(ini.ReadString(kFirma, key, def));
    };
    name = ini.ReadString(kFirma, QStringLiteral("Name"), name);
    // Read as stored, not summed from the days, so a total that differs from them survives.
    StandardStd = flt(QStringLiteral("StandardStd"), QStringLiteral("40"));
    StdMo = flt(QStringLiteral("StdMo"), QStringLiteral("8"));
    StdDi = flt(QStringLiteral("StdDi"), QStringLiteral("8"));
    StdMi = flt(QStringLiteral("StdMi"), QStringLiteral("8"));
    StdDo = flt(QStringLiteral("StdDo"), QStringLiteral("8"));
    StdFr = flt(QStringLiteral("StdFr"), QStringLiteral("8"));
    StdSa = flt(QStringLiteral("StdSa"), QStringLiteral("0"));
    StdSo = flt(QStringLiteral("StdSo"), QStringLiteral("0"));
    ZahlgZiel = ini.ReadInteger(kFirma, QStringLiteral("ZahlgZiel"), ZahlgZiel);
    ZahlgZielParam = ini.ReadString(kFirma, QStringLiteral("ZahlgZielParam"), QString());
    ZahlgZielWorkDays = ini.ReadBool(kFirma, QStringLiteral("ZahlgZielWorkDays"), false);
    SelbstkostenNeu = flt(QStringLiteral("SelbstkostenNeu"), QString());
    Waehrung = ini.ReadString(kFirma, QStringLiteral("Waehrung"), Waehrung);
    UmsRgDat = ini.ReadBool(kFirma, QStringLiteral("UmsRgDat"), UmsRgDat);
    // Same spelling as in SaveToIni(); any other key would miss the stored value.
    KfmGK = ini.ReadBool(kFirma, QStringLiteral("KrmGK"), KfmGK);
    AzubiUmsMa = ini.ReadBool(kFirma, QStringLiteral("AzubiUmsMa"), AzubiUmsMa);
    MitFeiertage = ini.ReadBool(kFirma, QStringLiteral("MitFeiertage"), MitFeiertage);
    BueroTyp = ini.ReadInteger(kFirma, QStringLiteral("BueroTyp"), BueroTyp);
    AdrName = ini.ReadString(kFirma, QStringLiteral("AdrName"), QString());
    AdrData = ini.ReadString(kFirma, QStringLiteral("AdrData"), QString());
}

// --- process-wide objects

TGlobalVars& GlobalVars() { return objects().vars; }
// Assigns over the existing object, so references from GlobalVars() stay valid. DBOptionsLoaded
// becomes false again; TGlobal and TFirma are not touched.
void ResetGlobalVars() { objects().vars = TGlobalVars(); }
TGlobal* Global() { return objects().global.get(); }
// Takes ownership and destroys the former object, so pointers obtained from Global() before are no
// longer valid; passing null leaves none.
void SetGlobal(std::unique_ptr<TGlobal> global) { objects().global = std::move(global); }
TFirma* Firma() { return objects().firma.get(); }
// Same ownership rule as SetGlobal(): pointers obtained from Firma() before must not be used
// afterwards.
void SetFirma(std::unique_ptr<TFirma> firma) { objects().firma = std::move(firma); }

/*
 * Gives the fields of an address numbers from 1 to 38 and reaches them by number, internal name or
 * display text. The name table and textField together define the numbering, and lookups,
 * filtering, clearing and the text form all go through it. Most numbers lead to a stored string;
 * number 22 is the integer AdressTyp, and 28 to 37 are lines of the address block that OptAdr
 * composes afresh from the other fields. AsString and SetAsString carry the stored fields as
 * "name=value" lines.
 */
#include "MyAdress.h"

#include "Sprache.h"
#include "TextFunctions.h"

#include <array>

namespace {

struct FieldInfo {
    const char* name;
    bool search;
};

// The position sets the number: entry 0 is field 1. The order must match the cases of textField,
// whose member names may differ, e.g. field 4 is "CompanyName2" here and Firma2 there. The flag is
// what ContactFieldIsSearch returns.
constexpr std::array<FieldInfo, ContactFieldsCount> kFields{{
    {"EntryID", false}, {"FileAs", true}, {"CompanyName1", true}, {"CompanyName2", true}, {"Title", true},
    {"Salutation", true}, {"FirstName", true}, {"LastName", true}, {"MailingAddressStreet", true},
    {"MailingAddressPostalCode", true}, {"MailingAddressCity", true}, {"MailingAddressCountry", true},
    {"CountryCode", false}, {"BusinessTelephoneNumber", true}, {"HomeTelephoneNumber", false},
    {"MobileTelephoneNumber", true}, {"BusinessFaxNumber", true}, {"EmailAddress", true},
    {"BusinessHomePage", false}, {"JobTitle", true}, {"Body", true}, {"AdressType", false}, {"CustomerID", true},
    {"TelZ1", true}, {"TelZ2", true}, {"EmailZ1", true}, {"Categories", true}, {"Adr_Opt_01", false},
    {"Adr_Opt_02", false}, {"Adr_Opt_03", false}, {"Adr_Opt_04", false}, {"Adr_Opt_05", false},
    {"Adr_Opt_06", false}, {"Adr_Opt_07", false}, {"Adr_Opt_08", false}, {"Adr_Opt_09", false},
    {"Adr_Opt_10", false}, {"Department", true},
}};

// Field 22 is held as an int, so textField has no string for it and callers treat it separately.
constexpr int kAdressTypeNr = 22;
// Fields 28 to 37 are computed address lines with no storage of their own.
constexpr int kFirstBlockNr = 28;
constexpr int kLastBlockNr = 37;

// Returns 0 for an unknown name, a number no field has; GetValueByNr turns it into an empty
// string.
int fieldNrByName(const QString& name, Qt::CaseSensitivity cs)
{
    for (int i = 0; i < ContactFieldsCount; ++i)
        if (name.compare(QLatin1String(kFields[size_t(i)].name), cs) == 0)
            return i + 1;
    return 0;
}

QString displayText(int nr)
{
    const TSprachStringsTxt* strings = SprachStrings();
    // Field 3, for example, has language text 6503. Without loaded language texts the result is
    // empty for every field.
    return strings ? strings->LoadStr(6500 + nr) : QString();
}

// Upper case of the letters a to z only.
QString upperAscii(const QString& text)
{
    QString s = text;
    // Other letters such as umlauts stay as they are, so a filter "ü" does not find "Ü".
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

// The fields AsString writes and ClearAdress empties: 1 to 27 and 38.
bool isRecordField(int nr)
{
    return (nr >= 1 && nr < kFirstBlockNr) || nr == ContactFieldsCount;
}

}  // namespace

QString ContactFieldName(int nr)
{
    return nr >= 1 && nr <= ContactFieldsCount ? QString::fromLatin1(kFields[size_t(nr - 1)].name) : QString();
}

bool ContactFieldIsSearch(int nr)
{
    return nr >= 1 && nr <= ContactFieldsCount && kFields[size_t(nr - 1)].search;
}

QString AdrFieldToDisplayName(const QString& fieldName)
{
    const int nr = fieldNrByName(fieldName, Qt::CaseInsensitive);
    return nr ? displayText(nr) : QString();
}

QString AdrDisplayToFieldName(const QString& displayName)
{
    // The test for an empty display name matters when language texts are missing: every display
    // text is then empty and field 1 would match.
    for (int nr = 1; nr <= ContactFieldsCount; ++nr)
        if (displayText(nr) == displayName && !displayName.isEmpty())
            return ContactFieldName(nr);
    return {};
}

// ---------------------------------------------------------------------------------------------
const QString* TMyAdress::textField(int nr) const
{
    // Borrows the switch of the non-const overload, which only takes an address and changes
    // nothing.
    return const_cast<TMyAdress*>(this)->textField(nr);
}

QString* TMyAdress::textField(int nr)
{
    switch (nr) {
    case 1: return &EntryID;
    case 2: return &FileAs;
    case 3: return &CompanyName;
    case 4: return &Firma2;
    case 5: return &Title;
    case 6: return &Briefanrede;
    case 7: return &FirstName;
    case 8: return &LastName;
    case 9: return &MailingAddressStreet;
    case 10: return &MailingAddressPostalCode;
    case 11: return &MailingAddressCity;
    case 12: return &MailingAddressCountry;
    case 13: return &CountryCode;
    case 14: return &BusinessTelephoneNumber;
    case 15: return &HomeTelephoneNumber;
    case 16: return &MobileTelephoneNumber;
    case 17: return &BusinessFaxNumber;
    case 18: return &Email1Address;
    case 19: return &BusinessHomePage;
    case 20: return &JobTitle;
    case 21: return &Body;
    case 23: return &CustomerID;
    case 24: return &TelefonZ1;
    case 25: return &TelefonZ2;
    case 26: return &EMailZ1;
    case 27: return &Categories;
    case 38: return &Department;
    default: return nullptr;
    }
}

void TMyAdress::ClearAdress()
{
    // The loop passes over 22 and the block lines, for which textField gives null; AdressTyp is
    // therefore reset by hand below. Members without a field number, such as FolderName or
    // OutlookID, and the modified and deleted flags keep their values.
    for (int nr = 1; nr <= ContactFieldsCount; ++nr)
        if (QString* f = textField(nr))
            f->clear();
    AdressTyp = 0;
}

QString TMyAdress::GetValueByNr(int nr) const
{
    if (const QString* f = textField(nr))
        return *f;
    if (nr == kAdressTypeNr)
        return QString::number(AdressTyp);
    if (nr >= kFirstBlockNr && nr <= kLastBlockNr)
        return GetOptAdrLine(nr - kFirstBlockNr);
    return {};
}

QString TMyAdress::GetValueByFieldName(const QString& name) const
{
    return GetValueByNr(fieldNrByName(name, Qt::CaseSensitive));
}

QString TMyAdress::GetValueByDisplayName(const QString& display) const
{
    if (display.isEmpty())
        return {};
    // When two fields share a display text, the one with the lower number wins.
    for (int nr = 1; nr <= ContactFieldsCount; ++nr)
        if (displayText(nr) == display)
            return GetValueByNr(nr);
    return {};
}

bool TMyAdress::FilterOK(int fieldNr, const QString& filter, bool fromStartOnly) const
{
    // This test comes before the one on the value, so an empty filter lets addresses with an empty
    // field pass too.
    if (filter.isEmpty())
        return true;
    const QString value = GetValueByNr(fieldNr);
    if (value.isEmpty())
        return false;
    const QString f = upperAscii(filter);
    const QString v = upperAscii(value);
    return fromStartOnly ? v.startsWith(f) : v.contains(f);
}

QStringList TMyAdress::OptAdr() const
{
    QStringList lines;
    if (!CompanyName.isEmpty())
        lines << CompanyName;
    if (!Firma2.isEmpty())
        lines << Firma2;
    // A title is shown only when a first or last name follows it.
    if (!Title.isEmpty() && (!FirstName.isEmpty() || !LastName.isEmpty()))
        lines << Title;
    if (!FirstName.isEmpty())
        lines << FirstName + QLatin1Char(' ') + LastName;
    else if (!LastName.isEmpty())
        lines << LastName;
    if (!MailingAddressStreet.isEmpty())
        lines << MailingAddressStreet;
    // The blank line before the city is added in every case, so even an empty address yields one
    // line.
    lines << QString();
    if (!MailingAddressPostalCode.isEmpty())
        lines << MailingAddressPostalCode + QLatin1Char(' ') + MailingAddressCity;
    else if (!MailingAddressCity.isEmpty())
        lines << MailingAddressCity;
    if (!MailingAddressCountry.isEmpty())
        lines << MailingAddressCountry;
    return lines;
}

QString TMyAdress::GetOptAdrLine(int index) const
{
    // Composes the whole block on each call. An index past its end gives an empty string, so short
    // blocks simply leave the later fields empty.
    const QStringList lines = OptAdr();
    return index >= 0 && index < lines.size() ? lines.at(index) : QString();
}

void TMyAdress::GetMainAdrStrings(QStringList& list) const
{
    // Replaces the list with exactly five lines in fixed positions. Unlike OptAdr it keeps lines
    // of empty fields, so callers can rely on the index.
    list = {CompanyName, Firma2, FirstName + QLatin1Char(' ') + LastName, MailingAddressStreet,
            MailingAddressPostalCode + QLatin1Char(' ') + MailingAddressCity};
}

void TMyAdress::Assign(const TMyAdress& s)
{
    FolderName = s.FolderName;
    FolderID = s.FolderID;
    Index = s.Index;
    EntryID = s.EntryID;
    FileAs = s.FileAs;
    FirstName = s.FirstName;
    LastName = s.LastName;
    MailingAddressCity = s.MailingAddressCity;
    MailingAddressCountry = s.MailingAddressCountry;
    MailingAddressPostalCode = s.MailingAddressPostalCode;
    MailingAddressStreet = s.MailingAddressStreet;
    Email1Address = s.Email1Address;
    CustomerID = s.CustomerID;
    MobileTelephoneNumber = s.MobileTelephoneNumber;
    BusinessTelephoneNumber = s.BusinessTelephoneNumber;
    BusinessFaxNumber = s.BusinessFaxNumber;
    BusinessHomePage = s.BusinessHomePage;
    CompanyName = s.CompanyName;
    HomeTelephoneNumber = s.HomeTelephoneNumber;
    JobTitle = s.JobTitle;
    Title = s.Title;
    Body = s.Body;
    CountryCode = s.CountryCode;
    AdressTyp = s.AdressTyp;
    Firma2 = s.Firma2;
    Briefanrede = s.Briefanrede;
    TelefonZ1 = s.TelefonZ1;
    TelefonZ2 = s.TelefonZ2;
    EMailZ1 = s.EMailZ1;
    OutlookID = s.OutlookID;
    Department = s.Department;
    LastModificationTime = s.LastModificationTime;
    vorg = s.vorg;
    // Set without comparing, even if the source held the same values.
    m_modified = true;
}

// Compares contents only; the modified and deleted flags play no part.
bool TMyAdress::isEqual(const TMyAdress& o) const
{
    return FolderName == o.FolderName && FolderID == o.FolderID && Index == o.Index && EntryID == o.EntryID
        && FileAs == o.FileAs && FirstName == o.FirstName && LastName == o.LastName
        && MailingAddressCity == o.MailingAddressCity && MailingAddressCountry == o.MailingAddressCountry
        && MailingAddressPostalCode == o.MailingAddressPostalCode && MailingAddressStreet == o.MailingAddressStreet
        && Email1Address == o.Email1Address && CustomerID == o.CustomerID
        && MobileTelephoneNumber == o.MobileTelephoneNumber && BusinessTelephoneNumber == o.BusinessTelephoneNumber
        && BusinessFaxNumber == o.BusinessFaxNumber && BusinessHomePage == o.BusinessHomePage
        && CompanyName == o.CompanyName && HomeTelephoneNumber == o.HomeTelephoneNumber && JobTitle == o.JobTitle
        && Title == o.Title && Body == o.Body && CountryCode == o.CountryCode && AdressTyp == o.AdressTyp
        && Firma2 == o.Firma2 && Briefanrede == o.Briefanrede && TelefonZ1 == o.TelefonZ1
        && TelefonZ2 == o.TelefonZ2 && EMailZ1 == o.EMailZ1 && Categories == o.Categories
        && OutlookID == o.OutlookID;
}

// Writes fields 1 to 27 and 38 in number order, each as "name=value" ended by CR, e.g.
// "LastName=Berg". The computed block lines are left out, as they follow from the others.
QString TMyAdress::AsString() const
{
    QString text;
    for (int nr = 1; nr <= ContactFieldsCount; ++nr)
        if (isRecordField(nr))
            text += ContactFieldName(nr) + QLatin1Char('=') + GetValueByNr(nr) + QLatin1Char('\r');
    return text;
}

// Overwrites just the fields named in the text; fields it doesn't mention keep their values. Only
// an empty text clears the address.
void TMyAdress::SetAsString(const QString& text)
{
    if (text.isEmpty()) {
        ClearAdress();
        return;
    }
    QString normalized = text;
    // Brings CRLF, CR and LF to one line end, so the CR form of AsString and ordinary text split
    // alike.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normalized.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Splits at the first equals sign, so a value may contain more of them. Lines without one
        // are skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const int nr = fieldNrByName(line.left(eq), Qt::CaseSensitive);
        const QString value = line.mid(eq + 1);
        // Unknown names give number 0 and block line names give a null field, so both fall through
        // without effect.
        if (nr == kAdressTypeNr)
            AdressTyp = StrToIntSafe(value);
        else if (QString* f = textField(nr))
            *f = value;
    }
}

// Counterpart of SetAdrData: the tab is written only if there is a folder name.
QString TMyAdress::AdrData() const
{
    return FolderName.isEmpty() ? EntryID : EntryID + QLatin1Char('\t') + FolderName;
}

void TMyAdress::SetAdrData(const QString& data)
{
    const qsizetype tab = data.indexOf(QLatin1Char('\t'));
    // Without a tab the whole text is the EntryID; the folder name is cleared so that none is left
    // from an earlier value.
    if (tab < 0) {
        EntryID = data;
        FolderName.clear();
    } else {
        EntryID = data.left(tab);
        FolderName = data.mid(tab + 1);
    }
}

QString TMyAdress::CompanyNameExt() const
{
    return CompanyName.isEmpty() ? Firma2 : CompanyName + QLatin1Char(' ') + Firma2;
}

QString TMyAdress::NameExt() const
{
    // Gives "Berg, Anna", or the last name alone when there is no first name.
    return FirstName.isEmpty() ? LastName : LastName + QStringLiteral(", ") + FirstName;
}

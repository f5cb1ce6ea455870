#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Number of contact fields; they are numbered 1 to 38.
constexpr int ContactFieldsCount = 38;

// Name of contact field nr (1..38), empty otherwise; its display text is language text 6500 + nr.
QString ContactFieldName(int nr);
bool ContactFieldIsSearch(int nr);
// The display text of the contact field of that name (any case); empty when none.
QString AdrFieldToDisplayName(const QString& fieldName);
// The field name whose display text (6501..6538) equals the text; empty when none.
QString AdrDisplayToFieldName(const QString& displayName);

// One address of an address source.
class TMyAdress {
public:
    void ClearAdress();  // fields 1 to 27 and 38
    // Value of contact field nr: 28 to 37 are the lines of the address block.
    QString GetValueByNr(int nr) const;
    QString GetValueByFieldName(const QString& name) const;     // exact name; empty when unknown
    QString GetValueByDisplayName(const QString& display) const; // exact display text
    // An empty filter passes, an empty value fails; letters A to Z compared without case.
    bool FilterOK(int fieldNr, const QString& filter, bool fromStartOnly) const;
    QString GetOptAdrLine(int index) const;  // 0..9 of the address block
    QStringList OptAdr() const;               // the address block
    void GetMainAdrStrings(QStringList& list) const;
    void Assign(const TMyAdress& source);     // marks the address modified
    bool isEqual(const TMyAdress& other) const;

    QString AsString() const;                 // "name=value" lines ended by CR
    void SetAsString(const QString& text);
    QString AdrData() const;                  // EntryID [TAB FolderName]
    void SetAdrData(const QString& data);
    QString CompanyNameExt() const;
    QString NameExt() const;

    bool Modified() const { return m_modified; }
    void SetModified(bool on) { m_modified = on; }
    bool Deleted() const { return m_deleted; }
    void SetDeleted(bool on) { m_deleted = on; }

    QString FolderName;
    QString FolderID;
    int Index = 0;  // position in an Outlook folder
    QString EntryID;
    QString FileAs;
    QString FirstName;
    QString LastName;
    QString MailingAddressCity;
    QString MailingAddressCountry;
    QString MailingAddressPostalCode;
    QString MailingAddressStreet;
    QString Email1Address;
    QString CustomerID;
    QString MobileTelephoneNumber;
    QString BusinessTelephoneNumber;
    QString BusinessFaxNumber;
    QString BusinessHomePage;
    QString CompanyName;
    QString HomeTelephoneNumber;
    QString JobTitle;
    QString Title;
    QString Body;
    QString Department;
    QString Categories;
    QString CountryCode;
    int AdressTyp = 0;
    QString Firma2;
    QString Firma3;
    QString Briefanrede;
    QString TelefonZ1;
    QString TelefonZ2;
    QString EMailZ1;
    bool complete = false;
    QString vorg;  // EntryID of the parent address
    QDateTime LastModificationTime;
    QString OutlookID;

private:
    QString* textField(int nr);
    const QString* textField(int nr) const;

    bool m_modified = false;
    bool m_deleted = false;
};

/*
 * Stands in for the Outlook address source on a platform without Outlook: the operations that need
 * it end in Connect, which marks the program as not installed and throws.
 */
#include "OutlookContacts.h"

#include "VarodanError.h"

void TFolderEntry::SetContactFoldersVisible()
{
    if (FolderType != 2)
        return;
    // Starts with the folder itself and climbs to the root, so no hidden ancestor cuts off the
    // path to it.
    for (TFolderEntry* e = this; e; e = e->Parent)
        e->Visible = true;
}

TOutlookContacts::TOutlookContacts() : TCustomContacts(QStringLiteral("Outlook")) {}

QString TOutlookContacts::NotAvailableText()
{
    return QStringLiteral("Outlook ist auf diesem Rechner nicht verfügbar.");
}

void TOutlookContacts::Connect()
{
    SetProgramInstalled(false);
    throw VarodanError(NotAvailableText());
}

void TOutlookContacts::Disconnect() {}

void TOutlookContacts::ReadAdressListNames(const QString&, bool)
{
    // Emptied before Connect throws, so no old entries remain.
    AdressList().clear();
    Connect();
}

void TOutlookContacts::FillAdress(TMyAdress* adress)
{
    // A null or already complete address needs no Outlook and returns without an error.
    if (!adress || adress->complete)
        return;
    Connect();
}

void TOutlookContacts::ShowAdress(TMyAdress*)
{
    Connect();
}

void TOutlookContacts::GetFolderList(TFolderEntry&)
{
    Connect();
}

QString TOutlookContacts::GetDefaultContactFolder()
{
    Connect();
    return {};
}

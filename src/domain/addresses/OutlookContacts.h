#pragma once

#include "Contacts.h"

// One Outlook folder of a folder list.
struct TFolderEntry {
    QString FolderName;
    QString FolderID;
    QString ParentName;
    QString CompleteName;
    int Level = 0;
    bool ContactFolder = false;
    int FolderType = 0;
    TFolderEntry* Parent = nullptr;
    bool Visible = false;
    std::vector<std::unique_ptr<TFolderEntry>> Items;

    void SetContactFoldersVisible();  // a contacts folder and its ancestors become visible
};

// Outlook contact folders. Outlook cannot exist on this platform: every operation that needs
// it raises "not available" (CreateContacts swallows it), so the source stays empty.
class TOutlookContacts final : public TCustomContacts {
public:
    TOutlookContacts();

    void Connect() override;  // raises: Outlook is not available
    void Disconnect() override;
    void ReadAdressListNames(const QString& folderID, bool includeSubFolders) override;
    void FillAdress(TMyAdress* adress) override;
    void ShowAdress(TMyAdress* adress) override;
    void GetFolderList(TFolderEntry& root);
    QString GetDefaultContactFolder();

    bool ReadFullAdress() const { return m_readFullAdress; }
    void SetReadFullAdress(bool on) { m_readFullAdress = on; }

    static QString NotAvailableText();

private:
    bool m_readFullAdress = false;
};

#pragma once

#include "EinstStore.h"
#include "Hierarchie.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class QSqlDatabase;
class QStandardItemModel;
class TRechteWork;

enum TEinstFolderType { efFolder, efRoot, efPublic, efPrivate };

// One node of the profile tree: a DlgSettings row (profile or folder) or a node made by the
// store (the dialog's root, the public and private folders, report headings and reports).
class TEinstData final : public THierarchieItem {
public:
    int DBID = -1;   // ID of the row; -1 without one
    int DlgId = -1;  // IdDlg of the row; -1 for nodes made by the store
    QString Besch;
    QString Filter;
    QString FilterDisplay;
    QString DlgName;
    int RepId = 0;
    bool IsHeader = false;
    TEinstFolderType FolderType = efFolder;
    QString User;  // empty in the public part, the user's short name in the private part

    TEinstData* ParentEinst() const { return static_cast<TEinstData*>(Parent()); }
};

// The settings profiles of one dialog (or, with "DlgReport%", of all report dialogs) as a tree:
// loads the rows (through TEinstStore) into it, writes its structure back, finds, imports and
// exports profiles, and fills the Qt item model. The tree is loaded on first need and kept
// until it is cleared.
class TEinstWork final {
public:
    TEinstWork(const QString& aDlgName, const QString& aCaption);
    ~TEinstWork();
    TEinstWork(const TEinstWork&) = delete;
    TEinstWork& operator=(const TEinstWork&) = delete;

    TShowPublicPrivateType ShowPublicPrivate = sppPublic;
    bool ShowEmptyParents = true;
    bool ShowEmptyFolders = true;
    QString OnlyTable;  // report profiles of this table only ("ReportTable0.TableName")

    QString DlgName() const { return m_dlgName; }
    void SetDlgName(const QString& name);  // clears the tree
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);  // clears the tree
    // Empty: the current database.
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name) { m_databaseName = name; }
    // The user whose private rows are shown (empty: the logged-in user).
    QString UserName() const;
    void SetUserName(const QString& user) { m_user = user; }
    // Rights for hiding reports; not owned. None: everything is allowed.
    void SetRechte(TRechteWork* rechte) { m_rechte = rechte; }

    TEinstData& EinstList() { return *m_einstList; }
    int RootNodeChildCount() const { return m_einstList->ChildCount(); }
    const QList<TEinstData*>& ExpandList() const { return m_expandList; }
    // Queries the last load ran (one per level).
    int LevelQueryCount() const { return m_levelQueries; }

    // Filter: empty or a ";"-separated list of row IDs (profiles outside it are left out).
    void LoadEinstListFromDB(const QString& Filter = QString());
    void ClearEinstList();
    // Loads when empty and fills the model; the nodes of ExpandList are returned for expanding.
    void EinstellungenTreeEinlesen(QStandardItemModel* vst, bool CheckType, const QString& Filter = QString());
    // Writes names, places, new nodes and removals of the tree in one transaction; deletes
    // exactly the loaded rows the tree no longer holds.
    void EinstellungenTreeSpeichern();
    // Call after nodes were added, moved or removed outside the store (drops the finder maps).
    void TreeChanged();

    // ID of the first row of that dialog and name (case ignored), any user; -1 when none.
    int FindEinstIDByName(const QString& aDlgName, const QString& EinstName);
    TEinstData* FindEinstByName(const QString& EinstName, const QString& UserName);
    TEinstData* FindEinstByDBID(int EinstID);
    TEinstData* FindEinstByDlgID(int DlgID);

    // error: -1 empty, unreadable, no regular file or over 64 MB, -2 no settings file (or a
    // name empty or over 40 characters), -3 another dialog's file, -4 exists and no
    // overwriting, else the row's ID.
    TEinstData* EinstellungImportieren(const QString& dname, TEinstData* EinstParent, bool OverWriteAllowed,
                                       bool IgnoreDlgName, QString& NeuDlgName, QString& NeuName, int& error);
    // Writes the profile's file (UTF-8 with BOM, CR LF); false when there is nothing to write.
    bool EinstellungExportieren(const QString& dname, TEinstData* Einst);

    // One above the largest IdDlg of all the dialog's rows and of the tree's nodes, minus one.
    int GetMaxId();
    static QString GetDisplayName(const QString& aDlgName);

    // Profile text of a row; found false when the row is gone.
    QString ReadData(int dbid, bool& found);
    // Writes the profile text of a row; false when the row is gone.
    bool WriteData(int dbid, const QString& data);

private:
    QSqlDatabase db() const;
    void buildSyntheticNodes();
    TEinstData* level0Parent(const QString& rowDlgName, const QString& rowUser);
    void buildFinderMaps();
    QString effectiveDlgName(const TEinstData* node) const;
    int rowLevel(const TEinstData* node) const;
    void ensureLoaded();

    std::unique_ptr<TEinstData> m_einstList;
    QList<TEinstData*> m_expandList;
    QHash<QString, TEinstData*> m_reportNodes;  // upper-cased dialog name -> report node
    QString m_dlgName;
    QString m_caption;
    QString m_databaseName;
    QString m_user;
    TRechteWork* m_rechte = nullptr;
    bool m_loaded = false;
    int m_levelQueries = 0;
    QSet<int> m_loadedIds;  // rows the last load put into the tree
    bool m_mapsValid = false;
    QHash<int, TEinstData*> m_byDbid;
    QHash<int, TEinstData*> m_byDlgId;
    QHash<QString, TEinstData*> m_byName;  // name, U+001F, user
};

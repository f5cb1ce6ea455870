#pragma once

#include "Hierarchie.h"

#include <QString>

#include <memory>

class QDateTime;

// One folder of the template; Id is its row in PrjFolder.
class TPrjFolder final : public THierarchieItem {
public:
    // Children by CompareFolderName.
    void Sort() override;
    // The names from below the root down to this folder, joined by "/" ("Pläne/Eingang").
    QString Path() const;
};

// Names with "_" read as a blank, compared without regard to the case of A to Z.
int CompareFolderName(const QString& a, const QString& b);
// A name that can be one directory level: not empty, not "." or "..", no "/", "\" or NUL.
bool IsValidFolderName(const QString& name);

// The template tree. The root is unnamed; the folders right below it are the top level. Names
// that are no valid folder name are refused (VarodanError, text 3413) by Add, RenameFolder,
// SaveToDB and CreateFolders.
class TPrjFolderTree final {
public:
    TPrjFolderTree();
    ~TPrjFolderTree();
    TPrjFolderTree(const TPrjFolderTree&) = delete;
    TPrjFolderTree& operator=(const TPrjFolderTree&) = delete;

    TPrjFolder* Root() const { return m_tree.get(); }
    bool Changed() const { return m_changed; }

    // Hangs the folder under parent (the root when null). The caller gives it MaxID() + 1 and
    // a name from GetNewName.
    TPrjFolder* Add(TPrjFolder* parent, std::unique_ptr<TPrjFolder> folder);
    // Frees the folder with its sub-folders.
    void Delete(TPrjFolder* folder);
    // False (nothing changed) when a sibling, or the folder itself, has the name already.
    bool RenameFolder(TPrjFolder* folder, const QString& newName);
    // Whether a child of parent (the root when null) has the name; only a to z match either case.
    bool FolderExists(const TPrjFolder* parent, const QString& name) const;
    int MaxID() const { return m_tree->GetMaxID(); }
    // "Neuer Ordner", else "Neuer Ordner (2)", "(3)", ... not used among parent's children.
    QString GetNewName(const TPrjFolder* parent) const;

    // Reads the template; a database without PrjFolder gives an empty one.
    void LoadFromDB();
    // Writes every folder in one transaction; rows of folders deleted since the tree was made
    // go too. VarodanError without PrjFolder (text 3691).
    void SaveToDB();
    void Sortieren();
    // Fills a view through addNode(parentNode, item), as FillHierarchieView does.
    template <class Node, class AddNode>
    void VstEinlesen(Node top, AddNode&& addNode)
    {
        FillHierarchieView(*m_tree, top, true, nullptr, addNode);
    }
    // Makes mainFolder + Path of every folder, with missing directories above it; existing
    // ones are left alone. All paths are checked before the first directory is made. Below
    // mainFolder no link is followed: a folder that is a link is refused (text 3692).
    void CreateFolders(const QString& mainFolder) const;

private:
    std::unique_ptr<TPrjFolder> m_tree;
    bool m_changed = false;
    bool m_deleted = false;
};

// Makes the folder of a new project: its name from numbering kind 11 with the project number
// and start date, below the project folder root of Global(), then the template's folders in
// it. Returns the project's folder. VarodanError when the name would leave the root.
QString CreatePrjOrdner(const QString& prjNr, const QDateTime& beginn);

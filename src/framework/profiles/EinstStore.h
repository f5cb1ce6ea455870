#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

class QSqlQuery;

enum TShowPublicPrivateType { sppAll, sppPublic, sppPrivate };

// One DlgSettings row as the profile tree reads it.
struct TEinstRow {
    int id = -1;
    int idDlg = -1;
    QString dlgName;
    QString name;
    QString besch;
    int vorg = 0;
    bool isFolder = false;
    QString user;
    QString data;  // only when the reader was asked for it
};

// One node of a tree save, in pre-order. parent: the index of the nearest node above it that
// is a row (-1: none, the row hangs at the top of its dialog).
struct TEinstSaveNode {
    int dbid = -1;  // -1: not stored yet
    int idDlg = -1;
    QString dlgName;  // the dialog the row belongs to
    QString name;
    QString besch;
    bool isFolder = false;
    int parent = -1;
    int level = 0;
    QString owner;  // empty: public
};

// What a tree save stored: per node its IdDlg and ID (same order as the nodes), and the IDs the
// dialog's rows have now.
struct TEinstSaved {
    QList<int> idDlg;
    QList<int> dbid;
    QSet<int> present;
};

// A profile file's content to import.
struct TEinstImportRow {
    QString dlgName;
    QString name;
    QString besch;
    QString data;
    int vorg = 0;
    int level = 0;
};

struct TEinstImported {
    int id = -1;
    int idDlg = -1;
};

// The SQL of the settings profiles (table DlgSettings) with plain rows in and out. A dialog
// name ending in "%" stands for every dialog whose name starts with the rest (case ignored).
class TEinstStore final {
public:
    explicit TEinstStore(const QSqlDatabase& db);
    ~TEinstStore();
    TEinstStore(const TEinstStore&) = delete;
    TEinstStore& operator=(const TEinstStore&) = delete;

    // The rows of one level (0 at the top) of a dialog that the visibility shows to user, folders
    // first, then by name. The statement is prepared on the first call and kept for the next
    // levels of the same arguments.
    QList<TEinstRow> ReadLevel(const QString& dlgName, TShowPublicPrivateType visibility, const QString& user,
                               bool withData, int level);

    // The largest IdDlg of the dialog's rows; -1 without rows.
    int MaxIdDlg(const QString& dlgName) const;
    // Writes the nodes (update by ID, else insert) and deletes the loaded rows no node holds,
    // in one transaction. A node keeps its IdDlg unless it repeats within its dialog or it has
    // no row yet; those get numbers above the largest of the dialog's rows and nodes.
    TEinstSaved SaveTree(const QString& dlgName, const QList<TEinstSaveNode>& nodes, const QSet<int>& loadedIds) const;
    // ID of the first row of that dialog and name (case ignored), any user; -1 when none.
    int FindIdByName(const QString& dlgName, const QString& name) const;
    // The profile text of a row; none when the row is gone.
    std::optional<QString> ReadData(int id) const;
    // False when the row is gone.
    bool WriteData(int id, const QString& data) const;
    // Overwrites the public row or the user's own of that dialog and name, or inserts a public
    // row numbered above max(the dialog's rows, treeMaxIdDlg). None when a row exists and
    // overwriting is not allowed.
    std::optional<TEinstImported> Import(const TEinstImportRow& row, const QString& user, bool overwrite,
                                         int treeMaxIdDlg) const;

private:
    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_levelQuery;
    QString m_levelKey;
};

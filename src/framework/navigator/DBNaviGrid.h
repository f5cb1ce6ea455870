#pragma once

#include "SqlExec.h"
#include "TableDef.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QToolBar;
class TExtIniFile;
class TMemRowWriter;
class TMemTable;
class TMemTableModel;
class TMyJvDBGrid;
class TPopFormButton;
class TPopupColList;
enum class TDataSetState;

// A frame that edits a small detail list: the rows of a source query in a grid over an
// in-memory record set, a navigator tool bar and a record label below. Each posted row is
// written to the real table by "ID" (an insert takes the ID the database gave), each deleted row
// is deleted there; without a table name the rows stay in memory. The database goes first: a
// write that fails, or an update that finds no row, shows the error and keeps the row as it is.
class TDBNaviGrid : public QWidget {
    Q_OBJECT
public:
    explicit TDBNaviGrid(QWidget* parent = nullptr);
    ~TDBNaviGrid() override;

    TMyJvDBGrid* DBGrid = nullptr;
    TPopFormButton* PopFormButton = nullptr;
    QLabel* LbRecNr = nullptr;
    QToolBar* AdvToolBar2 = nullptr;
    QAction* tbbFirst = nullptr;
    QAction* tbbPrior = nullptr;
    QAction* tbbNext = nullptr;
    QAction* tbbLast = nullptr;
    QAction* tbbNew = nullptr;
    QAction* tbbDelete = nullptr;
    QAction* tbbOK = nullptr;
    QAction* tbbCancel = nullptr;

    TMemTable& MemTable() const { return *m_mem; }
    // The source query: lines (an "ORDER" line is rewritten by a title click) and bound values.
    void SetQuerySQL(const QStringList& lines, const SqlBinds& binds = {});
    QStringList QuerySQL() const { return m_sql; }
    // The real table; empty: nothing is written.
    void SetTableName(const QString& name);
    QString TableName() const { return m_tableName; }

    // Field builders; each returns the new field's index.
    int AddAutoIncField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth);
    int AddIntegerField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth);
    int AddMemoField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth);
    int AddBooleanField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth);
    int AddStringField(const QString& fName, int size, bool visible, const QString& DisplayLabel, int DisplayWidth);
    int AddFloatField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth,
                      const QString& DisplayFormat);
    int AddDateTimeField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth,
                         const QString& DisplayFormat, const QString& EditMask);
    int FieldByName(const QString& fName) const;  // -1 when none

    // Runs the source query and loads every row; errors pass to the caller.
    void OpenSourceDataset();
    void Append();
    void Delete();  // after the question DeleteMsg, answered Yes
    bool Post();    // false when the write failed (the error was shown)
    void Cancel();
    void EnableOkCancel(bool enable);
    // The column layout in section FormName, "Col" + i as the data windows store it.
    void SaveColumns(const QString& FormName, TExtIniFile& RegIniFile);
    void LoadColumns(const QString& FormName, TExtIniFile& RegIniFile);
    // The stored texts apart from applying them, for a grid whose columns come with its first load.
    QStringList StoredColumnTexts(const QString& FormName, TExtIniFile& RegIniFile) const;
    void LoadColumns(const QStringList& texts);
    void AdjustAdvToolBar() {}  // the tool bar lays itself out at every resolution
    void TitleClick(int field);

    // Record-set handlers; an owner that sets its own hooks on MemTable() chains to them.
    void QueryBeforeEdit();
    void QueryBeforeDelete();  // deletes the row in the table
    void QueryAfterPost();     // writes the row to the table
    void QueryAfterScroll();

    TPopupColList& PopUpCols() const { return *m_popUpCols; }
    QString DeleteMsg;  // the delete question
    std::function<void()> OnSetDeleteMsg;
    qint64 UpdateID = 0;
    bool UpdateInsert = false;
    TDataSetState SaveDsState;
    QString VonStr;
    QString SortField;
    bool SortDesc = false;
    QString PopUpKey;  // the typed key while a picker opens from it

private:
    bool gridKeyDown(QKeyEvent* event);
    void placePickerButton();
    void updateRecordLabel();
    bool guarded(const std::function<void()>& fn);
    TMemRowWriter& writer();
    int addField(const QString& fName, ColumnType type, int size, bool visible, const QString& label, int width,
                 const QString& format);

    std::unique_ptr<TMemTable> m_mem;
    TMemTableModel* m_model = nullptr;
    std::unique_ptr<TPopupColList> m_popUpCols;
    std::unique_ptr<TMemRowWriter> m_writer;
    QStringList m_sql;
    SqlBinds m_binds;
    QString m_tableName;
    bool m_syncing = false;
};

// The source lines with every line that begins with "ORDER" (in any case) replaced by the order
// line; the others as they are.
QStringList ReplaceOrderLines(const QStringList& lines, const QString& orderLine);

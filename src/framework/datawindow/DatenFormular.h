#pragma once

#include "DataWindowRules.h"
#include "DatenKern.h"
#include "VroChildForm.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class QLabel;
class QMenu;
class QTabWidget;
class QTcpSocket;
class QToolBar;
class QAction;
class QPushButton;
class TCheckFilter;
class TFilterBarFrame;
class TMemTable;
class TMemTableModel;
class TMyJvDBGrid;
class TPopFormButton;
class TPopupColList;
class TProjektParamList;
class TZahlEdit;
class TzyqTemporary;

// Base of every data window: the rows of one table's SELECT in a grid over an in-memory record
// set. Each posted row is written through to the real table by "ID" (an insert gets its ID from
// the database and only that row is read back), each deleted row is deleted there; row and
// parameter row go in one transaction. After a post or a delete the other windows are told
// over the server link ("MsgList") or, without one, by message 1067 per refresh line. The
// record, its query and its commands are the GUI-free core (TDatenKern); the window keeps the
// grid and turns the core's outcomes into boxes.
class TDatenFormular : public TvroChildForm {
    Q_OBJECT
    // the record, its query and its commands; declared first: the fields below refer into it
    std::unique_ptr<TDatenKern> m_kern;

public:
    // aIdTCPClient: the server link (not owned, may be null); aParamList: the table's parameter
    // definitions (not owned, may be null).
    TDatenFormular(const QString& aIniFileName, TProjektParamList* aParamList, int aWindowId,
                   const QString& aRechteFilterW, const QString& aRechteFilterR, int aRecht, const QString& aName,
                   QTcpSocket* aIdTCPClient);
    ~TDatenFormular() override;

    // The real table rows are written to (the subclass sets it before the window is shown).
    void SetTableName(const QString& name) { m_kern->TableName = name; }
    QString TableName() const { return m_kern->TableName; }
    TMemTable& MemTable() const { return m_kern->Mem(); }
    TDatenKern& Kern() const { return *m_kern; }
    // Temporary-table mode: the query is materialised as a temporary table of the connection
    // (indexed by its order), dropped when the window closes, and the grid shows its rows. Rows
    // are written through to the real table as in the other mode.
    void SetUseZyqTable(bool Value);
    bool UseZyqTable() const { return m_kern->UseZyqTable(); }
    TzyqTemporary& zyqTemporary() const { return m_kern->zyqTemporary(); }

    void Init();
    // Applies the user's standard filter of the window (public first, else the user's own,
    // else the profile "Standard"); false when there is none or the user switched it off.
    bool GetStandardFilter();
    void ApplyFilter() override;
    void DeleteFilter() override;
    // Binds a filter bar to the grid: its condition becomes the quick filter and the rows are
    // queried again; the bar offers pickers for PopUpCols (the caller sets the bar's
    // OnCreatePopUpForm) and its extended filter opens the window's filter dialog.
    void BindFilterBar(TFilterBarFrame* bar);
    int GetFilterFieldsCount() override;
    TFilterField* GetFilterField(int nr) override;
    void ShowSummenzeile(bool show);
    void RefreshColors();
    void SendRefreshAfterPost(qint64 ID);
    void SendRefreshAfterDelete();
    void SetSuchenEnabled(bool flag);
    void SelectAll() override;
    void SetSumSQL();  // the footer sums, from the record set
    // The last query as run: lines and bound values.
    const TBuiltSql& LastSql() const { return m_kern->LastSql(); }

    // Layout (stored under the form name in the registry or in a view file).
    void GroesseLesen(const QString& FileName) override;
    void GroesseSpeichern(TExtIniTyp typ, const QString& FileName) override;
    void GroesseLesen2(TExtIniFile& RegIniFile) override;
    void GroesseSpeichern2(TExtIniFile& RegIniFile) override;
    void SpaltenLesen(const QString& FileName);
    void SpaltenSpeichern(TExtIniTyp typ, const QString& FileName);
    void SortLesen(TExtIniTyp typ, const QString& FileName);
    void ResetColumns();  // "Spalten &zurücksetzen"
    void TitleClick(int field);

    // Virtual operations.
    virtual void FontEinlesen();
    virtual void DoAfterSetSQL() {}
    virtual void DeleteRecordInTable();
    virtual void InsertRecordInTable();
    virtual void UpdateRecordInTable();
    virtual void SaveParamRecord();
    virtual void BuildRefreshMsgPost(qint64 ID);
    virtual void BuildRefreshMsgDelete();
    virtual void SendClipboardState();
    virtual QString GetSortString(const QString& FieldName, bool Desc);
    // The stored field a calculated field sorts by; empty: it cannot be sorted.
    virtual QString CalcSortField(const QString&) const { return {}; }
    virtual TCheckFilter* CreateCheckFilter();
    virtual void SetBaseSQL(QStringList& lines);
    virtual TSqlCondition GetExtraWhere() { return {}; }
    virtual void SetParamFields();
    virtual void DoColumnRead(const QString&, int, bool) {}
    virtual bool GetDefaultColumn(const QString&, int&, bool&) { return false; }
    virtual void DeleteStoredColumns();
    virtual void SetRowSelect(bool On);
    virtual QString GetBenachrichtigungCaption();
    virtual void DoBeforePost() {}
    virtual void DoAfterScroll() {}
    virtual void Insert();
    void Append() override;
    void Delete(bool GanzeZeile = true) override;
    virtual void DoDelete();
    virtual void AfterDelete() {}
    virtual int DeleteMsg(int msgId);
    void Cancel() override;
    bool Post() override;  // false when the post was refused (the reason was shown)
    virtual void first();
    virtual void Last();
    void CopyToClipBoard() override;
    void PasteFromClipBoard() override;
    void CutToClipboard() override;
    void PrintPreview() override;
    virtual void SetSQL();
    virtual void Exportieren(const QString& dname);
    virtual bool ExportierenAvailable(QString& ExportMsg) { ExportMsg.clear(); return true; }
    void Reload(const QString& PrjNr) override;
    void Suchen() override;
    // A data window takes every command of the edit and record bars.
    TChildCommands SupportedCommands() const override { return AllChildCommands(); }
    virtual void SetFocusRecordField(qint64 ID, const QString& FieldName);

    // Fields of the window; those that are the core's state refer into it.
    bool& UpdateInsert;
    bool RowSelectMode = false;
    int OldRow = -1;  // grid row under the mouse at the last press or move
    int Oldx = 0;     // mouse position at the last press or evaluated move
    int oldy = 0;
    bool& AfterPostMessageSenden;
    QString SaveRec;
    bool& Query1Filtered;
    qint64& UpdateID;
    QPointer<QTcpSocket> IdTCPClient;
    TSqlCondition& ImmerFilter;
    TSqlCondition& SchnellFilter;
    QString& OrderString;
    QString& GroupString;
    QString& SortField;  // the field sorted by a title click; empty for none
    bool& SortDesc;
    QString VonStr;
    QStringList MsgList;
    QString PopUpKey;
    bool PostBeiDeactivate = true;
    int WindowID = 0;
    bool Formvisible = false;
    bool ShowFieldHints = false;
    bool& EreignisseIgnorieren;
    bool& SQLAllRecords;
    TProjektParamList*& ParamList;
    bool DoAfterPost = true;
    bool DoNewRecordDefault = false;
    bool GroesseSpeichernMitSpalten = true;
    int DefaultTabsheet = 0;
    std::unique_ptr<TPopupColList> PopUpCols;
    std::unique_ptr<TCheckFilter>& cf;
    QString fIniFileName;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

    void Table1AfterScroll();
    void Query1NewRecord();
    // Runs fn; an error is shown and false returned (nothing crosses the event loop).
    bool guarded(const std::function<void()>& fn);
    // Runs a command; a post question is asked, and on yes the record posted and the command
    // run again.
    TOutcome answered(const std::function<TOutcome()>& command);

    QLabel* LabelHint = nullptr;
    QMenu* PopupGrid = nullptr;  // "Neu", "Löschen"

private:
    void buildForm();
    // The window's part of the read statement (SetBaseSQL, GetExtraWhere).
    TDatenQuery query();
    void applyNaviHints();
    void FormShow();
    void switchCommandsOn();
    bool gridKeyDown(QKeyEvent* event);
    bool gridMousePress(QMouseEvent* event);
    bool gridMouseMove(QMouseEvent* event);
    void gridCurrentChanged();
    void updateRecordLabel();
    void updateNavigator();
    void searchTextChanged(const QString& text);
    void placePickerButton();
    QString sectionName() const { return objectName(); }

    TMemTable* m_mem = nullptr;  // the core's record set
    TMemTableModel* m_model = nullptr;
    bool m_syncingGrid = false;
    bool m_formShown = false;
    QLabel* LbRecNr = nullptr;
    QLabel* LabelSuch = nullptr;
    TZahlEdit* EditSuch = nullptr;
    QPushButton* btnParam = nullptr;
    QAction* m_actFirst = nullptr;
    QAction* m_actPrior = nullptr;
    QAction* m_actNext = nullptr;
    QAction* m_actLast = nullptr;
    QAction* m_actInsert = nullptr;
    QAction* m_actSave = nullptr;
    QAction* m_actCancel = nullptr;
    QAction* m_popupNeu = nullptr;
    QAction* m_popupLoeschen = nullptr;

protected:
    // the controls; the derived windows build on them
    TMyJvDBGrid* DBGrid1 = nullptr;
    TPopFormButton* PopFormButton = nullptr;  // the current cell's picker
    QTabWidget* PageControl1 = nullptr;
    QToolBar* AdvToolBar1 = nullptr;
    QAction* AdvToolBarButtonDelete = nullptr;
};

/*
 * Runs a window that shows a record set in a grid with navigator, search and filters, and writes
 * changed rows through to the database. A command goes to the core m_kern and returns an outcome:
 * it is shown, thrown to the caller, or is a question, after whose yes the record is posted and
 * the command repeated. The events of the record set m_mem lead back here, where the row is
 * written before the refresh message and the sums follow. SetSQL loads the rows; filter changes,
 * Reload and the first show go through it.
 */
#include "DatenFormular.h"

#include "DataSetXlsx.h"
#include "DialogRunner.h"
#include "ExcelXML.h"
#include "ExceptionText.h"

#include "CheckFilter.h"
#include "ConnectionFactory.h"
#include "DatabaseErrorBox.h"
#include "Diverse.h"
#include "DriverError.h"
#include "FieldText.h"
#include "Drawing.h"
#include "DlgSuchen.h"
#include "ExtIniFile.h"
#include "FilterBar.h"
#include "EinstWork.h"
#include "FavWork.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "FilterDialog.h"
#include "FilterFrame.h"
#include "Global.h"
#include "ConnectionGlobals.h"
#include "MemTable.h"
#include "MemTableExport.h"
#include "MemTableModel.h"
#include "MessageDlg.h"
#include "MsgboxSQLError.h"
#include "MyJvDBGrid.h"
#include "NetUtil.h"
#include "OutcomeBox.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "PopupRules.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "ShellMsg.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "VarodanError.h"
#include "VroTypes.h"
#include "ZahlEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTcpSocket>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

// Gives the fallback when no language texts are loaded and also when the text is empty. Callers
// that must notice a missing text pass an empty fallback, as dwErrorText and applyNaviHints do.
QString dwText(int id, const QString& fallback)
{
    if (TSprachStringsTxt* s = SprachStrings()) {
        const QString t = s->LoadStr(id);
        if (!t.isEmpty())
            return t;
    }
    return fallback;
}

// "%s" is replaced before "/n", so a "/n" inside repl becomes a line break too. Without repl the
// "%s" is simply removed.
QString dwMsg(int id, const QString& fallback, const QString& repl = {})
{
    QString t = dwText(id, fallback);
    t.replace(QLatin1String("%s"), repl);
    t.replace(QLatin1String("/n"), QLatin1String("\n"));
    return t;
}

// A VarodanError with a text number is said in the program's language first; its own message is
// the fallback when the number is 0 or the language text is missing.
QString dwErrorText(const std::exception& e)
{
    if (const auto* v = dynamic_cast<const VarodanError*>(&e)) {
        if (v->textNumber() > 0) {
            const QString t = dwText(v->textNumber(), QString());
            if (!t.isEmpty())
                return t;
        }
        return v->message();
    }
    return ExceptionText(e);
}

// An engine error by its German sentence (the engine's text under "Details" and in the log),
// anything else by its text.
void dwShowError(const std::exception& e)
{
    ShowFailedStep(e);
    if (const auto* driver = dynamic_cast<const DriverError*>(&e)) {
        ShowDatabaseError(*driver);
        return;
    }
    // An empty text shows no box, so an error can end an operation without a second message.
    const QString text = dwErrorText(e);
    if (!text.isEmpty())
        ShowErrorMsg(text);
}

// 19 pixels at 96 dpi, scaled to the screen.
int dwFooterHeight()
{
    // Without a primary screen 96 dpi is assumed, the resolution the design height is given for.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return ScaleFromDesign(19, screen ? qRound(screen->logicalDotsPerInchY()) : 96);
}

}  // namespace

// C++ initialises members in the order of their declaration, not of this list, so m_kern has to be
// declared before the members that are initialised from it. The record set's events are hooked up
// after buildForm, because their handlers use the grid.
TDatenFormular::TDatenFormular(const QString& aIniFileName, TProjektParamList* aParamList, int aWindowId,
                               const QString& aRechteFilterW, const QString& aRechteFilterR, int aRecht,
                               const QString& aName, QTcpSocket* aIdTCPClient)
    : TvroChildForm(aName, aRecht, aRechteFilterR, aRechteFilterW, aIniFileName),
      m_kern(std::make_unique<TDatenKern>()), UpdateInsert(m_kern->UpdateInsert),
      AfterPostMessageSenden(m_kern->AfterPostMessageSenden), Query1Filtered(m_kern->Filtered),
      UpdateID(m_kern->UpdateID), IdTCPClient(aIdTCPClient), ImmerFilter(m_kern->ImmerFilter),
      SchnellFilter(m_kern->SchnellFilter), OrderString(m_kern->OrderString), GroupString(m_kern->GroupString),
      SortField(m_kern->SortField), SortDesc(m_kern->SortDesc), WindowID(aWindowId),
      EreignisseIgnorieren(m_kern->EreignisseIgnorieren), SQLAllRecords(m_kern->AllRecords),
      ParamList(m_kern->ParamList), cf(m_kern->cf), fIniFileName(aIniFileName), m_mem(&m_kern->Mem())
{
    setObjectName(QStringLiteral("DatenFormular"));
    m_kern->Recht = Recht;
    m_kern->RechteFilterR = RechteFilterR;
    m_kern->RechteFilterW = RechteFilterW;
    ParamList = aParamList;
    DoNewRecordDefault = NewRecordDefault();
    VonStr = dwText(122, QStringLiteral("von"));
    PopUpCols = std::make_unique<TPopupColList>();
    buildForm();
    // Recht 1 is read access. Grid and model are both locked, the picker button is disabled, and
    // the page "Formular" cannot be opened.
    if (Recht == 1) {
        DBGrid1->SetReadOnly(true);
        m_model->SetReadOnly(true);
        PopFormButton->setEnabled(false);
        PageControl1->setTabEnabled(1, false);
    }
    cf.reset(CreateCheckFilter());
    applyNaviHints();

    // the record set's events: the core answers each, the window runs its own operations
    m_mem->BeforePost = [this] {
        // The first check may come back as a question; after a yes the check is repeated with
        // true. An exception thrown here stops the post. DoBeforePost runs only for the kind
        // Allowed, so an outcome that is neither refused nor Allowed lets the post go on without
        // it.
        TOutcome checked = m_kern->CheckPost(false);
        // a post not started by Post (the record set moved) is confirmed here
        if (checked.kind == TOutcome::Kind::Question) {
            if (AskYesNo(checked.message, 0) != mrYes)
                throw TDatenRefusal(TOutcome::Refuse(0, QString()));  // the row stays in edit state
            checked = m_kern->CheckPost(true);
        }
        if (checked.refused())
            throw TDatenRefusal(checked);
        if (checked.kind == TOutcome::Kind::Allowed)
            DoBeforePost();
    };
    m_mem->AfterPost = [this] {
        // The row is written to the database first; if that throws, neither the refresh message
        // nor the new sums follow. WriteDone gives an id only when others are to be told, and the
        // sums are redone in both cases.
        const TDatenWrite write = m_kern->PostedWrite();
        if (write == TDatenWrite::Nothing)
            return;
        if (write == TDatenWrite::Insert)
            InsertRecordInTable();
        else
            UpdateRecordInTable();
        if (const std::optional<qint64> id = m_kern->WriteDone())
            SendRefreshAfterPost(*id);
        SetSumSQL();
        updateRecordLabel();
    };
    m_mem->BeforeDelete = [this] {
        // An outcome that is neither refused nor Allowed lets the row leave the record set without
        // a delete in the database.
        const TOutcome checked = m_kern->CheckDelete();
        if (checked.refused())
            throw TDatenRefusal(checked);
        // the database row goes first: when that fails, the row stays in the window
        if (checked.kind == TOutcome::Kind::Allowed)
            DeleteRecordInTable();
    };
    m_mem->BeforeEdit = [this] {
        if (m_kern->StartEditing(false))
            SendClipboardState();
    };
    m_mem->BeforeInsert = [this] {
        if (m_kern->StartEditing(true))
            SendClipboardState();
    };
    m_mem->AfterScroll = [this] { Table1AfterScroll(); };
    m_mem->BeforeScroll = [this] {
        // Remembers the current row before it is left, as the default for the next new record.
        // Only visible, writable fields are taken: with fields A, B (read-only) and C the text is
        // A's and C's values parted by a tab. Query1NewRecord has to walk the fields by the same
        // rule, or the values would land in the wrong columns.
        if (EreignisseIgnorieren || !DoNewRecordDefault || m_mem->RecNo() < 0)
            return;
        QStringList values;
        for (int f : DBGrid1->VisibleFieldsInOrder())
            if (!m_mem->Field(f).ReadOnly)
                values << m_mem->DisplayText(m_mem->RecNo(), f);
        SaveRec = values.join(QLatin1Char('\t'));
    };
    m_mem->OnNewRecord = [this] { Query1NewRecord(); };
}

TDatenFormular::~TDatenFormular()
{
    // The model listens to the record set, which goes before the widgets' children do.
    DBGrid1->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
}

// Creates the widgets first and wires the grid afterwards. applyNaviHints, called later by the
// constructor, relies on the actions and menu entries made here.
void TDatenFormular::buildForm()
{
    QWidget* client = ClientWidget();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(QStringLiteral("Seiten"));
    auto* tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("TabSheet1"));
    auto* tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(tab1, QStringLiteral("Tabelle"));
    PageControl1->addTab(tab2, QStringLiteral("Formular"));
    auto* gridLayout = new QVBoxLayout(tab1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new TMyJvDBGrid(tab1);
    gridLayout->addWidget(DBGrid1);
    m_model = new TMemTableModel(m_mem, this);
    DBGrid1->SetMemModel(m_model);
    DBGrid1->SetFooterHeight(dwFooterHeight());
    // The button is a child of the viewport, so its position is given in the same coordinates as
    // the grid's cells. It stays hidden until it is placed at a cell.
    PopFormButton = new TPopFormButton(DBGrid1->viewport());
    PopFormButton->setObjectName(QStringLiteral("PopFormButton"));
    PopFormButton->setAccessibleName(QStringLiteral("Auswahl"));
    PopFormButton->hide();

    btnParam = new QPushButton(QStringLiteral("Parameter"), client);
    btnParam->setObjectName(QStringLiteral("btnParam"));
    btnParam->setAccessibleName(QStringLiteral("Parameter"));
    btnParam->hide();  // parameters are grid columns here

    LabelHint = new QLabel(client);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setTextFormat(Qt::PlainText);

    auto* navi = new QWidget(client);
    navi->setObjectName(QStringLiteral("PanelNavi"));
    auto* naviLayout = new QHBoxLayout(navi);
    naviLayout->setContentsMargins(2, 1, 2, 1);
    AdvToolBar1 = new QToolBar(navi);
    AdvToolBar1->setObjectName(QStringLiteral("AdvToolBar1"));
    AdvToolBar1->setAccessibleName(QStringLiteral("Navigator"));
    // Adds a navigator action that calls a method without arguments. The call runs inside guarded,
    // because an exception must not leave a Qt slot: Insert throws its refusals, and here they
    // become a message.
    const auto act = [this](const QString& text, const char* name, auto fn) {
        QAction* a = AdvToolBar1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(text);
        connect(a, &QAction::triggered, this, [this, fn] { guarded([this, fn] { (this->*fn)(); }); });
        return a;
    };
    m_actFirst = act(QStringLiteral("Erster"), "btnFirst", &TDatenFormular::first);
    m_actPrior = AdvToolBar1->addAction(QStringLiteral("Vorheriger"));
    m_actPrior->setObjectName(QStringLiteral("btnPrior"));
    // Calls the core directly, on the same path as first and Last: answered settles a pending
    // question, then ShowOutcome shows what is left to say.
    connect(m_actPrior, &QAction::triggered, this, [this] { ShowOutcome(answered([this] { return m_kern->Prior(); })); });
    m_actNext = AdvToolBar1->addAction(QStringLiteral("Nächster"));
    m_actNext->setObjectName(QStringLiteral("btnNext"));
    connect(m_actNext, &QAction::triggered, this, [this] { ShowOutcome(answered([this] { return m_kern->Next(); })); });
    m_actLast = act(QStringLiteral("Letzter"), "btnLast", &TDatenFormular::Last);
    m_actInsert = act(QStringLiteral("Einfügen"), "btnInsert", &TDatenFormular::Insert);
    m_actSave = AdvToolBar1->addAction(QStringLiteral("Speichern"));
    m_actSave->setObjectName(QStringLiteral("btnSave"));
    connect(m_actSave, &QAction::triggered, this, [this] { Post(); });
    m_actCancel = act(QStringLiteral("Abbrechen"), "btnCancel", &TDatenFormular::Cancel);
    AdvToolBarButtonDelete = AdvToolBar1->addAction(QStringLiteral("Löschen"));
    AdvToolBarButtonDelete->setObjectName(QStringLiteral("AdvToolBarButtonDelete"));
    // Passing true makes the navigator delete the whole record, not just the content of the
    // selected cell.
    connect(AdvToolBarButtonDelete, &QAction::triggered, this, [this] { Delete(true); });
    naviLayout->addWidget(AdvToolBar1);
    LbRecNr = new QLabel(navi);
    LbRecNr->setObjectName(QStringLiteral("LbRecNr"));
    naviLayout->addWidget(LbRecNr);
    naviLayout->addStretch();
    LabelSuch = new QLabel(dwText(123, QStringLiteral("Suche:")), navi);
    LabelSuch->setObjectName(QStringLiteral("LabelSuch"));
    naviLayout->addWidget(LabelSuch);
    EditSuch = new TZahlEdit(navi);
    EditSuch->setObjectName(QStringLiteral("EditSuch"));
    EditSuch->setAccessibleName(QStringLiteral("Suche"));
    LabelSuch->setBuddy(EditSuch);
    naviLayout->addWidget(EditSuch);
    SetSuchenEnabled(false);
    connect(EditSuch, &QLineEdit::textChanged, this, [this](const QString& t) { searchTextChanged(t); });

    layout->addWidget(PageControl1, 1);
    layout->addWidget(LabelHint);
    layout->addWidget(navi);

    // Grid wiring.
    DBGrid1->OnKeyDown = [this](QKeyEvent* e) { return gridKeyDown(e); };
    DBGrid1->OnKeyUp = [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_Shift && (e->modifiers() & Qt::ShiftModifier))
            SetRowSelect(false);
    };
    DBGrid1->OnMousePress = [this](QMouseEvent* e) { return gridMousePress(e); };
    DBGrid1->OnMouseMove = [this](QMouseEvent* e) { return gridMouseMove(e); };
    // With marked rows the footer sums cover only those, so the end of a mouse selection has to
    // bring them up to date.
    DBGrid1->OnMouseRelease = [this] {
        if (!DBGrid1->MarkedRows().empty())
            SetSumSQL();
    };
    connect(DBGrid1, &TMyJvDBGrid::titleClicked, this, [this](int f) { guarded([this, f] { TitleClick(f); }); });
    // A Qt view gets its selection model together with its model, so this connection must come
    // after SetMemModel. Setting another model later would replace the selection model and lose
    // the connection.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { gridCurrentChanged(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // The selection model is kept across resets; its current index is not.
        updateNavigator();
    });
    // Lets the grid follow the record set's current row while keeping the column. m_syncingGrid
    // marks this move, so that a row change reported during it is not handled again. With no
    // current cell the column is -1, which qMax turns into 0.
    connect(m_model, &TMemTableModel::currentRowChanged, this, [this](int row) {
        if (m_syncingGrid || row < 0)
            return;
        m_syncingGrid = true;
        const int col = qMax(0, DBGrid1->currentIndex().column());
        DBGrid1->setCurrentIndex(m_model->index(row, col));
        m_syncingGrid = false;
    });
    connect(m_model, &TMemTableModel::stateChanged, this, [this] { updateNavigator(); });
    connect(m_model, &TMemTableModel::editRefused, this, [](const QString& m) { ShowErrorMsg(m); });
    connect(DBGrid1, &TMyJvDBGrid::currentFieldChanged, this, [this](int f) {
        if (ShowFieldHints && f >= 0 && f < m_mem->FieldCount())
            LabelHint->setText(QString());
        placePickerButton();
    });

    DBGrid1->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // exec blocks until the menu is closed, so this menu can live on the stack. PopupGrid is
        // opened with popup, which returns at once, and therefore has to be a lasting object.
        QMenu menu(this);
        menu.addAction(QStringLiteral("Spalten &bearbeiten"), this, [this] { DBGrid1->ShowColumnsDialogExt(); });
        menu.addAction(QStringLiteral("Spalten &zurücksetzen"), this, [this] { guarded([this] { ResetColumns(); }); });
        menu.exec(DBGrid1->horizontalHeader()->mapToGlobal(p));
    });
    PopupGrid = new QMenu(this);
    PopupGrid->setObjectName(QStringLiteral("PopupGrid"));
    m_popupNeu = PopupGrid->addAction(QStringLiteral("Neu"), this, [this] { guarded([this] { Append(); }); });
    m_popupLoeschen = PopupGrid->addAction(QStringLiteral("Löschen"), this, [this] { Delete(true); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupGrid->popup(DBGrid1->viewport()->mapToGlobal(p)); });
}

void TDatenFormular::applyNaviHints()
{
    // The empty fallback lets a missing noun be seen: then Valid is false and the tooltips and
    // menu texts set in buildForm stay.
    const TNaviHints hints = NaviHintsForWindow(WindowID, [](int id) { return dwText(id, QString()); });
    if (!hints.Valid)
        return;
    const std::pair<QAction*, QString> actions[] = {
        {m_actFirst, hints.First}, {m_actPrior, hints.Prior},   {m_actNext, hints.Next},
        {m_actLast, hints.Last},   {m_actInsert, hints.Insert}, {AdvToolBarButtonDelete, hints.Delete},
        {m_actSave, hints.Save}};
    for (const auto& [action, hint] : actions)
        if (!hint.isEmpty())
            action->setToolTip(hint);
    if (!hints.Delete.isEmpty())
        m_popupLoeschen->setText(hints.Delete);
    if (!hints.Insert.isEmpty())
        m_popupNeu->setText(hints.Insert);
}

// Runs fn and shows an exception as a message instead of passing it on. The result is false after
// an exception, so a caller can tell whether fn ran to its end.
bool TDatenFormular::guarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        dwShowError(e);
    }
    return false;
}

// Runs a command that may first need the changed record saved. A no gives a refusal with an empty
// text, so nothing more is said. After a yes the record is posted as confirmed and, if that
// worked, the command runs again; a failed post is returned instead. The command must therefore
// bear being called twice.
TOutcome TDatenFormular::answered(const std::function<TOutcome()>& command)
{
    TOutcome o = command();
    if (o.kind != TOutcome::Kind::Question)
        return o;
    if (AskYesNo(o.message, 0) != mrYes)
        return TOutcome::Refuse(0, QString());  // the record stays in edit state
    o = m_kern->Post(true);
    return o.ok() ? command() : o;
}

void TDatenFormular::Init() { SetParamFields(); }

// The record set keeps its fields; the next query fills it from the new source.
void TDatenFormular::SetUseZyqTable(bool Value) { m_kern->SetUseZyqTable(Value); }

// The new object passes to cf, which takes it over in the constructor.
TCheckFilter* TDatenFormular::CreateCheckFilter() { return new TCheckFilter(); }

void TDatenFormular::SetBaseSQL(QStringList& lines) { lines << m_kern->TableQuery().BaseLines; }

QString TDatenFormular::GetSortString(const QString& FieldName, bool Desc)
{
    return TDatenKern::PlainSortItem(FieldName, Desc);
}

// Collects what the window itself adds to the query, the base lines and the extra condition. The
// window filter does not go this way: SetSQL puts it into the core before the load.
TDatenQuery TDatenFormular::query()
{
    TDatenQuery q;
    SetBaseSQL(q.BaseLines);
    q.ExtraWhere = GetExtraWhere();
    return q;
}

void TDatenFormular::SetParamFields() { m_kern->AddParamFields(); }

// Loads the rows and brings the grid back in step: columns, sums, current cell, record label and
// navigator, in that order. A failed load leaves by exception before any of these steps.
void TDatenFormular::SetSQL()
{
    // FilterString is the stored text of the filter and is never run; its bound form is.
    m_kern->Filter = FilterSql;
    // The column layout survives the reload: the model keeps its columns when the fields stay.
    const QByteArray headerState = DBGrid1->horizontalHeader()->saveState();
    // An unchanged field count is taken as a sign that the saved header state still fits. With 0
    // before the load there is no layout to keep, and the fields' Visible flags decide.
    const int fieldsBefore = m_mem->FieldCount();
    const TDatenLoadOutcome loaded = m_kern->Load(query());
    if (!loaded.ok()) {
        // An engine error is said by its German sentence where the refresh was asked for; the
        // temporary table's errors go to the caller as they are.
        if (!loaded.engine() && !UseZyqTable() && !loaded.sqlLines.isEmpty())
            ShowSQLError(loaded.sqlLines, loaded.message);
        // The original exception goes on unchanged, so that callers can still tell a DriverError
        // from other errors. Only an outcome without one is wrapped in a VarodanError, with its
        // text number for the language text.
        if (loaded.error)
            std::rethrow_exception(loaded.error);
        throw VarodanError(loaded.message, loaded.textNumber);
    }
    if (fieldsBefore == m_mem->FieldCount() && fieldsBefore > 0) {
        DBGrid1->horizontalHeader()->restoreState(headerState);
    } else {
        for (int f = 0; f < m_mem->FieldCount(); ++f)
            DBGrid1->setColumnHidden(f, !m_mem->Field(f).Visible);
    }
    // Without all records only the structure was read, and there is nothing to sum.
    if (SQLAllRecords)
        SetSumSQL();
    if (m_mem->RecordCount() > 0) {
        m_syncingGrid = true;
        // Starts on the first row in the column that stands first on the screen, which need not be
        // column 0: with the visible order 3, 1, 2 it is column 3. Without visible fields column 0
        // is used.
        DBGrid1->setCurrentIndex(m_model->index(0, qMax(0, DBGrid1->VisibleFieldsInOrder().empty() ? 0 : DBGrid1->VisibleFieldsInOrder().front())));
        m_syncingGrid = false;
    }
    updateRecordLabel();
    updateNavigator();
}

// Sums each footer field over the marked rows, or over all rows when none is marked: values 10, 20
// and 30 give 60, with the last two marked 50. A footer field that the current query does not
// deliver is left out.
void TDatenFormular::SetSumSQL()
{
    if (!DBGrid1->FooterVisible())
        return;
    QHash<int, QString> values;
    const std::vector<int> marked = DBGrid1->MarkedRows();
    for (const QString& name : DBGrid1->FooterFields()) {
        const int f = m_mem->FieldIndex(name);
        if (f < 0)
            continue;
        const double sum = marked.empty() ? m_mem->Sum(f) : m_mem->Sum(f, marked);
        // with the decimal separator the cells show
        values.insert(f, FieldToDisplayText(TFieldKind::fkFloat, sum, QStringLiteral("0.00")));
    }
    DBGrid1->SetFooterValues(values);
}

void TDatenFormular::ShowSummenzeile(bool show)
{
    // Visibility has to be switched first, because SetSumSQL returns at once while the footer is
    // hidden.
    DBGrid1->SetFooterVisible(show);
    if (show)
        SetSumSQL();
}

void TDatenFormular::RefreshColors()
{
    const TGlobal* g = Global();
    const bool on = g && g->Colors.UseAlternateColor;
    DBGrid1->setAlternatingRowColors(on);
    if (on) {
        const int c = g->Colors.clDatWinC2;
        QPalette pal = DBGrid1->palette();
        // The colour integer has red in its lowest byte: 0xF0E0D0 gives red 0xD0, green 0xE0 and
        // blue 0xF0.
        pal.setColor(QPalette::AlternateBase, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        DBGrid1->setPalette(pal);
    }
}

// Looks for the window's standard filter and takes it over without running it; the caller calls
// SetSQL afterwards. A favourite of the user comes before a profile named "Standard". The cheap
// tests stand first, so that the filter dialog is built only when there is something to find.
bool TDatenFormular::GetStandardFilter()
{
    if (!GlobalVars().UseStdFilter)
        return false;
    // a database without the profile tables has no standard filters
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    const QStringList tables = dialect.tableNames(db);
    if (!tables.contains(QStringLiteral("DlgSettings"), Qt::CaseInsensitive))
        return false;
    TFavWorkDlgEinst fav;
    // The favourites table may be missing on its own; that counts as no favourite (-1), and the
    // profile named "Standard" can still be found.
    const int favId = tables.contains(QStringLiteral("Favoriten"), Qt::CaseInsensitive)
                          ? fav.FindStandardFilterID(CurrentUserName(), FensterName)
                          : -1;
    // Without a favourite and without any stored filter profile of this window there is no
    // standard to find: the dialog is not built just to say so.
    if (favId < 0 && !TDatenKern::HatFilterProfil(FensterName))
        return false;
    // The dialog lives only as long as this call, so everything needed from it is copied into the
    // window's fields before the return.
    std::unique_ptr<TFilterDialog> dlg = NewFilterDialog();
    if (!dlg)
        return false;
    // The search by name needs the list of profiles, which is read only if it is still empty. A
    // favourite is looked up by its id without this step.
    if (favId < 0 && dlg->EinstWork().RootNodeChildCount() == 0)
        dlg->EinstWork().LoadEinstListFromDB();
    const TEinstData* profile = favId >= 0 ? dlg->EinstWork().FindEinstByDBID(favId)
                                           : dlg->EinstWork().FindEinstByName(QStringLiteral("Standard"), QString());
    if (!profile)
        return false;
    // the fields need the window's columns: the structure alone when no rows were read yet
    if (m_mem->FieldCount() == 0) {
        // Without all records the query delivers the columns but no rows. The flag is put back on
        // both ways out; left at false after an error, it would make later loads come back empty.
        const bool all = SQLAllRecords;
        SQLAllRecords = false;
        try {
            SetSQL();
        } catch (...) {
            SQLAllRecords = all;
            throw;
        }
        SQLAllRecords = all;
    }
    // The parameters are columns of the record set as well, so they have to be added before the
    // filter fields are counted and handed to the dialog.
    SetParamFields();
    for (int i = 1; i <= GetFilterFieldsCount(); ++i)
        if (TFilterField* f = GetFilterField(i))
            dlg->AddFilterField(f);
    dlg->SetStandardGelesen(true);
    if (!dlg->GetEinstByID(profile->DBID))
        return false;
    if (favId >= 0) {
        StandardFilterID = favId;
        StandardFilterFavID = fav.StandardFilterFavID();
    } else {
        StandardFilterID = dlg->AktEinstDBID();
        StandardFilterFavID = -1;
    }
    TFilterConditions& cond = dlg->Conditions();
    // User and dialect are set before SetFilterString, and the filter is read from the same
    // conditions object after it.
    cond.SelfUser = CurrentUserName();
    cond.Dialect = &dialect;
    if (dlg->SetFilterString() != sfsrOK)
        return false;  // a standard that cannot run is not applied
    // Until here a return with false has left the window's filter itself as it was. FilterString
    // is the form that is stored and FilterSql the one SetSQL runs, so both have to be replaced
    // together.
    FilterString = cond.Filter;
    FilterDisplay = cond.FilterDisplay;
    FilterSql = cond.FilterSql;
    FilterName = dlg->FilterName();
    AktFilterID = StandardFilterID;
    Query1Filtered = true;
    SendShellMsg(ShellMsg::CommandState, int(cskFilterButton), 10);
    return true;
}

// Errors of the load go on to the caller; the filter bar's callbacks put guarded around it for
// that reason.
void TDatenFormular::ApplyFilter()
{
    Query1Filtered = true;
    SetSQL();
}

// The bar gets plain pointers to the grid and to PopUpCols, and its callbacks hold this window.
// The window keeps ownership, so the bar must not use them once the window is gone.
void TDatenFormular::BindFilterBar(TFilterBarFrame* bar)
{
    bar->SetDBGrid(DBGrid1);
    bar->SetPopUpCols(PopUpCols.get());
    bar->OnApplyFilter = [this](const TSqlCondition& filter) {
        // The quick filter is added to the window filter, not put in its place: the query joins
        // both with " and ".
        SchnellFilter = filter;
        guarded([this] { SetSQL(); });
    };
    // "erweiterte Filterdefinition": the window's filter dialog, applied as from the main menu
    bar->OnDefineFilterExt = [this] {
        guarded([this] {
            if (!DefineFilter())
                return;
            ApplyFilter();
            SendShellMsg(ShellMsg::CommandState, int(cskFilterButton), 10);
        });
    };
}

void TDatenFormular::DeleteFilter()
{
    // Only the switch and the id are reset. FilterString and FilterSql keep their content, so a
    // later ApplyFilter runs the same filter again.
    AktFilterID = -1;
    Query1Filtered = false;
    SetSQL();
}

// Has to test the fields exactly as GetFilterField does, because callers go through its numbers
// from 1 to this count.
int TDatenFormular::GetFilterFieldsCount()
{
    int n = 0;
    for (int f = 0; f < m_mem->FieldCount(); ++f)
        if (m_mem->Field(f).Tag > 0 && !m_mem->Field(f).FieldName.contains(QLatin1String("_Data")))
            ++n;
    return n;
}

// Numbers count only the fields that can be filtered, starting at 1: with the tags 1, 0 and 2,
// number 2 is the third field. Each call creates a new object that the caller has to take over; a
// number out of range gives nullptr.
TFilterField* TDatenFormular::GetFilterField(int nr)
{
    int n = 0;
    for (int f = 0; f < m_mem->FieldCount(); ++f) {
        const TMemField& field = m_mem->Field(f);
        if (field.Tag <= 0 || field.FieldName.contains(QLatin1String("_Data")))
            continue;
        if (++n != nr)
            continue;
        auto* ff = new TFilterField();
        ff->FieldName = field.FieldName;
        ff->DisplayName = field.DisplayName();
        ff->Index = nr;
        switch (field.DataType) {
        case ColumnType::Timestamp:
            // A Timestamp shown as "MM/yy" gets the type M for months; with another display format
            // it is D, a day.
            ff->FieldTyp = field.DisplayFormat == QLatin1String("MM/yy") ? QLatin1Char('M') : QLatin1Char('D');
            break;
        case ColumnType::Boolean: ff->FieldTyp = QLatin1Char('B'); break;
        case ColumnType::Float: ff->FieldTyp = QLatin1Char('F'); break;
        case ColumnType::Varchar:
        case ColumnType::Clob: ff->FieldTyp = QLatin1Char('S'); break;
        default: ff->FieldTyp = QLatin1Char(' '); break;
        }
        // A parameter column is recognised by its display name, not its field name. It gets the
        // index 1000 plus its sort number, so sort number 5 gives 1005, apart from the plain field
        // numbers below 1000. If several parameters bear the name, the last one counts.
        if (ParamList)
            for (int i = 0; i < ParamList->Count(); ++i)
                if (ParamList->Items(i)->DisplayName() == field.DisplayName()) {
                    ff->ProjektParam = ParamList->Items(i);
                    ff->Index = 1000 + ParamList->Items(i)->SortNr;
                }
        return ff;
    }
    return nullptr;
}

// ---- write-through

void TDatenFormular::Query1NewRecord()
{
    // Fills a new record with the values BeforeScroll kept from the row left last. Nothing happens
    // while events are ignored or before a row was remembered.
    if (EreignisseIgnorieren || !DoNewRecordDefault || SaveRec.isEmpty())
        return;
    QStringList values = SaveRec.split(QLatin1Char('\t'));
    // Read-only fields are skipped without taking a value, just as they were left out when the row
    // was remembered. If more columns are visible now than then, the rest stays empty.
    for (int f : DBGrid1->VisibleFieldsInOrder()) {
        if (values.isEmpty())
            break;
        if (m_mem->Field(f).ReadOnly)
            continue;
        const QString v = values.takeFirst();
        try {
            m_mem->SetValue(f, m_mem->ValueFromText(f, v));
        } catch (const std::exception&) {
            // a remembered text that no longer converts is left out
        }
    }
}

// ---- write-through: the core's rows by default

void TDatenFormular::InsertRecordInTable() { m_kern->InsertRow([this] { SaveParamRecord(); }); }

// SaveParamRecord goes along as a callback, so the core decides at which point of the row's write
// the parameter values are saved.
void TDatenFormular::UpdateRecordInTable() { m_kern->UpdateRow([this] { SaveParamRecord(); }); }

void TDatenFormular::SaveParamRecord() { m_kern->SaveParamRecord(); }

void TDatenFormular::DeleteRecordInTable() { m_kern->DeleteRow(); }

// ---- refresh messages

void TDatenFormular::BuildRefreshMsgPost(qint64)
{
    // The list is cleared first, so that the message of an earlier write is not sent again. For a
    // window named Projekte on the computer PC7 the line reads "REFRESH Projekte,PC7". The
    // record's id is not used here.
    MsgList.clear();
    MsgList << QStringLiteral("REFRESH ") + FensterName + QLatin1Char(',') + RefreshLineComputer();
}

void TDatenFormular::BuildRefreshMsgDelete()
{
    MsgList.clear();
    MsgList << QStringLiteral("REFRESH ") + FensterName + QLatin1Char(',') + RefreshLineComputer();
}

void TDatenFormular::SendRefreshAfterPost(qint64 ID)
{
    BuildRefreshMsgPost(ID);
    // If the list cannot be sent over the connection, its REFRESH lines go out as shell messages
    // instead; lines of another kind are dropped then.
    if (SendMsgList(IdTCPClient.data(), MsgList))
        return;
    for (const QString& line : MsgList)
        if (line.startsWith(QLatin1String("REFRESH")))
            SendShellMsg(ShellMsg::RefreshWindow, line, 0);
}

void TDatenFormular::SendRefreshAfterDelete()
{
    // The same two ways as after a post. No id is passed, as the deleted rows are gone.
    BuildRefreshMsgDelete();
    if (SendMsgList(IdTCPClient.data(), MsgList))
        return;
    for (const QString& line : MsgList)
        if (line.startsWith(QLatin1String("REFRESH")))
            SendShellMsg(ShellMsg::RefreshWindow, line, 0);
}

void TDatenFormular::SendClipboardState()
{
    // mimeData can be null, which counts like a clipboard without text and sends 0.
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    SendShellMsg(ShellMsg::CommandState, int(cskClipboard), mime && mime->hasText() ? 1 : 0);
}

QString TDatenFormular::GetBenachrichtigungCaption()
{
    return ParamList ? QStringLiteral("Benachrichtigung für") : QString();
}

// ---- record commands

namespace {

// Commands whose callers take errors as exceptions (the main window's guard shows them).
void throwRefusal(const TOutcome& o)
{
    // The stored exception comes first, so that the caller gets the original type and not just its
    // text. An outcome that is neither an error nor a refusal passes through.
    if (o.error)
        std::rethrow_exception(o.error);
    if (o.refused())
        throw VarodanError(o.message, o.textNumber);
}

}  // namespace

void TDatenFormular::Insert()
{
    // A refusal throws, so the grid takes the focus only when the insert went through.
    throwRefusal(m_kern->Insert());
    DBGrid1->setFocus();
}

void TDatenFormular::Append()
{
    throwRefusal(m_kern->Append());
    if (DBGrid1->isVisible())
        DBGrid1->setFocus();
}

void TDatenFormular::Cancel() { m_kern->Cancel(); }

// True means that no unsaved change stands in the way, which includes the case that nothing was
// changed. After false the record is still unsaved; closeEvent keeps the window open then.
bool TDatenFormular::Post()
{
    if (!m_kern->Geaendert())
        return true;
    if (DBGrid1->EditorOpen())
        DBGrid1->setCurrentIndex(DBGrid1->currentIndex());  // commits the open editor
    return ShowOutcome(answered([this] { return m_kern->Post(); }));
}

void TDatenFormular::first() { ShowOutcome(answered([this] { return m_kern->First(); })); }

void TDatenFormular::Last() { ShowOutcome(answered([this] { return m_kern->Last(); })); }

int TDatenFormular::DeleteMsg(int msgId)
{
    // The number picks the language text and the German fallback alike: 101 asks about the marked
    // rows, any other number about a single record.
    const QString fallback = msgId == 101 ? QStringLiteral("Sollen die markierten Datensätze gelöscht werden?")
                                          : QStringLiteral("Soll der Datensatz gelöscht werden?");
    return AskYesNo(dwMsg(msgId, fallback), 0);
}

// Deleting in the record set fires BeforeDelete, which removes the database row first. A direct
// delete in the database would leave the row in the grid.
void TDatenFormular::DoDelete() { m_mem->Delete(); }

// Marked rows are deleted even when GanzeZeile is false. Without marks, true deletes the current
// record, while false only empties the selected cell or deletes in its open editor.
void TDatenFormular::Delete(bool GanzeZeile)
{
    if (m_mem->IsEmpty())
        return;
    TOutcome right = m_kern->Schreibrecht();
    right.severity = TOutcome::Severity::Info;  // a note here, before anything is asked
    if (!ShowOutcome(right))
        return;
    const std::vector<int> marked = DBGrid1->MarkedRows();
    if (GanzeZeile || !marked.empty()) {
        if (DeleteMsg(marked.empty() ? 100 : 101) != mrYes)
            return;
        // Without marks the list is empty and the current record is meant. DoDelete is handed over
        // as the step that deletes one row.
        const TOutcome deleted = m_kern->DeleteRows(marked, [this] { DoDelete(); });
        if (!ShowOutcome(deleted)) {
            // the database kept every marked row: show them again as they are
            if (!marked.empty())
                guarded([this] { SetSQL(); });
            return;
        }
        // One refresh message covers the whole deletion, however many rows were marked.
        SendRefreshAfterDelete();
        AfterDelete();
        if (!marked.empty()) {
            ShowInfoMsg(dwMsg(102, QStringLiteral("Die markierten Datensätze wurden gelöscht.")));
            SetRowSelect(false);
        }
        return;
    }
    // A single cell.
    if (DBGrid1->EditorOpen()) {
        // While a cell is being edited the command works on its text: del removes the selection or
        // else the character to the right of the cursor.
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            edit->del();
        return;
    }
    const int f = DBGrid1->SelectedField();
    // An empty QVariant stores no value at all, which differs from 0 or an empty text. A hidden
    // column is left alone, since the user could not see what is lost.
    if (f >= 0 && !DBGrid1->isColumnHidden(f))
        guarded([this, f] { m_mem->SetValue(f, QVariant()); });
}

// Switches the grid between marking rows and selecting a single cell. Switching off drops the
// marks too; otherwise the sums and Delete would go on working with rows that were marked before.
void TDatenFormular::SetRowSelect(bool On)
{
    RowSelectMode = On;
    if (On) {
        DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        DBGrid1->ClearMarks();
        DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
        DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    }
}

void TDatenFormular::SelectAll()
{
    // Row selection has to be on first, because in single selection the grid cannot hold more than
    // one selected item.
    SetRowSelect(true);
    DBGrid1->selectAll();
    SetSumSQL();
}

// Picks the source in a fixed order: the marked rows, then the open cell editor's selection or the
// current cell, then a line edit elsewhere in the window. Copying marked rows also removes the
// marks.
void TDatenFormular::CopyToClipBoard()
{
    QWidget* focus = QApplication::focusWidget();
    QString text;
    // False means that the clipboard is not to be written below, either because a line edit has
    // copied its own text or because there was nothing to copy. Writing the empty text would wipe
    // out the clipboard.
    bool handled = true;
    const std::vector<int> marked = DBGrid1->MarkedRows();
    if (!marked.empty()) {
        const std::vector<int> fields = DBGrid1->VisibleFieldsInOrder();
        for (int r : marked) {
            QStringList cells;
            for (int f : fields)
                cells << m_mem->DisplayText(r, f);
            // Cells are parted by tabs and rows end with a line break, so two rows of two cells
            // read "a", tab, "b", break, "c", tab, "d", break. PasteFromClipBoard takes the same
            // form apart again.
            text += cells.join(QLatin1Char('\t')) + QLatin1String("\r\n");
        }
        SetRowSelect(false);
    } else if (focus == DBGrid1 || (focus && DBGrid1->isAncestorOf(focus))) {
        if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && DBGrid1->EditorOpen())
            text = edit->selectedText();
        else if (const int f = DBGrid1->SelectedField(); f >= 0 && m_mem->RecNo() >= 0)
            text = m_mem->DisplayText(m_mem->RecNo(), f);
    } else if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        edit->copy();
        handled = false;
    } else {
        handled = false;
    }
    if (handled)
        QApplication::clipboard()->setText(text);
    SendShellMsg(ShellMsg::CommandState, int(cskClipboard), 1);
}

// Sends the text to the place that has the focus. Outside the grid a line edit pastes for itself;
// inside it, several values become rows, while a single value goes into the open editor or the
// current cell.
void TDatenFormular::PasteFromClipBoard()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return;
    QWidget* focus = QApplication::focusWidget();
    const bool inGrid = focus == DBGrid1 || (focus && DBGrid1->isAncestorOf(focus));
    if (!inGrid) {
        if (auto* edit = qobject_cast<QLineEdit*>(focus))
            edit->paste();
        return;
    }
    // Tested only after the focus, so that an edit outside the grid, such as the search field, can
    // be pasted into in a read-only window as well.
    if (Recht == 1 || DBGrid1->ReadOnly()) {
        ShowInfoMsg(dwMsg(2277, QStringLiteral("Sie haben nur Leserechte für dieses Fenster.")));
        return;
    }
    QString text = QApplication::clipboard()->text();
    // Line ends are made uniform and the closing one is dropped: "a", tab, "b", CR LF is one row
    // and not a row plus an empty one.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QStringList lines = text.split(QLatin1Char('\n'));
    // A lone cell copied with a trailing tab would count as two cells and be pasted as a row.
    // Without the tab it is a single value.
    if (lines.size() == 1 && lines.front().endsWith(QLatin1Char('\t')))
        lines.front().chop(1);
    const bool single = lines.size() == 1 && !lines.front().contains(QLatin1Char('\t'));
    if (!single) {
        if (!ShowOutcome(m_kern->PasteRows(lines, DBGrid1->VisibleFieldsInOrder())))
            guarded([this] { SetSQL(); });  // nothing of the paste was kept in the database
        return;
    }
    // A single value has no clear target while rows are marked, so nothing is pasted.
    if (!DBGrid1->MarkedRows().empty())
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && DBGrid1->EditorOpen()) {
        // insert puts the text at the cursor and replaces a selection, so the rest of what is
        // being typed stays.
        edit->insert(lines.front());
        return;
    }
    const int f = DBGrid1->SelectedField();
    // ValueFromText may refuse a text that does not fit the field; guarded shows this as a
    // message.
    if (f >= 0 && !DBGrid1->isColumnHidden(f))
        guarded([&] { m_mem->SetValue(f, m_mem->ValueFromText(f, lines.front())); });
}

void TDatenFormular::CutToClipboard()
{
    CopyToClipBoard();
    Delete(false);
}

void TDatenFormular::PrintPreview()
{
    DBGrid1->ReportCaption = windowTitle();
    DBGrid1->GridPreview();
}

void TDatenFormular::Exportieren(const QString& dname)
{
    // The file name's extension alone decides the format, in upper or lower case. A name with an
    // unknown extension or none writes no file and gives no message.
    const QString ext = QFileInfo(dname).suffix().toUpper();
    TTextExportFormat format;
    if (ext == QLatin1String("TXT"))
        format = TTextExportFormat::Txt;
    else if (ext == QLatin1String("CSV"))
        format = TTextExportFormat::Csv;
    else if (ext == QLatin1String("XLSX")) {
        TXlsxFailure failure;
        if (!ExportMemTableXlsx(*m_mem, DBGrid1->VisibleFieldsInOrder(), dname, windowTitle(), &failure) &&
            !failure.text.isEmpty())
            ShowMessageDlg(failure.text, failure.info ? mtInformation : mtError, mbOK);
        return;
    } else if (ext == QLatin1String("XLS")) {
        ShowInfoMsg(QStringLiteral("Das alte Excel-Format (.xls) steht nicht zur Verfügung. Bitte als .xlsx exportieren."));
        return;
    } else
        return;
    ExportMemTableText(*m_mem, DBGrid1->VisibleFieldsInOrder(), dname, format);
}

void TDatenFormular::Reload(const QString&)
{
    // The core runs SetSQL as a step of its own reload. A failure comes back in the outcome and
    // goes on to the caller as an exception. The text argument is not used.
    const TDatenLoadOutcome reloaded = m_kern->Reload([this] { SetSQL(); });
    throwRefusal(reloaded);
    if (reloaded.done())
        SetSumSQL();
}

void TDatenFormular::Suchen()
{
    TDlgSuchen& dlg = DlgSuchen();
    // The dialog is obtained by reference and not created here, so it has to be told before each
    // run which window it searches.
    dlg.SetDatWin(this);
    RunDialog(dlg);
}

// If no row has the ID, the current record stays, but the column is still selected. Only fields
// with a Tag above 0 count, and the grid takes the focus only when its page is in front.
void TDatenFormular::SetFocusRecordField(qint64 ID, const QString& FieldName)
{
    const int idField = m_mem->FieldIndex(QStringLiteral("ID"));
    const int row = m_mem->LocateValue(idField, ID);
    if (row >= 0)
        m_mem->SetRecNo(row);
    for (int f = 0; f < m_mem->FieldCount(); ++f)
        if (m_mem->Field(f).Tag > 0 && m_mem->Field(f).FieldName.compare(FieldName, Qt::CaseInsensitive) == 0) {
            DBGrid1->SetSelectedField(f);
            if (PageControl1->currentIndex() == 0 && DBGrid1->isVisible())
                DBGrid1->setFocus();
            return;
        }
}

void TDatenFormular::SetSuchenEnabled(bool flag)
{
    EditSuch->setEnabled(flag);
    QPalette pal = EditSuch->palette();
    pal.setColor(QPalette::Base, flag ? QColor(Qt::white) : QColor(192, 192, 192));
    EditSuch->setPalette(pal);
}

void TDatenFormular::searchTextChanged(const QString& text)
{
    // Runs at each change of the search text. Without a match (-1) the current record stays. The
    // move goes through answered because it may leave a changed record, which has to be saved
    // first.
    const int row = m_kern->SearchRow(text);
    if (row >= 0)
        ShowOutcome(answered([this, row] { return m_kern->MoveTo(row); }));
}

// ---- show, activation, close

void TDatenFormular::showEvent(QShowEvent* event)
{
    // A window gets show events again after being hidden, so the first load is tied to this flag.
    // Sorting and standard filter are fetched before SetSQL, so that one query covers both.
    if (!m_formShown) {
        m_formShown = true;
        try {
            SortLesen(TExtIniTyp::teRegistry, QString());
            try {
                GetStandardFilter();
            } catch (const std::exception& e) {
                dwShowError(e);  // the window opens without its standard filter
            }
            SetSQL();
        } catch (const std::exception& e) {
            // The query's SQL error box has been shown; the temporary table and an engine
            // error show none. The window stays empty.
            if (UseZyqTable() || dynamic_cast<const DriverError*>(&e))
                dwShowError(e);
        }
    }
    TvroChildForm::showEvent(event);  // geometry and columns, message 1072
    if (!Formvisible)
        FormShow();
}

void TDatenFormular::FormShow()
{
    DBGrid1->SetFooterHeight(dwFooterHeight());
    guarded([this] { FontEinlesen(); });
    DoAfterSetSQL();
    if (DBGrid1->isVisible())
        DBGrid1->setFocus();
    // Keeps showEvent from running this method again at the next show event.
    Formvisible = true;
    SendClipboardState();
    switchCommandsOn();
    ShowFieldHints = true;
    DoAfterScroll();
}

void TDatenFormular::switchCommandsOn()
{
    SendShellMsg(ShellMsg::CommandState, int(cskRecordCommands), WindowID);
    SendShellMsg(ShellMsg::CommandState, int(cskFilterCommands), 1);
}

void TDatenFormular::changeEvent(QEvent* event)
{
    TvroChildForm::changeEvent(event);
    // The event comes when the window gains activation as well as when it loses it; the test of
    // isActiveWindow leaves only the loss. If the post is refused, the record simply stays in edit
    // state.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && PostBeiDeactivate && m_kern->Geaendert())
        Post();
}

// Offers to save a changed record before closing. Yes closes only if the post succeeds, no
// discards the change, and any other answer keeps the window open with the change intact. The
// progress display is reset only when the close goes ahead.
void TDatenFormular::closeEvent(QCloseEvent* event)
{
    if (m_kern->Geaendert()) {
        const int answer = AskYesNoCancel(QStringLiteral("Die Änderungen am Datensatz sind noch nicht gespeichert. Speichern?"));
        if (answer == mrYes) {
            if (!Post()) {
                event->ignore();
                return;
            }
        } else if (answer == mrNo) {
            m_kern->Cancel();
        } else {
            event->ignore();
            return;
        }
    }
    TvroChildForm::closeEvent(event);
    SendShellMsg(ShellMsg::ProgressPosition, 0, 0);
}

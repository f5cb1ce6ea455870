#include "DatenFormular.h"

#include "DataSetXlsx.h"
#include "ExceptionText.h"

#include "CheckFilter.h"
#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "DatabaseErrorBox.h"
#include "Diverse.h"
#include "DriverError.h"
#include "FieldText.h"
#include "Drawing.h"
#include "DlgSuchen.h"
#include "DmTables.h"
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
#include "MemTableWrite.h"
#include "MessageDlg.h"
#include "MsgboxSQLError.h"
#include "MyJvDBGrid.h"
#include "NetUtil.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "PopupRules.h"
#include "ProgramInfo.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "ShellMsg.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"
#include "VroTypes.h"
#include "ZahlEdit.h"
#include "zyqTable.h"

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
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTcpSocket>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace {

QString dwText(int id, const QString& fallback)
{
    if (TSprachStringsTxt* s = SprachStrings()) {
        const QString t = s->LoadStr(id);
        if (!t.isEmpty())
            return t;
    }
    return fallback;
}

QString dwMsg(int id, const QString& fallback, const QString& repl = {})
{
    QString t = dwText(id, fallback);
    t.replace(QLatin1String("%s"), repl);
    t.replace(QLatin1String("/n"), QLatin1String("\n"));
    return t;
}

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
    if (const auto* driver = dynamic_cast<const DriverError*>(&e)) {
        ShowDatabaseError(*driver);
        return;
    }
    const QString text = dwErrorText(e);
    if (!text.isEmpty())
        ShowErrorMsg(text);
}

std::unique_ptr<TExtIniFile> dwLayoutStore(TExtIniTyp typ, const QString& fileName)
{
    if (typ == TExtIniTyp::teRegistry)
        return std::make_unique<TExtIniFile>(
            RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"), typ);
    return std::make_unique<TExtIniFile>(QString(), fileName, typ);
}

// 19 pixels at 96 dpi, scaled to the screen.
int dwFooterHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return ScaleFromDesign(19, screen ? qRound(screen->logicalDotsPerInchY()) : 96);
}

ColumnType dwParamColumnType(int typ)
{
    switch (typ) {
    case 1: return ColumnType::Float;
    case 2: return ColumnType::Timestamp;
    case 3: return ColumnType::Clob;
    case 5: return ColumnType::Boolean;
    default: return ColumnType::Varchar;
    }
}

}  // namespace

TDatenFormular::TDatenFormular(const QString& aIniFileName, TProjektParamList* aParamList, int aWindowId,
                               const QString& aRechteFilterW, const QString& aRechteFilterR, int aRecht,
                               const QString& aName, QTcpSocket* aIdTCPClient)
    : TvroChildForm(aName, aRecht, aRechteFilterR, aRechteFilterW, aIniFileName),
      IdTCPClient(aIdTCPClient), WindowID(aWindowId), ParamList(aParamList), fIniFileName(aIniFileName),
      m_mem(std::make_unique<TMemTable>()), m_zyq(std::make_unique<TzyqTemporary>())
{
    setObjectName(QStringLiteral("DatenFormular"));
    DoNewRecordDefault = NewRecordDefault();
    VonStr = dwText(122, QStringLiteral("von"));
    PopUpCols = std::make_unique<TPopupColList>();
    buildForm();
    if (Recht == 1) {
        DBGrid1->SetReadOnly(true);
        m_model->SetReadOnly(true);
        PopFormButton->setEnabled(false);
        PageControl1->setTabEnabled(1, false);
    }
    cf.reset(CreateCheckFilter());
    applyNaviHints();

    m_mem->BeforePost = [this] { Table1BeforePost(); };
    m_mem->AfterPost = [this] { Table1AfterPost(); };
    m_mem->BeforeDelete = [this] { Table1BeforeDelete(); };
    m_mem->BeforeEdit = [this] { Table1BeforeEdit(); };
    m_mem->BeforeInsert = [this] { Table1BeforeInsert(); };
    m_mem->AfterInsert = [this] { if (!EreignisseIgnorieren) UpdateInsert = true; };
    m_mem->AfterEdit = [this] { if (!EreignisseIgnorieren) UpdateInsert = false; };
    m_mem->AfterScroll = [this] { Table1AfterScroll(); };
    m_mem->BeforeScroll = [this] {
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
    m_model = new TMemTableModel(m_mem.get(), this);
    DBGrid1->SetMemModel(m_model);
    DBGrid1->SetFooterHeight(dwFooterHeight());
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
    connect(m_actPrior, &QAction::triggered, this, [this] { guarded([this] { m_mem->Prior(); }); });
    m_actNext = AdvToolBar1->addAction(QStringLiteral("Nächster"));
    m_actNext->setObjectName(QStringLiteral("btnNext"));
    connect(m_actNext, &QAction::triggered, this, [this] { guarded([this] { m_mem->Next(); }); });
    m_actLast = act(QStringLiteral("Letzter"), "btnLast", &TDatenFormular::Last);
    m_actInsert = act(QStringLiteral("Einfügen"), "btnInsert", &TDatenFormular::Insert);
    m_actSave = AdvToolBar1->addAction(QStringLiteral("Speichern"));
    m_actSave->setObjectName(QStringLiteral("btnSave"));
    connect(m_actSave, &QAction::triggered, this, [this] { Post(); });
    m_actCancel = act(QStringLiteral("Abbrechen"), "btnCancel", &TDatenFormular::Cancel);
    AdvToolBarButtonDelete = AdvToolBar1->addAction(QStringLiteral("Löschen"));
    AdvToolBarButtonDelete->setObjectName(QStringLiteral("AdvToolBarButtonDelete"));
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
    DBGrid1->OnMouseRelease = [this] {
        if (!DBGrid1->MarkedRows().empty())
            SetSumSQL();
    };
    connect(DBGrid1, &TMyJvDBGrid::titleClicked, this, [this](int f) { guarded([this, f] { TitleClick(f); }); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { gridCurrentChanged(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // The selection model is kept across resets; its current index is not.
        updateNavigator();
    });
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

TMemRowWriter& TDatenFormular::writer()
{
    if (!m_writer || m_writer->TableName() != m_tableName)
        m_writer = std::make_unique<TMemRowWriter>(DatabaseConnection(), m_tableName);
    return *m_writer;
}

void TDatenFormular::Init() { SetParamFields(); }

void TDatenFormular::SetUseZyqTable(bool Value)
{
    if (Value == fUseZyqTable)
        return;
    fUseZyqTable = Value;
    if (!Value && m_zyq)
        m_zyq->Close();  // drops the temporary table
    // The record set keeps its fields; the next query fills it from the new source.
}

TCheckFilter* TDatenFormular::CreateCheckFilter() { return new TCheckFilter(); }

void TDatenFormular::SetBaseSQL(QStringList& lines)
{
    const SqlDialect& dialect = SqlDialect::of(DatabaseConnection());
    lines << QStringLiteral("SELECT *") << QStringLiteral("FROM ") + dialect.quoteIdentifier(m_tableName);
}

QString TDatenFormular::GetSortString(const QString& FieldName, bool Desc)
{
    return FieldName + (Desc ? QStringLiteral(" DESC") : QString());
}

void TDatenFormular::SetParamFields()
{
    if (!ParamList || m_mem->FieldIndex(QString()) >= 0)
        return;
    for (int i = 0; i < ParamList->Count(); ++i) {
        const TProjektParam* p = ParamList->Items(i);
        if (m_mem->FieldIndex(p->FieldName()) >= 0)
            continue;
        TMemField f;
        f.FieldName = p->FieldName();
        f.DisplayLabel = p->DisplayName();
        f.DataType = dwParamColumnType(p->Typ);
        f.Tag = 1000 + i;
        f.DisplayWidth = 20;
        f.Visible = GlobalVars().ShowParamsInTab;
        m_mem->AddField(f);
        if (p->Typ == 4) {
            TMemField d;
            d.FieldName = p->FieldName() + QStringLiteral("_Data");
            d.DisplayLabel = p->DisplayName() + QStringLiteral("_Data");
            d.Size = 100;
            d.Tag = 2000 + i;
            d.Visible = false;
            m_mem->AddField(d);
        }
    }
}

void TDatenFormular::SetSQL()
{
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    TDataWindowSqlParts parts;
    SetBaseSQL(parts.BaseLines);
    // FilterString is the stored text of the filter and is never run; its bound form is.
    parts.Filter = FilterSql;
    parts.Filtered = Query1Filtered;
    parts.ImmerFilter = ImmerFilter;
    parts.RechteFilterR = RechteFilterR;
    parts.SchnellFilter = SchnellFilter;
    parts.ExtraWhere = GetExtraWhere();
    parts.GroupString = GroupString;
    parts.OrderString = OrderString;
    parts.AllRecords = SQLAllRecords;
    m_lastSql = BuildDataWindowSql(parts, dialect);

    // The column layout survives the reload: the model keeps its columns when the fields stay.
    const QByteArray headerState = DBGrid1->horizontalHeader()->saveState();
    const int fieldsBefore = m_mem->FieldCount();
    EreignisseIgnorieren = true;
    if (fUseZyqTable) {
        // Errors of the temporary table go to the caller as they are.
        try {
            // The filters are user text: the statement that fills the temporary table must be
            // one query, as ExecReadOnlyQuery would take it.
            CheckReadOnlyStatement(m_lastSql.Text());
            m_zyq->Unprepare();
            m_zyq->Close();
            m_zyq->SetSQL(m_lastSql.Lines);
            m_zyq->Prepare();
            for (const auto& [name, value] : m_lastSql.Binds)
                m_zyq->ParamByName(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name) = value;
            m_zyq->Open();
            m_mem->LoadFromTable(*m_zyq, dmTab().FindTableByName(m_tableName));
        } catch (...) {
            EreignisseIgnorieren = false;
            throw;
        }
    } else try {
        // The filters are user text: read-only, one statement, values bound.
        m_mem->LoadFromReadOnlyQuery(db, m_lastSql.Text(), m_lastSql.Binds, dmTab().FindTableByName(m_tableName));
    } catch (const DriverError&) {
        // shown by its German sentence where the refresh was asked for
        EreignisseIgnorieren = false;
        throw;
    } catch (const std::exception& e) {
        EreignisseIgnorieren = false;
        ShowSQLError(m_lastSql.Lines, dwErrorText(e));
        throw;
    }
    EreignisseIgnorieren = false;
    SetParamFields();
    if (fieldsBefore == m_mem->FieldCount() && fieldsBefore > 0) {
        DBGrid1->horizontalHeader()->restoreState(headerState);
    } else {
        for (int f = 0; f < m_mem->FieldCount(); ++f)
            DBGrid1->setColumnHidden(f, !m_mem->Field(f).Visible);
    }
    if (SQLAllRecords)
        SetSumSQL();
    if (m_mem->RecordCount() > 0) {
        m_syncingGrid = true;
        DBGrid1->setCurrentIndex(m_model->index(0, qMax(0, DBGrid1->VisibleFieldsInOrder().empty() ? 0 : DBGrid1->VisibleFieldsInOrder().front())));
        m_syncingGrid = false;
    }
    updateRecordLabel();
    updateNavigator();
}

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
        pal.setColor(QPalette::AlternateBase, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        DBGrid1->setPalette(pal);
    }
}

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
    const int favId = tables.contains(QStringLiteral("Favoriten"), Qt::CaseInsensitive)
                          ? fav.FindStandardFilterID(CurrentUserName(), FensterName)
                          : -1;
    // Without a favourite and without any stored filter profile of this window there is no
    // standard to find: the dialog is not built just to say so.
    if (favId < 0
        && !ExecQuery(db, QStringLiteral("SELECT 1 FROM DlgSettings WHERE UPPER(DlgName) = :dn"),
                      {{QStringLiteral(":dn"), (QStringLiteral("Filter") + FensterName).toUpper()}})
                .next())
        return false;
    std::unique_ptr<TFilterDialog> dlg = NewFilterDialog();
    if (!dlg)
        return false;
    if (favId < 0 && dlg->EinstWork().RootNodeChildCount() == 0)
        dlg->EinstWork().LoadEinstListFromDB();
    const TEinstData* profile = favId >= 0 ? dlg->EinstWork().FindEinstByDBID(favId)
                                           : dlg->EinstWork().FindEinstByName(QStringLiteral("Standard"), QString());
    if (!profile)
        return false;
    // the fields need the window's columns: the structure alone when no rows were read yet
    if (m_mem->FieldCount() == 0) {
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
    SetParamFields();
    for (int i = 1; i <= GetFilterFieldsCount(); ++i)
        if (TFilterField* f = GetFilterField(i))
            dlg->FilterFrame->AddFilterField(f);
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
    TFilterConditions& cond = dlg->FilterFrame->Conditions();
    cond.SelfUser = CurrentUserName();
    cond.Dialect = &dialect;
    if (dlg->FilterFrame->SetFilterString() != sfsrOK)
        return false;  // a standard that cannot run is not applied
    FilterString = cond.Filter;
    FilterDisplay = cond.FilterDisplay;
    FilterSql = cond.FilterSql;
    FilterName = dlg->FilterName();
    AktFilterID = StandardFilterID;
    Query1Filtered = true;
    SendShellMsg(ShellMsg::CommandState, int(cskFilterButton), 10);
    return true;
}

void TDatenFormular::ApplyFilter()
{
    Query1Filtered = true;
    SetSQL();
}

void TDatenFormular::BindFilterBar(TFilterBarFrame* bar)
{
    bar->SetDBGrid(DBGrid1);
    bar->SetPopUpCols(PopUpCols.get());
    bar->OnApplyFilter = [this](const TSqlCondition& filter) {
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
    AktFilterID = -1;
    Query1Filtered = false;
    SetSQL();
}

int TDatenFormular::GetFilterFieldsCount()
{
    int n = 0;
    for (int f = 0; f < m_mem->FieldCount(); ++f)
        if (m_mem->Field(f).Tag > 0 && !m_mem->Field(f).FieldName.contains(QLatin1String("_Data")))
            ++n;
    return n;
}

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
            ff->FieldTyp = field.DisplayFormat == QLatin1String("MM/yy") ? QLatin1Char('M') : QLatin1Char('D');
            break;
        case ColumnType::Boolean: ff->FieldTyp = QLatin1Char('B'); break;
        case ColumnType::Float: ff->FieldTyp = QLatin1Char('F'); break;
        case ColumnType::Varchar:
        case ColumnType::Clob: ff->FieldTyp = QLatin1Char('S'); break;
        default: ff->FieldTyp = QLatin1Char(' '); break;
        }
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

void TDatenFormular::Table1BeforeEdit()
{
    if (EreignisseIgnorieren)
        return;
    const int id = m_mem->FieldIndex(QStringLiteral("ID"));
    UpdateID = id >= 0 ? m_mem->Value(id).toLongLong() : 0;
    SendClipboardState();
}

void TDatenFormular::Table1BeforeInsert()
{
    if (EreignisseIgnorieren)
        return;
    UpdateID = 0;
    SendClipboardState();
}

void TDatenFormular::Query1NewRecord()
{
    if (EreignisseIgnorieren || !DoNewRecordDefault || SaveRec.isEmpty())
        return;
    QStringList values = SaveRec.split(QLatin1Char('\t'));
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

void TDatenFormular::Table1BeforePost()
{
    if (EreignisseIgnorieren)
        return;
    if (AskBeforeSave() && UpdateID != 0
        && AskYesNo(QStringLiteral("Wirklich speichern?"), 0) != mrYes)
        throw VarodanError(QString());  // silent: the row stays in edit state
    if (!RechteFilterW.trimmed().isEmpty() && cf) {
        TCheckRecord rec;
        rec.TableName = m_tableName;
        for (int f = 0; f < m_mem->FieldCount(); ++f) {
            const TMemField& field = m_mem->Field(f);
            if (field.Tag >= 1000)
                continue;
            TCheckField cfld;
            cfld.Name = field.FieldName;
            cfld.Type = field.DataType == ColumnType::Identity ? ColumnType::Integer : field.DataType;
            cfld.Size = field.Size > 0 ? field.Size : 255;
            cfld.Value = m_mem->Value(f);
            cfld.Calculated = field.Calculated;
            rec.Fields << cfld;
        }
        if (!cf->ExecuteCheck(rec, RechteFilterW))
            throw VarodanError(dwMsg(2278, QStringLiteral("Sie haben keine Berechtigung, diesen Datensatz zu speichern.")), 2278);
    }
    if (ParamList && GlobalVars().ShowParamsInTab)
        for (int i = 0; i < ParamList->Count(); ++i) {
            const TProjektParam* p = ParamList->Items(i);
            const int f = m_mem->FieldIndex(p->FieldName());
            if (p->Pflicht && f >= 0 && m_mem->Value(f).toString().trimmed().isEmpty())
                throw VarodanError(dwMsg(552, QStringLiteral("Bitte füllen Sie das Pflichtfeld \"%s\" aus."), p->DisplayName()), 552);
        }
    DoBeforePost();
}

void TDatenFormular::Table1AfterPost()
{
    if (EreignisseIgnorieren)
        return;
    if (UpdateInsert)
        InsertRecordInTable();
    else
        UpdateRecordInTable();
    UpdateInsert = false;
    if (AfterPostMessageSenden) {
        const int id = m_mem->FieldIndex(QStringLiteral("ID"));
        SendRefreshAfterPost(id >= 0 ? m_mem->Value(id).toLongLong() : 0);
    }
    SetSumSQL();
    updateRecordLabel();
}

void TDatenFormular::InsertRecordInTable()
{
    const QSqlDatabase db = DatabaseConnection();
    const int row = m_mem->RecNo();
    const int idField = m_mem->FieldIndex(QStringLiteral("ID"));
    qint64 newId = 0;
    {
        Transaction t(db);
        newId = writer().Insert(*m_mem, row);
        EreignisseIgnorieren = true;
        if (idField >= 0)
            m_mem->SetValueDirect(row, idField, newId);
        try {
            SaveParamRecord();
        } catch (...) {
            if (idField >= 0)
                m_mem->SetValueDirect(row, idField, QVariant());
            EreignisseIgnorieren = false;
            throw;
        }
        EreignisseIgnorieren = false;
        t.commit();
    }
    // Only the new row is read back (defaults and triggers of the table), not the whole query.
    TDataWindowSqlParts parts;
    SetBaseSQL(parts.BaseLines);
    const SqlDialect& dialect = SqlDialect::of(db);
    parts.ExtraWhere.Text = dialect.quoteIdentifier(m_tableName) + QLatin1Char('.') + dialect.quoteIdentifier(QStringLiteral("ID")) + QStringLiteral(" = :reread_id");
    parts.ExtraWhere.Binds = {{QStringLiteral(":reread_id"), newId}};
    parts.GroupString = GroupString;
    const TBuiltSql sql = BuildDataWindowSql(parts, dialect);
    QSqlQuery q = ExecQuery(db, sql.Text(), sql.Binds);
    if (q.next()) {
        TMemTable fresh;
        for (int f = 0; f < m_mem->FieldCount(); ++f)
            fresh.AddField(m_mem->Field(f));
        const QSqlRecord rec = q.record();
        EreignisseIgnorieren = true;
        for (int i = 0; i < rec.count(); ++i) {
            const int f = m_mem->FieldIndex(rec.fieldName(i));
            if (f >= 0 && m_mem->Field(f).Tag < 1000)
                m_mem->SetValueDirect(row, f, q.value(i));
        }
        EreignisseIgnorieren = false;
    }
}

void TDatenFormular::UpdateRecordInTable()
{
    const QSqlDatabase db = DatabaseConnection();
    Transaction t(db);
    bool found = false;
    try {
        found = writer().Update(*m_mem, m_mem->RecNo(), UpdateID);
    } catch (const DriverError&) {
        throw;  // shown by its German sentence, the engine's text under "Details"
    } catch (const DatabaseError& e) {
        throw VarodanError(QStringLiteral("Fehler beim Schreiben.\nFehler Nr. %1 %2: %3")
                               .arg(int(e.kind())).arg(QStringLiteral("DatabaseError"), e.message()));
    }
    if (!found)
        throw VarodanError(QStringLiteral("Fehler beim Schreiben.\nDer Datensatz (ID %1) ist nicht mehr vorhanden.").arg(UpdateID));
    SaveParamRecord();
    t.commit();
}

void TDatenFormular::SaveParamRecord()
{
    if (!ParamList)
        return;
    const int link = m_mem->FieldIndex(ParamList->LinkMaster());
    if (link < 0)
        return;
    TProjParamValues values(ParamList);
    values.LoadFields();
    for (int i = 0; i < values.Count(); ++i) {
        TProjParamValue* v = values.Items(i);
        const int f = m_mem->FieldIndex(v->Fieldname());
        if (f >= 0)
            v->SetAsString(m_mem->DisplayText(m_mem->RecNo(), f));
        const int d = m_mem->FieldIndex(v->Fieldname() + QStringLiteral("_Data"));
        if (d >= 0)
            v->SetAdrData(m_mem->Value(d).toString());
    }
    values.SaveToDB(m_mem->Value(link).toString());
}

void TDatenFormular::Table1BeforeDelete()
{
    if (EreignisseIgnorieren)
        return;
    const int id = m_mem->FieldIndex(QStringLiteral("ID"));
    UpdateID = id >= 0 ? m_mem->Value(id).toLongLong() : 0;
    if (!RechteFilterW.trimmed().isEmpty() && cf && !cf->CheckID(m_tableName, UpdateID, RechteFilterW))
        throw VarodanError(dwMsg(2278, QStringLiteral("Sie haben keine Berechtigung, diesen Datensatz zu ändern.")), 2278);
    // The database row goes first: when that fails, the row stays in the window.
    DeleteRecordInTable();
}

void TDatenFormular::DeleteRecordInTable()
{
    const QSqlDatabase db = DatabaseConnection();
    Transaction t(db);
    writer().Delete(UpdateID);
    if (ParamList) {
        const int link = m_mem->FieldIndex(ParamList->LinkMaster());
        const QString key = link >= 0 ? m_mem->Value(link).toString() : QString();
        if (!key.isEmpty() && !ParamList->DatName().isEmpty()) {
            const SqlDialect& dialect = SqlDialect::of(db);
            ExecQuery(db, QStringLiteral("DELETE FROM ") + dialect.quoteIdentifier(ParamList->DatName()) + QStringLiteral(" WHERE ")
                          + dialect.quoteIdentifier(ParamList->LinkDetail()) + QStringLiteral(" = :key"),
                      {{QStringLiteral(":key"), ParamList->LinkDetailType() == QLatin1Char('S') ? QVariant(key) : QVariant(key.toLongLong())}});
        }
    }
    t.commit();
}

// ---- refresh messages

void TDatenFormular::BuildRefreshMsgPost(qint64)
{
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
    if (SendMsgList(IdTCPClient.data(), MsgList))
        return;
    for (const QString& line : MsgList)
        if (line.startsWith(QLatin1String("REFRESH")))
            SendShellMsg(ShellMsg::RefreshWindow, line, 0);
}

void TDatenFormular::SendRefreshAfterDelete()
{
    BuildRefreshMsgDelete();
    if (SendMsgList(IdTCPClient.data(), MsgList))
        return;
    for (const QString& line : MsgList)
        if (line.startsWith(QLatin1String("REFRESH")))
            SendShellMsg(ShellMsg::RefreshWindow, line, 0);
}

void TDatenFormular::SendClipboardState()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    SendShellMsg(ShellMsg::CommandState, int(cskClipboard), mime && mime->hasText() ? 1 : 0);
}

QString TDatenFormular::GetBenachrichtigungCaption()
{
    return ParamList ? QStringLiteral("Benachrichtigung für") : QString();
}

// ---- record commands

void TDatenFormular::Insert()
{
    m_mem->Insert();
    DBGrid1->setFocus();
}

void TDatenFormular::Append()
{
    m_mem->Append();
    if (DBGrid1->isVisible())
        DBGrid1->setFocus();
}

void TDatenFormular::Cancel() { m_mem->Cancel(); }

bool TDatenFormular::Post()
{
    if (!m_mem->Editing())
        return true;
    try {
        if (DBGrid1->EditorOpen())
            DBGrid1->setCurrentIndex(DBGrid1->currentIndex());  // commits the open editor
        m_mem->Post();
        return true;
    } catch (const std::exception& e) {
        dwShowError(e);
    }
    return false;
}

void TDatenFormular::first() { m_mem->First(); }

void TDatenFormular::Last() { m_mem->Last(); }

int TDatenFormular::DeleteMsg(int msgId)
{
    const QString fallback = msgId == 101 ? QStringLiteral("Sollen die markierten Datensätze gelöscht werden?")
                                          : QStringLiteral("Soll der Datensatz gelöscht werden?");
    return AskYesNo(dwMsg(msgId, fallback), 0);
}

void TDatenFormular::DoDelete() { m_mem->Delete(); }

void TDatenFormular::Delete(bool GanzeZeile)
{
    if (m_mem->IsEmpty())
        return;
    if (Recht == 1) {
        ShowInfoMsg(dwMsg(2277, QStringLiteral("Sie haben nur Leserechte für dieses Fenster.")));
        return;
    }
    const std::vector<int> marked = DBGrid1->MarkedRows();
    if (GanzeZeile || !marked.empty()) {
        if (DeleteMsg(marked.empty() ? 100 : 101) != mrYes)
            return;
        if (marked.empty()) {
            if (guarded([this] { DoDelete(); })) {
                SendRefreshAfterDelete();
                AfterDelete();
            }
            return;
        }
        std::vector<TMemTable::Bookmark> marks;
        for (int r : marked)
            marks.push_back(m_mem->BookmarkOf(r));
        const bool ok = guarded([&] {
            Transaction t(DatabaseConnection());
            m_mem->DisableControls();
            try {
                for (TMemTable::Bookmark b : marks)
                    if (m_mem->GotoBookmark(b))
                        DoDelete();
            } catch (...) {
                m_mem->EnableControls();
                throw;
            }
            m_mem->EnableControls();
            t.commit();
        });
        if (!ok) {
            // The database kept every row: show it again as it is.
            guarded([this] { SetSQL(); });
            return;
        }
        SendRefreshAfterDelete();
        AfterDelete();
        ShowInfoMsg(dwMsg(102, QStringLiteral("Die markierten Datensätze wurden gelöscht.")));
        SetRowSelect(false);
        return;
    }
    // A single cell.
    if (DBGrid1->EditorOpen()) {
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            edit->del();
        return;
    }
    const int f = DBGrid1->SelectedField();
    if (f >= 0 && !DBGrid1->isColumnHidden(f))
        guarded([this, f] { m_mem->SetValue(f, QVariant()); });
}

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
    SetRowSelect(true);
    DBGrid1->selectAll();
    SetSumSQL();
}

void TDatenFormular::CopyToClipBoard()
{
    QWidget* focus = QApplication::focusWidget();
    QString text;
    bool handled = true;
    const std::vector<int> marked = DBGrid1->MarkedRows();
    if (!marked.empty()) {
        const std::vector<int> fields = DBGrid1->VisibleFieldsInOrder();
        for (int r : marked) {
            QStringList cells;
            for (int f : fields)
                cells << m_mem->DisplayText(r, f);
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

void TDatenFormular::pasteLines(const QStringList& lines)
{
    AfterPostMessageSenden = false;
    const std::vector<int> fields = DBGrid1->VisibleFieldsInOrder();
    m_mem->DisableControls();
    try {
        Transaction t(DatabaseConnection());
        for (const QString& line : lines) {
            m_mem->Append();
            QStringList parts = line.split(QLatin1Char('\t'));
            for (int f : fields) {
                if (parts.isEmpty())
                    break;
                const QString v = parts.takeFirst();
                if (!m_mem->Field(f).ReadOnly)
                    m_mem->SetValue(f, m_mem->ValueFromText(f, v));
            }
            m_mem->Post();
        }
        t.commit();
    } catch (...) {
        if (m_mem->Editing())
            m_mem->Cancel();
        m_mem->EnableControls();
        AfterPostMessageSenden = true;
        throw;
    }
    m_mem->EnableControls();
    AfterPostMessageSenden = true;
}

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
    if (Recht == 1 || DBGrid1->ReadOnly()) {
        ShowInfoMsg(dwMsg(2277, QStringLiteral("Sie haben nur Leserechte für dieses Fenster.")));
        return;
    }
    QString text = QApplication::clipboard()->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() == 1 && lines.front().endsWith(QLatin1Char('\t')))
        lines.front().chop(1);
    const bool single = lines.size() == 1 && !lines.front().contains(QLatin1Char('\t'));
    if (!single) {
        if (!guarded([&] { pasteLines(lines); }))
            guarded([this] { SetSQL(); });  // nothing of the paste was kept in the database
        return;
    }
    if (!DBGrid1->MarkedRows().empty())
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && DBGrid1->EditorOpen()) {
        edit->insert(lines.front());
        return;
    }
    const int f = DBGrid1->SelectedField();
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
    const QString ext = QFileInfo(dname).suffix().toUpper();
    TTextExportFormat format;
    if (ext == QLatin1String("TXT"))
        format = TTextExportFormat::Txt;
    else if (ext == QLatin1String("CSV"))
        format = TTextExportFormat::Csv;
    else if (ext == QLatin1String("XLSX")) {
        ExportMemTableXlsx(*m_mem, DBGrid1->VisibleFieldsInOrder(), dname, windowTitle());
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
    if (m_mem->Editing())
        return;
    const int rec = m_mem->RecNo();
    m_mem->DisableControls();
    try {
        SetSQL();
    } catch (...) {
        m_mem->EnableControls();
        throw;
    }
    m_mem->EnableControls();
    if (rec >= 0 && m_mem->RecordCount() > 0)
        m_mem->SetRecNo(qMin(rec, m_mem->RecordCount() - 1));
    SetSumSQL();
}

void TDatenFormular::Suchen()
{
    TDlgSuchen& dlg = DlgSuchen();
    dlg.SetDatWin(this);
    dlg.exec();
}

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
    const int f = m_mem->FieldIndex(SortField);
    if (f < 0 || text.isEmpty())
        return;
    if (m_mem->Field(f).DataType == ColumnType::Float) {
        const double x = QLocale().toDouble(QString(text).remove(QLocale().groupSeparator()));
        int row = qMax(0, m_mem->RecNo());
        while (row > 0 && m_mem->Value(row, f).toDouble() > x)
            --row;
        while (row < m_mem->RecordCount() - 1 && m_mem->Value(row, f).toDouble() < x)
            ++row;
        guarded([this, row] { m_mem->SetRecNo(row); });
        return;
    }
    const int row = m_mem->LocateText(f, text, true);
    if (row >= 0)
        guarded([this, row] { m_mem->SetRecNo(row); });
}

// ---- grid keys and movement

bool TDatenFormular::gridKeyDown(QKeyEvent* event)
{
    if (DBGrid1->EditorOpen())
        return false;
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control)
        return false;
    // the cell's picker, for those who do not use the mouse
    if (IsPickerKey(key, event->modifiers())) {
        if (PopFormButton->isVisible() && PopFormButton->isEnabled())
            PopFormButton->Click();
        return true;
    }
    if (key != Qt::Key_Delete && RowSelectMode && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        const bool hadMarks = !DBGrid1->MarkedRows().empty();
        SetRowSelect(false);
        if (hadMarks)
            SetSumSQL();
    }
    bool handled = false;
    if (m_mem->State() == TDataSetState::dsBrowse || m_mem->State() == TDataSetState::dsInsert
        || m_mem->State() == TDataSetState::dsEdit) {
        const std::vector<int> fields = DBGrid1->VisibleFieldsInOrder();
        const bool lastColumn = !fields.empty() && DBGrid1->SelectedField() == fields.back();
        const bool lastRow = m_mem->RecNo() == m_mem->RecordCount() - 1 || m_mem->RecNo() < 0;
        if (key == Qt::Key_Delete && m_mem->State() == TDataSetState::dsBrowse) {
            Delete(false);
            handled = true;
        } else if (key == Qt::Key_Tab && lastColumn && lastRow && !DBGrid1->ReadOnly()) {
            if (guarded([this] { Append(); }) && !fields.empty())
                DBGrid1->setCurrentIndex(m_model->index(m_mem->RecNo(), fields.front()));
            handled = true;
        } else if (key == Qt::Key_Down && lastRow && m_mem->State() == TDataSetState::dsBrowse && !DBGrid1->ReadOnly()) {
            guarded([this] { Append(); });
            handled = true;
        } else if (key == Qt::Key_F5) {
            guarded([this] { Reload(QString()); });
            handled = true;
        }
    }
    SendClipboardState();
    return handled;
}

// Marking rows with the mouse: a press remembers where it landed and ends the marking; a drag
// to another row marks the row it started on, and from then on every row it passes.
bool TDatenFormular::gridMousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return false;
    const QPoint pos = event->position().toPoint();
    Oldx = pos.x();
    oldy = pos.y();
    OldRow = DBGrid1->rowAt(pos.y());
    const bool hadMarks = !DBGrid1->MarkedRows().empty();
    SetRowSelect(false);
    SendClipboardState();
    if (hadMarks)
        SetSumSQL();
    return false;  // the grid's own press selects the cell
}

bool TDatenFormular::gridMouseMove(QMouseEvent* event)
{
    if (event->buttons() != Qt::LeftButton || DBGrid1->EditorOpen())
        return false;
    const QPoint pos = event->position().toPoint();
    if (pos.y() < 0 || (qAbs(pos.x() - Oldx) < 5 && qAbs(pos.y() - oldy) < 5))
        return true;
    Oldx = pos.x();
    oldy = pos.y();
    const int row = DBGrid1->rowAt(pos.y());
    if (row < 0)
        return true;
    const auto markRow = [this](int r) {
        DBGrid1->selectionModel()->select(m_model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    if (RowSelectMode) {
        const int col = qMax(0, DBGrid1->currentIndex().column());
        m_syncingGrid = true;
        const bool moved = guarded([this, row] { m_mem->SetRecNo(row); });
        if (moved)
            DBGrid1->selectionModel()->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::NoUpdate);
        m_syncingGrid = false;
        if (moved)
            markRow(row);
    } else if (row != OldRow) {
        SetRowSelect(true);
        if (m_mem->RecNo() >= 0)
            markRow(m_mem->RecNo());
        OldRow = row;
    }
    return true;
}

void TDatenFormular::gridCurrentChanged()
{
    if (m_syncingGrid)
        return;
    const QModelIndex cur = DBGrid1->currentIndex();
    if (!cur.isValid() || cur.row() == m_mem->RecNo()) {
        placePickerButton();
        return;
    }
    const int target = cur.row();
    const int was = m_mem->RecNo();
    if (!guarded([this, target] { m_mem->SetRecNo(target); })) {
        // The post was refused: back to the row being edited.
        m_syncingGrid = true;
        if (was >= 0)
            QMetaObject::invokeMethod(this, [this, was, cur] {
                m_syncingGrid = true;
                DBGrid1->setCurrentIndex(m_model->index(was, cur.column()));
                m_syncingGrid = false;
            }, Qt::QueuedConnection);
        m_syncingGrid = false;
    }
    placePickerButton();
}

void TDatenFormular::placePickerButton()
{
    const QModelIndex cur = DBGrid1->currentIndex();
    const int f = cur.isValid() ? cur.column() : -1;
    TPopUpCol* col = f >= 0 ? PopUpCols->FindColByName(m_mem->Field(f).FieldName) : nullptr;
    if (!col || !DBGrid1->MarkedRows().empty()) {
        PopFormButton->hide();
        return;
    }
    const QRect r = DBGrid1->visualRect(cur);
    PopFormButton->setGeometry(r.right() + 1 - r.height(), r.top(), r.height(), r.height());
    PopFormButton->setEnabled(col->Enabled && Recht != 1);
    PopFormButton->show();
}

void TDatenFormular::Table1AfterScroll()
{
    if (EreignisseIgnorieren)
        return;
    DoAfterScroll();
    updateRecordLabel();
}

void TDatenFormular::updateRecordLabel()
{
    const int count = m_mem->RecordCount();
    if (fUseZyqTable) {
        LbRecNr->setText(QString::number(count));
        return;
    }
    const int rec = qBound(0, m_mem->RecNo() + 1, count);
    LbRecNr->setText(QString::number(rec) + QLatin1Char(' ') + VonStr + QLatin1Char(' ') + QString::number(count));
}

void TDatenFormular::updateNavigator()
{
    const bool editing = m_mem->Editing();
    const bool empty = m_mem->IsEmpty();
    const int rec = m_mem->RecNo();
    const int last = m_mem->RecordCount() - 1;
    m_actFirst->setEnabled(!editing && !empty && rec > 0);
    m_actPrior->setEnabled(!editing && !empty && rec > 0);
    m_actNext->setEnabled(!editing && !empty && rec < last);
    m_actLast->setEnabled(!editing && !empty && rec < last);
    m_actInsert->setEnabled(!editing && Recht != 1);
    m_actSave->setEnabled(editing);
    m_actCancel->setEnabled(editing);
    AdvToolBarButtonDelete->setEnabled(Recht != 1 && !empty);
    updateRecordLabel();
}

// ---- show, activation, close

void TDatenFormular::showEvent(QShowEvent* event)
{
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
            if (fUseZyqTable || dynamic_cast<const DriverError*>(&e))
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
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && PostBeiDeactivate && m_mem->Editing())
        Post();
}

void TDatenFormular::closeEvent(QCloseEvent* event)
{
    if (m_mem->Editing()) {
        const int answer = AskYesNoCancel(QStringLiteral("Die Änderungen am Datensatz sind noch nicht gespeichert. Speichern?"));
        if (answer == mrYes) {
            if (!Post()) {
                event->ignore();
                return;
            }
        } else if (answer == mrNo) {
            m_mem->Cancel();
        } else {
            event->ignore();
            return;
        }
    }
    TvroChildForm::closeEvent(event);
    SendShellMsg(ShellMsg::ProgressPosition, 0, 0);
}

// ---- layout

void TDatenFormular::GroesseLesen(const QString& FileName)
{
    TvroChildForm::GroesseLesen(FileName);
    SpaltenLesen(FileName);
}

void TDatenFormular::GroesseSpeichern(TExtIniTyp typ, const QString& FileName)
{
    TvroChildForm::GroesseSpeichern(typ, FileName);
    SpaltenSpeichern(typ, FileName);
}

void TDatenFormular::GroesseLesen2(TExtIniFile& RegIniFile)
{
    const int page = RegIniFile.ReadInteger(sectionName(), QStringLiteral("TabSheet"), DefaultTabsheet);
    if (page >= 0 && page < PageControl1->count())
        PageControl1->setCurrentIndex(page);
}

void TDatenFormular::GroesseSpeichern2(TExtIniFile& RegIniFile)
{
    if (!SortField.isEmpty()) {
        RegIniFile.WriteString(sectionName(), QStringLiteral("SortField"), SortField);
        RegIniFile.WriteBool(sectionName(), QStringLiteral("SortDesc"), SortDesc);
    }
    RegIniFile.WriteInteger(sectionName(), QStringLiteral("Tabsheet"), PageControl1->currentIndex());
}

void TDatenFormular::SpaltenLesen(const QString& FileName)
{
    std::unique_ptr<TExtIniFile> store =
        dwLayoutStore(FileName.isEmpty() ? TExtIniTyp::teRegistry : TExtIniTyp::teInifile, FileName);
    QHeaderView* h = DBGrid1->horizontalHeader();
    const int n = h->count();
    for (int i = 0; i < n; ++i) {
        const QString text = store->ReadString(sectionName(), QStringLiteral("Col") + QString::number(i), QString());
        TStoredColumn col;
        bool have = ParseStoredColumn(text, col);
        if (!have) {
            col.FieldName = m_mem->Field(h->logicalIndex(i)).FieldName;
            have = GetDefaultColumn(col.FieldName, col.Width, col.Visible);
        }
        if (!have)
            continue;
        DoColumnRead(col.FieldName, col.Width, col.Visible);
        for (int f = 0; f < m_mem->FieldCount(); ++f)
            if (m_mem->Field(f).FieldName.compare(col.FieldName, Qt::CaseInsensitive) == 0) {
                h->setSectionHidden(f, !col.Visible);
                if (col.Width > 0)
                    h->resizeSection(f, col.Width);
                h->moveSection(h->visualIndex(f), i);
            }
    }
}

void TDatenFormular::SpaltenSpeichern(TExtIniTyp typ, const QString& FileName)
{
    if (!GroesseSpeichernMitSpalten || objectName().contains(QLatin1String("_1")))
        return;
    std::unique_ptr<TExtIniFile> store = dwLayoutStore(typ, FileName);
    const QHeaderView* h = DBGrid1->horizontalHeader();
    for (int i = 0; i < h->count(); ++i) {
        const int f = h->logicalIndex(i);
        const QString key = QStringLiteral("Col") + QString::number(i);
        const bool shown = !h->isSectionHidden(f);
        const int width = shown ? h->sectionSize(f)
                                : HiddenColumnWidth(store->ReadString(sectionName(), key, QString()));
        store->WriteString(sectionName(), key, StoredColumnText(width, m_mem->Field(f).FieldName, shown));
    }
    store->UpdateFile();
}

void TDatenFormular::SortLesen(TExtIniTyp typ, const QString& FileName)
{
    std::unique_ptr<TExtIniFile> store = dwLayoutStore(typ, FileName);
    m_storedSortField = store->ReadString(sectionName(), QStringLiteral("SortField"), QString());
    if (m_storedSortField.isEmpty())
        return;
    m_storedSortDesc = store->ReadBool(sectionName(), QStringLiteral("SortDesc"), false);
    // Only a plain name can go into the ORDER BY; whether the record set has it is checked
    // after the query ran (a stale name then sorts nothing).
    if (!SqlDialect::isValidIdentifier(m_storedSortField)) {
        m_storedSortField.clear();
        return;
    }
    const SqlDialect& dialect = SqlDialect::of(DatabaseConnection());
    // a calculated field's sort is stored under its own name
    const QString calcBy = CalcSortField(m_storedSortField);
    const QString sortBy = calcBy.isEmpty() ? m_storedSortField : calcBy;
    const bool known = dialect.tableColumns(DatabaseConnection(), m_tableName).isEmpty() ? false : [&] {
        for (const DbColumnInfo& c : dialect.tableColumns(DatabaseConnection(), m_tableName))
            if (c.name.compare(sortBy, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }();
    if (!known) {
        m_storedSortField.clear();
        return;
    }
    OrderString = QStringLiteral("ORDER By ") + GetSortString(dialect.quoteIdentifier(sortBy), m_storedSortDesc);
    SortField = m_storedSortField;
    SortDesc = m_storedSortDesc;
    QMetaObject::invokeMethod(this, [this] { DBGrid1->SetSortMarker(m_mem->FieldIndex(SortField), SortDesc); },
                              Qt::QueuedConnection);
}

void TDatenFormular::TitleClick(int field)
{
    if (field < 0 || field >= m_mem->FieldCount())
        return;
    const TMemField& f = m_mem->Field(field);
    const QString sortBy = f.Calculated ? CalcSortField(f.FieldName) : f.FieldName;
    if (f.IsMemo() || sortBy.isEmpty() || f.Tag >= 1000) {
        ShowInfoMsg(dwMsg(103, QStringLiteral("Nach dem Feld \"%s\" kann nicht sortiert werden."), f.DisplayName()));
        return;
    }
    if (m_mem->Editing() && !Post())
        return;
    if (SortField.compare(f.FieldName, Qt::CaseInsensitive) == 0)
        SortDesc = !SortDesc;
    else
        SortDesc = false;
    const SqlDialect& dialect = SqlDialect::of(DatabaseConnection());
    OrderString = QStringLiteral("ORDER By ") + GetSortString(dialect.quoteIdentifier(sortBy), SortDesc);
    SortField = f.FieldName;
    SetSQL();
    DoAfterSetSQL();
    DBGrid1->SetSortMarker(field, SortDesc);
    SetSuchenEnabled(true);
}

void TDatenFormular::DeleteStoredColumns()
{
    TExtIniFile store(RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"),
                      TExtIniTyp::teRegistry);
    // Every stored column, however many the grid had.
    for (int i = 0;; ++i)
        if (!store.DeleteValue(sectionName(), QStringLiteral("Col") + QString::number(i)))
            break;
    store.UpdateFile();
}

void TDatenFormular::ResetColumns()
{
    DeleteStoredColumns();
    GroesseSpeichernMitSpalten = false;
    SendShellMsg(ShellMsg::ReopenWindow, WindowID, 0);
}

void TDatenFormular::FontEinlesen()
{
    const TGridFontSettings s = ReadGridFontSettings(FontsIniFileName());
    if (!s.Exists)
        return;
    QFont font(s.FontName);
    font.setPointSize(qMax(1, s.FontSize));
    font.setBold(s.FontStyle & 1);
    font.setItalic(s.FontStyle & 2);
    font.setUnderline(s.FontStyle & 4);
    font.setStrikeOut(s.FontStyle & 8);
    const QColor color(s.FontColor & 0xFF, (s.FontColor >> 8) & 0xFF, (s.FontColor >> 16) & 0xFF);
    QWidget* target = s.NurTabelle ? static_cast<QWidget*>(DBGrid1) : static_cast<QWidget*>(this);
    target->setFont(font);
    QPalette pal = target->palette();
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::WindowText, color);
    target->setPalette(pal);
    if (s.NurTabelle) {
        const int rowHeight = QFontMetrics(font).height() + 4;
        DBGrid1->verticalHeader()->setDefaultSectionSize(qMax(17, rowHeight));
        DBGrid1->horizontalHeader()->setFont(font);
    }
}

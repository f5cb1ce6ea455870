/*
 * Shows the rows of a database query in a popup and lets the user pick one; a common base form
 * does the work and small subclasses adapt it to their kind of list. The constructor builds
 * columns, grid and search line from the picker's definition, and FormShow then loads the rows and
 * selects the one matching the index. Typing in the search line, a title click and the leavers box
 * each change some state and call OpenData, which builds the query anew from that state.
 * Subclasses act on the query through FillParams or a filter of their own, and on the outcome
 * through GetResult and GetBezeich.
 */
#include "DBPopUpForm.h"

#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "DatabaseErrorBox.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "MemTable.h"
#include "MemTableModel.h"
#include "MessageDlg.h"
#include "MsgboxSQLError.h"
#include "MyJvDBGrid.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <exception>

namespace {

qint64 dbPopupNowMs()
{
    // Starts at the first call and is shared by the popups, so the values are only good for
    // measuring the time between two calls.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// The result TPopUpFormWahlMASelf gives instead of a Kuerzel when its box is ticked, and the text
// it looks for in the incoming index.
const QString kDBPopupSelf = QStringLiteral("{self}");

}  // namespace

// The definition is fetched twice because the base class needs the form name before m_def is
// initialised. No rows are loaded here; that waits for FormShow, when the subclass is fully built
// and its FillParams can take part.
TCustomDBPopUpForm::TCustomDBPopUpForm(QWidget* AOwner, TDBPopupKind kind, const QString& aFilter)
    : TPopUpForm(AOwner, DBPopupDef(kind, aFilter).FormName), m_kind(kind), m_def(DBPopupDef(kind, aFilter)),
      m_filter(aFilter), m_table(std::make_unique<TMemTable>())
{
    for (const TDBPopupColumn& c : m_def.Columns) {
        TMemField f;
        f.FieldName = c.Field;
        f.DisplayLabel = c.Title;
        // A display format marks a column as numeric; columns without one are held as text.
        f.DataType = c.Format.isEmpty() ? ColumnType::Varchar : ColumnType::Float;
        f.DisplayFormat = c.Format;
        f.DisplayWidth = c.Width;
        m_table->AddField(f);
    }
    // Opened without rows so that the model and the grid know their columns before the widths are
    // set below.
    m_table->Open();
    m_model = new TMemTableModel(m_table.get(), this);
    m_model->SetReadOnly(true);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    DBGrid1 = new TMyJvDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Auswahlliste"));
    DBGrid1->SetMemModel(m_model);
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(17);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->MySetTitleRowHeight(17);
    const int charWidth = DBGrid1->fontMetrics().averageCharWidth();
    for (int i = 0; i < m_def.Columns.size(); ++i) {
        const TDBPopupColumn& c = m_def.Columns.at(i);
        // A width in pixels wins over one in characters. A Width of 10 with an average character
        // of 7 pixels gives 78 pixels; with neither value the grid keeps its own default.
        if (c.WidthPx > 0)
            DBGrid1->setColumnWidth(i, c.WidthPx);
        else if (c.Width > 0)
            DBGrid1->setColumnWidth(i, c.Width * charWidth + 8);
    }
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_layout->addWidget(DBGrid1, 1);

    PanelSuch = new QWidget(this);
    PanelSuch->setFixedHeight(35);
    auto* such = new QHBoxLayout(PanelSuch);
    such->setContentsMargins(4, 2, 4, 2);
    LabelSuch = new QLabel(QStringLiteral("Suchen:"), PanelSuch);
    EditSuch = new QLineEdit(PanelSuch);
    EditSuch->setObjectName(QStringLiteral("EditSuch"));
    EditSuch->setAccessibleName(QStringLiteral("Suchen"));
    LabelSuch->setBuddy(EditSuch);
    btnCloseSuche = new QPushButton(QStringLiteral("X"), PanelSuch);
    btnCloseSuche->setObjectName(QStringLiteral("btnCloseSuche"));
    btnCloseSuche->setToolTip(QStringLiteral("Suche beenden"));
    btnCloseSuche->setAccessibleName(QStringLiteral("Suche beenden"));
    btnCloseSuche->setFixedWidth(24);
    btnCloseSuche->hide();
    such->addWidget(LabelSuch);
    such->addWidget(EditSuch, 1);
    such->addWidget(btnCloseSuche);
    PanelSuch->hide();
    m_layout->addWidget(PanelSuch);

    // Until a title click or a saved setting changes it, the list is sorted by IndexField. The
    // marker on column 0 is only a start value, since OpenData sets it to the column of
    // m_sortField after each load.
    m_sortField = m_def.IndexField;
    DBGrid1->SetSortMarker(0, false);
    SetShowSuche(m_def.Suche);

    connect(DBGrid1, &TMyJvDBGrid::titleClicked, this, &TCustomDBPopUpForm::titleClicked);
    // A single click on a row already accepts it and closes the popup.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] { ClosePopup(mrOk); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { ClosePopup(mrOk); });
    DBGrid1->OnKeyDown = [this](QKeyEvent* e) {
        const QString t = e->text();
        // Only printable text goes to the type-ahead search, and not together with Ctrl or Alt.
        // Shift is let through, so capitals can be typed.
        if (t.isEmpty() || !t.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        gridKey(t);
        return true;
    };
    connect(EditSuch, &QLineEdit::textChanged, this, [this](const QString& text) {
        btnCloseSuche->setVisible(!text.isEmpty());
        OpenData();
    });
    connect(btnCloseSuche, &QPushButton::clicked, this, [this] {
        // Clearing fires textChanged, whose handler hides this button and reloads the list, so no
        // OpenData is needed here.
        EditSuch->clear();
        EditSuch->setFocus();
    });
}

TCustomDBPopUpForm::~TCustomDBPopUpForm()
{
    // The model listens to the record set, which goes before the child widgets.
    DBGrid1->SetMemModel(nullptr);
    // As a child of the form the model would otherwise be deleted by the base destructor, after
    // the member m_table is already gone. The grid has to let go of it first.
    delete m_model;
}

void TCustomDBPopUpForm::SetShowSuche(bool on)
{
    m_showSuche = on;
    PanelSuch->setVisible(on);
}

QString TCustomDBPopUpForm::GetBezeich() const { return QString(); }

int TCustomDBPopUpForm::CurrentRow() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    // The grid's current cell decides; without one the table's own record position stands in, and
    // an empty table gives -1.
    if (i.isValid())
        return i.row();
    return m_table->RecordCount() > 0 ? m_table->RecNo() : -1;
}

QString TCustomDBPopUpForm::FieldValue(const QString& field) const
{
    const int row = CurrentRow();
    const int f = m_table->FieldIndex(field);
    // An empty list, an outdated grid row or a field the picker does not have all yield an empty
    // text, so callers need no check of their own.
    if (row < 0 || row >= m_table->RecordCount() || f < 0)
        return QString();
    return m_table->Value(row, f).toString();
}

QString TCustomDBPopUpForm::ResultText() const { return FieldValue(m_def.ResultField); }

TPopupAccept TCustomDBPopUpForm::AcceptRule() const
{
    // The kind decides, not the class, so subclasses need no override. A kind added later falls
    // under default and gets NotCancel.
    switch (m_kind) {
    case TDBPopupKind::MA:
    case TDBPopupKind::MASelf:
    case TDBPopupKind::PersGrp:
        return TPopupAccept::OnlyOk;
    default:
        return TPopupAccept::NotCancel;
    }
}

void TCustomDBPopUpForm::SetIndexToPopupKey(const QString& aIndex, const QString& aPopUpKey)
{
    // The key that opened the popup becomes the start of the type-ahead text, so that letters
    // typed next in the grid can continue it in gridKey.
    TPopUpForm::SetIndexToPopupKey(aIndex, aPopUpKey);
    if (!aPopUpKey.isEmpty())
        m_keys.Start(aPopUpKey, dbPopupNowMs());
}

// Hook for subclasses. OpenData calls it after filling in its own values, so an override can add
// to them or replace them.
void TCustomDBPopUpForm::FillParams(TDBPopupQueryParams&) const {}

void TCustomDBPopUpForm::SetOwnFilter(const QString& filter, const TDBPopupBinds& binds)
{
    // Only for filter text built by the program, with outside values passed in binds: the mark set
    // here makes OpenData run the query without the read-only mode. The list changes with the next
    // OpenData, not at once.
    m_filter = filter;
    m_filterBinds = binds;
    m_filterIsOwn = true;
}

// Builds the query from the current state, fills m_table, selects the first row and sets the sort
// marker. Errors are only remembered on the way and shown at the very end, when table, selection
// and marker agree again.
void TCustomDBPopUpForm::OpenData()
{
    TDBPopupQueryParams p;
    p.Kind = m_kind;
    p.Filter = m_filter;
    p.FilterBinds = m_filterBinds;
    // Text left in a search line that is switched off must not narrow the list.
    p.Such = m_showSuche ? EditSuch->text() : QString();
    p.SortField = m_sortField;
    p.SortDesc = m_sortDesc;
    p.Today = QDate::currentDate();
    FillParams(p);
    // The picker's own text with bound values runs as it is; a caller's filter is SQL from
    // outside and runs read-only.
    const bool readOnly = !m_filter.isEmpty() && !m_filterIsOwn;
    ReadOnlyResult result;
    bool loaded = false;
    QString error;
    // Keeps the exception alive beyond its catch block, so that ShowDatabaseError later gets the
    // complete object.
    std::exception_ptr dbError;
    try {
        const QSqlDatabase db = DatabaseConnection();
        m_lastQuery = BuildDBPopupQuery(SqlDialect::of(db), p);
        // True means the rows are already in m_table; false means they are in result and still
        // have to be copied below.
        loaded = RunDBPopupQuery(db, m_lastQuery, readOnly, *m_table, result);
    } catch (const DatabaseError& e) {
        // A missing table is passed over without a box; the popup then simply shows no rows from
        // it.
        if (e.kind() != DbErrorKind::MissingTable)
            dbError = std::current_exception();
    } catch (const std::exception& e) {
        error = ExceptionText(e);
    }
    // Also reached after an error, with whatever rows result holds by then.
    if (!loaded) {
        std::vector<int> source;
        // Columns are matched by name once, before the rows, so the order in the select does not
        // matter. A field the result lacks gets a negative index and is skipped for each row.
        for (int f = 0; f < m_table->FieldCount(); ++f)
            source.push_back(result.columnIndex(m_table->Field(f).FieldName));
        m_table->DisableControls();
        m_table->Open();
        for (const QVariantList& row : std::as_const(result.rows)) {
            m_table->Append();
            const int r = m_table->RecNo();
            for (int f = 0; f < int(source.size()); ++f)
                if (source[size_t(f)] >= 0)
                    m_table->SetValueDirect(r, f, row.at(source[size_t(f)]));
            m_table->Post();
        }
        m_table->First();
        m_table->EnableControls();
    }
    if (m_table->RecordCount() > 0)
        selectRow(0);
    const int sortIndex = m_table->FieldIndex(m_sortField);
    DBGrid1->SetSortMarker(sortIndex, m_sortDesc);
    if (!error.isEmpty() || dbError) {
        // The picker stays open behind the box.
        SetPreventClose(true);
        if (dbError) {
            try {
                std::rethrow_exception(dbError);
            } catch (const DatabaseError& e) {
                // German words first; the engine's text and the statement under "Details"
                ShowDatabaseError(e);
            }
        } else {
            ShowSQLError(m_lastQuery.Lines, error);
        }
        SetPreventClose(false);
    }
}

void TCustomDBPopUpForm::selectRow(int row)
{
    if (row < 0 || row >= m_table->RecordCount())
        return;
    // Table and grid are moved together because CurrentRow asks the grid first and the table
    // second. The current column is kept; without a current cell column() is -1, which qMax turns
    // into 0.
    m_table->SetRecNo(row);
    const QModelIndex i = m_model->index(row, qMax(0, DBGrid1->currentIndex().column()));
    DBGrid1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBGrid1->scrollTo(i);
}

void TCustomDBPopUpForm::titleClicked(int field)
{
    if (field < 0 || field >= m_table->FieldCount())
        return;
    const TMemField& f = m_table->Field(field);
    // Sorting is left to the query, which gets the field name through m_sortField, so memo and
    // calculated fields are not offered for it.
    if (f.IsMemo() || f.Calculated)
        return;
    // The same title again reverses the order, another title starts ascending. As m_sortField
    // begins as IndexField, the first click on that title already sorts descending.
    if (f.FieldName.compare(m_sortField, Qt::CaseInsensitive) == 0)
        m_sortDesc = !m_sortDesc;
    else
        m_sortDesc = false;
    m_sortField = f.FieldName;
    OpenData();
}

void TCustomDBPopUpForm::gridKey(const QString& text)
{
    const QString keys = m_keys.AddKey(text, dbPopupNowMs());
    AddKeyString(text);  // restarts the picker's type-ahead expiry as well
    // The search runs in IndexField, whichever column the list is sorted by. Without a match the
    // selection stays where it was.
    const int row = m_table->LocateText(m_table->FieldIndex(m_def.IndexField), keys, true);
    if (row >= 0)
        selectRow(row);
}

void TCustomDBPopUpForm::FormShow()
{
    TPopUpForm::FormShow();
    if (m_showSuche)
        EditSuch->setFocus();
    else
        DBGrid1->setFocus();
    // The load has to come before the search for the index: it fills the table, and it selects row
    // 0, which would undo an earlier selection.
    OpenData();
    if (!Index().isEmpty()) {
        const int row = m_table->LocateText(m_table->FieldIndex(m_def.IndexField), Index(), true);
        if (row >= 0) {
            selectRow(row);
        } else {
            // An index that matches no row is dropped together with the type-ahead text, so the
            // next key starts a fresh search; the first row stays selected.
            SetIndex(QString());
            m_keys.Clear();
        }
    }
}

bool TCustomDBPopUpForm::FormKeyPress(QKeyEvent* event)
{
    if (EditSuch->hasFocus() && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        const int row = CurrentRow();
        DBGrid1->setFocus();
        // Steps from the current row and stops at both ends: with 5 rows, Down on row 4 stays on
        // 4. In an empty list the computed row is out of range and selectRow ignores it.
        selectRow(event->key() == Qt::Key_Down ? qMin(row + 1, m_table->RecordCount() - 1) : qMax(row - 1, 0));
        return true;
    }
    return TPopUpForm::FormKeyPress(event);
}

void TCustomDBPopUpForm::SavePopupSettings(TExtIniFile& ini)
{
    const QString section = objectName();
    QHeaderView* header = DBGrid1->horizontalHeader();
    for (int pos = 0; pos < header->count(); ++pos) {
        // The number in the key is the position on screen, while the entry names the field. That
        // way a saved layout still fits when the definition's columns change their order.
        const int field = header->logicalIndex(pos);
        if (field < 0 || field >= m_table->FieldCount())
            continue;
        TDBPopupColSetting c{DBGrid1->columnWidth(field), m_table->Field(field).FieldName, !DBGrid1->isColumnHidden(field)};
        ini.WriteString(section, QStringLiteral("Col%1").arg(pos), FormatDBPopupCol(c));
    }
    if (!m_sortField.isEmpty()) {
        ini.WriteString(section, QStringLiteral("SortField"), m_sortField);
        ini.WriteBool(section, QStringLiteral("SortDesc"), m_sortDesc);
    }
}

void TCustomDBPopUpForm::LoadPopupSettings(TExtIniFile& ini)
{
    const QString section = objectName();
    QHeaderView* header = DBGrid1->horizontalHeader();
    for (int pos = 0; pos < header->count(); ++pos) {
        const QString key = QStringLiteral("Col%1").arg(pos);
        if (!ini.ValueExists(section, key))
            continue;
        TDBPopupColSetting c;
        if (!ParseDBPopupCol(ini.ReadString(section, key, QString()), c))
            continue;
        const int field = m_table->FieldIndex(c.Field);
        if (field < 0)
            continue;  // a column the picker no longer has
        // Going from left to right matters: a column moved to pos pushes the later ones right and
        // leaves the finished ones alone. With A, B, C saved as C, A, B, the first step moves C to
        // 0 and the rest already fits.
        header->moveSection(header->visualIndex(field), pos);
        DBGrid1->setColumnHidden(field, !c.Visible);
        // A negative width leaves the one set by the constructor.
        if (c.Width >= 0)
            DBGrid1->setColumnWidth(field, c.Width);
    }
    // Only a column of this picker may become the sort column.
    const QString sort = DBPopupSortField(m_def, ini.ReadString(section, QStringLiteral("SortField"), QString()));
    // Nothing is reloaded here, so the settings must be read before OpenData runs to affect its
    // rows. If the saved field is refused, the saved direction is ignored as well.
    if (!sort.isEmpty()) {
        m_sortDesc = ini.ReadBool(section, QStringLiteral("SortDesc"), false);
        m_sortField = sort;
        DBGrid1->SetSortMarker(m_table->FieldIndex(sort), m_sortDesc);
    }
}

// --- leavers

TDBPopUpFormAusgeschiedene::TDBPopUpFormAusgeschiedene(QWidget* AOwner, TDBPopupKind kind, const QString& aFilter,
                                                       bool boxVisible, bool mitAusgeschiedene)
    : TCustomDBPopUpForm(AOwner, kind, aFilter), m_mitAusgeschiedene(mitAusgeschiedene)
{
    cbAusgeschiedene = new QCheckBox(QStringLiteral("ausgeschiedene Mitarbeiter anzeigen"), this);
    cbAusgeschiedene->setObjectName(QStringLiteral("cbAusgeschiedene"));
    cbAusgeschiedene->setAccessibleName(cbAusgeschiedene->text());
    // Set before the signal is connected, so the start value does not run the handler.
    cbAusgeschiedene->setChecked(mitAusgeschiedene);
    cbAusgeschiedene->setVisible(boxVisible);
    MainLayout()->addWidget(cbAusgeschiedene);
    connect(cbAusgeschiedene, &QCheckBox::toggled, this, [this](bool on) {
        m_mitAusgeschiedene = on;
        // Until the first FormShow is through, a change of the box only updates the flag.
        // LoadPopupSettings can thus tick it without starting a query, and FormShow loads with the
        // final value.
        if (m_visibleShown)
            OpenData();
    });
}

void TDBPopUpFormAusgeschiedene::FormShow()
{
    TCustomDBPopUpForm::FormShow();
    m_visibleShown = true;
}

void TDBPopUpFormAusgeschiedene::FillParams(TDBPopupQueryParams& params) const
{
    params.MitAusgeschiedene = m_mitAusgeschiedene;
}

void TDBPopUpFormAusgeschiedene::LoadPopupSettings(TExtIniFile& ini)
{
    TCustomDBPopUpForm::LoadPopupSettings(ini);
    // The toggled handler carries a changed value into m_mitAusgeschiedene; if nothing changes, no
    // signal comes and the flag is already right. Without a saved entry the constructor's value
    // stays.
    cbAusgeschiedene->setChecked(ini.ReadBool(objectName(), QStringLiteral("MitAusgeschiedene"), m_mitAusgeschiedene));
}

void TDBPopUpFormAusgeschiedene::SavePopupSettings(TExtIniFile& ini)
{
    TCustomDBPopUpForm::SavePopupSettings(ini);
    ini.WriteBool(objectName(), QStringLiteral("MitAusgeschiedene"), m_mitAusgeschiedene);
}

// --- members

TPopUpFormWahlKst::TPopUpFormWahlKst(QWidget* AOwner, const QString& aFilter, bool aMitPersonal)
    : TDBPopUpFormAusgeschiedene(AOwner, TDBPopupKind::Kst, aFilter, aMitPersonal, false), m_mitPersonal(aMitPersonal)
{
}

QString TPopUpFormWahlKst::GetBezeich() const { return FieldValue(QStringLiteral("BEZEICH")); }

void TPopUpFormWahlKst::FillParams(TDBPopupQueryParams& params) const
{
    // The base call must stay, or the leavers flag would no longer reach the query. m_mitPersonal
    // also decided in the constructor whether the leavers box is visible.
    TDBPopUpFormAusgeschiedene::FillParams(params);
    params.MitPersonal = m_mitPersonal;
}

TPopUpFormWahlGrp::TPopUpFormWahlGrp(QWidget* AOwner, const QString& aFilter)
    : TCustomDBPopUpForm(AOwner, TDBPopupKind::Grp, aFilter)
{
}

TPopUpFormWahlTeillst::TPopUpFormWahlTeillst(QWidget* AOwner, const QString& aFilter, const QString& aPrjNr)
    : TCustomDBPopUpForm(AOwner, TDBPopupKind::Teillst, aFilter)
{
    // A filter from the caller takes precedence and the project number is then not used. Otherwise
    // the filter is built here with its values in binds and marked as own, so it does not run
    // read-only.
    if (aFilter.isEmpty() && !aPrjNr.isEmpty()) {
        const TTeilleistFilter f(aPrjNr);
        m_filter = f.Filter();
        m_filterBinds = f.Binds();
        m_filterIsOwn = true;
    }
}

QString TPopUpFormWahlTeillst::GetBezeich() const { return FieldValue(QStringLiteral("BEZEICH")); }

TPopUpFormWahlMA::TPopUpFormWahlMA(QWidget* AOwner, const QString& aFilter, bool aMitAusgeschiedene)
    : TPopUpFormWahlMA(AOwner, TDBPopupKind::MA, aFilter, aMitAusgeschiedene)
{
}

// Shared by both staff lists, which pass their kind; the leavers box is visible in each.
TPopUpFormWahlMA::TPopUpFormWahlMA(QWidget* AOwner, TDBPopupKind kind, const QString& aFilter, bool aMitAusgeschiedene)
    : TDBPopUpFormAusgeschiedene(AOwner, kind, aFilter, true, aMitAusgeschiedene)
{
}

// Reads Kuerzel directly instead of going through the definition's ResultField.
QString TPopUpFormWahlMA::GetResult() const { return FieldValue(QStringLiteral("Kuerzel")); }

TPopUpFormWahlMASelf::TPopUpFormWahlMASelf(QWidget* AOwner, const QString& aFilter, bool aMitAusgeschiedene)
    : TPopUpFormWahlMA(AOwner, TDBPopupKind::MASelf, aFilter, aMitAusgeschiedene)
{
    GroupBoxSelf = new QGroupBox(QStringLiteral("alternativ"), this);
    auto* row = new QHBoxLayout(GroupBoxSelf);
    cbSelf = new QCheckBox(QStringLiteral("selbst"), GroupBoxSelf);
    cbSelf->setObjectName(QStringLiteral("cbSelf"));
    cbSelf->setAccessibleName(QStringLiteral("selbst"));
    Button1 = new QPushButton(QStringLiteral("OK"), GroupBoxSelf);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("OK"));
    row->addWidget(cbSelf);
    row->addStretch();
    row->addWidget(Button1);
    MainLayout()->addWidget(GroupBoxSelf);
    connect(cbSelf, &QCheckBox::toggled, this, &TPopUpFormWahlMASelf::selfChanged);
    // With the box ticked the grid is disabled and cannot be clicked, so this button is the way to
    // accept the choice.
    connect(Button1, &QPushButton::clicked, this, [this] { ClosePopup(mrOk); });
    // The box starts unticked and no signal has fired yet, so the grid and the button get their
    // first state from this direct call.
    selfChanged();
}

void TPopUpFormWahlMASelf::selfChanged()
{
    const bool self = cbSelf->isChecked();
    DBGrid1->setEnabled(!self);
    QPalette pal = DBGrid1->palette();
    // The normal colours are taken from the form's palette, because an earlier call may have
    // overwritten the grid's own.
    pal.setColor(QPalette::Base, self ? QColor(192, 192, 192) : palette().color(QPalette::Active, QPalette::Base));
    pal.setColor(QPalette::Text, self ? palette().color(QPalette::Disabled, QPalette::Text)
                                      : palette().color(QPalette::Active, QPalette::Text));
    DBGrid1->setPalette(pal);
    Button1->setEnabled(self);
}

void TPopUpFormWahlMASelf::FormShow()
{
    // Has to be read before the base call, which clears the index when no row matches it, as is to
    // be expected for the placeholder.
    const bool self = Index().contains(kDBPopupSelf);
    TPopUpFormWahlMA::FormShow();
    cbSelf->setChecked(self);
}

QString TPopUpFormWahlMASelf::GetResult() const
{
    // The ticked box wins over the row that is still selected in the disabled grid.
    return cbSelf->isChecked() ? kDBPopupSelf : TPopUpFormWahlMA::GetResult();
}

TPopupFormWahlRg::TPopupFormWahlRg(QWidget* AOwner, const QString& aFilter, const QString& aPrjNr)
    : TCustomDBPopUpForm(AOwner, TDBPopupKind::Rg, aFilter)
{
    if (aFilter.isEmpty() && !aPrjNr.isEmpty()) {
        // Only the fixed condition is SQL text; the project number travels as a bound value. As in
        // the Teillst list, a caller's filter takes precedence and an empty number leaves the list
        // unfiltered.
        m_filter = QStringLiteral("(PROJ_NR = :popupprjnr)");
        m_filterBinds = {{QStringLiteral(":popupprjnr"), aPrjNr}};
        m_filterIsOwn = true;
    }
}

TPopUpFormWahlPersGrp::TPopUpFormWahlPersGrp(QWidget* AOwner, const QString& aFilter)
    : TCustomDBPopUpForm(AOwner, TDBPopupKind::PersGrp, aFilter)
{
}

QString TPopUpFormWahlPersGrp::GetBezeich() const { return FieldValue(QStringLiteral("BEZEICH")); }

/*
 * Shows a project's partial services in an editable grid and writes each posted or deleted row to
 * the database from the grid's own table events. The page owns a TTeilleistungenWork, replaced
 * with each project, which does the SQL; what it returns after a commit goes on to the mobile
 * service. While a row is edited, rate, hours and order sum are kept in step against a snapshot of
 * their last values. Bulk actions work on the database and then reload the grid. Appointments
 * dragged onto a row are booked under its key, and a small dialog picks the groups of standard
 * services.
 */
#include "FrameTeillst.h"

#include "ConnectionGlobals.h"
#include "DBNaviGrid.h"
#include "DataWindowRules.h"
#include "DialogRunner.h"
#include "DlgDropTermine.h"
#include "DropTermineWork.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "Pellix.h"
#include "RechteWork.h"
#include "ShellMsg.h"
#include "VarodanError.h"

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Held in m_tlAlt in place of an old key while a new row is being entered; beforePost turns it
// into ID -1 and an empty old key.
const QString kTlInsert = QStringLiteral("@@@INSERT");

QPushButton* tlButton(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // The ampersand only marks the shortcut letter, so "&Abbruch" is announced as "Abbruch".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return b;
}

}  // namespace

// --- group picker ---

TPopUpFormWahlStdTlGruppe2::TPopUpFormWahlStdTlGruppe2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PopUpFormWahlStdTlGruppe2"));
    setWindowTitle(QStringLiteral("Standard-Teilleistungen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Aus welcher Gruppe sollen die Teilleistungen angelegt werden?"), this));
    auto* lists = new QHBoxLayout;
    GridGruppen = new QTableWidget(0, 2, this);
    GridGruppen->setObjectName(QStringLiteral("GridGruppen"));
    GridGruppen->setAccessibleName(QStringLiteral("Gruppen"));
    GridGruppen->setHorizontalHeaderLabels({QStringLiteral("Gruppe"), QStringLiteral("Bezeichnung")});
    GridGruppen->verticalHeader()->hide();
    GridGruppen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridGruppen->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListStdTl = new QListWidget(this);
    ListStdTl->setObjectName(QStringLiteral("ListStdTl"));
    ListStdTl->setAccessibleName(QStringLiteral("Standard-Teilleistungen"));
    lists->addWidget(GridGruppen, 1);
    lists->addWidget(ListStdTl, 1);
    layout->addLayout(lists);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = tlButton(this, QStringLiteral("&OK"), "BtnOK");
    BtnAbbruch = tlButton(this, QStringLiteral("&Abbruch"), "BtnAbbruch");
    BtnOK->setDefault(true);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbruch);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);

    const auto groups = LoadStdTlGruppen();
    GridGruppen->setRowCount(int(groups.size()));
    for (int r = 0; r < groups.size(); ++r) {
        auto* key = new QTableWidgetItem(groups.at(r).first);
        // The flags leave out editing but keep the check box usable; the box sits on the key's own
        // item, so the key can be read from the item that changed.
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        key->setCheckState(Qt::Unchecked);
        GridGruppen->setItem(r, 0, key);
        GridGruppen->setItem(r, 1, new QTableWidgetItem(groups.at(r).second));
    }
    GridGruppen->resizeColumnsToContents();
    // Connected after the rows are filled, because setting items and check states also raises
    // itemChanged and would run groupToggled for each row.
    connect(GridGruppen, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 0)
            groupToggled(item->row());
    });
    resize(560, 320);
}

// Takes the keys over from the value before touching the boxes. A key that no row shows stays in
// m_checked and so comes back from Value().
void TPopUpFormWahlStdTlGruppe2::SetValue(const QString& value)
{
    m_checked = TlGruppenAusWert(value);
    // Each setCheckState below can raise itemChanged. The flag makes groupToggled ignore it, so
    // the list is loaded once at the end and not once per changed row.
    m_setting = true;
    for (int r = 0; r < GridGruppen->rowCount(); ++r) {
        QTableWidgetItem* key = GridGruppen->item(r, 0);
        key->setCheckState(m_checked.contains(key->text()) ? Qt::Checked : Qt::Unchecked);
    }
    m_setting = false;
    loadStdTl();
}

// Keeps m_checked in the order of ticking, which is also the order in Value(): ticking B, then A
// gives 'B','A'.
void TPopUpFormWahlStdTlGruppe2::groupToggled(int row)
{
    if (m_setting)
        return;
    const QTableWidgetItem* key = GridGruppen->item(row, 0);
    if (key->checkState() == Qt::Checked) {
        // itemChanged reports other changes of the item too, so a ticked key may already be in the
        // list and must not be added twice.
        if (!m_checked.contains(key->text()))
            m_checked << key->text();
    } else {
        m_checked.removeAll(key->text());
    }
    loadStdTl();
}

// Rebuilds the whole list from the ticked groups; with none ticked LoadStdTl returns no rows and
// the list stays empty.
void TPopUpFormWahlStdTlGruppe2::loadStdTl()
{
    ListStdTl->clear();
    for (const auto& [krz, bez] : LoadStdTl(m_checked))
        ListStdTl->addItem(krz + QStringLiteral("  ") + bez);
}

// --- page ---

TFrameTeilleistungen::TFrameTeilleistungen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameTeilleistungen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid = new TDBNaviGrid(this);
    Grid->setObjectName(QStringLiteral("TlNaviGrid"));
    Grid->DBGrid->setAccessibleName(QStringLiteral("Teilleistungen"));
    Grid->tbbNew->setText(QStringLiteral("Einfügen"));
    Grid->tbbNew->setToolTip(QStringLiteral("Einfügen"));
    Grid->tbbDelete->setText(QStringLiteral("Löschen"));
    Grid->tbbDelete->setToolTip(QStringLiteral("Löschen"));
    Grid->tbbCancel->setText(QStringLiteral("Abbrechen"));
    Grid->tbbCancel->setToolTip(QStringLiteral("Abbrechen"));
    layout->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    BtnStdTl = tlButton(this, QStringLiteral("Standard-Teilleistungen anlegen"), "BtnStdTl");
    BtnAlleEin = tlButton(this, QStringLiteral("Alle Ein"), "BtnAlleEin");
    BtnAlleAus = tlButton(this, QStringLiteral("Alle Aus"), "BtnAlleAus");
    BtnAuftrSum = tlButton(this, QStringLiteral("Auftragssumme Projekt anpassen"), "BtnAuftrSum");
    for (QPushButton* b : {BtnStdTl, BtnAlleEin, BtnAlleAus, BtnAuftrSum})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(BtnStdTl, &QPushButton::clicked, this, &TFrameTeilleistungen::StdTeilleistungenAnlegen);
    connect(BtnAlleEin, &QPushButton::clicked, this, [this] { AlleInPopup(true); });
    connect(BtnAlleAus, &QPushButton::clicked, this, [this] { AlleInPopup(false); });
    connect(BtnAuftrSum, &QPushButton::clicked, this, &TFrameTeilleistungen::AuftragssummeAnpassen);

    // A work object with an empty project number, so that m_work can be used by Work() and the
    // grid's handlers before GetTeillstg has been called.
    m_work = std::make_unique<TTeilleistungenWork>(QString());
    buildFields();

    TMemTable& mem = Grid->MemTable();
    mem.BeforeEdit = [this] {
        Grid->QueryBeforeEdit();
        // The key as it was before the edit. By the time of the post the field holds the new one,
        // and the rename of the time entries needs both.
        m_tlAlt = Grid->MemTable().FieldValue(QStringLiteral("KUERZEL")).toString();
        takeSnapshot();
    };
    mem.BeforeInsert = [this] { m_tlAlt = kTlInsert; };
    // The snapshot comes after the defaults. The empty number fields read as 0 in it, so the first
    // rate or hours typed into a new row count as a change.
    mem.OnNewRecord = [this] {
        Grid->MemTable().SetFieldValue(QStringLiteral("PROJ_NR"), m_work->PrjNr());
        Grid->MemTable().SetFieldValue(QStringLiteral("InPopup"), true);
        takeSnapshot();
    };
    mem.BeforePost = [this] { beforePost(); };
    // The ID of a new row is known once beforePost has written it to the database; m_postedId
    // carries it over to the posted row, which later edits and deletes find by this ID.
    mem.AfterPost = [this] {
        TMemTable& m = Grid->MemTable();
        m.SetValueDirect(m.RecNo(), m.FieldIndex(QStringLiteral("ID")), m_postedId);
        Grid->QueryAfterPost();
    };
    // The database row goes first and the grid's row after it. The push to the mobile service is
    // sent once Delete has committed, and its result is not looked at.
    mem.BeforeDelete = [this] {
        TMemTable& m = Grid->MemTable();
        m_tlAlt = m.FieldValue(QStringLiteral("KUERZEL")).toString();
        const TTeillstPush push = m_work->Delete(m.FieldValue(QStringLiteral("ID")).toLongLong(), m_tlAlt);
        if (Mobil)
            Mobil(push);
    };
    mem.AfterDelete = [this] { updateNavButtons(); };
    mem.AfterScroll = [this] { afterScroll(); };
    Grid->OnSetDeleteMsg = [this] {
        Grid->DeleteMsg = MasterdataText(2324, "Soll die Teilleistung \"%s\" gelöscht werden?")
                              .replace(QLatin1String("%s"), Grid->MemTable().FieldValue(QStringLiteral("BEZEICH")).toString());
    };
    // Fires for values typed by the user as well as for those set by code, including the ones
    // coupleValues writes itself; that method has to tell them apart.
    connect(Grid->DBGrid->model(), &QAbstractItemModel::dataChanged, this, [this] { coupleValues(); });

    Grid->DBGrid->viewport()->installEventFilter(this);
    Grid->DBGrid->viewport()->setAcceptDrops(true);
    m_dropList = std::make_unique<TDropTerminListZeiten>();
    // The unscaled height is kept, so that Init can run again without scaling a height that was
    // already scaled.
    m_designRowHeight = Grid->DBGrid->verticalHeader()->defaultSectionSize();
}

// Replaces the whole drop list, so a reference taken from DropList() before this call is no longer
// valid.
void TFrameTeilleistungen::SetAppointmentSource(std::shared_ptr<TAppointmentSource> source)
{
    m_dropList = std::make_unique<TDropTerminListZeiten>(std::move(source));
}

void TFrameTeilleistungen::GroesseSpeichern2(const QString& windowName, TExtIniFile& ini) const
{
    const QHeaderView* h = Grid->DBGrid->horizontalHeader();
    const TMemTable& m = Grid->MemTable();
    for (int i = 0; i < h->count() && i < m.FieldCount(); ++i) {
        if (h->isSectionHidden(i))
            continue;  // a hidden column keeps the width stored before
        // The key carries the column's index and the value its width and field name: with the
        // object name set above, column 3 at 80 pixels is stored as FrameTeilleistungen_Col3 = "80
        // KUERZEL".
        ini.WriteString(windowName, objectName() + QStringLiteral("_Col") + QString::number(i),
                        QString::number(h->sectionSize(i)) + QLatin1Char(' ') + m.Field(i).FieldName);
    }
}

void TFrameTeilleistungen::GroesseLesen2(const QString& windowName, TExtIniFile& ini)
{
    QHeaderView* h = Grid->DBGrid->horizontalHeader();
    for (int i = 0; i < h->count(); ++i) {
        TStoredColumn stored;
        if (!ParseStoredColumn(ini.ReadString(windowName, objectName() + QStringLiteral("_Col") + QString::number(i), QString()),
                               stored))
            continue;
        // The index in the key only finds the entry; the stored name decides which column gets the
        // width. Widths thus survive a changed field order, and an unknown field or a width of 0
        // is passed over.
        const int field = Grid->FieldByName(stored.FieldName);
        if (field >= 0 && stored.Width > 0)
            h->resizeSection(field, stored.Width);
    }
}

TFrameTeilleistungen::~TFrameTeilleistungen() = default;

// The field names and their order match the SELECT in GetTeillstg. Handlers look fields up by
// these names, and the stored column widths use them too, so a renamed field has to be changed in
// all of these places.
void TFrameTeilleistungen::buildFields()
{
    Grid->AddAutoIncField(QStringLiteral("ID"), false, QStringLiteral("ID"), 6);
    Grid->AddStringField(QStringLiteral("PROJ_NR"), 30, false, QStringLiteral("Projekt"), 10);
    Grid->AddBooleanField(QStringLiteral("InPopup"), true, QStringLiteral("in Auswahl\nanzeigen"), 8);
    Grid->AddStringField(QStringLiteral("KUERZEL"), 20, true, QStringLiteral("Kürzel"), 8);
    Grid->AddStringField(QStringLiteral("BEZEICH"), 50, true, QStringLiteral("Bezeichnung"), 30);
    Grid->AddFloatField(QStringLiteral("AUFTR_SUM"), true, QStringLiteral("Auftrags-\nsumme"), 12, QStringLiteral("#,##0.00"));
    Grid->AddFloatField(QStringLiteral("StdSatz"), true, QStringLiteral("Std.-\nSatz"), 8, QStringLiteral("#,##0.00"));
    Grid->AddFloatField(QStringLiteral("SollStd"), true, QStringLiteral("Budget-\nstunden"), 10, QStringLiteral("#,##0.00"));
    Grid->AddFloatField(QStringLiteral("Geleistet"), true, QStringLiteral("% geleistet"), 8, QStringLiteral("#,#0.0"));
    // Two-line titles, centred.
    Grid->DBGrid->MySetTitleRowHeight(2 * Grid->DBGrid->fontMetrics().height() + 6);
    Grid->DBGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    const int popup = Grid->FieldByName(QStringLiteral("InPopup"));
    Grid->DBGrid->model()->setHeaderData(popup, Qt::Horizontal, MasterdataText(2410, "In Auswahllisten anbieten"),
                                         Qt::ToolTipRole);
}

// Stores the level only. Columns and buttons follow when Init is called afterwards, while the
// click on the check box column reads the level directly.
void TFrameTeilleistungen::SetRecht(int level)
{
    m_recht = level;
}

void TFrameTeilleistungen::Init()
{
    // Rows grow with the screen's resolution; larger tool bar images on very fine screens.
    const int dpi = logicalDpiY();
    // 96 dpi counts as unscaled: a designed height of 24 becomes 36 at 144 dpi. The larger icons
    // start above 144, not at it.
    Grid->DBGrid->verticalHeader()->setDefaultSectionSize(qRound(double(m_designRowHeight) * dpi / 96.0));
    if (dpi > 144)
        Grid->AdvToolBar2->setIconSize(QSize(24, 24));
    const TTlRecht r = TlRechtFlags(m_recht);
    Grid->DBGrid->setColumnHidden(Grid->FieldByName(QStringLiteral("AUFTR_SUM")), !r.AuftrSumSichtbar);
    BtnAuftrSum->setVisible(r.AuftrSumSichtbar);
    Grid->DBGrid->SetReadOnly(r.NurLesen);
    for (QAction* a : {Grid->tbbNew, Grid->tbbDelete})
        a->setEnabled(!r.NurLesen);
    BtnAlleEin->setEnabled(!r.NurLesen);
    BtnAlleAus->setEnabled(!r.NurLesen);
    Grid->DBGrid->setColumnHidden(Grid->FieldByName(QStringLiteral("StdSatz")), !StdSatzOptionOn());
}

// Callers get false only when the client synchronises and its call fails. A deletion needs just
// project and key, an upload the name as well.
bool TeillstMobilSenden(const TTeillstPush& push)
{
    TPellixSync& sync = PellixSyncInstance();
    if (!sync.DoSync)
        return true;
    return push.Geloescht ? sync.DeleteTeillst(push.PrjNr, push.Kuerzel) : sync.UploadTeillst(push.PrjNr, push.Kuerzel, push.Bez);
}

// Switches the page to another project. The work object is replaced before the query runs, so rows
// and writes belong to the same project; a reference from Work() taken earlier is invalid
// afterwards.
void TFrameTeilleistungen::GetTeillstg(const QString& prjNr, const QVariant& auftrArt, const QVariant& hoaiPara)
{
    // Loading moves the current row and so runs afterScroll; the flag keeps those moves from being
    // reported as a choice of the user.
    m_doSendTlLink = false;
    m_work = std::make_unique<TTeilleistungenWork>(prjNr);
    Grid->SetQuerySQL({QStringLiteral("SELECT ID, PROJ_NR, InPopup, KUERZEL, BEZEICH, AUFTR_SUM, StdSatz, SollStd, Geleistet"),
                       QStringLiteral("FROM Teilleistungen"), QStringLiteral("WHERE PROJ_NR = :prj"),
                       QStringLiteral("ORDER BY KUERZEL")},
                      {{QStringLiteral(":prj"), prjNr}});
    refresh();
    // Init decides whether this button is visible, this line whether it can be pressed, so the two
    // do not undo each other.
    BtnAuftrSum->setEnabled(!IstHoaiAuftrag(auftrArt, hoaiPara));
    m_doSendTlLink = true;
}

// Reloads from the database. A failed load is shown rather than passed on, so callers carry on,
// and the toggle guard and buttons are brought up to date either way.
void TFrameTeilleistungen::refresh()
{
    try {
        Grid->OpenSourceDataset();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    m_toggleGuard = true;
    updateNavButtons();
}

// Sets the baseline against which coupleValues finds out which number changed. Empty fields count
// as 0.
void TFrameTeilleistungen::takeSnapshot()
{
    const TMemTable& m = Grid->MemTable();
    m_snapshot = {m.FieldValue(QStringLiteral("AUFTR_SUM")).toDouble(), m.FieldValue(QStringLiteral("StdSatz")).toDouble(),
                  m.FieldValue(QStringLiteral("SollStd")).toDouble()};
}

// Finds the changed field by comparing with the snapshot, as the model's signal is not asked which
// cell it was. The rate is tested first and wins when both differ. A change of the order sum
// alone, or of a column outside the three, just renews the snapshot and recalculates nothing.
void TFrameTeilleistungen::coupleValues()
{
    TMemTable& m = Grid->MemTable();
    if (!m_doStdSatzChange || !m.Editing())
        return;
    const TTlWerte now = {m.FieldValue(QStringLiteral("AUFTR_SUM")).toDouble(),
                          m.FieldValue(QStringLiteral("StdSatz")).toDouble(),
                          m.FieldValue(QStringLiteral("SollStd")).toDouble()};
    TTlFeld changed;
    if (now.StdSatz != m_snapshot.StdSatz)
        changed = TTlFeld::StdSatz;
    else if (now.SollStd != m_snapshot.SollStd)
        changed = TTlFeld::SollStd;
    else {
        m_snapshot = now;
        return;
    }
    const TTlWerte out = TlKopplung(now, changed, StdSatzOptionOn());
    // The writes below raise dataChanged and lead back into this method. Without the flag a
    // calculated value would be taken for a typed one and start another calculation; the scope
    // guard sets it back even when a write throws.
    m_doStdSatzChange = false;
    auto guard = qScopeGuard([this] { m_doStdSatzChange = true; });
    if (out.AuftrSum != now.AuftrSum)
        m.SetFieldValue(QStringLiteral("AUFTR_SUM"), out.AuftrSum);
    if (out.StdSatz != now.StdSatz)
        m.SetFieldValue(QStringLiteral("StdSatz"), out.StdSatz);
    if (out.SollStd != now.SollStd)
        m.SetFieldValue(QStringLiteral("SollStd"), out.SollStd);
    // The calculated values become the baseline, so the next signal compares with them and not
    // with the state before this change.
    m_snapshot = out;
}

// Writes the row to the database before the grid posts it in memory. An exception passes on to the
// grid's post; on success the row's ID and project number, filled in by Post, are taken back.
void TFrameTeilleistungen::beforePost()
{
    TMemTable& m = Grid->MemTable();
    TTeilleistung row;
    row.ID = m_tlAlt == kTlInsert ? -1 : m.FieldValue(QStringLiteral("ID")).toLongLong();
    row.Kuerzel = m.FieldValue(QStringLiteral("KUERZEL")).toString();
    row.Bezeich = m.FieldValue(QStringLiteral("BEZEICH")).toString();
    row.AuftrSum = m.FieldValue(QStringLiteral("AUFTR_SUM"));
    row.StdSatz = m.FieldValue(QStringLiteral("StdSatz"));
    row.SollStd = m.FieldValue(QStringLiteral("SollStd"));
    row.Geleistet = m.FieldValue(QStringLiteral("Geleistet"));
    row.InPopup = m.FieldValue(QStringLiteral("InPopup")).toBool();
    try {
        const TTeillstPush push = m_work->Post(row, m_tlAlt == kTlInsert ? QString() : m_tlAlt);
        if (Mobil)
            Mobil(push);
    } catch (const VarodanError& e) {
        // 9937 is the failed rename: the time entries still carry the old key, so the field gets
        // it back. For other errors, such as a key already taken, the typed key stays in the field
        // for correction.
        if (e.textNumber() == 9937)
            m.SetFieldValue(QStringLiteral("KUERZEL"), m_tlAlt);
        throw;
    }
    m_postedId = row.ID;  // the auto-increment field takes it once the row is posted
    m.SetFieldValue(QStringLiteral("PROJ_NR"), row.PrjNr);
    // From here the row counts as stored under its new key; this also clears the insert marker.
    m_tlAlt = row.Kuerzel;
}

// Runs after each move of the current row: arms the check box toggle again, sets the navigation
// buttons and reports the key. Nothing is reported while a project loads or when there is no
// current row.
void TFrameTeilleistungen::afterScroll()
{
    Grid->QueryAfterScroll();
    m_toggleGuard = true;
    updateNavButtons();
    if (!m_doSendTlLink || Grid->MemTable().RecNo() < 0)
        return;
    const QString kuerzel = Grid->MemTable().FieldValue(QStringLiteral("KUERZEL")).toString();
    // A host that sets OnTlLink gets the key in place of the shell message, not in addition to it.
    if (OnTlLink)
        OnTlLink(kuerzel);
    else
        SendShellMsg(ShellMsg::PartialServiceFocused, kuerzel, 0);
}

void TFrameTeilleistungen::updateNavButtons()
{
    const TMemTable& m = Grid->MemTable();
    const int n = m.RecordCount();
    const int rec = m.RecNo();
    // RecNo counts from 0: with three rows, record 0 turns off first and prior, record 2 turns off
    // next and last. An empty table turns all four off.
    Grid->tbbFirst->setEnabled(n > 0 && rec > 0);
    Grid->tbbPrior->setEnabled(n > 0 && rec > 0);
    Grid->tbbNext->setEnabled(n > 0 && rec < n - 1);
    Grid->tbbLast->setEnabled(n > 0 && rec < n - 1);
}

void TFrameTeilleistungen::StdTeilleistungenAnlegen()
{
    TPopUpFormWahlStdTlGruppe2 picker(this);
    picker.SetValue(QString());
    picker.move(BtnStdTl->mapToGlobal(QPoint(0, BtnStdTl->height())));
    // The hook answers the dialog without running it, so its answer is read from result() below. A
    // hook that accepts nothing leaves the result at rejected, and nothing is added.
    if (OnGruppenPicker)
        OnGruppenPicker(picker);
    else if (RunDialog(picker) != QDialog::Accepted)
        return;
    if (picker.result() != QDialog::Accepted)
        return;
    try {
        m_work->StdTeilleistungenAnlegen(picker.Value());
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    // Reloads after a failure too, so that the grid shows what the database really holds.
    refresh();
}

void TFrameTeilleistungen::AlleInPopup(bool on)
{
    // The update runs directly in the database and the grid is reloaded afterwards, so an open
    // edit has to be posted first or it would be lost. If it cannot be posted, nothing is changed.
    if (!Grid->Post())
        return;
    try {
        m_work->AlleInPopup(on);
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    refresh();
}

void TFrameTeilleistungen::AuftragssummeAnpassen()
{
    // The roll-up reads the rows from the database and not from the grid, so a pending edit must
    // be stored before it can count in the sum.
    if (Grid->MemTable().IsEmpty() || !Grid->Post())
        return;
    if (AskYesNo(MasterdataText(2409, "Soll die Auftragssumme des Projekts aus den Teilleistungen übernommen werden?"), 0)
        != mrYes)
        return;
    try {
        // The host is told only when the project was written; a project without partial services
        // returns false.
        if (m_work->RollUpInsProjekt() && OnProjektGeaendert)
            OnProjektGeaendert();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

// Watches the grid's viewport for two things: a left press on the check box column and drags from
// outside. A press that does not fit leaves the switch and is handled by the grid as usual.
bool TFrameTeilleistungen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Grid->DBGrid->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QModelIndex index = Grid->DBGrid->indexAt(me->position().toPoint());
        if (me->button() != Qt::LeftButton || !index.isValid()
            || index.column() != Grid->FieldByName(QStringLiteral("InPopup")) || TlRechtFlags(m_recht).NurLesen)
            break;
        Grid->DBGrid->setCurrentIndex(index);
        // One toggle per arming: the guard is cleared by a toggle and set again by afterScroll or
        // refresh. Until then a further press is swallowed without effect. The row is made current
        // first, since the fields below belong to the current record.
        if (!m_toggleGuard)
            return true;
        m_toggleGuard = false;
        TMemTable& m = Grid->MemTable();
        // The toggle is an ordinary edit of the row: it is stored by the next post, not at once.
        if (!m.Editing())
            m.Edit();
        m.SetFieldValue(QStringLiteral("InPopup"), !m.FieldValue(QStringLiteral("InPopup")).toBool());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return handleDrop(event);
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Handles the four drag events and returns true for each, so the viewport's own drop handling does
// not run.
bool TFrameTeilleistungen::handleDrop(QEvent* event)
{
    QPalette pal = Grid->DBGrid->palette();
    if (event->type() == QEvent::DragLeave) {
        Grid->DBGrid->SetHighlightColor(pal.color(QPalette::Window));
        Grid->DBGrid->SetHighlightFontColor(Qt::black);
        return true;
    }
    // Enter, move and drop events derive from QDropEvent, but the leave event does not, which is
    // why it is dealt with before this cast.
    auto* de = static_cast<QDropEvent*>(event);
    if (!m_dropList->DragOver(de->mimeData()->formats())) {
        de->ignore();
        return true;
    }
    if (event->type() == QEvent::DragEnter) {
        Grid->DBGrid->setFocus();
        Grid->DBGrid->SetHighlightColor(pal.color(QPalette::Highlight));
        Grid->DBGrid->SetHighlightFontColor(Qt::white);
        Grid->DBGrid->SetSelectedField(Grid->FieldByName(QStringLiteral("KUERZEL")));
    }
    const int row = Grid->DBGrid->indexAt(de->position().toPoint()).row();
    // The row under the pointer becomes the current one during the drag, because bookDrop takes
    // the key from the current record. An open edit is posted before the move.
    if (row >= 0 && row != Grid->MemTable().RecNo() && Grid->Post())
        Grid->MemTable().SetRecNo(row);
    de->acceptProposedAction();
    if (event->type() != QEvent::Drop)
        return true;
    Grid->DBGrid->SetHighlightColor(pal.color(QPalette::Window));
    Grid->DBGrid->SetHighlightFontColor(Qt::black);
    if (Grid->MemTable().RecNo() >= 0 && bookDrop(de->mimeData()) && OnDropBooked)
        OnDropBooked();
    return true;
}

bool TFrameTeilleistungen::bookDrop(const QMimeData* data)
{
    const QString kuerzel = Grid->MemTable().FieldValue(QStringLiteral("KUERZEL")).toString();
    // The mail program's description of the dragged items; its group descriptor where it
    // offers no object descriptor.
    QByteArray descriptor;
    for (const QString& f : data->formats())
        if (f.contains(QLatin1String("Object Descriptor"), Qt::CaseInsensitive))
            descriptor = data->data(f);
    // Used only when the first search found nothing. In both searches the last matching format
    // wins.
    if (descriptor.isEmpty())
        for (const QString& f : data->formats())
            if (f.contains(QLatin1String("FileGroupDescriptor"), Qt::CaseInsensitive))
                descriptor = data->data(f);
    // This runs inside a Qt event handler, which exceptions must not leave, so errors are shown
    // here and count as nothing booked.
    try {
        const TDropCheck check = m_dropList->CheckDrop(descriptor);
        if (!check.error.isEmpty())
            ShowErrorMsg(check.error);
        // A check can fail without an error text; the drop then ends without a message.
        if (!check)
            return false;
        const QString user = CurrentUserName();
        QString calFilter, prjFilter, write;
        TRechteWork rechte;
        // The user's filters for calendar and projects go to the booking step below, so what is
        // booked depends on the rights of the current user.
        rechte.GetRechte(user, QStringLiteral("FrmKlnd"), calFilter, write, -1);
        rechte.GetRechte(user, QStringLiteral("FrmProj"), prjFilter, write, -1);
        return CheckSaveDroppedTermine(*m_dropList, window(), user, m_work->PrjNr(), m_work->PrjBesch(), kuerzel,
                                       calFilter, prjFilter);
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
        return false;
    }
}

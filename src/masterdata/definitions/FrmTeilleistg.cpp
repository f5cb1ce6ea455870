/*
 * Shows partial services by group: a group grid on the left, and on the right the base form's grid
 * and detail page for the chosen group. AktTlGrp links the two sides. Moving to another group
 * changes it and rebuilds the query, whose filter is bound to it, and new records take their group
 * from it. Changes to groups go through the StdTlGruppe functions, called from the hooks of the
 * group table. Group data is read at the first show, not in the constructor; if the tables are
 * missing, the window opens locked with a notice.
 */
#include "FrmTeilleistg.h"

#include "DBNaviGrid.h"
#include "DialogRunner.h"
#include "DlgPersonal.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "Sprache.h"
#include "StdTlWork.h"
#include "VarodanError.h"
#include "WaitDialog.h"
#include "WindowTable.h"

#include <QAction>
#include <QCheckBox>
#include <QDataWidgetMapper>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Falls back to the built-in text both when no string table is loaded and when the entry is empty.
QString tlstText(int id, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(id) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// The main grid's own fields, offered to the rights editor's read filter.
struct TlstFilterField {
    const char* field;
    const char* label;
};
// The position in this array is the field number minus one, so a new entry belongs at the end if
// existing numbers are to keep their meaning.
constexpr TlstFilterField kTlstFilterFields[] = {{"KUERZEL", "Kürzel"}, {"BEZEICH", "Bezeichnung"}};

}  // namespace

TTeillstgFenster::TTeillstgFenster(const TWindowRequest& request)
    : TDatenFormular(request.iniFileName, nullptr, request.windowId, request.writeFilter, request.readFilter,
                     request.right, request.name.isEmpty() ? QStringLiteral("FrmTlst") : request.name,
                     request.serverLink)
{
    setObjectName(QStringLiteral("TeillstgFenster"));
    setWindowTitle(QStringLiteral("Standard-Teilleistungen"));
    setAccessibleName(windowTitle());
    SetTableName(QStringLiteral("StdTl"));
    OrderString = QStringLiteral("ORDER BY KUERZEL");
    buildGroupGrid();
    buildDetailPage();
    // Must follow both build methods, because setzeReadOnly uses the group grid and the two edit
    // fields.
    if (Recht == 1)
        setzeReadOnly();
    // the new record's group, after the base's defaults
    auto baseNewRecord = MemTable().OnNewRecord;
    // The base's hook was copied before this assignment replaces it. It runs first, so its
    // defaults cannot overwrite the group set afterwards.
    MemTable().OnNewRecord = [this, baseNewRecord] {
        if (baseNewRecord)
            baseNewRecord();
        if (!EreignisseIgnorieren && MemTable().FieldIndex(QStringLiteral("GRUPPE")) >= 0)
            MemTable().SetFieldValue(QStringLiteral("GRUPPE"), AktTlGrp);
    };
    resize(900, 480);
}

TTeillstgFenster::~TTeillstgFenster()
{
    // an editor still open commits while the base tears the widgets down: no hook may reach here
    TMemTable& grp = GrpGrid->MemTable();
    // The replacements capture the grid instead of this window, so the grid's own handling goes on
    // working after the window's part has been destroyed.
    grp.BeforeEdit = [g = GrpGrid] { g->QueryBeforeEdit(); };
    grp.BeforeInsert = grp.AfterPost = grp.BeforeDelete = grp.AfterDelete = {};
    grp.AfterScroll = [g = GrpGrid] { g->QueryAfterScroll(); };
    MemTable().OnNewRecord = {};
}

void TTeillstgFenster::buildGroupGrid()
{
    // the base's grid, pages and navigator move to the right of a splitter
    auto* outer = qobject_cast<QVBoxLayout*>(ClientWidget()->layout());
    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("PanelTl"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    // Takes items from the front until none is left, which keeps their order. addWidget creates a
    // new layout item, so the old one is deleted; an item without a widget is itself moved on and
    // must not be deleted. Only PageControl1 gets stretch and fills the height.
    while (QLayoutItem* item = outer->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            rightLayout->addWidget(w, w == PageControl1 ? 1 : 0);
            delete item;
        } else {
            rightLayout->addItem(item);
        }
    }
    SplitterGrp = new QSplitter(Qt::Horizontal, ClientWidget());
    SplitterGrp->setObjectName(QStringLiteral("SplitterGrp"));
    SplitterGrp->setChildrenCollapsible(false);
    GrpGrid = new TDBNaviGrid(SplitterGrp);
    GrpGrid->setObjectName(QStringLiteral("GrpNaviGrid"));
    GrpGrid->setAccessibleName(QStringLiteral("Gruppenliste"));
    GrpGrid->DBGrid->setAccessibleName(QStringLiteral("Teilleistungsgruppen"));
    DBGrid1->setAccessibleName(QStringLiteral("Teilleistungen der Gruppe"));
    SplitterGrp->addWidget(GrpGrid);
    SplitterGrp->addWidget(right);
    // Extra width goes to the right side; the group list keeps its size when the window grows.
    SplitterGrp->setStretchFactor(1, 1);
    SplitterGrp->setSizes({300, 600});
    // Stays hidden unless showEvent finds the tables missing. DoBeforePost uses the same text as
    // its error message.
    LabelKeineTl = new QLabel(QStringLiteral("Diese Datenbank enthält keine Standard-Teilleistungen; die Listen bleiben "
                                             "leer und können nicht bearbeitet werden."),
                              ClientWidget());
    LabelKeineTl->setObjectName(QStringLiteral("LabelKeineTl"));
    LabelKeineTl->setAccessibleName(LabelKeineTl->text());
    LabelKeineTl->setWordWrap(true);
    LabelKeineTl->hide();
    outer->addWidget(LabelKeineTl);
    outer->addWidget(SplitterGrp, 1);

    GrpGrid->AddAutoIncField(QStringLiteral("ID"), false, QStringLiteral("ID"), 6);
    GrpGrid->AddStringField(QStringLiteral("Gruppe"), 20, true, QStringLiteral("Gruppe"), 10);
    GrpGrid->AddStringField(QStringLiteral("BEZEICH"), 35, true, QStringLiteral("Name"), 20);
    GrpGrid->SetQuerySQL({QStringLiteral("Select ID, Gruppe, Bezeich"), QStringLiteral("From StdTLGruppen"),
                          QStringLiteral("ORDER BY Gruppe")});
    GrpGrid->tbbNew->setToolTip(QStringLiteral("neue Teilleistungsgruppe"));
    GrpGrid->tbbDelete->setToolTip(QStringLiteral("Teilleistungsgruppe löschen"));

    TMemTable& grp = GrpGrid->MemTable();
    // Assigning a hook replaces the grid's own, so its query method is called explicitly. The key
    // is kept before the user can change it, because renaming needs the old one.
    grp.BeforeEdit = [this] {
        GrpGrid->QueryBeforeEdit();
        GrpAlt = grpFeld("Gruppe");
    };
    grp.BeforeInsert = [this] { GrpAlt.clear(); };
    // every write goes through the group rules, which keep the partial services with their group
    grp.AfterPost = [this] { gruppePosted(); };
    // Must run before the delete, while the row is still current and its key can be read.
    grp.BeforeDelete = [this] { StdTlGruppeLoeschen(grpFeld("Gruppe")); };
    grp.AfterDelete = [this] { gruppeGewaehlt(); };
    // Refilters only in browse state. During an edit or insert the key in the row is unfinished
    // and names no stored group.
    grp.AfterScroll = [this] {
        GrpGrid->QueryAfterScroll();
        if (GrpGrid->MemTable().State() == TDataSetState::dsBrowse)
            gruppeGewaehlt();
    };
    // Built when the question is due, so that it names the group that is current then.
    GrpGrid->OnSetDeleteMsg = [this] {
        GrpGrid->DeleteMsg = QStringLiteral("Teilleistungsgruppe ") + grpFeld("Gruppe") + QStringLiteral(" löschen?");
    };
}

// Only creates the fields. They are tied to data in DoAfterSetSQL, once the columns are known. The
// ampersands give the labels shortcuts that lead to the field beside them.
void TTeillstgFenster::buildDetailPage()
{
    QWidget* page = PageControl1->widget(1);
    auto* form = new QFormLayout(page);
    EditKuerzel = new QLineEdit(page);
    EditKuerzel->setObjectName(QStringLiteral("EditKuerzel"));
    EditKuerzel->setAccessibleName(QStringLiteral("Kürzel"));
    EditKuerzel->setMaxLength(20);
    EditBezeich = new QLineEdit(page);
    EditBezeich->setObjectName(QStringLiteral("EditBezeich"));
    EditBezeich->setAccessibleName(QStringLiteral("Bezeichnung"));
    EditBezeich->setMaxLength(50);
    form->addRow(QStringLiteral("&Kürzel"), EditKuerzel);
    form->addRow(QStringLiteral("&Bezeichnung"), EditBezeich);
}

// Locks the group side and the detail fields but not DBGrid1; showEvent locks that grid itself
// when the tables are missing.
void TTeillstgFenster::setzeReadOnly()
{
    GrpGrid->DBGrid->SetReadOnly(true);
    GrpGrid->tbbNew->setEnabled(false);
    GrpGrid->tbbDelete->setEnabled(false);
    EditKuerzel->setReadOnly(true);
    EditBezeich->setReadOnly(true);
}

// An empty group list has no current record and gives an empty string, which DoBeforePost treats
// as no group.
QString TTeillstgFenster::grpFeld(const char* name) const
{
    const TMemTable& t = GrpGrid->MemTable();
    return t.RecNo() >= 0 ? t.FieldValue(QString::fromLatin1(name)).toString() : QString();
}

// Leaves AktTlGrp on the first group's key, or empty if there are no groups.
void TTeillstgFenster::LadeGruppen()
{
    GrpGrid->OpenSourceDataset();
    m_gruppenGeladen = true;
    GrpGrid->MemTable().First();
    AktTlGrp = grpFeld("Gruppe");
}

// A window can be shown many times; m_gruppenGeladen limits the loading to the first. The groups
// come before the base's handling, so AktTlGrp is already set if that builds a query.
void TTeillstgFenster::showEvent(QShowEvent* event)
{
    if (!m_gruppenGeladen) {
        try {
            m_tabellenFehlen = !StdTlTabellenVorhanden();
            if (m_tabellenFehlen) {
                // nothing to read or write: the window only says so
                m_gruppenGeladen = true;
                LabelKeineTl->show();
                setzeReadOnly();
                DBGrid1->SetReadOnly(true);
                AdvToolBarButtonDelete->setEnabled(false);
                PageControl1->setTabEnabled(1, false);
            } else {
                LadeGruppen();
            }
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));  // the window opens without groups
            // Set after a failure too, so the next show does not repeat the load and its error
            // message.
            m_gruppenGeladen = true;
        }
    }
    TDatenFormular::showEvent(event);
}

// Moves the right side to the current group. The same key is skipped only while the records are
// open; an inactive table is loaded even then.
void TTeillstgFenster::gruppeGewaehlt()
{
    const QString key = grpFeld("Gruppe");
    if (key == AktTlGrp && MemTable().State() != TDataSetState::dsInactive)
        return;
    // A pending edit belongs to the old group and is posted before the filter changes. If that
    // fails, AktTlGrp keeps the old key and the right side stays as it is: going from "A" to "B"
    // still shows "A".
    if (MemTable().Editing() && !Post())
        return;
    // Must precede SetSQL, which binds this value.
    AktTlGrp = key;
    guarded([this] { SetSQL(); });
}

// Carries a posted group row into the database. A new row gets the ID returned for it; an edited
// one passes the key saved by BeforeEdit along with the new key, and the two are equal when only
// the name changed.
void TTeillstgFenster::gruppePosted()
{
    TMemTable& grp = GrpGrid->MemTable();
    const QString key = grpFeld("Gruppe").trimmed();
    const QString name = grpFeld("BEZEICH");
    if (GrpGrid->UpdateInsert) {
        const qint64 id = StdTlGruppeAnlegen(key, name);
        grp.SetValueDirect(grp.RecNo(), grp.FieldIndex(QStringLiteral("ID")), id);
    } else {
        StdTlGruppeUmbenennen(GrpAlt, key, name);
    }
    GrpGrid->QueryAfterPost();
    // With "A10" unchanged, gruppeGewaehlt would otherwise find its key equal to AktTlGrp and
    // return early.
    AktTlGrp.clear();  // refilters even when the key stayed
    gruppeGewaehlt();
}

void TTeillstgFenster::SetSQL()
{
    if (m_tabellenFehlen)
        return;
    // Starts from an empty filter so that no earlier bind remains. The key is bound rather than
    // written into the text, so a quote in it needs no escaping. The filter must be ready before
    // the base builds the query.
    ImmerFilter = {};
    ImmerFilter.Text = QStringLiteral("(GRUPPE = :tlgrp)");
    ImmerFilter.Binds = {{QStringLiteral(":tlgrp"), AktTlGrp}};
    TDatenFormular::SetSQL();
}

void TTeillstgFenster::DoAfterSetSQL()
{
    TMemTable& t = MemTable();
    // The group is the same in every row shown, and the ID is of no use to the reader. Both stay
    // in the data, since only their display is switched off.
    for (const char* hidden : {"GRUPPE", "ID"}) {
        const int f = t.FieldIndex(QString::fromLatin1(hidden));
        if (f >= 0) {
            t.FieldRef(f).Visible = false;
            DBGrid1->setColumnHidden(f, true);
        }
    }
    // The mapper is set up once. If a column is still missing, the property stays unset and the
    // next query tries again.
    if (EditKuerzel->property("mapped").toBool())
        return;
    const int kuerzel = t.FieldIndex(QStringLiteral("KUERZEL"));
    const int bezeich = t.FieldIndex(QStringLiteral("BEZEICH"));
    if (kuerzel < 0 || bezeich < 0)
        return;
    // the detail page edits the grid's current row
    auto* mapper = new QDataWidgetMapper(this);
    mapper->setModel(DBGrid1->model());
    mapper->addMapping(EditKuerzel, kuerzel);
    mapper->addMapping(EditBezeich, bezeich);
    // RecNo is negative without a current record; 0 is used as the row then.
    mapper->setCurrentIndex(qMax(0, t.RecNo()));
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, mapper,
            [mapper](const QModelIndex& cur) { mapper->setCurrentIndex(cur.row()); });
    // A model reset clears the current row without currentRowChanged, so the mapper has to be
    // positioned again here.
    connect(DBGrid1->model(), &QAbstractItemModel::modelReset, mapper, [this, mapper] {
        mapper->setCurrentIndex(qMax(0, MemTable().RecNo()));
    });
    EditKuerzel->setProperty("mapped", true);
}

void TTeillstgFenster::DoBeforePost()
{
    // Checked first because AktTlGrp is empty in this case as well, and asking for a new group
    // would mislead when the tables do not exist.
    if (m_tabellenFehlen)
        throw VarodanError(LabelKeineTl->text());
    if (AktTlGrp.isEmpty())
        throw VarodanError(QStringLiteral("Bitte legen Sie zuerst eine Teilleistungsgruppe an."));
}

void TTeillstgFenster::DoDelete()
{
    TWaitDialog wait;
    wait.BeginWait(tlstText(2311, "Teilleistung %s wird gelöscht ...")
                       .replace(QStringLiteral("%s"), MemTable().FieldValue(QStringLiteral("KUERZEL")).toString()));
    // Ends the wait display even if the delete throws. endWait is declared after wait, so it is
    // destroyed first, while the dialog still exists.
    struct EndWait {
        TWaitDialog& w;
        ~EndWait() { w.EndWait(); }
    } endWait{wait};
    TDatenFormular::DoDelete();
}

// Message 101 asks about the marked records in general; any other asks about the current one by
// its short code. With the fallback text, KUERZEL "A1" gives "Soll die Teilleistung A1 gelöscht
// werden?".
int TTeillstgFenster::DeleteMsg(int msgId)
{
    const QString text = msgId == 101 ? tlstText(101, "Sollen die markierten Datensätze gelöscht werden?")
                                      : tlstText(2310, "Soll die Teilleistung %s gelöscht werden?")
                                            .replace(QStringLiteral("%s"),
                                                     MemTable().FieldValue(QStringLiteral("KUERZEL")).toString());
    TDialogLoeschenKstSt dlg(AdvToolBarButtonDelete->toolTip(), text, QString(), this);
    dlg.HideAufwOption();
    return RunDialog(dlg);
}

void TTeillstgFenster::FontEinlesen()
{
    // The base has to run first: the group grid copies the font and text colour that DBGrid1 has
    // afterwards. Its other palette colours are kept.
    TDatenFormular::FontEinlesen();
    GrpGrid->DBGrid->setFont(DBGrid1->font());
    QPalette pal = GrpGrid->DBGrid->palette();
    pal.setColor(QPalette::Text, DBGrid1->palette().color(QPalette::Text));
    GrpGrid->DBGrid->setPalette(pal);
}

// Replaces the list with two lines. If RefreshLineComputer gives PC1, window FrmTlst and ID 7
// produce "RELEASE FrmTlst,PC1,7" and "REFRESH FrmTlst,PC1".
void TTeillstgFenster::BuildRefreshMsgPost(qint64 ID)
{
    MsgList.clear();
    MsgList << QStringLiteral("RELEASE ") + FensterName + QLatin1Char(',') + RefreshLineComputer() + QLatin1Char(',')
                   + QString::number(ID)
            << QStringLiteral("REFRESH ") + FensterName + QLatin1Char(',') + RefreshLineComputer();
}

void TTeillstgFenster::GroesseLesen2(TExtIniFile& RegIniFile)
{
    TDatenFormular::GroesseLesen2(RegIniFile);
    const int split = RegIniFile.ReadInteger(objectName(), QStringLiteral("SplitGrp"), -1);
    // -1 means nothing was stored and the default widths stay. Otherwise the total is kept: from
    // 300 and 600, a stored 250 gives 250 and 650. A stored 1000 asks for 1000 and 0, never a
    // negative width.
    if (split > 0) {
        const QList<int> sizes = SplitterGrp->sizes();
        SplitterGrp->setSizes({split, qMax(0, sizes.value(0) + sizes.value(1) - split)});
    }
}

void TTeillstgFenster::GroesseSpeichern2(TExtIniFile& RegIniFile)
{
    TDatenFormular::GroesseSpeichern2(RegIniFile);
    RegIniFile.WriteInteger(objectName(), QStringLiteral("SplitGrp"), SplitterGrp->sizes().value(0));
}

int TTeillstgFenster::GetFilterFieldsCount() { return int(std::size(kTlstFilterFields)); }

// Numbers start at 1, so 1 gives KUERZEL and 2 BEZEICH; anything else gives null. Each call
// allocates a new object, and nothing here keeps or frees it.
TFilterField* TTeillstgFenster::GetFilterField(int nr)
{
    if (nr < 1 || nr > GetFilterFieldsCount())
        return nullptr;
    auto* f = new TFilterField;
    f->FieldName = QString::fromLatin1(kTlstFilterFields[nr - 1].field);
    f->TableName = QStringLiteral("StdTl");
    f->DisplayName = QString::fromUtf8(kTlstFilterFields[nr - 1].label);
    f->FieldTyp = QLatin1Char('S');
    f->Index = nr;
    return f;
}

void RegisterMasterdataTeilleistungen()
{
    // This edition's dispatcher opens no window "FrmTlst" (its tables belong to the full
    // edition); only the rights editor builds a hidden instance: never shown, it reads nothing.
    RegisterFilterFieldSource(QStringLiteral("FrmTlst"), [](const TWindowRequest& request) -> TvroChildForm* {
        return new TTeillstgFenster(request);
    });
}

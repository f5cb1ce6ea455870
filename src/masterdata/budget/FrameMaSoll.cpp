/*
 * Edits a project's budget hours per person or personnel group and partial service, and estimates
 * remaining hours in a small dialog. The page's grid works on a memory table whose hooks hand each
 * post and delete to m_work before the table carries it out. Refresh() loads the rows through a
 * query that m_work builds for the current sort order. Init() ties the page to a project and has
 * to come before any editing. Changes are reported to the owner through optional callbacks.
 */
#include "FrameMaSoll.h"

#include "DBNaviGrid.h"
#include "DBPopUpForm.h"
#include "ExceptionText.h"
#include "FrameSollStd.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "PopFormButton.h"
#include "ShellMsg.h"
#include "TeilleistungenWork.h"
#include "VroTypes.h"
#include "ZahlEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Uses the caption without its "&" as accessible name. text() returns a copy, so the caption
// itself keeps its shortcut mark.
template <class W>
W* maSollControl(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setAccessibleName(w->text().remove(QLatin1Char('&')));
    return w;
}

}  // namespace

// --- estimator ---

TPopUpFormWahlStd::TPopUpFormWahlStd(const TRestStdEingabe& in, QWidget* parent) : QDialog(parent), m_in(in)
{
    setObjectName(QStringLiteral("PopUpFormWahlStd"));
    setWindowTitle(QStringLiteral("Reststunden"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // not resizable
    RbLinear = maSollControl(new QRadioButton(QStringLiteral("linear gemäß bisher geleistet in %"), this), "RbLinear");
    RbPauschal = maSollControl(new QRadioButton(QStringLiteral("pauschal"), this), "RbPauschal");
    RbAuftrSum = maSollControl(new QRadioButton(QStringLiteral("gemäß Auftragsumme - Gesamtkosten"), this), "RbAuftrSum");
    // Set before the signals are connected, so the result is first worked out by the update() at
    // the end of the constructor.
    RbAuftrSum->setChecked(true);
    EdWochen = new TZahlSpinBox(this);
    EdWochen->setObjectName(QStringLiteral("EdWochen"));
    EdWochen->setAccessibleName(QStringLiteral("Wochen"));
    EdWochen->setRange(0, 9999);
    EdWochen->setDecimals(1);
    auto* weeks = new QHBoxLayout;
    weeks->addWidget(RbPauschal);
    weeks->addWidget(EdWochen);
    weeks->addWidget(new QLabel(QStringLiteral("Wochen"), this));
    layout->addWidget(RbLinear);
    layout->addLayout(weeks);
    layout->addWidget(RbAuftrSum);
    LbErgebnis = new QLabel(this);
    LbErgebnis->setObjectName(QStringLiteral("LbErgebnis"));
    layout->addWidget(LbErgebnis);
    BtnOK = maSollControl(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnOK->setDefault(true);
    layout->addWidget(BtnOK, 0, Qt::AlignRight);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    // A new choice toggles two buttons, the one left and the one taken, so update() runs twice and
    // just writes the label again.
    for (QRadioButton* rb : {RbLinear, RbPauschal, RbAuftrSum})
        connect(rb, &QRadioButton::toggled, this, [this] { update(); });
    connect(EdWochen, &QDoubleSpinBox::valueChanged, this, [this] { update(); });
    update();
}

// Works on a copy of the input, so the weeks entered never change m_in. The weeks are passed along
// for all three kinds of estimate, and AuftragSumme applies when neither of the other two is
// checked.
QString TPopUpFormWahlStd::Value() const
{
    TRestStdEingabe in = m_in;
    in.Wochen = EdWochen->value();
    const TRestStdArt art = RbLinear->isChecked()     ? TRestStdArt::Linear
                            : RbPauschal->isChecked() ? TRestStdArt::Pauschal
                                                      : TRestStdArt::AuftragSumme;
    return RestStdSchaetzen(art, in);
}

// Hides QWidget::update(), so repaint requests made through the base class do not end up here.
void TPopUpFormWahlStd::update()
{
    LbErgebnis->setText(QStringLiteral("Reststunden: ") + Value());
}

// --- page ---

TFrameMaSollStd::TFrameMaSollStd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameMaSollStd"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid = new TDBNaviGrid(this);
    Grid->setObjectName(QStringLiteral("MaSollNaviGrid"));
    Grid->DBGrid->setAccessibleName(QStringLiteral("Budget-Stunden"));
    layout->addWidget(Grid, 1);
    auto* boxes = new QHBoxLayout;
    CbAusEinsatzplanung = maSollControl(
        new QCheckBox(QStringLiteral("Budget-Stunden aus der Einsatzplanung ermittlen"), this), "CbAusEinsatzplanung");
    CbAktualisieren = maSollControl(
        new QCheckBox(QStringLiteral("gesamte Budget-Stunden / Teilleistung aktualisieren"), this), "CbAktualisieren");
    // The state of this box is read at each post and delete, so a change applies from the next one
    // on.
    CbAktualisieren->setChecked(true);
    BtnErmitteln = maSollControl(new QPushButton(QStringLiteral("Budget-Stunden ermitteln"), this), "BtnErmitteln");
    BtnEinsatzplanung = maSollControl(new QPushButton(QStringLiteral("Einsatzplanung öffnen"), this), "BtnEinsatzplanung");
    boxes->addWidget(CbAusEinsatzplanung);
    boxes->addWidget(CbAktualisieren);
    boxes->addStretch();
    boxes->addWidget(BtnErmitteln);
    boxes->addWidget(BtnEinsatzplanung);
    layout->addLayout(boxes);

    Grid->AddAutoIncField(QStringLiteral("ID"), false, QStringLiteral("ID"), 6);
    Grid->AddStringField(QStringLiteral("Kuerzel"), 6, true, QStringLiteral("Kürzel"), 8);
    Grid->AddStringField(QStringLiteral("PERSGRP"), 20, true, QStringLiteral("Pers.-Gruppe"), 14);
    Grid->AddStringField(QStringLiteral("TEILLEIST"), 20, true, QStringLiteral("Teilleistung"), 14);
    Grid->AddFloatField(QStringLiteral("Sollstd"), true, QStringLiteral("Budget-Std."), 10, QStringLiteral("#,##0.00"));
    Grid->AddStringField(QStringLiteral("PROJ_NR"), 30, false, QStringLiteral("Projekt"), 10);
    Grid->AddStringField(QStringLiteral("NR"), 10, false, QStringLiteral("NR"), 10);

    // These are the three columns createPicker() has a picker for; it returns null for any other,
    // so both places must change together.
    for (const char* f : {"Kuerzel", "PERSGRP", "TEILLEIST"})
        Grid->PopUpCols().Add(QString::fromLatin1(f), false, false);
    Grid->PopFormButton->OnCreatePopUpForm = [this](QWidget* owner) { return createPicker(owner); };

    TMemTable& mem = Grid->MemTable();
    mem.BeforeEdit = [this] {
        Grid->QueryBeforeEdit();
        // Keeps the partial service as it was before the edit, so that beforePost() can pass the
        // old and the new one to m_work when a row changes its service.
        m_teilleistAlt = Grid->MemTable().FieldValue(QStringLiteral("TEILLEIST")).toString();
    };
    // A new row has no former partial service. Without this, the one from the last edited row
    // would be passed along.
    mem.BeforeInsert = [this] { m_teilleistAlt.clear(); };
    mem.BeforePost = [this] { beforePost(); };
    mem.AfterPost = [this] {
        TMemTable& m = Grid->MemTable();
        // The ID is known only once m_work has handled the row. It must be in the table before
        // OnAfterPost runs and before the row is edited or deleted again, because both later steps
        // identify the row by this field.
        m.SetValueDirect(m.RecNo(), m.FieldIndex(QStringLiteral("ID")), m_postedId);
        Grid->QueryAfterPost();
        if (OnAfterPost)
            OnAfterPost();
    };
    // Runs while the row is still in the table, since its ID and partial service are read from the
    // current row.
    mem.BeforeDelete = [this] {
        TMemTable& m = Grid->MemTable();
        m_work->Delete(m.FieldValue(QStringLiteral("ID")).toLongLong(), m.FieldValue(QStringLiteral("TEILLEIST")).toString(),
                       CbAktualisieren->isChecked());
    };
    mem.AfterDelete = [this] {
        if (OnAfterPost)
            OnAfterPost();
    };
    Grid->OnSetDeleteMsg = [this] {
        const TMemTable& m = Grid->MemTable();
        const QString grp = m.FieldValue(QStringLiteral("PERSGRP")).toString();
        Grid->DeleteMsg = MasterdataText(2325, "Sollen die Budget-Stunden von \"%s\" für die Teilleistung \"%s\" gelöscht werden?");
        // Each call fills the first "%s" still left, so the order matters: first the group, or the
        // person if there is no group, then the partial service. The message text has to contain
        // both marks.
        Grid->DeleteMsg.replace(Grid->DeleteMsg.indexOf(QLatin1String("%s")), 2,
                                grp.isEmpty() ? m.FieldValue(QStringLiteral("Kuerzel")).toString() : grp);
        Grid->DeleteMsg.replace(Grid->DeleteMsg.indexOf(QLatin1String("%s")), 2, m.FieldValue(QStringLiteral("TEILLEIST")).toString());
    };
    // The page orders its rows itself: the grid's own title click would rewrite a query it does not run.
    disconnect(Grid->DBGrid, &TMyJvDBGrid::titleClicked, Grid, nullptr);
    connect(Grid->DBGrid, &TMyJvDBGrid::titleClicked, this, &TFrameMaSollStd::titleClick);
    connect(BtnErmitteln, &QPushButton::clicked, this, [this] {
        // A handler set by the owner replaces the dialog completely, and DlgSollStdOK() is then
        // not called from here.
        if (OnErmitteln) {
            OnErmitteln(m_prjNr);
            return;
        }
        QPointer<TFrameMaSollStd> page(this);  // the dialog may outlive the page
        TDialogSollStdAuftragSum::Open(m_prjNr, [page] {
            if (page)
                page->DlgSollStdOK();
        }, window());
    });
    connect(BtnEinsatzplanung, &QPushButton::clicked, this, [] { SendShellMsg(ShellMsg::OpenWindowById, 20, 0); });
    // Listens to clicked rather than toggled, so setChecked() from code is not reported back to
    // the owner. The callback takes the opposite of the box: checked reports false.
    connect(CbAusEinsatzplanung, &QCheckBox::clicked, this, [this](bool on) {
        if (OnNoSollStdResPlanChanged)
            OnNoSollStdResPlanChanged(!on);
    });
    // Gives m_work an object without a project, because the hooks and Refresh() use it without
    // testing for null.
    m_work = std::make_unique<TMaSollWork>(QString());
}

TFrameMaSollStd::~TFrameMaSollStd() = default;

// Levels 1 and 4 make the page read-only. The button for determining the hours shows only at
// editable levels below 3: level 2 has it, level 3 can edit without it, and level 4 has neither.
void TFrameMaSollStd::SetRecht(int level)
{
    m_recht = level;
    const bool readOnly = level == 1 || level == 4;
    Grid->DBGrid->SetReadOnly(readOnly);
    Grid->tbbNew->setEnabled(!readOnly);
    Grid->tbbDelete->setEnabled(!readOnly);
    BtnErmitteln->setVisible(level < 3 && !readOnly);
}

void TFrameMaSollStd::Init(const QString& prjNr)
{
    m_prjNr = prjNr;
    m_work = std::make_unique<TMaSollWork>(prjNr);
    Refresh();
}

void TFrameMaSollStd::Refresh()
{
    // An open edit is posted before the rows are loaded anew, as reloading would drop it. If
    // posting fails, the rows and the edit stay as they are.
    if (Grid->MemTable().Editing() && !Grid->Post())
        return;
    try {
        // Without the table no query is run, and the grid keeps the rows it has.
        if (m_work->HasTable()) {
            Grid->SetQuerySQL(m_work->SelectLines(MaSollOrderLine(m_sortField, m_sortDesc)),
                              {{QStringLiteral(":prj"), m_prjNr}});
            Grid->OpenSourceDataset();
        }
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    // Reached after a failed load too, so the buttons and the sort marker are set in either case.
    Grid->EnableOkCancel(false);
    Grid->DBGrid->SetSortMarker(Grid->FieldByName(m_sortField), m_sortDesc);
}

void TFrameMaSollStd::SetNoSollStdResPlan(const QVariant& value)
{
    // The value means the opposite of the box, and null counts as false: null or false checks it,
    // true unchecks it.
    CbAusEinsatzplanung->setChecked(value.isNull() || !value.toBool());
}

// Hands the row to m_work first. If that throws, neither m_postedId nor the fields below are
// touched.
void TFrameMaSollStd::beforePost()
{
    TMemTable& m = Grid->MemTable();
    TMaSollRow row;
    // -1 marks a new row; an edited one keeps the ID from the table.
    row.ID = Grid->UpdateInsert ? -1 : m.FieldValue(QStringLiteral("ID")).toLongLong();
    row.Kuerzel = m.FieldValue(QStringLiteral("Kuerzel")).toString();
    row.PersGrp = m.FieldValue(QStringLiteral("PERSGRP")).toString();
    row.Teilleist = m.FieldValue(QStringLiteral("TEILLEIST")).toString();
    row.SollStd = m.FieldValue(QStringLiteral("Sollstd"));
    row.NR = m.FieldValue(QStringLiteral("NR")).toString();
    m_work->Post(row, m_teilleistAlt, CbAktualisieren->isChecked());
    // ID and NR are taken from row only after Post(), so values it sets there reach the table. The
    // ID waits in m_postedId for AfterPost.
    m_postedId = row.ID;
    m.SetFieldValue(QStringLiteral("PROJ_NR"), m_prjNr);
    m.SetFieldValue(QStringLiteral("NR"), row.NR);
}

// Returns null when there is no current column, when the user may only read, or when the column
// has no picker. What is chosen is written later, in the PopUpClosed handler.
TPopUpForm* TFrameMaSollStd::createPicker(QWidget* owner)
{
    TMemTable& m = Grid->MemTable();
    const int field = Grid->DBGrid->currentIndex().column();
    if (field < 0 || field >= m.FieldCount() || TlRechtFlags(m_recht).NurLesen)
        return nullptr;
    const QString name = m.Field(field).FieldName;
    TCustomDBPopUpForm* p = nullptr;
    if (name == QLatin1String("Kuerzel")) {
        p = new TPopUpFormWahlMA(owner, QString(), false);
    } else if (name == QLatin1String("PERSGRP")) {
        p = new TPopUpFormWahlPersGrp(owner, QString());
    } else if (name == QLatin1String("TEILLEIST")) {
        // all of the project's partial services, offered in pickers or not
        p = new TPopUpFormWahlTeillst(owner, QString(), QString());
        p->SetOwnFilter(QStringLiteral("(PROJ_NR = :popupprjnr)"), {{QStringLiteral(":popupprjnr"), m_prjNr}});
    } else {
        return nullptr;
    }
    p->SetIndexToPopupKey(m.RecNo() >= 0 ? m.FieldValue(name).toString() : QString(), Grid->PopUpKey);
    // Captures the column name by value, since the handler runs after this method has returned and
    // the current column may have changed.
    p->PopUpClosed = [this, name](TPopUpForm*, int mr, const QString& result) {
        // Cancelling or an empty result leaves the row alone and does not start an edit.
        if (mr != mrOk || result.isEmpty())
            return;
        TMemTable& t = Grid->MemTable();
        // Fields can only be set in a row being edited: an empty grid gets a new row, an idle row
        // is put into edit mode, and an edit in progress goes on.
        if (t.RecNo() < 0)
            Grid->Append();
        else if (!t.Editing())
            t.Edit();
        if (name == QLatin1String("TEILLEIST")) {
            t.SetFieldValue(name, result);
            return;
        }
        // A row belongs to either a person or a group, so choosing one clears the other. If
        // Kuerzel is "AB" and the group "Bau" is picked, Kuerzel becomes empty and PERSGRP "Bau".
        const bool group = name == QLatin1String("PERSGRP");
        t.SetFieldValue(QStringLiteral("Kuerzel"), group ? QString() : result);
        t.SetFieldValue(QStringLiteral("PERSGRP"), group ? result : QString());
    };
    return p;
}

void TFrameMaSollStd::titleClick(int field)
{
    // The new order reloads the rows, so an open edit has to be posted first; if that fails, the
    // old order stays.
    if (!Grid->Post())
        return;
    const QString name = Grid->MemTable().Field(field).FieldName;
    // A second click on the same title reverses the order, while another title starts ascending.
    // Sorted ascending by Kuerzel, a click on Kuerzel gives descending, and one on TEILLEIST then
    // gives ascending again.
    m_sortDesc = name == m_sortField ? !m_sortDesc : false;
    m_sortField = name;
    Refresh();
}

// Reloads the rows before telling the owner, so the callback finds the new hours in the grid.
void TFrameMaSollStd::DlgSollStdOK()
{
    Refresh();
    if (OnAfterDlgSollStd)
        OnAfterDlgSollStd();
    if (!CbAusEinsatzplanung->isChecked())
        return;
    // Hours set through the dialog no longer come from resource planning, so the box is unchecked.
    // setChecked() does not send clicked, hence the callback is called by hand. If the box was
    // already off, there is nothing to report.
    CbAusEinsatzplanung->setChecked(false);
    if (OnNoSollStdResPlanChanged)
        OnNoSollStdResPlanChanged(true);
}

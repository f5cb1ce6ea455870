/*
 * Implements the rights page of the employee window and the window's own functions that create the
 * late pages and include them in loading, posting and saving. A page is built on first demand,
 * then reloaded by seitenLaden. For a save, seitenZumSpeichern collects what the pages hold, and
 * seitenGespeichert reports back what was written. Within the rights page, m_gezeigt remembers
 * whose rights the editor shows and so decides the key they are stored under, while m_laden keeps
 * changes made by the program from being taken for user input.
 */
#include "FrmPersonalRechte.h"

#include "FrameRechte2.h"
#include "FrmPersonalAdresse.h"
#include "FrmPersonal.h"
#include "FrmPersonalControls.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "ProgramInfo.h"
#include "RechteEditWork.h"
#include "ShellMsg.h"
#include "Sprache.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The fallback is used when no language strings are loaded and also when the text for the number
// is empty.
QString rechteSeiteText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

}  // namespace

// The host has to outlive the page, which keeps a reference to it. The rights editor is
// initialised before its right is set and before OnChanged is attached.
TPersonalRechteSeite::TPersonalRechteSeite(TPersonalFenster& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("TabRechte"));
    LabelKuerzel = new QLabel(this);
    LabelKuerzel->setObjectName(QStringLiteral("LabelKuerzel"));
    LabelName = new QLabel(this);
    LabelKuerzel->setAccessibleName(QStringLiteral("Kürzel"));
    LabelName->setAccessibleName(QStringLiteral("Name"));
    cbRechteVonPersGrp = new QCheckBox(QStringLiteral("Rechte übernehmen von Personalgruppe:"), this);
    cbRechteVonPersGrp->setObjectName(QStringLiteral("cbRechteVonPersGrp"));
    cbRechteVonPersGrp->setAccessibleName(cbRechteVonPersGrp->text());
    EditPersGrp = new QLineEdit(this);
    EditPersGrp->setObjectName(QStringLiteral("EditPersGrp"));
    EditPersGrp->setAccessibleName(QStringLiteral("Personalgruppe Rechte"));
    EditPersGrp->setMaxLength(20);
    BtnPersGrpBearbeiten = new QPushButton(QStringLiteral("Personalgruppe bearbeiten"), this);
    BtnPersGrpBearbeiten->setAccessibleName(BtnPersGrpBearbeiten->text());
    BtnPersGrpHilfe = new QPushButton(QStringLiteral("?"), this);
    BtnPersGrpHilfe->setAccessibleName(QStringLiteral("Hilfe Rechte der Personalgruppe"));
    BtnPersGrpHilfe->setFixedWidth(24);
    FrameRechte = new TFrameRechte2(this);
    FrameRechte->setObjectName(QStringLiteral("FrameRechte"));

    auto* kopf = new QGridLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Kürzel:"), this), 0, 0);
    kopf->addWidget(LabelKuerzel, 0, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Name:"), this), 1, 0);
    kopf->addWidget(LabelName, 1, 1);
    auto* grp = new QHBoxLayout;
    grp->addWidget(cbRechteVonPersGrp);
    grp->addWidget(EditPersGrp, 1);
    grp->addWidget(BtnPersGrpBearbeiten);
    grp->addWidget(BtnPersGrpHilfe);
    kopf->addLayout(grp, 2, 0, 1, 2);
    kopf->setColumnStretch(1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(kopf);
    lay->addWidget(FrameRechte, 1);

    FrameRechte->Init();
    FrameRechte->SetRecht(m_host.Recht);
    FrameRechte->SetEnabled(m_host.Recht != 1);
    const bool readOnly = m_host.Recht == 1;
    cbRechteVonPersGrp->setEnabled(!readOnly);
    // Read only rather than disabled, so the group's name can still be selected and copied.
    EditPersGrp->setReadOnly(readOnly);
    FrameRechte->ShowHint = [this](const QString& text) { m_host.LabelHint->setText(text); };
    // Rights are not fields of the record, so a change to them would leave it unedited and there
    // would be nothing to post. The record is therefore put into edit state by hand, unless it is
    // already there or no record is current (RecNo below 0).
    FrameRechte->OnChanged = [this] {
        if (m_laden)
            return;
        TMemTable& t = m_host.MemTable();
        if (!t.Editing() && t.RecNo() >= 0)
            m_host.guarded([&t] { t.Edit(); });
    };
    connect(cbRechteVonPersGrp, &QCheckBox::toggled, this, [this](bool on) {
        if (m_laden)
            return;
        // Has to run before m_laden is set, because edited() returns at once while that flag is on
        // and the tick would not reach the record.
        edited(QStringLiteral("RechteVonPersGrp"), on);
        // the editor shows whose rights apply now
        m_laden = true;
        m_host.guarded([this, on] {
            // The group's key applies only with the tick set and a group entered; a tick with a
            // blank group shows the employee's own rights. m_gezeigt is set after GetRechte, so if
            // the load throws, the old key remains.
            QString k = on && !EditPersGrp->text().trimmed().isEmpty() ? GruppenKuerzel(EditPersGrp->text().trimmed())
                                                                       : LabelKuerzel->text();
            FrameRechte->GetRechte(k, false);
            m_gezeigt = k;
        });
        m_laden = false;
    });
    // textEdited reports typing only, not setText, so filling the edit in Laden does not write to
    // the record.
    connect(EditPersGrp, &QLineEdit::textEdited, this, [this](const QString& text) {
        edited(QStringLiteral("PersGrp"), text);
    });
    connect(BtnPersGrpBearbeiten, &QPushButton::clicked, this,
            [this] { SendShellMsg(ShellMsg::EditPersonGroup, EditPersGrp->text()); });
    connect(BtnPersGrpHilfe, &QPushButton::clicked, this, [] {
        ShowInfoMsg(rechteSeiteText(8430, "Mitarbeiter einer Personalgruppe werden gemeinsam ausgewertet.")
                    + QLatin1Char(' ')
                    + rechteSeiteText(8432, "Mit diesem Haken gelten für den Mitarbeiter die Rechte seiner Personalgruppe."));
    });
}

// The way by which the tick and the group's name reach the record. During a load it does nothing,
// otherwise merely showing an employee would mark him as changed.
void TPersonalRechteSeite::edited(const QString& field, const QVariant& value)
{
    if (m_laden)
        return;
    m_host.guarded([&] { m_host.MemTable().SetFieldValue(field, value); });
}

// Shows the current record; without one the texts are blank, the tick is off and the editor is
// asked for an empty key. The own short name goes to GetRechte with true, whereas the other
// callers have already settled on a key and pass false.
void TPersonalRechteSeite::Laden()
{
    const TMemTable& t = m_host.MemTable();
    // setChecked emits toggled when the state changes; without the flag that handler would write
    // to the record and load the rights a second time.
    m_laden = true;
    QString k = t.RecNo() >= 0 ? t.FieldValue(QStringLiteral("Kuerzel")).toString() : QString();
    LabelKuerzel->setText(k);
    LabelName->setText(t.RecNo() >= 0 ? t.FieldValue(QStringLiteral("BEZEICH")).toString() : QString());
    cbRechteVonPersGrp->setChecked(t.RecNo() >= 0 && t.FieldValue(QStringLiteral("RechteVonPersGrp")).toBool());
    EditPersGrp->setText(t.RecNo() >= 0 ? t.FieldValue(QStringLiteral("PersGrp")).toString() : QString());
    m_host.guarded([this, &k] {
        FrameRechte->GetRechte(k, true);
        m_gezeigt = k;
    });
    m_laden = false;
}

void TPersonalRechteSeite::GroesseSpeichern2(const QString& section, TExtIniFile& ini) const
{
    FrameRechte->GroesseSpeichern2(section, ini);
}

void TPersonalRechteSeite::GroesseLesen2(const QString& section, TExtIniFile& ini) { FrameRechte->GroesseLesen2(section, ini); }

bool TPersonalRechteSeite::CopyFocusedGrid() { return FrameRechte->CopyFocusedGrid(); }

bool TPersonalRechteSeite::PasteFocusedGrid() { return FrameRechte->PasteFocusedGrid(); }

// Works out the rights and, through schluessel, the key to write them under. If "abc" is shown and
// the record was renamed "xyz", the key is "xyz"; if a group's key is shown, that key is returned
// and the short name plays no part. For a new employee the editor is first moved off a group,
// since the full rights would otherwise be stored for the whole group.
TRechteDaten TPersonalRechteSeite::ZumSpeichern(const QString& kuerzel, bool neu, QString& schluessel)
{
    if (neu) {
        // the full rights are the new employee's own, never his group's
        if (IstGruppenKuerzel(m_gezeigt)) {
            QString k = kuerzel;
            m_laden = true;
            FrameRechte->GetRechte(k, false);
            m_laden = false;
            m_gezeigt = k;
        }
        // Comes after the reload above, which fills the editor anew.
        FrameRechte->SetAlleFormsVoll();
        FrameRechte->SetAlleRepsVoll();
    }
    // a group's rows stay under the group; the employee's follow a changed short name
    schluessel = IstGruppenKuerzel(m_gezeigt) ? m_gezeigt : kuerzel;
    return FrameRechte->Daten();
}

TRechteWork& TPersonalRechteSeite::RechteWork() { return FrameRechte->RechteWork(); }

void TPersonalRechteSeite::Gespeichert(const QString& kuerzel, const TRechteDaten& daten)
{
    FrameRechte->DatenGeschrieben(daten);
    // More than display: the tick's handler takes the employee's own key from this label, so it
    // has to follow a changed short name.
    LabelKuerzel->setText(kuerzel);
}

// ---- the window's side: the two pages are added as empty tabs and filled when first shown

void TPersonalFenster::addRechteAdresse()
{
    for (const TPersonalPage& seite : PersonalLatePages(IsSmallEdition())) {
        auto* tab = new QWidget;
        tab->setObjectName(seite.objectName);
        tab->setLayout(new QVBoxLayout);
        Pages->addTab(tab, seite.title);
        (seite.late == TPersonalPage::Late::Rechte ? TabRechte : TabAdresse) = tab;
    }
    // In the smaller editions no tabs were added. Both tab pointers then stay null, and
    // SeiteRechte and SeiteAdresse return null too.
    if (!TabRechte)
        return;
    // Loads only when the page is being built. Later visits show what seitenLaden has kept
    // current.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = Pages->widget(index);
        if (page == TabRechte && !m_seiteRechte)
            SeiteRechte()->Laden();
        else if (page == TabAdresse && !m_seiteAdresse)
            SeiteAdresse()->Laden();
    });
}

// Builds the page on the first call and returns the same one afterwards, null where there is no
// tab. It does not load anything: the caller decides whether Laden is needed. The tab is the
// page's parent and deletes it.
TPersonalRechteSeite* TPersonalFenster::SeiteRechte()
{
    if (!m_seiteRechte && TabRechte) {
        m_seiteRechte = new TPersonalRechteSeite(*this, TabRechte);
        TabRechte->layout()->addWidget(m_seiteRechte);
        m_seiteRechte->show();  // the tab may be on screen already
    }
    return m_seiteRechte;
}

TPersonalAdressSeite* TPersonalFenster::SeiteAdresse()
{
    if (!m_seiteAdresse && TabAdresse) {
        m_seiteAdresse = new TPersonalAdressSeite(*this, TabAdresse);
        TabAdresse->layout()->addWidget(m_seiteAdresse);
        m_seiteAdresse->show();  // the tab may be on screen already
    }
    return m_seiteAdresse;
}

// Pages not yet built are left out; they load the current record when first shown.
void TPersonalFenster::seitenLaden()
{
    if (m_seiteRechte)
        m_seiteRechte->Laden();
    if (m_seiteAdresse)
        m_seiteAdresse->Laden();
}

void TPersonalFenster::seitenVorPost()
{
    if (m_seiteAdresse)
        m_seiteAdresse->VorPost();
}

void TPersonalFenster::seitenZumSpeichern(TPersonalSave& s, bool isNew)
{
    // a new employee gets full rights even when the page was never opened
    if (isNew)
        SeiteRechte();
    if (m_seiteRechte) {
        s.rechte = m_seiteRechte->ZumSpeichern(s.rec.Kuerzel, isNew, s.rechteKuerzel);
        s.rechteWork = &m_seiteRechte->RechteWork();
    }
    if (m_seiteAdresse)
        s.adresse = m_seiteAdresse->ZumSpeichern();
}

void TPersonalFenster::seitenGespeichert(const TPersonalSave& s, const TPersonalSaveResult& result)
{
    // Without rights in the result nothing was written for them, and the page keeps its state.
    if (m_seiteRechte && result.rechte)
        m_seiteRechte->Gespeichert(s.rec.Kuerzel, *result.rechte);
    if (m_seiteAdresse)
        m_seiteAdresse->Gespeichert();
}

void TPersonalFenster::CopyToClipBoard()
{
    if (!m_seiteRechte || Pages->currentWidget() != TabRechte) {
        TDatenFormular::CopyToClipBoard();
        return;
    }
    // The result is ignored: with neither grid focused, nothing is copied and the form's own copy
    // is not tried either.
    m_seiteRechte->CopyFocusedGrid();
}

void TPersonalFenster::PasteFromClipBoard()
{
    if (!m_seiteRechte || Pages->currentWidget() != TabRechte) {
        TDatenFormular::PasteFromClipBoard();
        return;
    }
    // Pasting may throw on the clipboard's content, so it runs guarded, unlike copying.
    guarded([this] { m_seiteRechte->PasteFocusedGrid(); });
}

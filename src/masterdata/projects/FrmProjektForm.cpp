// The current project's record on the page "Allgemein": edited there, posted by "Projekt
// speichern" or when the tree leaves it (question 2321), with the closed flag's sub-project
// question, the tree, the messages and the mobile push after the post.
#include "FrmProjekt.h"

#include "DatabaseErrorBox.h"
#include "DriverError.h"
#include "FrameProjektparameter.h"
#include "Global.h"
#include "MessageDlg.h"
#include "OutcomeBox.h"
#include "PrjMobilClient.h"
#include "PrjMobilWork.h"
#include "PrjPostWork.h"
#include "ProjektBefehle.h"
#include "ProjektKern.h"
#include "PrjQuarneWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProjektParam.h"
#include "ShellMsg.h"
#include "TaskDialog.h"
#include "TeilleistungenWork.h"
#include "VarodanError.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QLabel>

#include <optional>

// Shows one project's record in four widgets, collects what the user typed and hands it to the
// core to post. loadPrjRecord fills the widgets from m_kern, m_bearb tracks whether they were
// edited, and PostProjekt packs them into a TProjektEingabe, then carries the outcome to the tree,
// the parameter frame and the other windows. Code that sets the widgets does so between
// m_bearb.Zeigen(true) and Zeigen(false), and Fertig ends an edit. leavePrjRecord has to run while
// m_kern still holds the old record, that is before loadPrjRecord takes the next one.
void TProjektFenster::buildRecordControls(QVBoxLayout* layout)
{
    buildParts(TProjektBereich::Datensatz, layout);
    EditProjNr = qobject_cast<QLineEdit*>(m_bau.Control(QStringLiteral("Projekt-Nr.")));
    EditBesch = qobject_cast<QLineEdit*>(m_bau.Control(QStringLiteral("Bezeichnung")));
    CbAbgeschlossen = qobject_cast<QCheckBox*>(m_bau.Control(QStringLiteral("Abgeschlossen")));
    CbGesperrt = qobject_cast<QCheckBox*>(m_bau.Control(QStringLiteral("gesperrt")));
    BtnBearbeitungAbbrechen = qobject_cast<QToolButton*>(m_bau.Control(QStringLiteral("BtnBearbeitungAbbrechen")));
    BtnBearbeitungAbbrechen->setEnabled(false);
    // QLineEdit emits textEdited only for typing, but QCheckBox emits toggled also when code sets
    // it. So this handler runs during loadPrjRecord and setAbgeschlossen too, and leaves it to
    // m_bearb whether that counts as an edit.
    const auto edited = [this] {
        if (m_bearb.Geaendert(m_kern.Record().Nr))
            BtnBearbeitungAbbrechen->setEnabled(true);
    };
    connect(EditProjNr, &QLineEdit::textEdited, this, edited);
    connect(EditBesch, &QLineEdit::textEdited, this, edited);
    connect(CbAbgeschlossen, &QCheckBox::toggled, this, edited);
    connect(CbGesperrt, &QCheckBox::toggled, this, edited);
    // leaving number or description with a new number asks whether the project is renamed
    const auto left = [this] {
        const std::optional<QString> frage = m_bearb.UmbenennenFrage(m_kern.Record().Nr, EditProjNr->text());
        if (!frage)
            return;
        // The question's box takes the focus, and a QLineEdit losing it emits editingFinished, so
        // this handler can be entered again while the box is open. m_bearb is told beforehand.
        m_bearb.Fragt(true);
        guarded([&] {
            if (AskYesNo(*frage, 0) == mrYes)
                PostProjekt();
            else
                CancelProjekt();
        });
        m_bearb.Fragt(false);
    };
    connect(EditProjNr, &QLineEdit::editingFinished, this, left);
    connect(EditBesch, &QLineEdit::editingFinished, this, left);
}

// Copies the window's rights into the core at each call, so a change of them takes effect with the
// next command. Code using m_kern directly works with the rights of the last call.
TProjektKern& TProjektFenster::kern()
{
    m_kern.Recht = Recht;
    m_kern.RechteFilterW = RechteFilterW;
    return m_kern;
}

// True means the user was told that writing is refused and the command must stop; ShowOutcome's
// result is therefore inverted.
bool TProjektFenster::readOnlySaid()
{
    TOutcome recht = kern().Schreibrecht();
    recht.severity = TOutcome::Severity::Info;  // a note here, before anything is edited
    return !ShowOutcome(recht);
}

void TProjektFenster::loadPrjRecord(const QString& prjNr)
{
    const TProjektRecord& rec = m_kern.LoadRecord(prjNr);
    m_bearb.Zeigen(true);
    EditProjNr->setText(rec.Nr);
    EditBesch->setText(rec.Bez);
    CbAbgeschlossen->setChecked(rec.Abgeschlossen);
    CbGesperrt->setChecked(rec.Locked);
    m_bearb.Zeigen(false);
    m_bearb.Fertig();
    BtnBearbeitungAbbrechen->setEnabled(false);
}

// Reloads by the number the core holds, not by EditProjNr, where a new number may already be
// typed.
void TProjektFenster::CancelProjekt()
{
    loadPrjRecord(m_kern.Record().Nr);
}

void TProjektFenster::leavePrjRecord()
{
    const std::optional<QString> frage = m_bearb.VerlassenFrage(m_kern.Record().Nr);
    if (!frage)
        return;
    if (AskYesNo(*frage, 0) != mrYes) {
        CancelProjekt();
        return;
    }
    try {
        PostProjekt();
    } catch (...) {
        CancelProjekt();  // the tree moves on; what was refused stays unwritten
        throw;
    }
    // Comes after the post because PostProjekt may move m_paramPrj to a new project number, under
    // which the parameters then have to be written.
    PostParameterIfChanged();
}

// Three ways out: a refusal throws, so leavePrjRecord can put the old values back; an outcome that
// is not done returns with the edit still open; anything else is posted, and the steps below bring
// the window into line with it.
void TProjektFenster::PostProjekt()
{
    TProjektEingabe in;
    in.Nr = EditProjNr->text();
    in.Bez = EditBesch->text();
    in.Abgeschlossen = CbAbgeschlossen->isChecked();
    in.Gesperrt = CbGesperrt->isChecked();
    in.Bearbeitet = m_bearb.Bearbeitet();
    in.Grid = &MemTable();
    ProjektStatusEingabe(in, GlobalVars().OptQuarne, ParamList);
    if (in.Status)
        in.StatusAngezeigt = FrameParameter->GetValueByName(*in.Status);
    const TProjektPostOutcome outcome = kern().PostProjekt(in, *GetPrjTree(), QDate::currentDate());
    if (!ShowOutcome(outcome))
        throw VarodanError(QString());  // said: the caller's guard shows nothing more
    if (!outcome.done())
        return;
    const TProjektPostDone& nach = outcome.posted;
    // Ends the edit before the steps that may select another node, since leaving the record would
    // otherwise ask about input that is already posted.
    m_bearb.Fertig();
    BtnBearbeitungAbbrechen->setEnabled(false);
    ProjektNummerFolgt(AktProj, nach);  // the grid's next query asks for its sub-projects by the new number
    if (ProjektNummerFolgt(m_paramPrj, nach))  // the parameters now belong to the new number
        FrameParameter->SetPrjNr(m_paramPrj);
    setAbgeschlossen(nach.Abgeschlossen);
    if (nach.NummerMelden)
        SendShellMsg(ShellMsg::ProjectNumberChanged, nach.AltNr, 0);
    if (m_kern.KnotenNachPost(*GetPrjTree()))
        TreeNt->viewport()->update();
    SendRefreshAfterPost(nach.Id);
    // The project itself is already posted here; the answer only decides what follows. When the
    // core reports true, the closed flag is read again from its record.
    if (outcome.kind == TOutcome::Kind::Question) {
        const int link = TaskDialogAuswahl(this, outcome.question.Titel, outcome.question.Inhalt, QString(),
                                           outcome.question.Frage, ProjektAbschlLinks(outcome.question), false);
        if (m_kern.AbschlFrageBeantworten(link, *GetPrjTree()))
            setAbgeschlossen(m_kern.Record().Abgeschlossen);
    }
    if (!nach.StatusNeu.isEmpty()) {
        // Put into the page first: PostParameterIfChanged writes only when the page's texts differ
        // from m_paramLoaded.
        FrameParameter->SetValueByName(*in.Status, nach.StatusNeu);
        PostParameterIfChanged();
    }
    if (nach.BaumNeuLaden)
        ReloadTree(false);  // a closed project leaves the tree
    Mobil.Senden(PrjMobilNachPost(Mobil.An(), nach.AltNr, nach.NeuNr, nach.BezAlt, nach.BezNeu));
}

void TProjektFenster::setAbgeschlossen(bool abgeschlossen)
{
    m_bearb.Zeigen(true);  // shown, not edited
    CbAbgeschlossen->setChecked(abgeschlossen);
    m_bearb.Zeigen(false);
}

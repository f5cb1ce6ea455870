// The current project's record on the page "Allgemein": edited there, posted by "Projekt
// speichern" or when the tree leaves it (question 2321), with the closed flag's sub-project
// question, the tree, the messages and the mobile push after the post.
#include "FrmProjekt.h"

#include "ConnectionFactory.h"
#include "FrameProjektparameter.h"
#include "Global.h"
#include "MessageDlg.h"
#include "PrjPostWork.h"
#include "PrjQuarneWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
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

void TProjektFenster::buildRecordControls(QVBoxLayout* layout, QHBoxLayout* treeBar)
{
    auto* form = new QFormLayout;
    EditProjNr = new QLineEdit;
    EditProjNr->setMaxLength(30);
    EditBesch = new QLineEdit;
    EditBesch->setMaxLength(80);
    CbAbgeschlossen = new QCheckBox(QStringLiteral("Abgeschlossen"));
    CbGesperrt = new QCheckBox(QStringLiteral("gesperrt"));
    for (auto [w, name] : {std::pair<QWidget*, const char*>{EditProjNr, "Projekt-Nr."}, {EditBesch, "Bezeichnung"},
                           {CbAbgeschlossen, "Abgeschlossen"}, {CbGesperrt, "gesperrt"}}) {
        w->setObjectName(QString::fromLatin1(name));
        w->setAccessibleName(QString::fromUtf8(name));
    }
    form->addRow(QStringLiteral("Projekt-Nr.:"), EditProjNr);
    form->addRow(QStringLiteral("Bezeichnung:"), EditBesch);
    form->addRow(QString(), CbAbgeschlossen);
    form->addRow(QString(), CbGesperrt);
    layout->insertLayout(0, form);
    const bool readOnly = Recht == 1 || Recht == 4;
    EditProjNr->setReadOnly(readOnly);
    EditBesch->setReadOnly(readOnly);
    CbAbgeschlossen->setEnabled(!readOnly);
    CbGesperrt->setEnabled(!readOnly);
    BtnBearbeitungAbbrechen = new QToolButton;
    BtnBearbeitungAbbrechen->setText(QStringLiteral("Bearbeitung abbrechen"));
    BtnBearbeitungAbbrechen->setObjectName(BtnBearbeitungAbbrechen->text());
    BtnBearbeitungAbbrechen->setAccessibleName(BtnBearbeitungAbbrechen->text());
    treeBar->insertWidget(treeBar->indexOf(BtnProjektSpeichern) + 1, BtnBearbeitungAbbrechen);
    // the fields show number and description now
    LabelProjNr->hide();
    LabelBesch->hide();
    BtnBearbeitungAbbrechen->setEnabled(false);
    connect(BtnBearbeitungAbbrechen, &QToolButton::clicked, this, [this] { guarded([this] { CancelProjekt(); }); });
    const auto edited = [this] {
        if (m_loadingRecord || m_prjRecNr.isEmpty() || m_prjEdit)
            return;
        m_prjEdit = true;
        BtnBearbeitungAbbrechen->setEnabled(true);
    };
    connect(EditProjNr, &QLineEdit::textEdited, this, edited);
    connect(EditBesch, &QLineEdit::textEdited, this, edited);
    connect(CbAbgeschlossen, &QCheckBox::toggled, this, edited);
    connect(CbGesperrt, &QCheckBox::toggled, this, edited);
    // leaving number or description with a new number asks whether the project is renamed
    const auto left = [this] {
        if (!m_prjEdit || m_askingRename || EditProjNr->text().trimmed() == m_prjRecNr)
            return;
        m_askingRename = true;
        guarded([this] {
            QString text = MasterdataText(2320, "Soll die Projektnummer %s in %s geändert werden?");
            text.replace(text.indexOf(QLatin1String("%s")), 2, m_prjRecNr);
            const qsizetype second = text.indexOf(QLatin1String("%s"), text.indexOf(m_prjRecNr) + m_prjRecNr.size());
            if (second >= 0)
                text.replace(second, 2, EditProjNr->text().trimmed());
            if (AskYesNo(text, 0) == mrYes)
                PostProjekt();
            else
                CancelProjekt();
        });
        m_askingRename = false;
    };
    connect(EditProjNr, &QLineEdit::editingFinished, this, left);
    connect(EditBesch, &QLineEdit::editingFinished, this, left);
}

void TProjektFenster::loadPrjRecord(const QString& prjNr)
{
    const QVariantMap row = prjNr.isEmpty() ? QVariantMap()
                                            : PrjErsteZeile(DatabaseConnection(),
                                                            QStringLiteral("SELECT ID, PROJ_NR, PROJ_BESCH, Abgeschlossen, "
                                                                           "Abschl_Datum, AuftrArt, HOAIPara, Locked FROM Projekte "
                                                                           "WHERE PROJ_NR = :nr"),
                                                            {{QStringLiteral(":nr"), prjNr}});
    m_prjRecNr = row.isEmpty() ? QString() : prjNr;
    m_prjRecId = row.value(QStringLiteral("ID")).toLongLong();
    m_prjRecAbschlDatum = SqlDialect::toDateTime(row.value(QStringLiteral("ABSCHL_DATUM"))).date();
    m_prjRecAuftrArt = row.value(QStringLiteral("AUFTRART")).toInt();
    m_prjRecHoai = row.value(QStringLiteral("HOAIPARA")).toString();
    m_loadingRecord = true;
    EditProjNr->setText(row.value(QStringLiteral("PROJ_NR")).toString());
    EditBesch->setText(row.value(QStringLiteral("PROJ_BESCH")).toString());
    CbAbgeschlossen->setChecked(row.value(QStringLiteral("ABGESCHLOSSEN")).toBool());
    CbGesperrt->setChecked(row.value(QStringLiteral("LOCKED")).toInt() == 1);
    m_loadingRecord = false;
    m_prjRecBez = EditBesch->text();
    m_prjRecAbgeschl = CbAbgeschlossen->isChecked();
    m_prjEdit = false;
    BtnBearbeitungAbbrechen->setEnabled(false);
}

void TProjektFenster::CancelProjekt()
{
    loadPrjRecord(m_prjRecNr);
}

void TProjektFenster::leavePrjRecord()
{
    if (!m_prjEdit)
        return;
    const QString frage = MasterdataText(2321, "Die Daten des Projekts %s wurden geändert. Sollen die Änderungen gespeichert werden?")
                              .replace(QLatin1String("%s"), m_prjRecNr);
    if (AskYesNo(frage, 0) != mrYes) {
        CancelProjekt();
        return;
    }
    try {
        PostProjekt();
    } catch (...) {
        CancelProjekt();  // the tree moves on; what was refused stays unwritten
        throw;
    }
    PostParameterIfChanged();
}

void TProjektFenster::PostProjekt()
{
    if (m_prjRecNr.isEmpty())
        return;
    // with the customer option a changed status parameter decides the closed flag
    const TProjektParam* status = nullptr;
    if (GlobalVars().OptQuarne && ParamList)
        for (int i = 0; i < ParamList->Count() && !status; ++i)
            if (ParamList->Items(i)->DisplayName() == QLatin1String("Status"))
                status = ParamList->Items(i);
    bool abgeschlossen = CbAbgeschlossen->isChecked();
    bool durchStatus = false;
    if (status) {
        TProjParamValues stored(ParamList);
        stored.LoadFromDB(m_prjRecNr);
        const TProjParamValue* v = stored.FindByName(status->FieldName());
        durchStatus = QuarneAbschlAusStatus(FrameParameter->GetValueByName(*status), v ? v->AsString() : QString(),
                                            abgeschlossen)
                      && abgeschlossen != m_prjRecAbgeschl;
    }
    if (!m_prjEdit && !durchStatus)
        return;
    if (Recht == 1 || Recht == 4)
        throw VarodanError(MasterdataText(2277, "Sie haben für dieses Fenster nur Leserechte."), 2277);
    TPrjPostRow row;
    row.ID = m_prjRecId;
    row.AltNr = m_prjRecNr;
    row.ProjNr = EditProjNr->text().trimmed();
    row.ProjBesch = EditBesch->text();
    row.Abgeschlossen = abgeschlossen;
    row.AbschlDatum = m_prjRecAbschlDatum;
    row.AuftrArt = m_prjRecAuftrArt;
    row.HOAIPara = m_prjRecHoai;
    row.Locked = CbGesperrt->isChecked() ? 1 : 0;
    if (row.ProjNr.isEmpty())
        throw VarodanError(MasterdataText(470, "Bitte geben Sie eine Projektnummer ein."), 470);
    const TPrjPostRow done = PrjPosten(row, RechteFilterW, QDate::currentDate());
    const QString altNr = m_prjRecNr;
    const QString bezAlt = m_prjRecBez;
    const bool abgeschlAlt = m_prjRecAbgeschl;
    const QDate abschlDatumAlt = m_prjRecAbschlDatum;
    m_prjEdit = false;
    BtnBearbeitungAbbrechen->setEnabled(false);
    m_prjRecNr = done.ProjNr;
    m_prjRecBez = done.ProjBesch;
    m_prjRecAbgeschl = done.Abgeschlossen;
    m_prjRecAbschlDatum = done.AbschlDatum;
    m_prjRecHoai = done.HOAIPara;
    if (AktProj == altNr)
        AktProj = done.ProjNr;  // the grid's next query asks for its sub-projects by the new number
    followRenameInGrid(altNr, done.ProjNr);
    if (m_paramPrj == altNr) {  // the parameters now belong to the new number
        m_paramPrj = done.ProjNr;
        FrameParameter->SetPrjNr(m_paramPrj);
    }
    m_loadingRecord = true;
    CbAbgeschlossen->setChecked(done.Abgeschlossen);
    m_loadingRecord = false;

    if (altNr != done.ProjNr && GlobalVars().ProjectLinkActive)
        SendShellMsg(ShellMsg::ProjectNumberChanged, altNr, 0);
    TPrjTree& tree = *GetPrjTree();
    TPrjTreeItem* pti = tree.FindPrjByNr(altNr);
    if (pti == tree.Root())
        pti = nullptr;
    if (pti) {
        tree.UnregisterNode(pti);
        pti->SetMainValues(done.ProjNr, done.ProjBesch, done.Abgeschlossen, pti->AuftrSum(), pti->Geleistet(), pti->Sonder);
        pti->Locked = done.Locked == 1;
        tree.RegisterNode(pti);
        for (TPrjTreeItem* d = pti->FirstChild(); d; d = d->NextSubOf(pti))
            tree.RegisterNode(d);
        TreeNt->viewport()->update();
    }
    m_prjNrAlt = altNr;
    m_prjNrNeu = done.ProjNr;
    m_bezAlt = bezAlt;
    m_bezNeu = done.ProjBesch;
    SendRefreshAfterPost(done.ID);

    if (done.Abgeschlossen != abgeschlAlt) {
        if (pti && pti->FirstChild()) {
            const TPrjAbschlFrage f = PrjAbschlFrage(done.ProjNr, done.Abgeschlossen);
            QStringList links = f.Links;
            links.replaceInStrings(QStringLiteral("\n"), QStringLiteral("\\n"));  // caption and note of one link
            const int link = TaskDialogAuswahl(this, f.Titel, f.Inhalt, QString(), f.Frage, links.join(u'\n'), false);
            PrjAbschlAntwort(done.ProjNr, link, done.Abgeschlossen);
            if (link == 100) {
                pti->SetAbgeschl(done.Abgeschlossen, true);
            } else if (link == 102) {
                // the record as before the post: its closing date too
                ExecQuery(DatabaseConnection(), QStringLiteral("UPDATE Projekte SET Abschl_Datum = :d WHERE ID = :id"),
                          {{QStringLiteral(":d"), abschlDatumAlt.isValid() ? QVariant(QDateTime(abschlDatumAlt, QTime(0, 0)))
                                                                          : QVariant(QMetaType(QMetaType::QDateTime))},
                           {QStringLiteral(":id"), done.ID}});
                m_prjRecAbschlDatum = abschlDatumAlt;
                pti->SetAbgeschl(abgeschlAlt, false);
                m_prjRecAbgeschl = abgeschlAlt;
                m_loadingRecord = true;
                CbAbgeschlossen->setChecked(abgeschlAlt);
                m_loadingRecord = false;
            }
        }
        if (status && pti && !durchStatus) {
            const QString neu = QuarneStatusNachAbschl(done.Abgeschlossen, FrameParameter->GetValueByName(*status));
            if (!neu.isEmpty()) {
                FrameParameter->SetValueByName(*status, neu);
                PostParameterIfChanged();
            }
        }
        if (Global() && !Global()->AbgeschlProjZeigen)
            ReloadTree(false);  // a closed project leaves the tree
    }
    PrjMobilNachPost(Mobil, altNr, done.ProjNr, bezAlt, done.ProjBesch);
}

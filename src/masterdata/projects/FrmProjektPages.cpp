// The project window's details pages and the grid's pickers.
#include "FrmProjekt.h"

#include "ConnectionFactory.h"
#include "FrameMaSoll.h"
#include "FrameProjektparameter.h"
#include "FrameTeillst.h"
#include "Global.h"
#include "KalenderPopUpForms.h"
#include "ListPopUpForms.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "PopFormButton.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProjektBefehle.h"
#include "ProjektKern.h"
#include "ProjektParam.h"
#include "ProjektWork.h"
#include "ShellMsg.h"
#include "TeilleistungenWork.h"
#include "VroTypes.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QSqlDatabase>

namespace {

// Builds the details' pages, fills them for the project chosen in the tree and writes changed
// parameters back. showDetails is the main path: it stores the old project's record and
// parameters, then moves m_paramPrj on and loads every page. Changes are found by comparing the
// page's texts with the snapshot m_paramLoaded, so each load or post has to renew it. For the
// grid, CreateGridPicker chooses an editor for the current column, and its result goes into
// MemTable. The address dialog is supplied from outside and shared by all project windows.
TProjektFenster::AdrParamDialog& prjAdrParamDialog()
{
    static TProjektFenster::AdrParamDialog dialog;
    return dialog;
}

// The texts of every parameter as the page shows them, to see whether the user changed one.
QStringList prjParamTexts(const TFrameProjektparameter& frame, const TProjektParamList* list)
{
    QStringList out;
    // A null list gives an empty result, so two snapshots without parameters are equal and nothing
    // is posted.
    for (int i = 0; list && i < list->Count(); ++i)
        out << frame.GetValueByName(*list->Items(i));
    return out;
}

}  // namespace

// Until a dialog is set here, CreateGridPicker does nothing for an address field.
void TProjektFenster::SetAdrParamDialog(AdrParamDialog dialog)
{
    prjAdrParamDialog() = std::move(dialog);
}

void TProjektFenster::buildDetailPages()
{
    buildParts(TProjektBereich::Seiten, nullptr, [this](const TControlDescription& t, QWidget* page) -> QWidget* {
        if (t.Ref() == QLatin1String("Projektparameter"))
            return FrameParameter = new TFrameProjektparameter(page);
        if (t.Ref() == QLatin1String("Teilleistungen"))
            return FrameTeillst = new TFrameTeilleistungen(page);
        if (t.Ref() == QLatin1String("FrameTeillstRecord"))
            return FrameTeillstRecord = new TFrameTeilleistungen(page);
        // Reached for every other Ref. A new own frame needs its own branch above, or it would
        // become a second TFrameMaSollStd and replace the pointer in FrameSollStd.
        return FrameSollStd = new TFrameMaSollStd;
    });
    const auto part = [this](const QString& key) { return m_bau.Control(key); };
    auto* eigenes = m_bau.Get<QWidget>(QStringLiteral("eigenes Fenster ->"));
    eigenes->parentWidget()->layout()->setAlignment(eigenes, Qt::AlignRight);
    FrameParameter->Init(ParamList);
    FrameParameter->SetRecht(Recht);
    FrameParameter->SetHintLabel(LabelHint);
    RollOutParamOpt = qobject_cast<QGroupBox*>(part(QStringLiteral("Optionen")));
    RbVomVorg = qobject_cast<QRadioButton*>(part(QStringLiteral("vom übergeordneten Projekt")));
    RbVonProjekt = qobject_cast<QRadioButton*>(part(QStringLiteral("von einem anderen Projekt")));
    EditUebernahmePrj = qobject_cast<QLineEdit*>(part(QStringLiteral("Projekt für die Übernahme")));
    LabelUebernahmeBez = qobject_cast<QLabel*>(part(QStringLiteral("LabelUebernahmeBez")));
    RgSonder = qobject_cast<QButtonGroup*>(part(QStringLiteral("RgSonder")));
    RgSonderRecord = qobject_cast<QButtonGroup*>(part(QStringLiteral("RgSonderRecord")));
    QWidget* optBody = qobject_cast<QWidget*>(part(QStringLiteral("optBody")));
    // The takeover options are worked out only while the box is open: here on opening, and in
    // showDetails when the project changes under an open box.
    connect(RollOutParamOpt, &QGroupBox::toggled, this, [this, optBody](bool open) {
        optBody->setVisible(open);
        if (open)
            UpdateParamTakeover();
    });
    for (QRadioButton* rb : {RbVomVorg, RbVonProjekt})
        connect(rb, &QRadioButton::toggled, this, [this] { UpdateParamTakeover(); });
    // textChanged also fires when code sets the text, so the description follows the number in
    // both cases.
    connect(EditUebernahmePrj, &QLineEdit::textChanged, this,
            [this](const QString& text) { LabelUebernahmeBez->setText(ProjektBezeichnung(*GetPrjTree(), text)); });
    FrameTeillst->SetRecht(Recht);
    FrameTeillst->OnTlLink = [](const QString& kuerzel) { SendShellMsg(ShellMsg::PartialServiceFocused, kuerzel, 0); };
    FrameSollStd->SetRecht(Recht);
    // Both callbacks make FrameTeillst read again, as it would otherwise go on showing what it
    // read before the change.
    FrameSollStd->OnAfterPost = [this] { FrameTeillst->refresh(); };
    FrameSollStd->OnAfterDlgSollStd = [this] { FrameTeillst->refresh(); };
    FrameTeillstRecord->SetRecht(Recht);

    // Pickers of the grid and its filter bar.
    for (const TProjektPickerSpalte& spalte : TProjektKern::PickerSpalten(ParamList))
        PopUpCols->Add(spalte.Feld, spalte.NurListe, true);
    PopFormButton->OnCreatePopUpForm = [this](QWidget* owner) { return CreateGridPicker(owner); };
}

void TProjektFenster::DoAfterScroll()
{
    const auto [nr, sonder] = TProjektKern::ZeileNrSonder(MemTable());
    // QButtonGroup::button returns null for an id without a button; the earlier choice then stays
    // checked.
    if (QAbstractButton* b = RgSonderRecord->button(sonder))
        b->setChecked(true);
    FrameTeillstRecord->GetTeillstg(nr);
    // Without the tree the grid's record is the current project.
    if (FormVisible && Ansichtsmodus == 3 && !nr.isEmpty()) {
        // FormVisible is false while selectAfterChange refills the tree, so row changes at that
        // time do not alter the current project. In the other views the tree sets it.
        AktProj = nr;
        announce(GetPrjTree()->FindPrjByNr(nr));
    }
}

// The first two calls still need the old m_paramPrj, so they come before it changes; otherwise the
// old project's parameters would be written to the new one. If the post throws, nothing of the new
// project is loaded. A null node empties the pages through an empty number.
void TProjektFenster::showDetails(const TPrjTreeItem* pti)
{
    leavePrjRecord();
    PostParameterIfChanged();
    m_paramPrj = pti ? pti->PrjNr() : QString();
    FrameParameter->SetPrjNr(m_paramPrj);
    FrameParameter->GetParameterFromIndex(m_paramPrj);
    // Taken right after loading, so that only later changes count as the user's.
    m_paramLoaded = prjParamTexts(*FrameParameter, ParamList);
    ShowGrossOrderSum();
    // Checking a button here only shows the node's value. Without the flag, sonderClicked could
    // write it back: for a node with Sonder 2, button 2 is checked and nothing is stored.
    m_doSonderClick = false;
    if (QAbstractButton* b = RgSonder->button(pti ? pti->Sonder : 0))
        b->setChecked(true);
    m_doSonderClick = true;
    FrameTeillst->GetTeillstg(m_paramPrj);
    if (RollOutParamOpt->isChecked())
        UpdateParamTakeover();
    loadPrjRecord(m_paramPrj);
}

void TProjektFenster::PostParameterIfChanged()
{
    // Runs before the comparison, so whatever it changes in the page's texts is found as well.
    StoreGrossOrderSum();
    if (m_paramPrj.isEmpty() || FrameParameter->ReadOnly() || prjParamTexts(*FrameParameter, ParamList) == m_paramLoaded)
        return;
    RunRetryingWhenLocked([this] { FrameParameter->PostParameterToIndex(m_paramPrj); }, {});
    // Renewed only after the write succeeded. If the write throws, the old snapshot stays and the
    // next call tries again.
    m_paramLoaded = prjParamTexts(*FrameParameter, ParamList);
}

void TProjektFenster::sonderClicked(int value)
{
    if (m_doSonderClick && !AktProj.isEmpty())
        kern().SetSonder(*GetPrjTree(), AktProj, value);  // a read-only right writes nothing
}

// ProjektUebernahme decides from the current choice what is possible, and the rest only applies
// it. A setChecked(true) that changes a button emits toggled and runs this method again from
// inside; on a button already checked it emits nothing.
void TProjektFenster::UpdateParamTakeover()
{
    const TProjektUebernahme t = ProjektUebernahme(*GetPrjTree(), AktProj, RbVomVorg->isChecked(),
                                                   RbVonProjekt->isChecked(), EditUebernahmePrj->text());
    RbVomVorg->setEnabled(t.VorgEnabled);
    if (t.VorgPruefen)
        RbVomVorg->setChecked(true);
    if (t.AnderePruefen)
        RbVonProjekt->setChecked(true);
    EditUebernahmePrj->setEnabled(t.EditEnabled);
    QPalette pal = EditUebernahmePrj->palette();
    pal.setColor(QPalette::Base, t.EditEnabled ? palette().color(QPalette::Base) : QColor(Qt::lightGray));
    EditUebernahmePrj->setPalette(pal);
    LabelUebernahmeBez->setVisible(t.EditEnabled);
    if (t.LabelLeeren)
        LabelUebernahmeBez->clear();
}

// Loads the source's values into the page, then ties the page to the current project again.
// Nothing is written yet: m_paramLoaded is left alone, so PostParameterIfChanged later sees the
// values that differ as changes and stores them. An empty source leaves the page as it is.
void TProjektFenster::ParameterUebernehmen()
{
    const QString src =
        ProjektUebernahmeQuelle(*GetPrjTree(), AktProj, RbVomVorg->isChecked(), EditUebernahmePrj->text());
    if (src.isEmpty())
        return;
    FrameParameter->GetParameterFromIndex(src);
    FrameParameter->SetPrjNr(AktProj);
    RollOutParamOpt->setChecked(false);
}

TPopUpForm* TProjektFenster::CreateGridPicker(QWidget* owner)
{
    using Art = TProjektPickerWahl::Art;
    // Without a current cell the column is passed as -1, so the core has to cope with that value.
    const TProjektPickerWahl w = TProjektKern::PickerFuer(MemTable(), DBGrid1->currentIndex().isValid()
                                                                         ? DBGrid1->currentIndex().column() : -1,
                                                          ParamList, QDate::currentDate());
    if (w.art == Art::Adresse) {
        // A dialog, not a picker: its result goes into the field and its address companion.
        const AdrParamDialog& dialog = prjAdrParamDialog();
        TProjektAdresse a = ProjektAdresse(MemTable(), w);
        // The dialog works on the copy in a, and the record is touched only after it returns true.
        // The null result tells the caller that no pop-up is to be shown.
        if (dialog && dialog(this, a.Titel, a.Name, a.Daten))
            guarded([&] { TProjektKern::AdresseSetzen(MemTable(), w.field, a.Name, a.Daten); });
        return nullptr;
    }
    TPopUpForm* form = w.art == Art::Datum    ? new TPopUpFormKalender(owner, GlobalVars().UserRegion)
                       : w.art == Art::JaNein ? new TPopUpFormBoolean(owner)
                       : w.art == Art::Auswahl ? CreateParamChoicePicker(owner, *w.param)
                                               : nullptr;
    if (!form)
        return nullptr;
    form->SetIndex(w.start);
    // The pop-up closes after this method has returned, so the field name is captured by value; a
    // reference to w would be dangling by then. Any result but mrOk leaves the record unchanged.
    form->PopUpClosed = [this, field = w.field](TPopUpForm*, int mr, const QString& result) {
        if (mr == mrOk)
            guarded([&] { gridPopUpClosed(field, result); });
    };
    return form;
}

void TProjektFenster::gridPopUpClosed(const QString& field, const QString& text)
{
    // Comes first so that the focus is back in the grid even if writing the value throws.
    DBGrid1->setFocus();
    TProjektKern::PickerWert(MemTable(), field, text);
}

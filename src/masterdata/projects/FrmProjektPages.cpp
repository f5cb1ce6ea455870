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
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QSqlDatabase>

namespace {

TProjektFenster::AdrParamDialog& prjAdrParamDialog()
{
    static TProjektFenster::AdrParamDialog dialog;
    return dialog;
}

// The texts of every parameter as the page shows them, to see whether the user changed one.
QStringList prjParamTexts(const TFrameProjektparameter& frame, const TProjektParamList* list)
{
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i)
        out << frame.GetValueByName(*list->Items(i));
    return out;
}

// The special functions as radio buttons into the layout; the button ids are the stored values.
QButtonGroup* prjSonderGroup(QObject* owner, QVBoxLayout* into, bool enabled)
{
    auto* group = new QButtonGroup(owner);
    for (const TPrjSonderItem& item : PrjSonderItems()) {
        auto* rb = new QRadioButton(QString::fromUtf8(item.Caption));
        rb->setAccessibleName(rb->text());
        rb->setEnabled(enabled);
        group->addButton(rb, item.Value);
        into->addWidget(rb);
    }
    return group;
}

}  // namespace

void TProjektFenster::SetAdrParamDialog(AdrParamDialog dialog)
{
    prjAdrParamDialog() = std::move(dialog);
}

void TProjektFenster::buildDetailPages()
{
    const auto named = [](QWidget* w, const QString& name) {
        w->setObjectName(name);
        w->setAccessibleName(name);
    };

    // "Parameter": the frame and, below it, the roll-out with the take-over.
    auto* paramPage = new QWidget;
    auto* pl = new QVBoxLayout(paramPage);
    FrameParameter = new TFrameProjektparameter(paramPage);
    named(FrameParameter, QStringLiteral("Projektparameter"));
    FrameParameter->Init(ParamList);
    FrameParameter->SetRecht(Recht);
    FrameParameter->SetHintLabel(LabelHint);
    pl->addWidget(FrameParameter, 1);
    RollOutParamOpt = new QGroupBox(QStringLiteral("Optionen"));
    named(RollOutParamOpt, QStringLiteral("Optionen"));
    RollOutParamOpt->setCheckable(true);
    RollOutParamOpt->setChecked(false);  // collapsed
    auto* ol = new QVBoxLayout(RollOutParamOpt);
    auto* optBody = new QWidget;
    auto* bl = new QVBoxLayout(optBody);
    bl->setContentsMargins(0, 0, 0, 0);
    BtnParamBearbeiten = new QPushButton(QStringLiteral("Parameter bearbeiten"));
    named(BtnParamBearbeiten, QStringLiteral("Parameter bearbeiten"));
    bl->addWidget(BtnParamBearbeiten);
    auto* takeover = new QGroupBox(QStringLiteral("Parameter übernehmen"));
    auto* tol = new QVBoxLayout(takeover);
    RbVomVorg = new QRadioButton(QStringLiteral("vom übergeordneten Projekt"));
    named(RbVomVorg, QStringLiteral("vom übergeordneten Projekt"));
    RbVonProjekt = new QRadioButton(QStringLiteral("von einem anderen Projekt"));
    named(RbVonProjekt, QStringLiteral("von einem anderen Projekt"));
    EditUebernahmePrj = new QLineEdit;
    named(EditUebernahmePrj, QStringLiteral("Projekt für die Übernahme"));
    LabelUebernahmeBez = new QLabel;
    LabelUebernahmeBez->setObjectName(QStringLiteral("LabelUebernahmeBez"));
    BtnUebernehmen = new QPushButton(QStringLiteral("Übernehmen"));
    named(BtnUebernehmen, QStringLiteral("Übernehmen"));
    for (QWidget* w : std::initializer_list<QWidget*>{RbVomVorg, RbVonProjekt, EditUebernahmePrj, LabelUebernahmeBez,
                                                      BtnUebernehmen})
        tol->addWidget(w);
    bl->addWidget(takeover);
    ol->addWidget(optBody);
    optBody->hide();
    pl->addWidget(RollOutParamOpt);
    PageControl2->addTab(paramPage, QStringLiteral("Parameter"));

    connect(RollOutParamOpt, &QGroupBox::toggled, this, [this, optBody](bool open) {
        optBody->setVisible(open);
        if (open)
            UpdateParamTakeover();
    });
    for (QRadioButton* rb : {RbVomVorg, RbVonProjekt})
        connect(rb, &QRadioButton::toggled, this, [this] { UpdateParamTakeover(); });
    connect(EditUebernahmePrj, &QLineEdit::textChanged, this, [this](const QString& text) {
        const TPrjTreeItem* pti = text.isEmpty() ? nullptr : GetPrjTree()->FindPrjByNr(text);
        LabelUebernahmeBez->setText(pti ? pti->PrjBez() : QString());
    });
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { guarded([this] { ParameterUebernehmen(); }); });
    connect(BtnParamBearbeiten, &QPushButton::clicked, this, [this] {
        const QString q = MasterdataText(1700, "Zum Bearbeiten der Parameter wird das Projektfenster geschlossen. Fortfahren?");
        if (ShowMessageDlg(q, mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        close();
        SendShellMsg(ShellMsg::RunReport, 807, 0);
        SendShellMsg(ShellMsg::RunReport, 408, 0);
    });

    // "Sonderfunktionen".
    auto* sonderPage = new QWidget;
    auto* sl = new QVBoxLayout(sonderPage);
    auto* sonderBox = new QGroupBox(QStringLiteral("Sonderfunktion"));
    named(sonderBox, QStringLiteral("Sonderfunktion"));
    auto* sbl = new QVBoxLayout(sonderBox);
    RgSonder = prjSonderGroup(this, sbl, !kern().NurLesen());
    RgSonder->setObjectName(QStringLiteral("RgSonder"));
    sl->addWidget(sonderBox);
    sl->addStretch(1);
    PageControl2->addTab(sonderPage, QStringLiteral("Sonderfunktionen"));
    connect(RgSonder, &QButtonGroup::idClicked, this, [this](int value) { guarded([this, value] { sonderClicked(value); }); });

    // "Teilleistungen".
    auto* tlPage = new QWidget;
    auto* tll = new QVBoxLayout(tlPage);
    FrameTeillst = new TFrameTeilleistungen(tlPage);
    named(FrameTeillst, QStringLiteral("Teilleistungen"));
    FrameTeillst->SetRecht(Recht);
    FrameTeillst->OnTlLink = [](const QString& kuerzel) {
        SendShellMsg(ShellMsg::PartialServiceFocused, kuerzel, 0);
    };
    tll->addWidget(FrameTeillst, 1);
    BtnEigenesFenster = new QPushButton(QStringLiteral("eigenes Fenster ->"));
    named(BtnEigenesFenster, QStringLiteral("eigenes Fenster ->"));
    connect(BtnEigenesFenster, &QPushButton::clicked, this, [] { SendShellMsg(ShellMsg::OpenWindowById, 32, 0); });
    tll->addWidget(BtnEigenesFenster, 0, Qt::AlignRight);
    PageControl2->addTab(tlPage, QStringLiteral("Teilleistungen"));

    // "Budget-Stunden": built and bound, but its page is not offered in this system.
    FrameSollStd = new TFrameMaSollStd;
    named(FrameSollStd, QStringLiteral("Budget-Stunden"));
    FrameSollStd->SetRecht(Recht);
    FrameSollStd->OnAfterPost = [this] { FrameTeillst->refresh(); };
    FrameSollStd->OnAfterDlgSollStd = [this] { FrameTeillst->refresh(); };
    const int budget = PageControl2->addTab(FrameSollStd, QStringLiteral("Budget-Stunden"));
    PageControl2->setTabVisible(budget, false);

    // Pickers of the grid and its filter bar.
    for (const TProjektPickerSpalte& spalte : TProjektKern::PickerSpalten(ParamList))
        PopUpCols->Add(spalte.Feld, spalte.NurListe, true);
    PopFormButton->OnCreatePopUpForm = [this](QWidget* owner) { return CreateGridPicker(owner); };
    buildRecordPages();
}

// The grid's record has pages of its own: its special function and its partial services.
void TProjektFenster::buildRecordPages()
{
    auto* sonderPage = new QWidget;
    sonderPage->setObjectName(QStringLiteral("TabSheetSonderRecord"));
    auto* sl = new QVBoxLayout(sonderPage);
    RgSonderRecord = prjSonderGroup(this, sl, !kern().NurLesen());
    RgSonderRecord->setObjectName(QStringLiteral("RgSonderRecord"));
    sl->addStretch(1);
    PageControl1->addTab(sonderPage, QStringLiteral("Sonderfunktionen"));
    connect(RgSonderRecord, &QButtonGroup::idClicked, this,
            [this](int value) { guarded([this, value] { TProjektKern::SonderSetzen(MemTable(), value); }); });
    auto* tlPage = new QWidget;
    auto* tl = new QVBoxLayout(tlPage);
    FrameTeillstRecord = new TFrameTeilleistungen(tlPage);
    FrameTeillstRecord->setObjectName(QStringLiteral("FrameTeillstRecord"));
    FrameTeillstRecord->setAccessibleName(QStringLiteral("Teilleistungen des Datensatzes"));
    FrameTeillstRecord->SetRecht(Recht);
    tl->addWidget(FrameTeillstRecord);
    PageControl1->addTab(tlPage, QStringLiteral("Teilleistungen"));
}

void TProjektFenster::DoAfterScroll()
{
    const auto [nr, sonder] = TProjektKern::ZeileNrSonder(MemTable());
    if (QAbstractButton* b = RgSonderRecord->button(sonder))
        b->setChecked(true);
    FrameTeillstRecord->GetTeillstg(nr);
    // Without the tree the grid's record is the current project.
    if (FormVisible && Ansichtsmodus == 3 && !nr.isEmpty()) {
        AktProj = nr;
        announce(GetPrjTree()->FindPrjByNr(nr));
    }
}

void TProjektFenster::showDetails(const TPrjTreeItem* pti)
{
    leavePrjRecord();
    PostParameterIfChanged();
    m_paramPrj = pti ? pti->PrjNr() : QString();
    FrameParameter->SetPrjNr(m_paramPrj);
    FrameParameter->GetParameterFromIndex(m_paramPrj);
    m_paramLoaded = prjParamTexts(*FrameParameter, ParamList);
    ShowGrossOrderSum();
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
    StoreGrossOrderSum();
    if (m_paramPrj.isEmpty() || FrameParameter->ReadOnly() || prjParamTexts(*FrameParameter, ParamList) == m_paramLoaded)
        return;
    RunRetryingWhenLocked([this] { FrameParameter->PostParameterToIndex(m_paramPrj); }, {});
    m_paramLoaded = prjParamTexts(*FrameParameter, ParamList);
}

void TProjektFenster::sonderClicked(int value)
{
    if (m_doSonderClick && !AktProj.isEmpty())
        kern().SetSonder(*GetPrjTree(), AktProj, value);  // a read-only right writes nothing
}

void TProjektFenster::UpdateParamTakeover()
{
    const TPrjTreeItem* pti = AktProj.isEmpty() ? nullptr : GetPrjTree()->FindPrjByNr(AktProj);
    const TPrjTakeover t =
        PrjTakeoverState(pti && !pti->Vorg().isEmpty(), RbVomVorg->isChecked(), RbVonProjekt->isChecked());
    RbVomVorg->setEnabled(t.VorgEnabled);
    if (t.VorgChecked != RbVomVorg->isChecked() && t.VorgChecked)
        RbVomVorg->setChecked(true);
    if (t.OtherChecked != RbVonProjekt->isChecked() && t.OtherChecked)
        RbVonProjekt->setChecked(true);
    EditUebernahmePrj->setEnabled(t.EditEnabled);
    QPalette pal = EditUebernahmePrj->palette();
    pal.setColor(QPalette::Base, t.EditEnabled ? palette().color(QPalette::Base) : QColor(Qt::lightGray));
    EditUebernahmePrj->setPalette(pal);
    LabelUebernahmeBez->setVisible(t.EditEnabled);
    if (EditUebernahmePrj->text().isEmpty())
        LabelUebernahmeBez->clear();
}

void TProjektFenster::ParameterUebernehmen()
{
    const TPrjTreeItem* pti = AktProj.isEmpty() ? nullptr : GetPrjTree()->FindPrjByNr(AktProj);
    const QString src = PrjTakeoverSource(RbVomVorg->isChecked(), pti ? pti->Vorg() : QString(),
                                          EditUebernahmePrj->text(), AktProj);
    if (src.isEmpty())
        return;
    FrameParameter->GetParameterFromIndex(src);
    FrameParameter->SetPrjNr(AktProj);
    RollOutParamOpt->setChecked(false);
}

TPopUpForm* TProjektFenster::CreateGridPicker(QWidget* owner)
{
    using Art = TProjektPickerWahl::Art;
    const TProjektPickerWahl w = TProjektKern::PickerFuer(MemTable(), DBGrid1->currentIndex().isValid()
                                                                         ? DBGrid1->currentIndex().column() : -1,
                                                          ParamList, QDate::currentDate());
    if (w.art == Art::Adresse) {
        // A dialog, not a picker: its result goes into the field and its address companion.
        const AdrParamDialog& dialog = prjAdrParamDialog();
        if (!dialog)
            return nullptr;
        QString name = w.start;
        QString data = TProjektKern::AdressDaten(MemTable(), w.field);
        if (dialog(this, QStringLiteral("Projektparameter Adresse"), name, data))
            guarded([&] { TProjektKern::AdresseSetzen(MemTable(), w.field, name, data); });
        return nullptr;
    }
    TPopUpForm* form = w.art == Art::Datum    ? new TPopUpFormKalender(owner, GlobalVars().UserRegion)
                       : w.art == Art::JaNein ? new TPopUpFormBoolean(owner)
                       : w.art == Art::Auswahl ? CreateParamChoicePicker(owner, *w.param)
                                               : nullptr;
    if (!form)
        return nullptr;
    form->SetIndex(w.start);
    form->PopUpClosed = [this, field = w.field](TPopUpForm*, int mr, const QString& result) {
        if (mr == mrOk)
            guarded([&] { gridPopUpClosed(field, result); });
    };
    return form;
}

void TProjektFenster::gridPopUpClosed(const QString& field, const QString& text)
{
    DBGrid1->setFocus();
    TProjektKern::PickerWert(MemTable(), field, text);
}

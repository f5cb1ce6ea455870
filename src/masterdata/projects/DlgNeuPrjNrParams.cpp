/*
 * Asks for the values of the parameters from which a project number is formed and stores them in
 * the number generator passed in. The constructor gathers the matching project parameters in a
 * list of its own and lets the frame edit them; accept() then posts the frame's values into the
 * generator's NeuNrParamList. The result travels through that generator and not through a return
 * value, so it must outlive the dialog, and a cancel posts nothing.
 */
#include "DlgNeuPrjNrParams.h"

#include "AllParams.h"
#include "DialogRunner.h"
#include "FrameProjektparameter.h"
#include "HelpSystem.h"
#include "NeuNr.h"
#include "ProjektParam.h"
#include "Sprache.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString dlgNrParamsText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

}  // namespace

// Null means that no project parameters are loaded; a list without entries means that the
// numbering is not automatic. Callers have to tell the two apart, and they own the list.
std::unique_ptr<TProjektParamList> NeuPrjNrParamsKopieren(TNeuNrCustom& nn)
{
    const TProjektParamList* all = AllParams() ? AllParams()->ProjParams() : nullptr;
    if (!all)
        return {};
    // The new list takes over the table names and link fields of the loaded one before the
    // automatic test, so even the list without entries carries them.
    auto list = std::make_unique<TProjektParamList>(all->DatName(), all->DefDatName(), all->MasterDatName(),
                                                    all->LinkMaster(), all->LinkDetail(), all->LinkDetailType());
    if (!nn.NeuNrAuto())
        return list;
    for (int i = 0; i < all->Count(); ++i) {
        const TProjektParam* p = all->Items(i);
        // Matching goes by display name, and the result keeps the order of the loaded parameters:
        // with A, B, C loaded and C, A in NeuNrParamList it holds A, C. A name known only to
        // NeuNrParamList is left out.
        if (nn.NeuNrParamList().FindByName(p->DisplayName()))
            list->Add()->assign(*p);
    }
    return list;
}

TDialoggNeuPrjNrParams::TDialoggNeuPrjNrParams(TNeuNrCustom& nn, QWidget* parent)
    : QDialog(parent), fnn(nn)
{
    setObjectName(QStringLiteral("DialoggNeuPrjNrParams"));
    setWindowTitle(QStringLiteral("DialoggNeuPrjNrParams"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(dlgNrParamsText(6660, "Parameter der Projektnummer"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto* description = new QLabel(
        dlgNrParamsText(6661, "Die Projektnummer wird aus diesen Parametern gebildet. Bitte geben Sie ihre Werte ein."), this);
    description->setWordWrap(true);
    layout->addWidget(description);
    FrameParams = new TFrameProjektparameter(this);
    FrameParams->setObjectName(QStringLiteral("FrameParams"));
    layout->addWidget(FrameParams, 1);
    NeuProjParams = NeuPrjNrParamsKopieren(fnn);
    // Without loaded parameters the frame stays without a list, and the dialog still opens.
    // Otherwise Init comes first, as it gives the frame the list that the defaults are meant for.
    // The frame gets a bare pointer; the dialog remains the owner.
    if (NeuProjParams) {
        FrameParams->Init(NeuProjParams.get());
        FrameParams->GetParameterFromDefaults(QString());
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setAccessibleName(name);
        buttons->addWidget(b);
        return b;
    };
    BtnOK = button(QStringLiteral("&OK"), QStringLiteral("OK"));
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnAbbrechen = button(QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechen"));
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnHilfe = button(QStringLiteral("&Hilfe"), QStringLiteral("Hilfe"));
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(236); });
    resize(440, 300);
}

// Members are destroyed before the QDialog base deletes its child widgets, so without the explicit
// delete the frame would outlive NeuProjParams. Deleting a child also takes it off its parent, so
// it is not deleted twice.
TDialoggNeuPrjNrParams::~TDialoggNeuPrjNrParams()
{
    // the frame refers to the list; it goes first
    delete FrameParams;
}

// The values are posted before the dialog closes, so the generator has them by the time the modal
// run returns.
void TDialoggNeuPrjNrParams::accept()
{
    FrameParams->PostParameterValuesToNNParamList(fnn.NeuNrParamList());
    QDialog::accept();
}

// True tells the caller that nn has received the entered values.
bool NeuPrjNrParamsDialog(QWidget* parent, TNeuNrCustom& nn)
{
    TDialoggNeuPrjNrParams dlg(nn, parent);
    return RunDialog(dlg) == QDialog::Accepted;
}

// The project window's order-sum commands: the gross order sum of the customer option and the
// external-services sum another window hands over.
#include "FrmProjekt.h"

#include "FrameProjektparameter.h"
#include "Global.h"
#include "MemTable.h"
#include "PrjQuarneWork.h"
#include "ProjektKern.h"
#include "ProjektParam.h"
#include "ProjektWork.h"
#include "TeilleistungenWork.h"

#include <QScopeGuard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

void TProjektFenster::buildGrossSumRow(QVBoxLayout* layout)
{
    const bool option = GlobalVars().OptQuarne;
    m_grossParam = TProjektKern::BruttoParam(ParamList, option, Recht);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("RowAuftrSumBrutto"));
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    LabelAuftrSumBrutto = new QLabel(QStringLiteral("AuftrSum Brutto:"));
    EditAuftrSumBrutto = new QLineEdit;
    EditAuftrSumBrutto->setObjectName(QStringLiteral("EditAuftrSumBrutto"));
    EditAuftrSumBrutto->setAccessibleName(QStringLiteral("AuftrSum Brutto"));
    LabelAuftrSumBrutto->setBuddy(EditAuftrSumBrutto);
    BtnBerechnen = new QPushButton(QStringLiteral("Berechnen"));
    BtnBerechnen->setObjectName(QStringLiteral("BtnBerechnen"));
    BtnBerechnen->setAccessibleName(BtnBerechnen->text());
    rl->addWidget(LabelAuftrSumBrutto);
    rl->addWidget(EditAuftrSumBrutto, 1);
    rl->addWidget(BtnBerechnen);
    layout->insertWidget(layout->count() - 1, row);  // above the stretch
    row->setVisible(option && Recht < 3);
    connect(BtnBerechnen, &QPushButton::clicked, this, [this] {
        guarded([this] {
            ComputeGrossOrderSum();
            StoreGrossOrderSum();
            PostParameterIfChanged();
        });
    });
    FrameParameter->OnParamChanged = [this](QObject*, const QString& name, const QString&, const QString& neu) {
        guarded([&] { ParamChanged(name, neu); });
    };
}

void TProjektFenster::ComputeGrossOrderSum()
{
    if (!m_grossParam || m_paramPrj.isEmpty())
        return;
    if (const std::optional<QString> text = TProjektKern::BruttoGespeichert(m_paramPrj, m_grossParam->Format))
        EditAuftrSumBrutto->setText(*text);
}

void TProjektFenster::ShowGrossOrderSum()
{
    if (!m_grossParam)
        return;
    EditAuftrSumBrutto->setText(FrameParameter->GetValueByName(*m_grossParam));
}

void TProjektFenster::StoreGrossOrderSum()
{
    if (m_grossParam && !m_paramPrj.isEmpty())
        FrameParameter->SetValueByName(*m_grossParam, EditAuftrSumBrutto->text());
}

void TProjektFenster::ParamChanged(const QString& name, const QString& neu)
{
    if (!m_grossParam || m_inParamChanged)
        return;
    const std::optional<QString> brutto = TProjektKern::BruttoNachParam(m_paramPrj, name, neu, m_grossParam->Format);
    if (!brutto)
        return;
    const QString text = *brutto;
    // writing the gross sum into the grid must not come back here
    m_inParamChanged = true;
    const auto back = qScopeGuard([this] { m_inParamChanged = false; });
    EditAuftrSumBrutto->setText(text);
    FrameParameter->SetValueByName(*m_grossParam, text);
}

void TProjektFenster::SetAuftragssumme(double value)
{
    if (AktProj.isEmpty())
        return;
    if (const TProjektOutcome outcome = kern().SetAuftragssumme(AktProj, value, MemTable()); outcome.refused())
        refuse(outcome);
}

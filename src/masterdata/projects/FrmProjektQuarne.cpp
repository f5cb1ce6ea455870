// The project window's order-sum commands: the gross order sum of the customer option and the
// external-services sum another window hands over.
#include "FrmProjekt.h"

#include "FrameProjektparameter.h"
#include "Global.h"
#include "MemTable.h"
#include "OutcomeBox.h"
#include "PrjQuarneWork.h"
#include "ProjektKern.h"
#include "ProjektParam.h"
#include "ProjektWork.h"
#include "TeilleistungenWork.h"

#include <QScopeGuard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <optional>

// Reads the option and the right into m_brutto before the parts are built, then looks the controls
// up by name and keeps them for the methods below. The row is built even when it stays hidden, so
// those methods have a field to write to.
void TProjektFenster::buildGrossSumRow(QVBoxLayout* layout)
{
    const bool option = GlobalVars().OptQuarne;
    m_brutto.Lesen(ParamList, option, Recht);
    buildParts(TProjektBereich::Brutto, layout);
    LabelAuftrSumBrutto = qobject_cast<QLabel*>(m_bau.Control(QStringLiteral("LabelAuftrSumBrutto")));
    EditAuftrSumBrutto = qobject_cast<QLineEdit*>(m_bau.Control(QStringLiteral("EditAuftrSumBrutto")));
    LabelAuftrSumBrutto->setBuddy(EditAuftrSumBrutto);
    // With the option on, Recht 2 shows the row and Recht 3 hides it.
    qobject_cast<QWidget*>(m_bau.Control(QStringLiteral("RowAuftrSumBrutto")))->setVisible(option && Recht < 3);
    // From here on a changed parameter reaches ParamChanged; guarded stands around it because that
    // method can throw inside a callback of the frame.
    FrameParameter->OnParamChanged = [this](QObject*, const QString& name, const QString&, const QString& neu) {
        guarded([&] { ParamChanged(name, neu); });
    };
}

void TProjektFenster::ComputeGrossOrderSum()
{
    // Without a computed text the field keeps what it shows.
    if (const std::optional<QString> text = m_brutto.Berechnet(m_paramPrj))
        EditAuftrSumBrutto->setText(*text);
}

void TProjektFenster::ShowGrossOrderSum()
{
    // Without the parameter there is no grid value to show, and dereferencing Param() would be
    // invalid.
    if (!m_brutto.Param())
        return;
    EditAuftrSumBrutto->setText(FrameParameter->GetValueByName(*m_brutto.Param()));
}

void TProjektFenster::StoreGrossOrderSum()
{
    // The parameter values belong to a project, so with no project loaded the typed text goes
    // nowhere.
    if (m_brutto.Param() && !m_paramPrj.isEmpty())
        FrameParameter->SetValueByName(*m_brutto.Param(), EditAuftrSumBrutto->text());
}

void TProjektFenster::ParamChanged(const QString& name, const QString& neu)
{
    const std::optional<QString> brutto = m_brutto.NachParam(m_paramPrj, name, neu);
    if (!brutto)
        return;
    // writing the gross sum into the grid must not come back here
    m_brutto.Schreibt(true);
    // The scope guard clears the mark even when SetValueByName throws; left set, it would outlast
    // this write.
    const auto back = qScopeGuard([this] { m_brutto.Schreibt(false); });
    EditAuftrSumBrutto->setText(*brutto);
    FrameParameter->SetValueByName(*m_brutto.Param(), *brutto);
}

void TProjektFenster::SetAuftragssumme(double value)
{
    if (AktProj.isEmpty())
        return;
    if (!ShowOutcome(kern().SetAuftragssumme(AktProj, value, MemTable())))
        throw VarodanError(QString());  // said: the caller's guard shows nothing more
}

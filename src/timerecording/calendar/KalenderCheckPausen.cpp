// The calendar's pause check: in the side panel or in the dialog of its own.
#include "CheckPausenWork.h"
#include "DlgCheckPausen.h"
#include "ExceptionText.h"
#include "Frame2Kalender.h"
#include "FrameCheckPause.h"
#include "Global.h"
#include "KalenderFenster.h"
#include "KalenderFensterTeile.h"
#include "KalenderKernView.h"
#include "KalenderRules.h"
#include "MessageDlg.h"

#include <QToolButton>
#include <QVBoxLayout>

void TKalenderFenster::ShowKalenderCheckPausen(int ShowMode)
{
    const TCheckPausenPlan plan = CheckPausenPlan(ShowMode);
    if (TDialogCheckPausen* dlg = TDialogCheckPausen::Instance(); dlg && plan.closeDialog)
        dlg->CloseQuietly();
    if (plan.dropFrame && m_frameCheckPausen)
        delete m_frameCheckPausen.data();
    m_checkPausenHidden = !plan.show;
    applyWerte(CheckPausenKnopfWerte(plan.show));
    if (!plan.show)
        return;
    m_showCheckPausenInSideBar = plan.inSideBar;
    if (plan.inSideBar && !m_frameCheckPausen) {
        m_frameCheckPausen = new TFrameCheckPausen(ClientWidget());
        m_frameCheckPausen->SetRegion(GlobalVars().UserRegion);
        // below the navigator, filling the rest of the panel; the navigator's footer reaches
        // below its fixed height with larger fonts, so the frame keeps a footer's room
        m_frameCheckPausen->layout()->setContentsMargins(0, Kalender->FooterHeight() + 4, 0, 0);
        m_sidePanel->insertWidget(1, m_frameCheckPausen, 1);
    } else if (!plan.inSideBar) {
        TDialogCheckPausen* dlg = TDialogCheckPausen::Instance();
        if (!dlg) {
            dlg = TDialogCheckPausen::Open(this);
            dlg->SetCanCangeUser(KuerzelFilterOf(RechteFilterR).isEmpty());
        }
        dlg->show();
        dlg->raise();
    }
    RunCheckPausen();
}

TFrameCheckPausen* TKalenderFenster::FrameCheckPausen() const { return m_frameCheckPausen.data(); }

void TKalenderFenster::RunCheckPausen()
{
    // with the check switched on in the options it shows by itself until the user hides it
    if (const int mode = CheckPausenAutoShow(m_frameCheckPausen || TDialogCheckPausen::Instance() || !m_sidePanel || !tbbCheckPausen,
                                             m_checkPausenHidden, m_showCheckPausenInSideBar);
        mode != 0) {
        ShowKalenderCheckPausen(mode);
        return;
    }
    const QString ma = CheckPausenEmployees(EinUser(), Kern().KalSelectedMa());
    try {
        if (m_frameCheckPausen) {
            m_frameCheckPausen->SetMa(ma);
            m_frameCheckPausen->SetDateVon(m_firstDay);
            m_frameCheckPausen->SetDateBis(m_lastDay);
            m_frameCheckPausen->Execute();
        } else if (TDialogCheckPausen* dlg = TDialogCheckPausen::Instance()) {
            dlg->SetMa(ma);
            dlg->SetDateVon(m_firstDay);
            dlg->SetDateBis(m_lastDay);
            dlg->Execute();
        }
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

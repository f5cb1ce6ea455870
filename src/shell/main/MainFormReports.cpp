// The main window's report commands: the report road with its menus, wired to the messages.
#include "FormList.h"
#include "MainForm.h"
#include "ReportCommands.h"
#include "ShellMessages.h"
#include "UserReportMenu.h"

void TVarodanMainForm::createReportCommands()
{
    // Must run after m_dispatcherRights has been created, as it is dereferenced here. A report's
    // menu tag comes back through clickMenuTag.
    m_reportCommands = new TReportCommands(this, *m_dispatcherRights, m_messages.ReportDlgAnzeigen,
                                           m_messages.ReportDlgEinst, [this](int tag) { clickMenuTag(tag); });
    m_messages.SetReportRoad(&m_reportCommands->Road());
    connect(m_reportCommands, &TReportCommands::StatesChanged, this, [this] { ApplyCommandStates(); });
}

void TVarodanMainForm::clickMenuTag(int tag)
{
    // The tree is kept in a local because the found node points into it. An unknown tag does
    // nothing.
    const TMenuNode tree = MenuTree();
    if (const TMenuNode* node = FindMenuTag(tree, tag))
        ClickMenuItem(node->item);
}

void TVarodanMainForm::RebuildUserReportMenu()
{
    m_reportCommands->BuildUserReportMenu();
    // The rebuilt entries need their states set again.
    ApplyCommandStates();
}

QString TVarodanMainForm::UserReportDialogName() const { return UserReportDlgName(); }

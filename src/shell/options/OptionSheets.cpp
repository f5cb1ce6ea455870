// The sheets of the options dialog, built from their control descriptions. The option field a
// control shows comes with its description; the dialog finds the control by it.
#include "CommandStates.h"
#include "ControlDescription.h"
#include "DlgOptionen.h"
#include "DmStyle.h"
#include "FixedPopUpForms.h"
#include "FrameFeiertg.h"
#include "ListPopUpForms.h"
#include "OptionPages.h"
#include "OptionSheetControls.h"
#include "OutcomeBox.h"
#include "PopFormButton.h"
#include "PopupFormTimePicker.h"
#include "PrjPopUpForms.h"
#include "WindowTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

// Needs m_stack to exist already. Each sheet definition yields one widget in the stack, entered in
// m_sheets under its tag. An ordinary sheet is filled in a fixed order: the controls are built,
// their values applied, and then the labels and picker buttons are set up by looking up what was
// built.
void TDlgOptionen::buildSheets()
{
    // The builder is a member because its callback serves clicks and toggles long after this
    // method has returned. A description whose command is 0 starts nothing.
    m_builder = std::make_unique<TControlBuilder>(this, this, [this](const TControlDescription& c, bool) {
        if (c.command)
            aktion(TOptionAktion(c.command), c.value);
    });
    TControlBuilder& builder = *m_builder;
    for (const TOptionSheetDef& d : OptionSheetDefs()) {
        auto* sheet = new QWidget(m_stack);
        sheet->setObjectName(OptionSheetName(d.tag));
        sheet->setAccessibleName(QString::fromUtf8(d.caption));
        m_stack->addWidget(sheet);
        m_sheets.insert(d.tag, sheet);
        auto* grid = new QGridLayout(sheet);
        if (d.tag == kHolidaySheetTag) {
            // the holidays page, loaded when first shown and saved on OK when changed
            m_holidays = new TFrameFeiertage(sheet);
            grid->addWidget(m_holidays, 0, 0);
            continue;
        }
        const TOptionSheetControls controls = OptionSheetControls(d.tag);
        builder.Build(controls.controls, grid);
        builder.Apply(controls.values);
        // Plain text keeps Qt from guessing the format, so a caption containing "<" or "&lt;" is
        // shown as written.
        for (QLabel* label : sheet->findChildren<QLabel*>()) {
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
        }
        for (const TControlDescription& c : controls.controls)
            if (c.kind == TControlDescription::Kind::PopupButton) {
                auto* picker = builder.Get<TPopFormButton>(c.objectName);
                auto* edit = builder.Get<QLineEdit>(c.buddy);
                m_pickers.insert(c.buddy, picker);
                // The function runs later, when the popup is wanted, and by then the control
                // descriptions are gone. Hence wahl and edit are captured by value. It returns
                // null when createPicker has no form to offer.
                picker->OnCreatePopUpForm = [this, wahl = TOptionWahl(c.value), edit](QWidget* owner) {
                    TPopUpForm* p = createPicker(wahl, owner);
                    if (p) {
                        p->EditResult = edit;
                        p->SetIndex(edit->text());
                    }
                    return p;
                };
            }
        if (controls.stretchRow >= 0)
            grid->setRowStretch(controls.stretchRow, 1);
    }
    // Must follow the loop, since cbStil exists only once its sheet is built.
    dmStyle().FillComboBox(findChild<QComboBox*>(QStringLiteral("cbStil")));
    // The project colours dialog comes with the calendar's library.
    if (auto* prjFarben = findChild<QPushButton*>(QStringLiteral("btnPrjFarben")); !HasDialog(QStringLiteral("DlgProjektColor"))) {
        prjFarben->setEnabled(false);
        prjFarben->setToolTip(WaitingToolTip(QStringLiteral("Projektfarben")));
        prjFarben->setAccessibleDescription(prjFarben->toolTip());
    }
}

// Returns null for Keine and when the database names cannot be read. In that second case the user
// has already been told, so the caller needs no message of its own.
TPopUpForm* TDlgOptionen::createPicker(TOptionWahl wahl, QWidget* owner)
{
    switch (wahl) {
    case TOptionWahl::Datenbank: {
        QStringList names;
        if (const TOptionenPageOutcome read = m_kern.ReadDatabaseNames(names); !read.done()) {
            ShowOutcome(openRefusedPage(read));
            return nullptr;
        }
        auto* picker = new TPopUpFormWahlListe(owner);
        for (const QString& n : names)
            picker->Add(n);
        return picker;
    }
    // vacation projects are marked Sonder 1, sickness projects Sonder 2
    case TOptionWahl::UrlaubProjekt: return new TPopUpFormWahlPrjTree(owner, QStringLiteral("(Projekte.Sonder=1)"));
    case TOptionWahl::KrankProjekt: return new TPopUpFormWahlPrjTree(owner, QStringLiteral("(Projekte.Sonder=2)"));
    case TOptionWahl::Region: return new TPopUpFormWahlRegion(owner);
    case TOptionWahl::Uhrzeit: return new TPopupFormTimePicker(owner);
    case TOptionWahl::Keine: break;
    }
    return nullptr;
}

// Maintenance is started or cancelled here, as the kern's Aktion does nothing for those two
// commands. Stop is ignored when no maintenance object exists.
void TDlgOptionen::aktion(TOptionAktion aktion, int value)
{
    // A box ticked while loading must not read the controls not loaded yet.
    if (m_loading)
        return;
    if (aktion == TOptionAktion::WartungStart)
        runMaintenance();
    else if (aktion == TOptionAktion::WartungStop && m_maintenance)
        m_maintenance->Cancel();
    // The kern works on its own values, so the controls are copied there first. Without this a
    // step of the pause duration would start from an older value than the one on screen.
    controlsToKern();
    applyOutcome(m_kern.Aktion(aktion, value));
}

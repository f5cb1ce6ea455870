/*
 * Builds a narrow picker button with a drop-down arrow and accessible name that never takes
 * keyboard focus.
 */
#include "StaffControls.h"

#include "PopFormButton.h"
#include "PopUpForm.h"

TPopFormButton* StaffPickerButton(QWidget* parent, const QString& accessibleName)
{
    auto* b = new TPopFormButton(parent);
    b->setAccessibleName(accessibleName);
    b->setFixedWidth(22);
    b->SetShowDropdownArrow(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

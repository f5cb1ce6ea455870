#pragma once

class QString;
class QWidget;
class TPopFormButton;

// The small drop-down button beside a field of the staff windows and dialogs, named for screen
// readers, leaving the focus in the field.
TPopFormButton* StaffPickerButton(QWidget* parent, const QString& accessibleName);

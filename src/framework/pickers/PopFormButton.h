#pragma once

#include <QPointer>
#include <QPushButton>

#include <functional>

class TPopUpForm;

// The handler returns the picker it created with the button as owner, or none when it cannot
// offer one (it has shown its message then).
using TCreatePopUpForm = std::function<TPopUpForm*(QWidget* AOwner)>;

// The small button beside an input field that asks its window for a picker, places the picker
// beside itself and shows it. Clicking it while its picker is open only closes the picker.
class TPopFormButton : public QPushButton {
    Q_OBJECT
public:
    explicit TPopFormButton(QWidget* parent = nullptr);
    ~TPopFormButton() override;

    TCreatePopUpForm OnCreatePopUpForm;

    // Opens the picker; windows call it themselves when a key typed into the field beside the
    // button should open it.
    virtual void Click();
    // The parent's object name, "." and the own name; the own name alone without a parent.
    virtual QString GetQualifiedName() const;

    bool PaletteDisplayed() const { return m_paletteDisplayed; }
    TPopUpForm* PaletteForm() const { return m_paletteForm; }
    bool ShowDropdownArrow() const { return m_showDropdownArrow; }
    void SetShowDropdownArrow(bool on);

private:
    void paletteClosed(TPopUpForm* form);

    QPointer<TPopUpForm> m_paletteForm;
    bool m_paletteDisplayed = false;
    bool m_showDropdownArrow = false;
};

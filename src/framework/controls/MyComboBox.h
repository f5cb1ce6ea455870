#pragma once

#include <QComboBox>

#include <functional>

// An editable combo box that reports a value only when the user confirms it: Enter fires
// OnValueChange (and is swallowed), a pick from the list fires OnChange and OnValueChange,
// typing and leaving fire neither. It can carry a number like the numeric edit and draw one
// item as a separator line.
class TMyComboBox final : public QComboBox {
    Q_OBJECT
public:
    explicit TMyComboBox(QWidget* parent = nullptr);

    int ZLaenge() const { return m_zLaenge; }
    void SetZLaenge(int value) { m_zLaenge = value; }
    int ZNachkomma() const { return m_zNachkomma; }
    void SetZNachkomma(int value) { m_zNachkomma = value; }
    bool ZNullAnzeigen() const { return m_nullAnzeigen; }
    void SetZNullAnzeigen(bool value) { m_nullAnzeigen = value; }
    int ZahlInt() const;
    void SetZahlInt(int value);
    double ZahlReal() const;
    void SetZahlReal(double value);

    // Index of the item drawn as a separator; -1 none.
    int SeperatorItem() const { return m_seperatorItem; }
    void SetSeperatorItem(int index);

    void showPopup() override;

    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender)> OnValueChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();
    // The change rule for a key; true when the key is used up (Enter).
    bool ruleForKey(QKeyEvent* event);

    int m_zLaenge = 0;
    int m_zNachkomma = 0;
    bool m_nullAnzeigen = false;
    int m_seperatorItem = -1;
    bool m_changeAllowed = true;
};

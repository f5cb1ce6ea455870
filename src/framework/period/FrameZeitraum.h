#pragma once

#include "ZeitraumRules.h"

#include <QWidget>

#include <functional>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TPopFormButton;
class TPopUpForm;

// The frame in which a user chooses a period: a range of months ("mm/yy", the hours overview)
// or of dates (the pause check), with pickers and quick buttons. The owner sets the mode
// before any value.
class TFrameWahlZeitraum final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameWahlZeitraum(QWidget* parent = nullptr);

    TWahlZeitraumTyp Typ() const { return m_typ; }
    void SetTyp(TWahlZeitraumTyp typ);
    bool ShowAlles() const { return m_showAlles; }
    void SetShowAlles(bool on);
    QString MainRegion() const { return m_mainRegion; }
    void SetMainRegion(const QString& region) { m_mainRegion = region; }

    // Month mode: "mm/yy" texts. Reading gives "01/00" for an open start and the start's month
    // for a single month; empty in date mode.
    QString MonatVon() const;
    QString MonatBis() const;
    void SetMonatVon(const QString& text);  // month mode only
    void SetMonatBis(const QString& text);

    // Both ends inclusive; month mode gives the first day of the first month and the last day
    // of the last month. Date mode: a text that is no date throws ConvertError.
    QDate DateVon() const;
    QDate DateBis() const;
    void SetDateVon(const QDate& date);  // date mode only
    void SetDateBis(const QDate& date);

    // True after "Alles" or when both edits are empty.
    bool ZeitraumAlles() const;
    // The two ends as typed, and the start edit taking the focus (after a refused start).
    QString TextVon() const;
    QString TextBis() const;
    void FocusVon();

    // The day the quick buttons count from; tests put in a fixed one.
    std::function<QDate()> Today;

private:
    TZeitraum readEdits() const;
    void showZeitraum();
    void step(TZeitraumButton button);
    void alles();
    TPopUpForm* createPicker(QWidget* owner, QLineEdit* edit);

    TZeitraum m_zeitraum;
    TWahlZeitraumTyp m_typ = TWahlZeitraumTyp::twzMonths;
    QString m_mainRegion;
    bool m_isAlles = false;
    bool m_showAlles = true;
    QHBoxLayout* m_buttons = nullptr;

    QGroupBox* GroupBox = nullptr;
    QLabel* LabelDateVon = nullptr;
    QLineEdit* EditVon = nullptr;
    TPopFormButton* pfbVon = nullptr;
    QLabel* LabelBis = nullptr;
    QLineEdit* EditBis = nullptr;
    TPopFormButton* prbBis = nullptr;
    QPushButton* BtnPrev = nullptr;
    QPushButton* BtnAkt = nullptr;
    QPushButton* BtnLast = nullptr;
    QPushButton* BtnAlles = nullptr;
    QPushButton* BtnNext = nullptr;
};

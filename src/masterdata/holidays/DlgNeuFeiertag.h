#pragma once

#include "HolidayCode.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// "Neuer Feiertag" / "Feiertag bearbeiten": a holiday's name and its rule code, written on one
// of four pages (fixed date, fixed weekday, days from a feast, or the code as typed).
class TDialogNeuFeiertag final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogNeuFeiertag(QWidget* parent = nullptr);

    // Reading writes the code of the active page; writing opens the page that fits the code.
    QString HolidayCode() const;
    void SetHolidayCode(const QString& code);
    QString HolidayName() const;
    // Also makes the caption "Feiertag bearbeiten".
    void SetHolidayName(const QString& name);

    void done(int r) override;

private:
    THolidayCodeForm form() const;
    void setForm(const THolidayCodeForm& f);

    QLineEdit* EditName = nullptr;
    QTabWidget* Pages = nullptr;
    QComboBox* CbTag = nullptr;
    QComboBox* CbMonat = nullptr;
    QComboBox* CbWelcher = nullptr;
    QComboBox* CbWochentag = nullptr;
    QComboBox* CbWtMonat = nullptr;
    QSpinBox* EditTage = nullptr;
    QComboBox* CbVorNach = nullptr;
    QComboBox* CbFest = nullptr;
    QLineEdit* EditCode = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

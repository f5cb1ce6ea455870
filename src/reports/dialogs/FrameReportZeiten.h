#pragma once

#include "ReportImmerFilter.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TPopFormButton;

// The data-source page of the times report: project, employee, dates and time of day, which
// become the report's fixed condition (ZeitenImmerFilter).
class TFrameReportZeiten final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameReportZeiten(QWidget* parent = nullptr);

    // While a stored setting is applied, typing selects nothing.
    void SetLoadingEinst(bool loading) { m_loading = loading; }
    // The chosen month's first and last day into the date edits.
    void SetMonat(const QString& monat);
    // Throws ConvertError for a chosen date range whose dates are no dates.
    TZeitenFilterInput FilterInput() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_loading = false;

    QRadioButton *RbAlleProj = nullptr, *RbEinProj = nullptr;
    QLineEdit *EditProjekt1 = nullptr, *EditProjekt2 = nullptr;
    TPopFormButton *PopFormButtonProj1 = nullptr, *PopFormButtonProj2 = nullptr;
    QCheckBox* cbSubProj = nullptr;
    QRadioButton *RbAlleMa = nullptr, *RbEinMa = nullptr;
    QLineEdit* EditMa = nullptr;
    TPopFormButton* PopFormButtonMa = nullptr;
    QRadioButton *RbAlleDatum = nullptr, *RbEinDatum = nullptr;
    QLineEdit *EditDatum1 = nullptr, *EditDatum2 = nullptr, *EditMonat = nullptr;
    TPopFormButton *PopFormButtonDatum1 = nullptr, *PopFormButtonDatum2 = nullptr, *PopFormButtonMonat = nullptr;
    QRadioButton *RbUhrzeitAlles = nullptr, *RbUhrzeitZwischen = nullptr;
    QLineEdit *EditUhrzeitVon = nullptr, *EditUhrzeitBis = nullptr;
    TPopFormButton *PopFormButtonVon = nullptr, *PopFormButtonBis = nullptr;
    QCheckBox* CBZeitAufwNurMit = nullptr;  // kept for stored settings; its group stays hidden
};

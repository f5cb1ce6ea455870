#pragma once

#include "DlgPlannerItemZeit.h"

class TSollStdBerechnung;

// "Arbeitszeit über einen längeren Zeitraum": a first and a last date instead of two times,
// the day count between them and the employee's target hours of that range; the other inputs
// as in the time entry dialog. The calendar writes one entry per day as a series.
class TDialogPlannerItemZeitraum final : public TDialogPlannerItemZeit {
    Q_OBJECT
public:
    explicit TDialogPlannerItemZeitraum(QWidget* parent = nullptr);

    // Not owned; none: no target hours are shown.
    TSollStdBerechnung* SollStdBer() const { return fSollStdBer; }
    void SetSollStdBer(TSollStdBerechnung* calc) { fSollStdBer = calc; }
    QString Region;  // holiday region of the date pickers
    // The dates of the edits; a text that is no date throws ConvertError.
    QDate StartDate() const;
    QDate EndDate() const;
    double Std() const { return fStd; }
    // Sets the texts of the two date edits.
    void SetStartDateText(const QString& text);
    void SetEndDateText(const QString& text);

protected:
    // The dates instead of times: readable, in order, within the days the program keeps and
    // within the employee's employment.
    TEntryInputResult CheckInputFields() const override;
    bool ConfirmEntry() override { return true; }
    void FormShow() override;
    void FormClose() override;
    void spinDauer(bool up) override;

private:
    void showSollStd(const QDate& first, const QDate& last);
    TPopUpForm* createDatePicker(QWidget* owner, QLineEdit* edit);

    TSollStdBerechnung* fSollStdBer = nullptr;
    double fStd = 0;

    QLabel* LabelStd = nullptr;
    TPopFormButton* PopFormBtnStart = nullptr;
    TPopFormButton* PopFormBtnEnd = nullptr;
};

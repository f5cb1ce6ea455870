#pragma once

#include "FeiertageWork.h"
#include "FrameGridCustom.h"
#include "HolidayPickers.h"
#include "PopUpForm.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Share of the day of a region's holiday link: "voll", "halb" or "sonstiges" with a percent.
class TPopUpFormWahlHolidayTyp final : public TPopUpForm {
    Q_OBJECT
public:
    TPopUpFormWahlHolidayTyp(QWidget* owner, const QString& value);
    QString ResultText() const override;

protected:
    bool FormKeyPress(QKeyEvent* event) override;

private:
    void sync();
    THolidayShareChoice m_choice;

    QRadioButton* RbVoll = nullptr;
    QRadioButton* RbHalb = nullptr;
    QRadioButton* RbSonst = nullptr;
    QSpinBox* EditProzent = nullptr;
    QPushButton* BtnOK = nullptr;
};

// Years of validity of a region's holiday link: "Immer", "ab Jahr", "bis Jahr".
class TPopUpFormWahlHolidayYear final : public TPopUpForm {
    Q_OBJECT
public:
    TPopUpFormWahlHolidayYear(QWidget* owner, int abYear, int bisYear);
    int fAbYear() const { return m_choice.resultAb(); }
    int fBisYear() const { return m_choice.resultBis(); }

protected:
    bool FormKeyPress(QKeyEvent* event) override;

private:
    void sync();
    THolidayYearChoice m_choice;
    bool m_syncing = false;

    QCheckBox* CbImmer = nullptr;
    QCheckBox* CbAb = nullptr;
    QCheckBox* CbBis = nullptr;
    QSpinBox* EditAb = nullptr;
    QSpinBox* EditBis = nullptr;
    QPushButton* BtnOK = nullptr;
};

// The holiday list of the shown region: a check per holiday, its day, share and years.
class TFeiertagGrid final : public TFrameGridCustom {
    Q_OBJECT
public:
    TFeiertagGrid(TFeiertageWork& work, QWidget* parent);
    void Refill();
    int CurrentId() const;
    void SelectId(int id);
    std::function<void()> OnChanged;

protected:
    QString CellText(const TVstGridDataCustom* item, int column) const override;
    bool CanEdit(const TVstGridDataCustom* item, int column) const override;
    bool PopupVisibleInColumn(int Column) override;
    bool KeyPress(QKeyEvent* event) override;
    void Checked(const QModelIndex& index, bool isChecked) override;

private:
    TPopUpForm* createPicker(QWidget* owner);
    TFeiertageWork& m_work;
    QList<TFeiertagZeile> m_rows;
    bool m_filling = false;
};

// Options page "Feiertage": the holidays of a region per year, ticked on or off, with share
// and years of each, new, edited and removed holidays, export, import and the standard set.
class TFrameFeiertage final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameFeiertage(QWidget* parent = nullptr);
    ~TFrameFeiertage() override;

    // Loads on the first call; shows the user's region in the shown year.
    void Show();
    // Writes the definitions to the database.
    void Save();
    bool Changed() const { return m_work && m_work->Changed(); }
    TFeiertageWork* Work() const { return m_work.get(); }

    // File choices (tests replace them): empty when cancelled.
    std::function<QString(QWidget* parent)> ChooseExportFile;
    std::function<QString(QWidget* parent)> ChooseImportFile;

private:
    void showRegion(const QString& key);
    void refresh();
    void neuerFeiertag();
    void bearbeiten();
    void entfernen();
    void exportieren();
    void importFrom(const QString& question, const std::function<QString()>& chooseFile);

    std::unique_ptr<TFeiertageWork> m_work;
    bool m_loaded = false;
    bool DoChangeHolidays = false;  // off while the page is set up

    QLabel* LabelRegion = nullptr;
    QComboBox* CbRegion = nullptr;
    QSpinBox* EditYear = nullptr;
    TFeiertagGrid* Grid = nullptr;
    QPushButton* BtnNeu = nullptr;
    QPushButton* BtnEdit = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnExport = nullptr;
    QPushButton* BtnImport = nullptr;
    QPushButton* BtnReset = nullptr;
};

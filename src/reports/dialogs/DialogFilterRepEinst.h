#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class TEinstData;
class TEinstWork;
class TExtIniFile;

// "Auswahl Einstellungen": the public settings of one report with check boxes and, when asked
// for, a default setting. Filter is the settings list of a restricted right ("12;15#12").
class TDialogFilterRepEinst : public QDialog {
    Q_OBJECT
public:
    explicit TDialogFilterRepEinst(QWidget* parent = nullptr);
    ~TDialogFilterRepEinst() override;

    QString DlgName;
    QString DlgCaption;

    QString Filter() const { return fFilter; }
    void SetFilter(const QString& filter);  // the text after "#" is the default id
    QString FilterDisplay() const { return fFilterDisplay; }
    bool ShowDefault() const { return fShowDefault; }
    void SetShowDefault(bool on);

    TEinstWork* EinstWork() const { return m_einstWork.get(); }
    // The settings of the tree in tree order; checked ones only when asked.
    QList<TEinstData*> Settings(bool checkedOnly) const;
    void SetChecked(const TEinstData* setting, bool on);
    // The report settings dialog whose settings are listed; none: DlgName and DlgCaption.
    void SetReportDialog(QWidget* reportDialog) { dlg = reportDialog; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    virtual void AfterFill() {}
    virtual void OkClicked();
    virtual void LoadExtra(TExtIniFile&) {}
    virtual void SaveExtra(TExtIniFile&) {}
    QStandardItemModel* m_model = nullptr;

private:
    void refillDefault();

    std::unique_ptr<TEinstWork> m_einstWork;
    QLabel* LabelDefault = nullptr;
    QString fFilter;
    QString fFilterDisplay;
    bool fShowDefault = false;
    int fDefaultID = -1;
    bool m_filling = false;

protected:
    // The report settings dialog whose settings are listed (its object name and caption), or
    // none: then DlgName and DlgCaption.
    QWidget* dlg = nullptr;
    QTreeView* vst = nullptr;
    QWidget* PanelDefault = nullptr;
    QComboBox* CBDefault = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

// "Auswahl Einstellung mit Filter": the same for the user-defined report, with a read filter
// of each setting in a second column, edited with the "..." over the focused cell.
class TDialogFilterBenutzerRepEinst final : public TDialogFilterRepEinst {
    Q_OBJECT
public:
    explicit TDialogFilterBenutzerRepEinst(QWidget* parent = nullptr);
    ~TDialogFilterBenutzerRepEinst() override;

    // Lines "id TAB filter TAB readable filter" of the settings with a read filter.
    QStringList FilterList;
    // Edits the setting's Filter and FilterDisplay; true after OK. Without it "..." offers the
    // fields of the setting as the listed designer (dlg) reads it.
    std::function<bool(TEinstData& setting, QWidget* parent)> EditFilter;

    void PlaceFilterButton();

protected:
    void AfterFill() override;
    void OkClicked() override;
    void LoadExtra(TExtIniFile& ini) override;
    void SaveExtra(TExtIniFile& ini) override;

private:
    void editFocusedFilter();
    QList<int> m_colWidths;

    QToolButton* BtnFilter = nullptr;
};

// The settings a user with a restricted right may choose from before a report runs.
class TDialogFilterRepEinstWahl final : public QDialog {
    Q_OBJECT
public:
    TDialogFilterRepEinstWahl(const QString& dlgName, const QString& caption, const QString& settingsList,
                              QWidget* parent = nullptr);
    ~TDialogFilterRepEinstWahl() override;

    // The chosen setting after OK.
    TEinstData* SelectedEinst = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void okClicked();

    std::unique_ptr<TEinstWork> m_einstWork;
    QStandardItemModel* m_model = nullptr;
    QString m_list;

    QTreeView* vst = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

// The chosen setting's id after OK, else -1.
int SelectReportEinst(const QString& dlgName, const QString& caption, const QString& settingsList,
                      QWidget* parent = nullptr);

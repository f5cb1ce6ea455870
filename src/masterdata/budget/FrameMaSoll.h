#pragma once

#include "SollStdRules.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDBNaviGrid;
class TPopUpForm;

// The remaining-hours estimator: three methods over the project's figures; Value() is the
// chosen method's result (two decimals, or empty).
class TPopUpFormWahlStd final : public QDialog {
    Q_OBJECT
public:
    explicit TPopUpFormWahlStd(const TRestStdEingabe& in, QWidget* parent = nullptr);

    QString Value() const;

private:
    void update();

    TRestStdEingabe m_in;

    QRadioButton* RbLinear = nullptr;
    QRadioButton* RbPauschal = nullptr;
    QRadioButton* RbAuftrSum = nullptr;
    QDoubleSpinBox* EdWochen = nullptr;
    QLabel* LbErgebnis = nullptr;
    QPushButton* BtnOK = nullptr;
};

// The budget-hours page of a project: its MaSoll rows in a navigator grid, each post or delete
// written with the recomputed total of the partial services it touches.
class TFrameMaSollStd final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameMaSollStd(QWidget* parent = nullptr);
    ~TFrameMaSollStd() override;

    void SetRecht(int level);
    void Init(const QString& prjNr);
    void Refresh();
    void SetSQL(const QStringList&) {}
    // The project's NoSollStdResPlan; the box shows it inverted.
    void SetNoSollStdResPlan(const QVariant& value);

    std::function<void()> OnAfterPost;
    std::function<void()> OnAfterDlgSollStd;
    // The box changed: the host writes NoSollStdResPlan (inverted) into the project.
    std::function<void(bool noSollStdResPlan)> OnNoSollStdResPlanChanged;
    // "Budget-Stunden ermitteln": set by a host that opens the dialog itself; unset, the page
    // opens it with DlgSollStdOK as its OK callback.
    std::function<void(const QString& prjNr)> OnErmitteln;
    // The dialog's OK: the grid reloads and the project no longer takes its budget hours from
    // resource planning.
    void DlgSollStdOK();

private:
    void beforePost();
    void titleClick(int field);
    // The picker of the current column: employees, person groups or the project's partial services.
    TPopUpForm* createPicker(QWidget* owner);

    std::unique_ptr<TMaSollWork> m_work;
    QString m_prjNr;
    QString m_teilleistAlt;
    qint64 m_postedId = -1;
    QString m_sortField = QStringLiteral("Kuerzel");
    bool m_sortDesc = false;
    int m_recht = 0;

    TDBNaviGrid* Grid = nullptr;
    QPushButton* BtnErmitteln = nullptr;
    QPushButton* BtnEinsatzplanung = nullptr;
    QCheckBox* CbAusEinsatzplanung = nullptr;
    QCheckBox* CbAktualisieren = nullptr;
};

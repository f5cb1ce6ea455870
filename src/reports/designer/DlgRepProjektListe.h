#pragma once

#include "DlgRepBenutzer.h"

class QRadioButton;
class SqlDialect;
class TPopFormButton;
class TProjektParamList;

// The parameter condition as it runs: the SQL text the parameter dialog wrote, read back into
// condition rows over the parameters and rebuilt with its values bound, as a test of the
// master record's values. False when the text does not read back into rows that give the
// same text.
bool ParamConditionOfText(const QString& text, const TProjektParamList* params, const SqlDialect& dialect,
                          TReportCondition& out);

// "Berichtseinstellungen Projektliste": the designer over table Projekte alone, narrowed by a
// project or a range, closed or running projects and a condition over the project parameters.
class TDlgReportProjektListe final : public TDlgReportBenutzer {
    Q_OBJECT
public:
    explicit TDlgReportProjektListe(QWidget* parent = nullptr);

    // Throws VarodanError for a parameter condition that does not read back into rows.
    TReportCondition GetImmerFilter() const override;
    void SetStandardTables(bool force) override;
    void EinstellungenLesen() override;
    // "Wählen": the parameter dialog on MemoPar's condition.
    void BtnParameterClick();
    // MemoPar's condition; empty when it shows the "none" text.
    QString ParamText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool AcceptEinstZeile(const QString& compo, const QString& prop, const QString& value) override;

private:
    TPopFormButton* prjPicker(const char* name, const QString& accessible, QLineEdit* edit, QLineEdit* fallback);
    bool m_loading = false;
    bool m_standardLoaded = false;

    QRadioButton *RbAlleProj = nullptr, *RbEinProj = nullptr;
    QLineEdit *EditProjekt1 = nullptr, *EditProjekt2 = nullptr;
    TPopFormButton *PopFormButtonProj1 = nullptr, *PopFormButtonProj2 = nullptr;
    QCheckBox* cbSubProj = nullptr;
    QPlainTextEdit* MemoPar = nullptr;
    QPushButton* BtnParameter = nullptr;
    QRadioButton *RBAlle = nullptr, *RBAbgeschl = nullptr, *RbLaufende = nullptr;
};

#pragma once

#include "CalcFormula.h"
#include "VroTypes.h"

#include <QDialog>
#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TPopFormButton;
class TTableWork;
class TdmTable;

// The editor of a calculated field's formula: fields of the database with calculations,
// a function of another table's values with a filter (computed locally or by the server), or
// a running number. The formula is only composed and shown here, never run.
class TCalcFieldFrame final : public QWidget {
    Q_OBJECT
public:
    explicit TCalcFieldFrame(QWidget* parent = nullptr);
    ~TCalcFieldFrame() override;

    // The list "Datenbankfelder:" of usable database fields ("table.field" display names).
    void ClearFields();
    void AddField(const QString& entry);
    // The database fields, also the main-data fields of a function, and the report's other
    // values a formula may use ("andere vorhandene Felder:").
    void SetFieldLists(const QStringList& fields, const QStringList& others);
    // Reads a stored formula into the controls; Text gives it back.
    void SetControls(const QString& formula);
    QString Text() const;
    void SetText(const QString& text);
    TCalcFieldTyp CalcFieldTyp() const;
    void SetCalcFieldTyp(TCalcFieldTyp typ);
    // Why a function definition is incomplete; empty when it is not one or is complete.
    QString Errortext() const;
    bool isReport() const { return fisReport; }
    void SetIsReport(bool on);
    QString Filter() const { return fFilterstring; }
    // The main-data fields of the report, the link fields' choice.
    QStringList VorhFelder;
    // Opens the filter of the function's table (nothing without a table).
    void BtnDetailFilterClick();
    // Chooses the detail table by its registry entry; false when the registry has no such table.
    bool SetDetailTable(const QString& name);
    void ApplySubProjEnabling();
    // A running number counted per group or over the whole report.
    void SetRecnrPerGroup(bool perGroup);

private:
    struct DetailTable {
        int id = -1;
        QString name;
        QString displayName;
        const TdmTable* table = nullptr;
    };

    void insertText(const QString& text);
    void artChanged();
    void rebuild();
    TCalcFormulaParts parts() const;
    void fillWert();
    void fillDetailFelder();
    void fillHauptFelder();
    void mitFunktionClicked();
    // Selects the entry whose text is the field (its display name after "table.").
    static void selectField(QComboBox* box, const QString& field);

    std::unique_ptr<TTableWork> tbwork;
    DetailTable dTab;
    QString fFilterstring;
    QString lfdNrText;
    bool DocbFuncChange = true;
    bool DoCalcSQLClick = true;
    bool fisReport = true;

    QComboBox* ComboArt = nullptr;
    QStackedWidget* PagesArt = nullptr;
    QRadioButton* RBServer = nullptr;
    QRadioButton* RBLokal = nullptr;
    QPlainTextEdit* MemoFormel = nullptr;
    // page "Felder"
    QListWidget* ListDBFelder = nullptr;
    QPushButton* BtnUebernehmen = nullptr;
    QPushButton* BtnMitFunktion = nullptr;
    QListWidget* ListAndere = nullptr;  // "andere vorhandene Felder:", filled by the caller
    QPushButton* BtnUebernehmenAndere = nullptr;
    QList<QPushButton*> CharButtons;  // operators, digits, point, brackets, quotes
    // page of the function
    QComboBox* ComboFunktion = nullptr;
    QLineEdit* EditTabelle = nullptr;
    TPopFormButton* BtnTabelle = nullptr;
    QComboBox* ComboWert = nullptr;
    QComboBox* ComboHauptFeld = nullptr;
    QLabel* LabelDetail = nullptr;
    QComboBox* ComboDetailFeld = nullptr;
    QCheckBox* CBSubProj = nullptr;
    QPlainTextEdit* MemoFilter = nullptr;
    QPushButton* BtnFilter = nullptr;
    // page "Laufende Nummer"
    QRadioButton* RBFortlaufend = nullptr;
    QRadioButton* RBGruppe = nullptr;
};

// "Berechnetes Feld": a column name and its formula, from the designer's formula cell.
class TDialogCalcField final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogCalcField(QWidget* parent = nullptr);

    void ClearFields();
    void AddField(const QString& entry);
    void SetFieldLists(const QStringList& fields, const QStringList& others);
    // The column's name and formula, shown before and read after OK.
    void SetColumn(const QString& name, const QString& formula);
    QString FieldName() const;
    QString Formel() const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void okClicked();

    QLineEdit* EditName = nullptr;
    TCalcFieldFrame* CalcFieldFrame = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

// Shows a calculated field's name check or its formula's incompleteness; true when both pass.
bool CheckCalcFieldEntries(const QString& name, const TCalcFieldFrame& frame);

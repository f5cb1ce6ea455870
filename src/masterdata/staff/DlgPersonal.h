#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Kostenstelle löschen": the question with "&Einschließlich Arbeitszeiten"; Yes / No.
class TDialogLoeschenKstSt final : public QDialog {
    Q_OBJECT
public:
    TDialogLoeschenKstSt(const QString& caption, const QString& text, const QString& checkText, QWidget* parent = nullptr);
    bool AufwLoeschen() const;
    // Without the option: a plain question.
    void HideAufwOption();

private:
    QLabel* LabelText = nullptr;
    QCheckBox* cbAufw = nullptr;
    QPushButton* BtnJa = nullptr;
    QPushButton* BtnNein = nullptr;
};

// "Neuer Mitarbeiter": number, short name and name of a duplicate.
class TDialogNeuMASimple final : public QDialog {
    Q_OBJECT
public:
    TDialogNeuMASimple(const QString& nr, const QString& kuerzel, const QString& name, QWidget* parent = nullptr);

    QString Nr() const;
    QString Kuerzel() const;
    QString Name() const;

private:
    QLineEdit* EditNr = nullptr;
    QLineEdit* EditKuerzel = nullptr;
    QLineEdit* EditName = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
};

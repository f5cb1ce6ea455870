#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one name. It checks nothing: the caller decides what an empty or unchanged name means.
class TDialogNeuName final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogNeuName(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    QString LabelText() const;
    // Also the edit's accessible name, so a screen reader says what is asked for.
    void SetLabelText(const QString& text);

private:
    QLabel* Label1 = nullptr;
    QLineEdit* EditNeuName = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

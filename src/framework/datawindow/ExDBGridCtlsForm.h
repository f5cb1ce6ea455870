#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The field editor of memo fields: a modal window with the field's text; "&Ok" hands the text
// back, "&Abbruch" and Escape leave it. Pictures are not edited here.
class TExDBGridCtlsForm final : public QDialog {
    Q_OBJECT
public:
    explicit TExDBGridCtlsForm(QWidget* parent = nullptr);

    QString BlobCaption;
    void SetMemoText(const QString& text);
    QString MemoText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnAbbruch = nullptr;
};

#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Shows a calculation or service problem; "nähere Informationen" asks the help layer.
class TDialogRechenfehler final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogRechenfehler(QWidget* parent = nullptr);

    void SetText(const QString& text);
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }

    QLabel* Image = nullptr;
    QLabel* LabelText = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BtnHelp = nullptr;

private:
    int m_helpContext = 0;
};

// Shows the dialog modally over the active window and frees it.
void ShowRechenfehler(const QString& text, int helpContext);

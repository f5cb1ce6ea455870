#pragma once

#include <QDialog>

#include <functional>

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

private:
    int m_helpContext = 0;

    QLabel* Image = nullptr;
    QLabel* LabelText = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BtnHelp = nullptr;
};

// Shows the dialog modally over the active window and frees it, or hands the problem to the
// presenter installed instead (tests).
void ShowRechenfehler(const QString& text, int helpContext);
using TRechenfehlerPresenter = std::function<void(const QString& text, int helpContext)>;
// Installs the presenter (none: the dialog) and returns the one installed before.
TRechenfehlerPresenter SetRechenfehlerPresenter(TRechenfehlerPresenter presenter);

#pragma once

#include <QDialog>

#include <functional>

class QAbstractButton;
struct TMsgDlgRequest;

// The dialog behind ShowMessageDlg: icon and window caption by kind, the message as plain text
// and the buttons in their fixed order. Each button closes it with its modal result; Escape
// and the close box give mrCancel.
class TMessageDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TMessageDialog(const TMsgDlgRequest& request, QWidget* parent = nullptr);

    QAbstractButton* Button(int bit) const;  // null when the box has no such button
    QList<QAbstractButton*> Buttons() const { return m_buttons; }
    QString Text() const;
    // The modal result after the dialog was closed.
    int ModalResult() const;

private:
    QList<QAbstractButton*> m_buttons;
    class QLabel* m_text = nullptr;
};

// Makes TMessageDialog the presenter of ShowMessageDlg; the program calls it once at start.
void InstallMessageDialog();

// Tests: when set, each box is built and handed to the responder instead of being shown
// modally; the responder clicks a button or closes the dialog, and its result is returned.
using TMessageDialogResponder = std::function<void(TMessageDialog&)>;
void SetMessageDialogResponder(TMessageDialogResponder responder);

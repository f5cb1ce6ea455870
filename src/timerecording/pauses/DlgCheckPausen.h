#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TCheckPausenWork;
class TFrameGridCheckPausen;
class TFrameWahlZeitraum;
class TPopFormButton;

// "Check Pausen": the pause check in a window of its own, in which the user picks employees
// and dates and starts the check. Non-modal; one at a time (Instance()).
class TDialogCheckPausen final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogCheckPausen(QWidget* parent = nullptr);
    ~TDialogCheckPausen() override;

    // The open dialog, null when none is open.
    static TDialogCheckPausen* Instance();
    // The open dialog, or a new one with that parent.
    static TDialogCheckPausen* Open(QWidget* parent);

    QDate DateVon() const;
    void SetDateVon(const QDate& date);
    QDate DateBis() const;
    void SetDateBis(const QDate& date);
    QString Ma() const;
    void SetMa(const QString& value);
    bool CanCangeUser() const { return fCanCangeUser; }
    void SetCanCangeUser(bool on);
    bool SidebarClicked() const { return btnSidebarClicked; }
    TCheckPausenWork* Checker() const { return cpw.get(); }

    void Execute();
    // Closes without asking the main window to hide the check (the caller shows it elsewhere).
    void CloseQuietly();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<TCheckPausenWork> cpw;
    bool fCanCangeUser = true;
    bool btnSidebarClicked = false;
    bool m_positionLoaded = false;

    TFrameWahlZeitraum* FrameWahlZeitraum = nullptr;
    QLineEdit* EditMa = nullptr;
    TPopFormButton* PopFormButtonKstSt = nullptr;
    TFrameGridCheckPausen* fgErrors = nullptr;
    QLabel* lbStatus = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnSidebar = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};

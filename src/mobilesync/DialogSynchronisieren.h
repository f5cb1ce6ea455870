#pragma once

#include "FrameGridCustom.h"
#include "PellixSynchronize.h"
#include "VroChildForm.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TAnimationThread;
class TSyncController;
struct TWindowRequest;

// A row of the result grid: a header names a group, a result row carries its count.
class TSyncRecData final : public TVstGridDataCustom {
public:
    int Anzahl = 0;
};

// The rows of the result grid in their order: header names with their result rows.
struct TSyncResultRow {
    QString name;
    int anzahl = 0;
};
struct TSyncResultGroup {
    QString header;
    QList<TSyncResultRow> rows;
};
QList<TSyncResultGroup> SyncResultGroups(const TSyncCounter& c);

// The text of the unsent label: empty for none, 12315 for one, 12314 with the count.
QString UnsentCountText(int count);

// The result grid: columns "Aktion" and "Anzahl" (right-aligned), read only.
class TFrameGridSync final : public TFrameGridCustom {
    Q_OBJECT
public:
    explicit TFrameGridSync(QWidget* parent = nullptr);
    void FillResults(const TSyncCounter& c);

protected:
    std::unique_ptr<TVstGridDataCustom> CreateItem() override;
    QString CellText(const TVstGridDataCustom* item, int column) const override;
    bool CanEdit(const TVstGridDataCustom*, int) const override { return false; }
};

// The window "FrmSync": starts and stops a synchronisation run, shows its progress and the
// result of the last one. The run belongs to the controller: closing the window asks it to
// stop, and its end handling runs all the same.
class TDialogSynchronisieren final : public TvroChildForm {
    Q_OBJECT
public:
    // controller: null takes the process-wide one.
    explicit TDialogSynchronisieren(const TWindowRequest& request, TSyncController* controller = nullptr);
    ~TDialogSynchronisieren() override;

    bool SyncLaeuft() const;
    void ShowUnsentCount();

    qint64 ShellMessage(ShellMsg msg, const QVariant& wParam, const QVariant& lParam) override;
    // Room for the result grid with all its rows.
    int GetDefaultWidth() override { return 440; }
    int GetDefaultHeight() override { return 600; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QComboBox* cbZeitraum = nullptr;
    QCheckBox* cbSyncZeiten = nullptr;
    QCheckBox* cbDownload = nullptr;
    QRadioButton* rbStammSync = nullptr;
    QRadioButton* rbStammNeu = nullptr;
    QPushButton* btnSync = nullptr;
    QLabel* lbMsgSync = nullptr;
    QLabel* lbAnzSync = nullptr;
    QWidget* ActivityIndicator = nullptr;
    TFrameGridSync* FrameGrid = nullptr;
    QPushButton* HelpBtn = nullptr;
    QPushButton* btnClose = nullptr;

    void buildControls();
    void FormShow();
    void btnSyncClick();
    void cbDownloadClick();
    void runningChanged(bool running);
    void ended();

    TSyncController* m_controller = nullptr;
    QPointer<TAnimationThread> m_animation;
    bool m_formShown = false;
};

// Enters "FrmSync" into the window table.
void RegisterMobileSyncWindows();

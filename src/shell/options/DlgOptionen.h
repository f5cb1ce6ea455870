#pragma once

#include "OptionSheetControls.h"
#include "OptionenKern.h"

#include <QDialog>
#include <QMap>
#include <QMultiMap>
#include <QVariant>

#include <functional>
#include <memory>

class QLabel;
class QSplitter;
class QStackedWidget;
class QTcpSocket;
class QTreeWidget;
class TFrameFeiertage;
class TMaintenanceRun;
class TPopUpForm;
class QTreeWidgetItem;

// "Optionen": the page tree on the left, the chosen page under its header on the right. The
// pages' values, rules and load/save commands are the core's (TOptionenKern); the dialog copies
// values between its controls and the core and shows the core's outcomes. Writing the stores to
// disk is the opener's save function (SetSaveOptions), which OK runs while the dialog still
// shows; the font file "Fonts.ini" the dialog writes itself.
class TDlgOptionen final : public QDialog {
    Q_OBJECT
public:
    explicit TDlgOptionen(QWidget* parent = nullptr);
    ~TDlgOptionen() override;

    int Recht() const { return m_kern.Recht(); }
    void SetRecht(int value);
    void SetIdTCPClient(QTcpSocket* link) { m_idTCPClient = link; }
    QTcpSocket* IdTCPClient() const { return m_idTCPClient; }
    void SetDefaultPageID(int id) { m_kern.SetDefaultPageID(id); }
    int DefaultPageID() const { return m_kern.DefaultPageID(); }
    void SetOnlyDefaultPage(bool on) { m_kern.SetOnlyDefaultPage(on); }
    bool OnlyDefaultPage() const { return m_kern.OnlyDefaultPage(); }
    bool FontChanged() const { return m_kern.FontChanged(); }
    bool CalRefresherf() const { return m_kern.CalRefresherf(); }
    // OK saved the holiday page's changes.
    bool HolidaysChanged() const { return m_holidaysSaved; }
    // Writes the option objects to their stores (user file, database). Runs on OK once the
    // values are in the option objects; when it throws, its message shows, the option objects
    // get back their values from before OK and the dialog stays open with every input, so OK
    // can be pressed again (a server that was not reachable).
    using SaveOptions = std::function<void()>;
    void SetSaveOptions(SaveOptions save) { m_saveOptions = std::move(save); }
    // The start-view entries of page 2.02 (the main window's views box).
    void SetViewEntries(const QStringList& entries);

    // The shown page's number ("" for a header or the empty sheet).
    QString ShownPageNumber() const { return m_kern.ShownPageNumber(); }
    // Selects the page with that number in the tree (or shows it when the tree is hidden).
    void ShowPageNumber(const QString& number);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* Control(const QString& objectName) const;
    // The control that shows a field (OptionFieldControl); none for a field without control.
    QWidget* fieldControl(TOptionField field) const;
    // The sheets built from their descriptions (OptionSheetControls); the pickers and commands.
    void buildSheets();
    TPopUpForm* createPicker(TOptionWahl wahl, QWidget* owner);
    void aktion(TOptionAktion aktion, int value);
    void buildTree();
    void fitTreeWidth();
    void showNode(TOptionPage* node);
    void controlsToKern();
    // A refusal's page shown and its control focused; the outcome handed on to its box.
    const TOptionenPageOutcome& openRefusedPage(const TOptionenPageOutcome& outcome);
    // Applies what a command of the core leaves the controls to do.
    void applyOutcome(const TOptionenCommandOutcome& what);
    void onOk();
    // OK's writes once the option objects hold the values; the one that failed and its error.
    TOptionenPageOutcome writeOptions();
    void runMaintenance();

    TOptionenKern m_kern;
    QTreeWidget* m_tree = nullptr;
    TMaintenanceRun* m_maintenance = nullptr;  // the running or last table maintenance
    QSplitter* m_split = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_header = nullptr;
    QMap<int, QWidget*> m_sheets;  // by tag
    std::unique_ptr<TControlBuilder> m_builder;  // the sheets' controls; their connections run through it
    QMultiMap<QString, QWidget*> m_pickers;  // by the object name of the edit they fill
    TFrameFeiertage* m_holidays = nullptr;   // the holidays page, outside the option rows
    SaveOptions m_saveOptions;
    bool m_holidaysSaved = false;
    QMap<QTreeWidgetItem*, TOptionPage*> m_nodes;
    QTcpSocket* m_idTCPClient = nullptr;
    bool m_showDone = false;
    bool m_loading = false;  // the controls are being loaded from the core
};

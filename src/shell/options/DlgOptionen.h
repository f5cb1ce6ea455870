#pragma once

#include <QDialog>
#include <QMap>
#include <QVariant>

#include <functional>
#include <memory>

class QLabel;
class QSplitter;
class QStackedWidget;
class QTcpSocket;
class QTreeWidget;
class TMaintenanceRun;
class QTreeWidgetItem;
class QComboBox;
class TOptionPage;
struct TOptionRow;

// "Optionen": the page tree on the left, the chosen page under its header on the right. Loads
// every page's controls from the option objects when shown and writes them back on OK, all
// pages converted first so an invalid value writes nothing. Writing the stores to disk is the
// opener's save function (SetSaveOptions), which OK runs while the dialog still shows; the font
// file "Fonts.ini" the dialog writes itself.
class TDlgOptionen final : public QDialog {
    Q_OBJECT
public:
    explicit TDlgOptionen(QWidget* parent = nullptr);
    ~TDlgOptionen() override;

    int Recht() const { return m_recht; }
    void SetRecht(int value);
    void SetIdTCPClient(QTcpSocket* link) { m_idTCPClient = link; }
    QTcpSocket* IdTCPClient() const { return m_idTCPClient; }
    void SetDefaultPageID(int id) { m_defaultPageId = id; }
    int DefaultPageID() const { return m_defaultPageId; }
    void SetOnlyDefaultPage(bool on) { m_onlyDefaultPage = on; }
    bool OnlyDefaultPage() const { return m_onlyDefaultPage; }
    bool FontChanged() const { return m_fontChanged; }
    bool CalRefresherf() const { return m_calRefresherf; }
    // A page kept outside the option rows (the holidays): show runs on each showing of its
    // sheet, save on OK when changed reports true.
    struct PageHook {
        std::function<void()> show;
        std::function<bool()> changed;
        std::function<void()> save;
    };
    void SetPageHook(int tag, PageHook hook) { m_pageHooks.insert(tag, std::move(hook)); }
    // OK saved a page hook's changes.
    bool HolidaysChanged() const { return m_hooksSaved; }
    // Writes the option objects to their stores (user file, database). Runs on OK once the
    // values are in the option objects; when it throws, its message shows, the option objects
    // get back their values from before OK and the dialog stays open with every input, so OK
    // can be pressed again (a server that was not reachable).
    using SaveOptions = std::function<void()>;
    void SetSaveOptions(SaveOptions save) { m_save = std::move(save); }
    // The start-view entries of page 2.02 (the main window's views box).
    void SetViewEntries(const QStringList& entries);
    // The menu styles of page 2.02.
    QComboBox* StyleBox() const;

    // The shown page's number ("" for a header or the empty sheet).
    QString ShownPageNumber() const;
    QTreeWidget* PageTree() const { return m_tree; }
    QWidget* Control(const QString& objectName) const;
    // Selects the page with that number in the tree (or shows it when the tree is hidden).
    void ShowPageNumber(const QString& number);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildSheets();
    void buildTree();
    void fitTreeWidth();
    void showNode(TOptionPage* node);
    void optionsToControls(const QString& page);
    bool collectPage(const QString& page, QList<QPair<const TOptionRow*, QVariant>>& values);
    void onOk();
    void updateEnabling();
    void runMaintenance();
    QList<TOptionPage*> pagesInScope() const;

    std::unique_ptr<TOptionPage> m_pages;
    QTreeWidget* m_tree = nullptr;
    SaveOptions m_save;
    TMaintenanceRun* m_maintenance = nullptr;  // the running or last table maintenance
    QSplitter* m_split = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_header = nullptr;
    QMap<int, QWidget*> m_sheets;  // by tag
    QMap<QTreeWidgetItem*, TOptionPage*> m_nodes;
    QMap<QString, QVariant> m_loaded;  // control values as loaded, by control name
    TOptionPage* m_shown = nullptr;
    TOptionPage* m_defaultPage = nullptr;
    QTcpSocket* m_idTCPClient = nullptr;
    int m_recht = 0;
    int m_defaultPageId = -1;
    bool m_onlyDefaultPage = false;
    bool m_fontChanged = false;
    bool m_calRefresherf = false;
    QMap<int, PageHook> m_pageHooks;  // by sheet tag
    bool m_hooksSaved = false;
    bool m_ohneUeberstunden = false;
    bool m_showDone = false;
};

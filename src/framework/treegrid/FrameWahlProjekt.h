#pragma once

#include <QHash>
#include <QModelIndex>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTimer;
class TExtIniFile;
class THint;
class TFavWorkPrj;
class TMyVirtualStringTree;
class TPrjTree;
class TPrjTreeHeader;
class TPrjTreeItem;
class TPrjTreeModel;
class TPrjTreePopup;
class TProjektParam;

// The project tree for choosing one project or checking several: the process-wide tree under
// its own filter (fixed condition, favourites, search), with the overview columns the user
// adds, moves, resizes and resets, a preselected project, type-ahead on the number and a list
// of changed check marks. Reloads of the shared tree reset and refill it.
class TFrameWahlProjekt final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameWahlProjekt(QWidget* parent = nullptr);
    ~TFrameWahlProjekt() override;

    THint* DragHint = nullptr;
    TPrjTreePopup& PrjTreePopup() const { return *m_popup; }
    TPrjTreeModel& Model() const { return *m_model; }

    // The picker closes on a click only while this is set: expanding clears it, choosing a
    // row sets it.
    bool CloseOnClick() const { return m_closeOnClick; }
    // Called once the tree has handled a left click (mouse up) on a row.
    void SetOnRowLeftClick(std::function<void()> fn);
    void SetTreeAccessibleName(const QString& name);
    bool ColumnsChanged = false;
    QString Filter;
    QString Index;  // the project to preselect: the exact number, else the first that starts so
    const TFavWorkPrj* FavWork = nullptr;
    bool ShowAbgeschl = false;
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on);
    bool HeaderPopupEnabled() const { return m_headerPopupEnabled; }
    void SetHeaderPopupEnabled(bool on) { m_headerPopupEnabled = on; }
    std::function<void(const TPrjTreeItem* pti, bool& isChecked)> OnIsChecked;
    std::function<void(const TPrjTreeItem* pti, bool isChecked)> OnChecked;
    std::function<void(QObject* sender)> OnFormColumnsShow;
    std::function<void(QObject* sender)> OnFormColumnsClose;
    const QHash<QString, bool>& ChangedList() const { return m_changedList; }

    void TreeEinlesen();
    // SuchFeldItemIndex: 0 number, 1 description, 2 and more the parameter; < 0 no search.
    void Suchen(int SuchFeldItemIndex, const QString& EditSuchText, const TProjektParam* SuchProjektParam,
                bool fSearchOnlyFromStart, bool fAllwaysShowSubProj);
    // An arrow key typed in a search field moves the tree's selection.
    void SuchenKeyUp(int Key);
    void CheckAll(bool Checked, const QModelIndex& VonNode = {}, const QModelIndex& BisNode = {});
    void CheckPrj(const QString& Prj, bool Checked);
    // The chosen rows: checked ones with MultiSelect, else selected ones, in tree order.
    QModelIndex GetFirstSelected() const;
    QModelIndex GetNextSelected(const QModelIndex& Node) const;
    int CheckCount() const;
    TPrjTreeItem* PtiFromNode(const QModelIndex& Node) const;
    // The checked numbers in tree order, comma-separated (quoted when needed); writing sets
    // the list the next fill checks.
    QString SelectedPrj() const;
    void SetSelectedPrj(const QString& text);
    void FillChangedList();
    void EnableOnResize(bool doResize);
    void SaveColumns();
    void GroesseLesen2(TExtIniFile& ini, const QString& Section);
    void GroesseSpeichern2(TExtIniFile& ini, const QString& Section) const;
    QString KeyString() const { return m_keyString; }

    // The position a column dropped at header x would take (shown by the marker).
    int DropPosition(int x) const;
    // Shows the definition at the position, reloads the tree for its values and refills.
    void InsertColumn(int ID, int NewPosition);
    void ResetColumns();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildColumns();
    void typeAhead(const QString& text);
    void selectCollapsed(const QModelIndex& index);
    void applyChecks();
    bool checkedAt(const QModelIndex& index) const;
    void setCheck(const QModelIndex& index, bool on);
    std::vector<QModelIndex> rowsInOrder() const;
    void showHeaderMenu(const QPoint& pos);

    TPrjTree* m_tree = nullptr;
    std::unique_ptr<TPrjTreePopup> m_popup;
    TPrjTreeModel* m_model = nullptr;
    TPrjTreeHeader* m_header = nullptr;
    QTimer* m_timer = nullptr;
    QString m_keyString;
    QStringList m_selectedPrjList;
    QHash<QString, bool> m_changedList;
    int m_reloadKey = 0;
    bool m_closeOnClick = true;
    bool m_doOnChecked = true;
    bool m_multiSelect = false;
    bool m_headerPopupEnabled = true;
    bool m_filled = false;
    bool m_resizeEnabled = false;

    TMyVirtualStringTree* vstProjekt = nullptr;
    QMenu* PrjPopup = nullptr;
    QAction* Spaltenbearbeiten1 = nullptr;
    QAction* Spaltenzurcksetzen2 = nullptr;
    QWidget* PanelDragColumn = nullptr;
};

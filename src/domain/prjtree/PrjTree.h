#pragma once

#include "EngineErrorNotice.h"
#include "Hierarchie.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class QSqlDatabase;
class TPrjColumnDefList;
class TPrjTreeItem;
class TPrjTreeModel;
class TProjParamValuesList;
class TRechteWork;
class TTreeTl;

// A node a fill shows, listed in pre-order: parent is the position of its parent in the same
// list, -1 for a child of the root.
struct TPrjListedItem {
    TPrjTreeItem* item = nullptr;
    int parent = -1;
};

// Common base of project trees: the root, lookups, and the state of one view of the nodes
// (which nodes its filter hides, whether closed projects show). Several views and pickers
// share the nodes of the process-wide tree, each with its own state.
class TPrjTreeCustom : public THierarchieFilter {
public:
    TPrjTreeCustom();
    ~TPrjTreeCustom() override;
    TPrjTreeCustom(const TPrjTreeCustom&) = delete;
    TPrjTreeCustom& operator=(const TPrjTreeCustom&) = delete;

    TPrjTreeItem* Root() const { return m_root; }
    // The overview column definitions (read from their file by the caller).
    TPrjColumnDefList& ColumnDefs() const { return *m_columnDefs; }
    bool ShowColumnsHint = true;
    bool MultipleScreenScalings = true;

    // The node of that number (the empty text finds the root); null when none.
    virtual TPrjTreeItem* FindPrjByNr(const QString& ProjNr) const;
    bool hasChildren(const QString& PrjNr) const;
    int GetSonder(const QString& PrjNr) const;
    QString GetVorg(const QString& PrjNr) const;
    int GetMaxPrjNrLength() const;
    void SaveToTXT(const QString&) const {}

    // Per fill: ItemFilter decides per node; BeforeFill runs first.
    virtual bool ItemFilter(const TPrjTreeItem* item) const;
    virtual void BeforeFill();

    // This view's state.
    bool IsFiltered(const TPrjTreeItem* item) const { return !m_filtered.empty() && m_filtered.count(item) > 0; }
    void SetFiltered(const TPrjTreeItem* item, bool filtered);
    void SetAllFiltered(const TPrjTreeItem* item, bool filtered);  // the item and its subtree
    void ClearFiltered() { m_filtered.clear(); }
    bool ShowClosed() const { return m_showClosed; }
    void SetShowClosed(bool on) { m_showClosed = on; }
    // Not filtered, not closed while closed projects are hidden, and passed by ItemFilter.
    bool ShowItem(const TPrjTreeItem* item) const;
    // ShowItem without ItemFilter.
    bool ShowItemByState(const TPrjTreeItem* item) const;
    // After BeforeFill: the nodes ItemFilter passes, when BeforeFill listed them (each after
    // its parent); a fill then takes these instead of asking ItemFilter node by node. Null when
    // ItemFilter decides alone.
    virtual const std::vector<TPrjListedItem>* ListedItems() const { return nullptr; }
    // ShowItem fixed as it stands now, for a model that fills a level only when it is shown
    // (after the fill has returned and this state may have changed); null when the rule needs
    // more than the show-closed switch, and the model then fills at once. A subclass that
    // overrides ItemFilter overrides this too.
    virtual std::function<bool(const TPrjTreeItem*)> ShowItemRule() const;

    // Fills a model by the common rule: a node that does not show is left out with its subtree.
    // The show-closed switch holds MitAbgeschl during the fill; the model is sorted by the
    // program-wide sort numbers afterwards.
    virtual void TreeNtEinlesen(TPrjTreeModel& model, bool MitAbgeschl);
    void VirtualTreeEinlesen(TPrjTreeModel& model, bool MitAbgeschl, bool checkable);
    // Only the projects listed (and their ancestors; with AllwaysShowSubProj also their
    // descendants); numbers without a node are skipped.
    void TreeNtEinlesenFromDataset(const QStringList& prjNrs, TPrjTreeModel& model);
    void VirtualTreeEinlesenFromDataset(const QStringList& prjNrs, TPrjTreeModel& model, bool checkable,
                                        bool AllwaysShowSubProj);
    // Fills through a user filter over the project list (run read-only); an empty filter or
    // the bare closed-projects condition fills without a query.
    void VirtualTreeEinlesenFilter(TPrjTreeModel& model, bool MitAbgeschl, const QString& Filter, bool checkable);

    // Header arithmetic of a multi-column view: a column is (definition id, shown position,
    // width), in the view's logical order. Positions go to the definitions of those ids; widths
    // to the definition of the column shown at each position (not in single-column mode, and
    // not the stretched last one unless MultipleScreenScalings).
    struct THeaderColumn {
        int Id = -1;
        int Position = 0;
        int Width = 0;
    };
    void SetColDefsPosition(const QList<THeaderColumn>& columns) const;
    void SetColDefsWidth(const QList<THeaderColumn>& columns) const;
    // The columns SetVstHeaderColumns makes: in single-column mode one of clientWidth (Id -1),
    // else each visible definition in position order with its width.
    QList<THeaderColumn> HeaderColumns(int clientWidth) const;

protected:
    void setRoot(TPrjTreeItem* root) { m_root = root; }
    void fillFromList(const QStringList& prjNrs, TPrjTreeModel& model, bool AllwaysShowSubProj);

private:
    TPrjTreeItem* m_root = nullptr;
    std::unique_ptr<TPrjColumnDefList> m_columnDefs;
    std::unordered_set<const TPrjTreeItem*> m_filtered;
    bool m_showClosed = true;
};

// The process-wide tree of all projects with their figures, partial services and parameter
// values. A load that fails half-way leaves the tree incomplete; roll-ups and saves then
// refuse (VarodanError, text 3671) until a full load succeeds.
class TPrjTree final : public TPrjTreeCustom {
public:
    TPrjTree();
    ~TPrjTree() override;

    TPrjTreeItem* FindPrjByNr(const QString& ProjNr) const override;
    QString GlobalFilter() const { return m_globalFilter; }
    TProjParamValuesList* ParamValuesList() const { return m_paramValuesList.get(); }
    bool Incomplete() const { return m_incomplete; }

    // DoClear rebuilds the whole tree; otherwise rows refresh the nodes there are (ptiVorh: that
    // one only). The filter is user SQL over Projekte (and ProjektParam), run read-only.
    // A failed read leaves the tree incomplete and answers what to say (ShowActionFailure): an
    // engine error under "Die Projekte konnten nicht geladen werden.", any other by its text.
    std::optional<TActionFailure> LoadFromDB(bool DoClear, const QString& Filter = {}, TPrjTreeItem* ptiVorh = nullptr);
    // True once every project was read (LoadFromDB with DoClear and no filter or node).
    bool LoadedWhole() const { return m_loadedWhole; }
    // Reads every project into an empty tree: what a picker calls before it shows the tree.
    std::optional<TActionFailure> EnsureLoaded();
    // With complete the whole branch of each project's top-level project; otherwise each
    // project with its ancestors and descendants.
    std::optional<TActionFailure> LoadBranchFromDB(const QString& PrjNr, bool complete, bool DoClear);
    std::optional<TActionFailure> LoadBranchFromDB(const QStringList& PrjList, bool complete, bool DoClear);
    // Loads exactly these projects (bound values).
    std::optional<TActionFailure> LoadProjectsFromDB(const QStringList& prjNrs, bool DoClear);
    void LoadTeillstFromDB();

    // Saves; each runs in one transaction.
    void SaveToDB(bool mitTeillst, bool MitPrjOhneUnterPrj, bool OnlyChanged);
    void SaveToDB2(bool mitTeillst, bool MitPrjOhneUnterPrj);
    void SaveToDB3(bool mitTeillst, bool MitPrjOhneUnterPrj);
    void SaveTLStartEndDatesToDB(const TPrjTreeItem& pti, const TTreeTl& Tl);
    void SavePrjStartDateToDB(const TPrjTreeItem& pti);
    void SaveColorsToDB();
    void SaveLevelsToDB();
    void SaveChangedShowInGanttToDB(const QHash<QString, bool>& changes);

    // Change list.
    void AddIsChanged(const TPrjTreeItem* pti);
    bool isChanged(const TPrjTreeItem* pti) const;
    void ClearChanges() { m_changed.clear(); }

    void HierarchieRechnen(TPrjTreeItem* ptiTop = nullptr);
    void ClearAllVerlauf();
    void CreateColors();
    void ReadGloabalFilter(TRechteWork& rechte, const QString& userKuerzel);
    void ReloadRgValues(const QString& ProjNr);
    void ReloadStdValues(const QString& ProjNr);
    QString FindNewPrjNrFrom(const QString& PrjNr) const;

    // Registers a node the caller added below the root (a new project) or took away.
    void RegisterNode(TPrjTreeItem* pti);
    void UnregisterNode(const TPrjTreeItem* pti);

    void BeforeFill() override { ClearChanges(); }

    // Views over the nodes: a reload that rebuilds the tree calls each listener with true
    // before it frees the nodes (the view drops every node it holds) and with false after it
    // (also when the load failed). Listeners must not throw.
    using TReloadListener = std::function<void(bool before)>;
    int AddReloadListener(TReloadListener listener);
    void RemoveReloadListener(int key);

private:
    void notifyReload(bool before) const;

    std::optional<TActionFailure> loadWhere(bool DoClear, const QString& where,
                                            const QList<QPair<QString, QVariant>>& binds, bool userFilter,
                                            TPrjTreeItem* ptiVorh);
    void buildHierarchy(std::vector<std::unique_ptr<TPrjTreeItem>> nodes);
    void checkComplete() const;
    void saveFigures(bool mitTeillst, bool MitPrjOhneUnterPrj, bool OnlyChanged, bool byRows);
    void reloadValues(const QString& ProjNr, bool rg);

    std::unique_ptr<TPrjTreeItem> m_rootOwned;
    QHash<QString, TPrjTreeItem*> m_byNr;
    QSet<QString> m_changed;  // upper-case numbers
    QString m_globalFilter;
    std::unique_ptr<TProjParamValuesList> m_paramValuesList;
    bool m_incomplete = false;
    bool m_loadedWhole = false;
    std::map<int, TReloadListener> m_reloadListeners;
    int m_nextListenerKey = 1;
};

// The process-wide tree, created on first use.
TPrjTree* GetPrjTree();

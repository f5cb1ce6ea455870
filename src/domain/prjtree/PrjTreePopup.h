#pragma once

#include "PrjSearchIndex.h"
#include "PrjTree.h"

#include <QString>

#include <functional>
#include <unordered_set>

class TProjParamValues;
class TProjParamValuesList;

// The tree of a project picker: a second view on the nodes of a project tree (not owned) with
// incremental filters by number, description or parameter value, a favourites hook and the
// first match for the search field. Its filtered marks are its own, so pickers and views of the
// same tree filter independently.
class TPrjTreePopup final : public TPrjTreeCustom {
public:
    TPrjTreePopup();
    ~TPrjTreePopup() override;

    // Shows the nodes of source and takes its parameter values.
    void SetSource(TPrjTree* source);
    void SetRoot(TPrjTreeItem* root) { setRoot(root); }
    TPrjTreeItem* FindPrjByNr(const QString& ProjNr) const override;

    QString FilterPrjNr;
    QString FilterPrjBez;
    bool SearchOnlyFromStart = false;
    bool AllwaysShowSubProj = false;
    QString ParamFilterField;
    QString ParamFilterValue;
    TProjParamValuesList* ParamValuesList = nullptr;  // not owned
    // Called with a project number; setting the flag to false hides the project.
    std::function<void(const QString& prjNr, bool& isFavorit)> OnIsFavorit;

    TPrjTreeItem* FirstMatch() const { return m_firstMatch; }
    void SetFirstMatch(bool MitAbgeschl);

    bool ItemFilter(const TPrjTreeItem* item) const override;
    std::function<bool(const TPrjTreeItem*)> ShowItemRule() const override;
    const std::vector<TPrjListedItem>* ListedItems() const override;
    void BeforeFill() override;
    // Forgets which nodes the last fill kept (before the nodes are freed); all show until the
    // next fill.
    void ClearMarks();

    bool MatchParamValue(const TProjParamValues* values) const;

private:
    void ApplyFilter();
    void clearKept();
    bool matchText(const QString& text, const QString& filter) const;
    // Brings the search copy up to date and folds the number and description filters for it.
    void prepareSearch();
    // Number and description of entry i of the search copy against the folded filters.
    bool MatchPrjNr(int i) const;
    bool MatchPrjBez(int i) const;
    // The value set of a project, loading every missing set of the tree first in one query.
    const TProjParamValues* valuesOf(const TPrjTreeItem* item);

    TPrjTree* m_source = nullptr;
    TPrjTreeItem* m_firstMatch = nullptr;
    // The nodes the filters keep (matches and their ancestors) in pre-order; without any filter
    // all are kept. The set is made from the list when a node is asked for.
    TPrjSearchIndex m_index;
    std::u16string m_foldedNr;
    std::u16string m_foldedBez;
    std::vector<TPrjListedItem> m_listed;
    mutable std::unordered_set<const TPrjTreeItem*> m_kept;
    mutable bool m_keptMade = false;
    bool m_keepAll = true;
    bool m_valuesLoaded = false;
};

#pragma once

#include "Hierarchie.h"

enum TVstGridRecTyp { stHeader, stNode, stFooter };

// Data item of the tree grids. The search and filter values belong to the root of each item
// tree, so two grids (an activities window and an activity picker) search apart; any item
// reads and writes those of its root.
class TVstGridDataCustom : public THierarchieItem {
public:
    TVstGridDataCustom() = default;

    TVstGridRecTyp Typ = stNode;
    QString Index;

    virtual QString Text() const { return QString(); }
    virtual void SetText(const QString&) {}

    const QString& Filter() const { return gridRoot()->m_filter; }
    void SetFilter(const QString& filter) { gridRoot()->m_filter = filter; }
    int SearchFieldIndex() const { return gridRoot()->m_searchFieldIndex; }
    void SetSearchFieldIndex(int index) { gridRoot()->m_searchFieldIndex = index; }
    bool SearchOnlyFromStart() const { return gridRoot()->m_searchOnlyFromStart; }
    void SetSearchOnlyFromStart(bool on) { gridRoot()->m_searchOnlyFromStart = on; }

    // The topmost grid item above this one (the item itself when it has none). Whoever asks
    // many items in a row reads the search values from it once: each accessor walks up.
    const TVstGridDataCustom* GridRoot() const { return gridRoot(); }

private:
    TVstGridDataCustom* gridRoot() const;

    QString m_filter;
    int m_searchFieldIndex = 0;
    bool m_searchOnlyFromStart = false;
};

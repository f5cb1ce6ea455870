/*
 * Shows the projects of another tree, whose root and parameter values it shares, narrowed by a
 * search. BeforeFill drops the last result and, if a filter is set, has ApplyFilter decide on a
 * pre-order index which nodes stay. These go to m_listed with their parents' positions, for a
 * model to read through ListedItems, while ItemFilter answers for single nodes. SetFirstMatch
 * picks a project that the next ApplyFilter uses, so it has to run before the fill.
 */
#include "PrjTreePopup.h"

#include "PrjParamRows.h"
#include "PrjTreeItem.h"
#include "ProjParamValues.h"

TPrjTreePopup::TPrjTreePopup() = default;
TPrjTreePopup::~TPrjTreePopup() = default;

void TPrjTreePopup::SetSource(TPrjTree* source)
{
    m_source = source;
    setRoot(source ? source->Root() : nullptr);
    ParamValuesList = source ? source->ParamValuesList() : nullptr;
}

TPrjTreeItem* TPrjTreePopup::FindPrjByNr(const QString& ProjNr) const
{
    // The source's own lookup serves only as long as both trees have the same root.
    if (m_source && m_source->Root() == Root())
        return m_source->FindPrjByNr(ProjNr);
    return TPrjTreeCustom::FindPrjByNr(ProjNr);
}

bool TPrjTreePopup::matchText(const QString& text, const QString& filter) const
{
    if (SearchOnlyFromStart)
        return text.startsWith(filter, Qt::CaseInsensitive);
    // With SearchOnlyFromStart off, "ber" finds "Oberbau"; with it on, it does not.
    return filter.isEmpty() || text.contains(filter, Qt::CaseInsensitive);
}

// MatchPrjNr and MatchPrjBez compare with the filters folded here, once per search, so this has to
// run before them.
void TPrjTreePopup::prepareSearch()
{
    m_index.Update(Root());
    m_foldedNr = TPrjSearchIndex::Folded(FilterPrjNr);
    m_foldedBez = TPrjSearchIndex::Folded(FilterPrjBez);
}

bool TPrjTreePopup::MatchPrjNr(int i) const
{
    return TPrjSearchIndex::Matches(m_index.Nr(i), m_foldedNr, SearchOnlyFromStart);
}

bool TPrjTreePopup::MatchPrjBez(int i) const
{
    return TPrjSearchIndex::Matches(m_index.Bez(i), m_foldedBez, SearchOnlyFromStart);
}

bool TPrjTreePopup::MatchParamValue(const TProjParamValues* values) const
{
    // A missing value counts as empty text; with SearchOnlyFromStart off, it then matches only an
    // empty filter value.
    const TProjParamValue* v = values ? values->FindByName(ParamFilterField) : nullptr;
    return matchText(v ? v->AsString() : QString(), ParamFilterValue);
}

const TProjParamValues* TPrjTreePopup::valuesOf(const TPrjTreeItem* item)
{
    if (!ParamValuesList)
        return nullptr;
    if (const TProjParamValues* v = ParamValuesList->FindByLinkFieldValue(item->PrjNr()))
        return v;
    // The first miss of a search hands the numbers of all projects over in one load instead of one
    // load per project. Both searches reset the flag at their start.
    if (!m_valuesLoaded && Root()) {
        QStringList numbers;
        for (const TPrjTreeItem* pti = Root()->FirstChild(); pti; pti = pti->NextSubOf(Root()))
            numbers << pti->PrjNr();
        LoadMissingParamValues(*ParamValuesList, numbers);
        m_valuesLoaded = true;
        if (const TProjParamValues* v = ParamValuesList->FindByLinkFieldValue(item->PrjNr()))
            return v;
    }
    return ParamValuesList->AddProjParamValues(item->PrjNr());
}

bool TPrjTreePopup::ItemFilter(const TPrjTreeItem* item) const
{
    if (item == Root() || m_keepAll)
        return true;
    if (!m_keptMade) {
        // The set is made at the first question only, as readers of ListedItems do not need it.
        m_kept.reserve(m_listed.size());
        for (const TPrjListedItem& l : m_listed)
            m_kept.insert(l.item);
        m_keptMade = true;
    }
    return m_kept.count(item) > 0;
}

// Null means that no search is active, an empty list that the search kept nothing.
const std::vector<TPrjListedItem>* TPrjTreePopup::ListedItems() const { return m_keepAll ? nullptr : &m_listed; }

std::function<bool(const TPrjTreeItem*)> TPrjTreePopup::ShowItemRule() const
{
    // A search keeps its own set of nodes, which the next keystroke replaces.
    if (!m_keepAll)
        return {};
    return TPrjTreeCustom::ShowItemRule();
}

void TPrjTreePopup::clearKept()
{
    ClearFiltered();
    m_listed.clear();
    m_kept.clear();
    m_keptMade = false;
    m_keepAll = true;
}

void TPrjTreePopup::ClearMarks()
{
    clearKept();
    // The nodes may be freed next; the copy is made again for the next search.
    m_index.Clear();
}

void TPrjTreePopup::BeforeFill()
{
    clearKept();
    if (!Root())
        return;
    // Without a filter every project shows; nothing to mark.
    if (!OnIsFavorit && FilterPrjNr.isEmpty() && FilterPrjBez.isEmpty() && ParamFilterField.isEmpty())
        return;
    m_keepAll = false;
    ApplyFilter();
}

void TPrjTreePopup::ApplyFilter()
{
    m_valuesLoaded = false;
    prepareSearch();
    const int n = m_index.Count();
    // Without a first match this is -1, which lies in no node's range. A node at 3 with end 7
    // covers positions 3 to 6, so a first match at 5 keeps it.
    const int first = m_firstMatch ? m_index.IndexOf(m_firstMatch) : -1;
    std::vector<char> keep(size_t(n), 0);
    // Pre-order: a node is decided before its descendants, whose match keeps it afterwards.
    // With AllwaysShowSubProj only the top level is searched and a match keeps its subtree.
    for (int i = 0; i < n; i = AllwaysShowSubProj ? m_index.End(i) : i + 1) {
        bool shown = true;
        // A project refused here is not kept in its own right, not even as first match, but still
        // as ancestor of a kept one.
        if (OnIsFavorit)
            OnIsFavorit(m_index.Item(i)->PrjNr(), shown);
        if (shown) {
            // Only the first filter set counts: number, then description, then parameter. With
            // favourites alone, shown stays true.
            if (!FilterPrjNr.isEmpty())
                shown = MatchPrjNr(i);
            else if (!FilterPrjBez.isEmpty())
                shown = MatchPrjBez(i);
            else if (!ParamFilterField.isEmpty())
                shown = MatchParamValue(valuesOf(m_index.Item(i)));
            // The first match and its ancestors show.
            if (first >= i && first < m_index.End(i))
                shown = true;
        }
        if (!shown)
            continue;
        keep[size_t(i)] = 1;
        // Ancestors of a kept node are kept already once one of them is.
        for (int p = m_index.Parent(i); p >= 0 && !keep[size_t(p)]; p = m_index.Parent(p))
            keep[size_t(p)] = 1;
        if (AllwaysShowSubProj)
            std::fill(keep.begin() + i + 1, keep.begin() + m_index.End(i), char(1));
    }
    // Maps index positions to list positions. If 0, 2 and 3 are kept with parents -1, 0 and 2, the
    // list holds parents -1, 0 and 1. A kept node's parent is kept and comes earlier, so its
    // position is known.
    std::vector<int> position(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        if (!keep[size_t(i)])
            continue;
        const int p = m_index.Parent(i);
        position[size_t(i)] = int(m_listed.size());
        m_listed.push_back({m_index.Item(i), p >= 0 ? position[size_t(p)] : -1});
    }
}

void TPrjTreePopup::SetFirstMatch(bool MitAbgeschl)
{
    m_firstMatch = nullptr;
    m_valuesLoaded = false;
    if (!Root() || (FilterPrjNr.isEmpty() && FilterPrjBez.isEmpty() && ParamFilterField.isEmpty()))
        return;
    prepareSearch();
    // Here any of the filters set may match.
    const auto hit = [&](int i) {
        return (!FilterPrjNr.isEmpty() && MatchPrjNr(i)) || (!FilterPrjBez.isEmpty() && MatchPrjBez(i)) ||
               (!ParamFilterField.isEmpty() && MatchParamValue(valuesOf(m_index.Item(i))));
    };
    // Searches every level even with AllwaysShowSubProj, and does not ask OnIsFavorit.
    for (int i = 0; i < m_index.Count(); ++i) {
        if (hit(i) && (MitAbgeschl || !m_index.Item(i)->abgeschlossen)) {
            m_firstMatch = m_index.Item(i);
            return;
        }
    }
}

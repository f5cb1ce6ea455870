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
    if (m_source && m_source->Root() == Root())
        return m_source->FindPrjByNr(ProjNr);
    return TPrjTreeCustom::FindPrjByNr(ProjNr);
}

bool TPrjTreePopup::matchText(const QString& text, const QString& filter) const
{
    if (SearchOnlyFromStart)
        return text.startsWith(filter, Qt::CaseInsensitive);
    return filter.isEmpty() || text.contains(filter, Qt::CaseInsensitive);
}

bool TPrjTreePopup::MatchPrjNr(const TPrjTreeItem* item) const { return matchText(item->PrjNr(), FilterPrjNr); }

bool TPrjTreePopup::MatchPrjBez(const TPrjTreeItem* item) const { return matchText(item->PrjBez, FilterPrjBez); }

bool TPrjTreePopup::MatchParamValue(const TProjParamValues* values) const
{
    const TProjParamValue* v = values ? values->FindByName(ParamFilterField) : nullptr;
    return matchText(v ? v->AsString() : QString(), ParamFilterValue);
}

const TProjParamValues* TPrjTreePopup::valuesOf(const TPrjTreeItem* item)
{
    if (!ParamValuesList)
        return nullptr;
    if (const TProjParamValues* v = ParamValuesList->FindByLinkFieldValue(item->PrjNr()))
        return v;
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
    return item == Root() || m_keepAll || m_kept.count(item) > 0;
}

std::function<bool(const TPrjTreeItem*)> TPrjTreePopup::ShowItemRule() const
{
    // A search keeps its own set of nodes, which the next keystroke replaces.
    if (!m_keepAll)
        return {};
    return TPrjTreeCustom::ShowItemRule();
}

void TPrjTreePopup::ClearMarks()
{
    ClearFiltered();
    m_kept.clear();
    m_keepAll = true;
}

void TPrjTreePopup::BeforeFill()
{
    ClearMarks();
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
    TPrjTreeItem* root = Root();
    // Pre-order: a node is decided before its descendants, whose match keeps it afterwards.
    for (TPrjTreeItem* pti = root->FirstChild(); pti;
         pti = AllwaysShowSubProj ? pti->NextSibling() : pti->NextSubOf(root)) {
        bool shown = true;
        if (OnIsFavorit)
            OnIsFavorit(pti->PrjNr(), shown);
        if (shown) {
            if (!FilterPrjNr.isEmpty())
                shown = MatchPrjNr(pti);
            else if (!FilterPrjBez.isEmpty())
                shown = MatchPrjBez(pti);
            else if (!ParamFilterField.isEmpty())
                shown = MatchParamValue(valuesOf(pti));
            if (m_firstMatch && pti->IsParentOf(m_firstMatch))
                shown = true;
        }
        if (!shown)
            continue;
        m_kept.insert(pti);
        // Ancestors of a kept node are kept already once one of them is.
        for (const TPrjTreeItem* p = pti->PrjParent(); p && p != root && m_kept.insert(p).second; p = p->PrjParent()) {
        }
        if (AllwaysShowSubProj)
            for (const TPrjTreeItem* d = pti->FirstChild(); d; d = d->NextSubOf(pti))
                m_kept.insert(d);
    }
}

void TPrjTreePopup::SetFirstMatch(bool MitAbgeschl)
{
    m_firstMatch = nullptr;
    m_valuesLoaded = false;
    if (!Root() || (FilterPrjNr.isEmpty() && FilterPrjBez.isEmpty() && ParamFilterField.isEmpty()))
        return;
    for (TPrjTreeItem* pti = Root()->FirstChild(); pti; pti = pti->NextSubOf(Root())) {
        if (!MitAbgeschl && pti->abgeschlossen)
            continue;
        if ((!FilterPrjNr.isEmpty() && MatchPrjNr(pti)) || (!FilterPrjBez.isEmpty() && MatchPrjBez(pti)) ||
            (!ParamFilterField.isEmpty() && MatchParamValue(valuesOf(pti)))) {
            m_firstMatch = pti;
            return;
        }
    }
}

/*
 * Flattens the project tree into a list of entries and one buffer of case-folded text, so a search
 * can scan memory instead of walking the tree. Update rebuilds both when the root or the item
 * revision has changed. Filters must be folded with Folded before Matches compares them.
 */
#include "PrjSearchIndex.h"

#include "PrjTreeItem.h"

void TPrjSearchIndex::Clear()
{
    m_valid = false;
    m_root = nullptr;
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_text.clear();
    m_text.shrink_to_fit();
}

void TPrjSearchIndex::Update(TPrjTreeItem* root)
{
    // Entries hold raw item pointers, so they are good only for the revision they were built from.
    if (m_valid && root == m_root && THierarchieItem::Revision() == m_revision)
        return;
    m_entries.clear();
    m_text.clear();
    m_root = root;
    m_revision = THierarchieItem::Revision();
    m_valid = true;
    if (!root)
        return;
    // Depth-first without recursion: each frame walks the children of one listed node.
    struct Frame {
        TPrjTreeItem* next;
        int entry;
    };
    // The root itself gets no entry; its children have parent -1.
    std::vector<Frame> stack{{root->FirstChild(), -1}};
    while (!stack.empty()) {
        TPrjTreeItem* item = stack.back().next;
        const int owner = stack.back().entry;
        if (!item) {
            if (owner >= 0)
                m_entries[size_t(owner)].end = Count();
            stack.pop_back();
            continue;
        }
        // Advanced before the push below, which may move the frames.
        stack.back().next = item->NextSibling();
        Entry e;
        e.item = item;
        e.parent = owner;
        e.nr = quint32(m_text.size());
        appendFolded(m_text, item->Name);
        e.bez = quint32(m_text.size());
        appendFolded(m_text, item->PrjBez());
        e.bezEnd = quint32(m_text.size());
        // One past the last descendant, corrected when the children are done. For A with child A1,
        // then B, the ends are 2, 2 and 3.
        e.end = Count() + 1;
        m_entries.push_back(e);
        stack.push_back({item->FirstChild(), Count() - 1});
    }
}

int TPrjSearchIndex::IndexOf(const TPrjTreeItem* item) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].item == item)
            return int(i);
    return -1;
}

void TPrjSearchIndex::appendFolded(std::u16string& out, QStringView s)
{
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        // Pairs are folded as one character; a lone surrogate takes the other branch.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, p[i + 1]));
            if (QChar::requiresSurrogates(folded)) {
                out.push_back(QChar::highSurrogate(folded));
                out.push_back(QChar::lowSurrogate(folded));
            } else {
                out.push_back(char16_t(folded));
            }
            ++i;
        } else {
            out.push_back(char16_t(QChar::toCaseFolded(char32_t(c))));
        }
    }
}

std::u16string TPrjSearchIndex::Folded(QStringView s)
{
    std::u16string out;
    out.reserve(size_t(s.size()));
    appendFolded(out, s);
    return out;
}

bool TPrjSearchIndex::Matches(std::u16string_view text, std::u16string_view filter, bool fromStart)
{
    // substr shortens itself to the text, so a longer filter fails. An empty filter matches
    // everything.
    if (fromStart)
        return text.substr(0, filter.size()) == filter;
    return text.find(filter) != std::u16string_view::npos;
}

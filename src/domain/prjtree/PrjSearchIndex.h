#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>
#include <vector>

class TPrjTreeItem;

// A compact copy of a project subtree for searches: the nodes in pre-order with their parent
// and subtree end, and number and description case-folded in one block of text. A search
// keystroke reads this block from front to back instead of visiting every node and its texts
// on the heap. The copy is renewed when the tree has changed since (see
// THierarchieItem::Revision); number and description change through their setters only.
class TPrjSearchIndex {
public:
    // Copies the subtree below root (root itself is not listed) unless the copy is current.
    void Update(TPrjTreeItem* root);
    // Drops the copy (before the nodes are freed).
    void Clear();

    int Count() const { return int(m_entries.size()); }
    TPrjTreeItem* Item(int i) const { return m_entries[size_t(i)].item; }
    int Parent(int i) const { return m_entries[size_t(i)].parent; }  // -1: a child of the root
    int End(int i) const { return m_entries[size_t(i)].end; }        // one past the last descendant
    std::u16string_view Nr(int i) const { return text(m_entries[size_t(i)].nr, m_entries[size_t(i)].bez); }
    std::u16string_view Bez(int i) const { return text(m_entries[size_t(i)].bez, m_entries[size_t(i)].bezEnd); }
    int IndexOf(const TPrjTreeItem* item) const;  // -1 when not listed

    // Simple case folding per code point, as case-insensitive comparisons of QString do.
    static std::u16string Folded(QStringView s);
    // With both sides folded: text begins with (fromStart) or contains the filter.
    static bool Matches(std::u16string_view text, std::u16string_view filter, bool fromStart);

private:
    struct Entry {
        TPrjTreeItem* item = nullptr;
        int parent = -1;
        int end = 0;
        quint32 nr = 0;
        quint32 bez = 0;
        quint32 bezEnd = 0;
    };
    std::u16string_view text(quint32 from, quint32 to) const
    {
        return std::u16string_view(m_text).substr(from, to - from);
    }
    static void appendFolded(std::u16string& out, QStringView s);

    TPrjTreeItem* m_root = nullptr;
    quint64 m_revision = 0;
    bool m_valid = false;
    std::vector<Entry> m_entries;
    std::u16string m_text;
};

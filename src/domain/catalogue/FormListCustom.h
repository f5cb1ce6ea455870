#pragma once

#include <QString>

#include <memory>
#include <vector>

// An entry of the registries of windows, reports and tables. A heading has no name, an id
// that is a multiple of 100 and is followed by its entries up to the next heading.
class TFormItemCustom {
public:
    virtual ~TFormItemCustom() = default;

    QString Name;
    QString DisplayName;
    int ID = 0;
    bool isHeader = false;
};

// A registry: an indexed list that owns its entries, in registry order. Lookups search from
// the first entry and give the first match, none when there is none.
template <class Item>
class TFormListCustom {
public:
    TFormListCustom() = default;
    virtual ~TFormListCustom() = default;
    TFormListCustom(const TFormListCustom&) = delete;
    TFormListCustom& operator=(const TFormListCustom&) = delete;

    int Count() const { return int(m_items.size()); }
    // Plain indexed access: an index outside the list is the caller's error (throws).
    Item* GetItem(int index) const { return m_items.at(size_t(index)).get(); }
    void SetItem(int index, std::unique_ptr<Item> item) { m_items.at(size_t(index)) = std::move(item); }
    Item* Add(std::unique_ptr<Item> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }

protected:
    template <class Pred>
    Item* findFirst(Pred pred) const
    {
        for (const auto& item : m_items)
            if (pred(*item))
                return item.get();
        return nullptr;
    }
    Item* itemByName(const QString& name) const
    {
        if (name.isEmpty())
            return nullptr;
        return findFirst([&name](const Item& i) { return name.compare(i.Name, Qt::CaseInsensitive) == 0; });
    }
    Item* itemByID(int id) const
    {
        return findFirst([id](const Item& i) { return i.ID == id; });
    }

private:
    std::vector<std::unique_ptr<Item>> m_items;
};

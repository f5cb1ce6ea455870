#pragma once

#include <QString>
#include <QStringList>

// The last-used entries of a user, newest first, at most MaxLastProjects of them.
class TLastProjects final {
public:
    // False (list unchanged) when the number is listed already; otherwise it goes to the head
    // and the oldest entry is dropped when the list is over its maximum.
    bool Add(const QString& PrjNr);
    QString GetItems(int index) const { return m_list.value(index); }
    int Count() const { return int(m_list.size()); }
    const QStringList& Items() const { return m_list; }
    void Clear() { m_list.clear(); }

    // Entries separated by ";"; an entry holding a blank, ";" or "'" is written in single quotes
    // with inner quotes doubled. Reading also splits at blanks outside quotes and skips empty
    // entries.
    QString AsString() const;
    void SetAsString(const QString& text);

    int MaxLastProjects() const { return m_maxLastProjects; }
    // Drops entries from the end until the count fits; a maximum below 0 counts as 0.
    void SetMaxLastProjects(int max);

private:
    void trim();

    QStringList m_list;
    int m_maxLastProjects = 10;
};

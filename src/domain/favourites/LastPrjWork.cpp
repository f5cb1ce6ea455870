/*
 * Keeps a capped, duplicate-free history of entries and turns it into one line of text and back.
 * Entries are added at the head and cut at the end, so the order of the list is also its age.
 * AsString and SetAsString share one idea of a blank, so whatever would split an entry on reading
 * is quoted on writing.
 */
#include "LastPrjWork.h"

#include <algorithm>

namespace {

// Control characters such as tab and line feed count as blanks too, since their codes lie below
// the space.
bool lastPrjIsBlank(QChar c) { return c.unicode() <= ' '; }

bool lastPrjNeedsQuotes(const QString& entry)
{
    return std::any_of(entry.begin(), entry.end(), [](QChar c) {
        return lastPrjIsBlank(c) || c == QLatin1Char(';') || c == QLatin1Char('\'');
    });
}

}  // namespace

bool TLastProjects::Add(const QString& PrjNr)
{
    if (m_list.contains(PrjNr))
        return false;
    m_list.prepend(PrjNr);
    trim();
    return true;
}

QString TLastProjects::AsString() const
{
    QStringList parts;
    parts.reserve(m_list.size());
    for (const QString& entry : m_list) {
        if (lastPrjNeedsQuotes(entry))
            parts << QLatin1Char('\'') + QString(entry).replace(QLatin1Char('\''), QStringLiteral("''")) +
                         QLatin1Char('\'');
        else
            parts << entry;
    }
    return parts.join(QLatin1Char(';'));
}

void TLastProjects::SetAsString(const QString& text)
{
    m_list.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (lastPrjIsBlank(text.at(i)) || text.at(i) == QLatin1Char(';')))
            ++i;
        if (i >= n)
            break;
        QString entry;
        if (text.at(i) == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                // Inside quotes a doubled quote stands for one: 'a''b' is read as a'b. A single
                // quote ends the entry, and without one the entry runs to the end of the text.
                if (text.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('\'')) {
                        entry += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text.at(i++);
            }
        } else {
            const qsizetype start = i;
            while (i < n && !lastPrjIsBlank(text.at(i)) && text.at(i) != QLatin1Char(';'))
                ++i;
            entry = text.mid(start, i - start);
        }
        if (!entry.isEmpty())
            m_list << entry;
    }
    // The text may hold more entries than the current maximum; the surplus at the end goes.
    trim();
}

void TLastProjects::SetMaxLastProjects(int max)
{
    m_maxLastProjects = std::max(max, 0);
    trim();
}

void TLastProjects::trim()
{
    while (m_list.size() > m_maxLastProjects)
        m_list.removeLast();
}

/*
 * Builds the SQL for three lists of employees, groups and cost centres, turns the rows into nodes
 * with check marks, and writes the checked nodes back as text. A stored selection is parsed by
 * TWahlMaPreset, whose keys decide the marks while a list loads. The loaders address columns by
 * position and detect a new group by a change of key, so they rely on the column and sort order of
 * the matching query. The selection functions work on the nodes alone and need no database.
 */
#include "WahlMaRules.h"

#include "DatabaseError.h"

#include <QSet>

namespace {

// The placeholder name stands both in the SQL text and in the bind list; using one constant keeps
// the two equal.
const QString kWahlMaHeute = QStringLiteral(":wahlmaheute");

// A column beyond the end of the row gives empty text instead of an invalid access.
QString wahlMaCell(const QVariantList& row, int column)
{
    return column < int(row.size()) ? row.at(column).toString() : QString();
}

// Missing tables of a smaller edition give no rows.
ReadOnlyResult wahlMaRun(const QSqlDatabase& db, const TWahlMaQuery& query)
{
    try {
        return ExecReadOnlyQuery(db, query.Sql(), query.Binds);
    } catch (const DatabaseError& e) {
        // A missing table is the only database error swallowed; the others are rethrown to the
        // loader's caller.
        if (e.kind() != DbErrorKind::MissingTable)
            throw;
    }
    return {};
}

// Walks the tree depth first, so keys come out in display order. Rows without a check box are not
// counted, but their children are still visited, which is how cost centres below a heading are
// found.
void wahlMaCollectChecked(const TWahlMaNodes& nodes, QStringList& keys, int& entries, int& checked)
{
    for (const TWahlMaNode& n : nodes) {
        if (n.HasCheck) {
            ++entries;
            if (n.Checked) {
                ++checked;
                keys << n.Key;
            }
        }
        wahlMaCollectChecked(n.Children, keys, entries, checked);
    }
}

}  // namespace

QString WahlMaQuoteValue(const QString& key, bool quoted)
{
    if (!quoted)
        return key;
    // replace changes the string it is called on, hence the copy of the const key. The key a'b
    // becomes 'a''b', which the TWahlMaPreset parser reads back as a'b.
    return QLatin1Char('\'') + QString(key).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Keys A and B with Quoted, LastKomma and Brackets give ('A','B',); with the default format they
// give (A,B).
QString WahlMaListText(const QStringList& keys, const TWahlMaFormat& format)
{
    QStringList parts;
    parts.reserve(keys.size());
    for (const QString& k : keys)
        parts << WahlMaQuoteValue(k, format.Quoted);
    QString text = parts.join(QLatin1Char(','));
    if (format.LastKomma)
        text += QLatin1Char(',');
    return format.Brackets ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

// Reads what WahlMaListText writes, in any of its formats. For ('a''b', C) the brackets go first,
// then the quoted branch yields a'b and the plain branch C. Commas inside quotes belong to the
// key.
TWahlMaPreset::TWahlMaPreset(const QString& text)
{
    QString s = text.trimmed();
    if (s == QLatin1String("*")) {
        m_all = true;
        return;
    }
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')')))
        s = s.mid(1, s.size() - 2);
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        while (i < n && s.at(i).isSpace())
            ++i;
        QString key;
        if (i < n && s.at(i) == QLatin1Char('\'')) {
            // An SQL string literal: a doubled quote stands for one.
            ++i;
            while (i < n) {
                if (s.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
                        key += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                key += s.at(i++);
            }
            // Whatever stands between the closing quote and the next comma is skipped.
            while (i < n && s.at(i) != QLatin1Char(','))
                ++i;
        } else {
            const qsizetype comma = s.indexOf(QLatin1Char(','), i);
            const qsizetype end = comma < 0 ? n : comma;
            key = s.mid(i, end - i).trimmed();
            i = end;
        }
        ++i;  // the comma
        // Empty parts are dropped, so a trailing comma or doubled commas add no key that would
        // match rows with an empty key.
        if (!key.isEmpty())
            m_keys << key;
    }
}

TWahlMaQuery WahlMaMitarbeiterQuery(const QString& kuerzelFilter, bool mitAusgeschiedene, const QDate& today)
{
    TWahlMaQuery q;
    q.Lines << QStringLiteral("Select Kuerzel, BEZEICH") << QStringLiteral("From Kostenstellen")
            << QStringLiteral("Where (Personal = true)");
    if (!mitAusgeschiedene) {
        // Someone whose AustrDat is today is still listed; from the next day on the row is left
        // out.
        q.Lines << QStringLiteral(" and ((AustrDat is Null) or (AustrDat >= %1))").arg(kWahlMaHeute);
        q.Binds.append({kWahlMaHeute, today});
    }
    // The brackets keep an "or" in the caller's condition from loosening the conditions before it.
    // The text is joined on and not passed through arg, so percent signs of a LIKE pattern stay as
    // they are.
    if (!kuerzelFilter.trimmed().isEmpty())
        q.Lines << QStringLiteral(" and (") + kuerzelFilter + QLatin1Char(')');
    q.Lines << QStringLiteral("Order by BEZEICH");
    return q;
}

TWahlMaQuery WahlMaGruppenQuery(const QString& kuerzelFilter, bool mitAusgeschiedene, const QDate& today)
{
    TWahlMaQuery q;
    q.Lines << QStringLiteral("SELECT PersGrpMa.GrpKuerzel, PersGrp.BEZEICH as GrpName, PersGrpMa.MaKuerzel,")
            << QStringLiteral("Kostenstellen.Kuerzel, Kostenstellen.BEZEICH as Name, Kostenstellen.AustrDat")
            << QStringLiteral("FROM PersGrpMa LEFT JOIN Kostenstellen ON PersGrpMa.MaKuerzel = Kostenstellen.Kuerzel ")
            << QStringLiteral("LEFT JOIN PersGrp ON PersGrpMa.GrpKuerzel = PersGrp.Kuerzel");
    // The first condition added needs "Where", a later one "and". With leavers included and no
    // filter, neither is written.
    QString word = QStringLiteral("Where ");
    if (!mitAusgeschiedene) {
        q.Lines << word + QStringLiteral("((Kostenstellen.AustrDat is Null) or (Kostenstellen.AustrDat >= %1))").arg(kWahlMaHeute);
        q.Binds.append({kWahlMaHeute, today});
        word = QStringLiteral(" and ");
    }
    // The caller's condition names the columns of the employees' own rows; inside the join
    // names like Kuerzel would be ambiguous, so it selects the members in a subquery.
    if (!kuerzelFilter.trimmed().isEmpty())
        q.Lines << word + QStringLiteral("(PersGrpMa.MaKuerzel in (Select Kuerzel From Kostenstellen Where (") + kuerzelFilter +
                       QStringLiteral(")))");
    // The group key has to come first in the order, because LoadWahlMaGruppen starts a new group
    // whenever the key changes.
    q.Lines << QStringLiteral("ORDER BY PersGrpMa.GrpKuerzel, Name");
    return q;
}

TWahlMaQuery WahlMaSonstigeQuery()
{
    TWahlMaQuery q;
    // Cost centres without a group sort first on both engines, ahead of the first heading.
    q.Lines << QStringLiteral("Select Kostenstellen.Nr, Kostenstellen.BEZEICH, Kostenstellen.Gruppe, Gruppen.Bezeich as GrpName")
            << QStringLiteral("FROM Kostenstellen LEFT JOIN Gruppen ON Kostenstellen.GRUPPE = Gruppen.GRUPPE")
            << QStringLiteral("Where (Personal = false)")
            << QStringLiteral("Order By COALESCE(Kostenstellen.Gruppe, ''), Kostenstellen.Nr");
    return q;
}

TWahlMaNodes LoadWahlMaMitarbeiter(const QSqlDatabase& db, const TWahlMaQuery& query, const TWahlMaPreset& preset)
{
    const ReadOnlyResult r = wahlMaRun(db, query);
    TWahlMaNodes nodes;
    nodes.reserve(size_t(r.rows.size()));
    for (const QVariantList& row : r.rows) {
        TWahlMaNode n;
        n.Key = wahlMaCell(row, 0);
        n.Text = wahlMaCell(row, 1);
        n.Checked = preset.Checks(n.Key);
        nodes.push_back(std::move(n));
    }
    return nodes;
}

// Folds the joined rows into one node per group. Rows A/x, A/y, B/x give group A with two members
// and group B with one. The mark belongs to the group; members only show who is in it.
TWahlMaNodes LoadWahlMaGruppen(const QSqlDatabase& db, const TWahlMaQuery& query, const TWahlMaPreset& preset)
{
    const ReadOnlyResult r = wahlMaRun(db, query);
    TWahlMaNodes groups;
    QString last;
    for (const QVariantList& row : r.rows) {
        const QString grp = wahlMaCell(row, 0);
        // The empty test is needed for a first row without a group key, which would equal the
        // initial value of last and leave no group to add the member to.
        if (groups.empty() || grp != last) {
            TWahlMaNode g;
            g.Key = grp;
            g.Text = wahlMaCell(row, 1);
            if (g.Text.isEmpty())
                g.Text = grp;
            g.Group = true;
            g.Checked = preset.Checks(grp);
            groups.push_back(std::move(g));
            last = grp;
        }
        TWahlMaNode m;
        // Taken from the joined employee row, so it is empty when the membership has no matching
        // employee; WahlMaSelectedMaOfGroups skips such members.
        m.Key = wahlMaCell(row, 3);
        m.Text = wahlMaCell(row, 4);
        m.HasCheck = false;
        groups.back().Children.push_back(std::move(m));
    }
    return groups;
}

TWahlMaNodes LoadWahlMaSonstige(const QSqlDatabase& db, const TWahlMaQuery& query, const TWahlMaPreset& preset)
{
    const ReadOnlyResult r = wahlMaRun(db, query);
    TWahlMaNodes nodes;
    // An index and not a pointer, since push_back may move the nodes in memory.
    int heading = -1;  // index of the current heading
    for (const QVariantList& row : r.rows) {
        const QString grp = wahlMaCell(row, 2);
        // Relies on rows of one group standing together; a group that came back later would get a
        // second heading.
        if (!grp.isEmpty() && (heading < 0 || nodes[size_t(heading)].Key != grp)) {
            TWahlMaNode h;
            h.Key = grp;
            h.Text = wahlMaCell(row, 3);
            if (h.Text.isEmpty())
                h.Text = grp;
            h.Group = true;
            h.HasCheck = false;
            heading = int(nodes.size());
            nodes.push_back(std::move(h));
        }
        TWahlMaNode e;
        e.Key = wahlMaCell(row, 0);
        e.Text = wahlMaCell(row, 1);
        e.Checked = preset.Checks(e.Key);
        if (grp.isEmpty())
            nodes.push_back(std::move(e));  // no heading: at the top level
        else
            nodes[size_t(heading)].Children.push_back(std::move(e));
    }
    return nodes;
}

QString WahlMaSelectedMa(const TWahlMaNodes& employees, bool alleStern, const TWahlMaFormat& format)
{
    QStringList keys;
    int entries = 0, checked = 0;
    wahlMaCollectChecked(employees, keys, entries, checked);
    // With three entries, three checked give "*" and two checked give the two keys.
    if (alleStern && checked == entries)
        return QStringLiteral("*");
    return WahlMaListText(keys, format);
}

QString WahlMaSelectedMaOfGroups(const TWahlMaNodes& groups, const TWahlMaFormat& format)
{
    QStringList keys;
    // An employee may belong to several checked groups; the set drops repeats while the list keeps
    // the order of first appearance.
    QSet<QString> seen;
    for (const TWahlMaNode& g : groups) {
        if (!g.Checked)
            continue;
        for (const TWahlMaNode& m : g.Children)
            if (!m.Key.isEmpty() && !seen.contains(m.Key)) {
                seen.insert(m.Key);
                keys << m.Key;
            }
    }
    return WahlMaListText(keys, format);
}

QString WahlMaSelectedGrp(const TWahlMaNodes& groups, const TWahlMaFormat& format)
{
    QStringList keys;
    for (const TWahlMaNode& g : groups)
        if (g.Checked)
            keys << g.Key;
    return WahlMaListText(keys, format);
}

QString WahlMaSelectedNr(const TWahlMaNodes& others, bool alleStern, const TWahlMaFormat& format)
{
    // The shared function fits because headings have no check box and the cost centres below them
    // are reached by recursion.
    return WahlMaSelectedMa(others, alleStern, format);
}

QString WahlMaDisplayText(const QString& selectedMa, const QString& selectedGrp)
{
    // A group text of "*" sets no limit by group, so the employee text is shown instead. For "*"
    // and ('A','B') the result is A,B.
    const QString stored = selectedGrp.trimmed() != QLatin1String("*") ? selectedGrp : selectedMa;
    const TWahlMaPreset preset(stored);
    return preset.All() ? QStringLiteral("*") : preset.Keys().join(QLatin1Char(','));
}

int WahlMaCheckedCount(const TWahlMaNodes& nodes)
{
    int n = 0;
    // Does not descend into children, so cost centres below a heading are not included here.
    for (const TWahlMaNode& node : nodes)
        n += node.HasCheck && node.Checked ? 1 : 0;
    return n;
}

/*
 * Answers which right a user has on an area and which read and write filters go with it.
 * GetRechteExt first turns user and area into a Lookup, by fromMemory or fromQueries, which may
 * replace the user by his person group and sets the project flags. answer() then reads the
 * matching row of Rechte from the same source, fills in the filters, or falls back to the default
 * or the staff window's right. The memory way needs LoadFromDB to have run before. Both ways take
 * the same decisions in separate code, so a change to one has to be made in the other too.
 */
#include "RechteWorkDB.h"

#include "ConnectionFactory.h"
#include "SqlExec.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

const QString kPrjAndere = QStringLiteral("PrjAndere");
const QString kPrjAndereRep = QStringLiteral("PrjAndereRep");

// A NULL column counts as ifNull. The callers pass false for RechteVonPersGrp and true for the two
// project flags, the same values a fresh TRechtMA starts with.
bool flag(const QVariant& v, bool ifNull) { return v.isNull() ? ifNull : v.toBool(); }

// The other windows' flag for windows and "PrjAndere", the reports' flag for the rest.
bool usesWindowFlag(const QString& area) { return area.startsWith(QLatin1String("Frm")) || area == kPrjAndere; }

// found keeps "no row" apart from a stored right of 0, which is the full right and not an empty
// value.
struct StoredRight {
    bool found = false;
    int recht = 0;
    QString filter;
    QString filterWrite;
};

StoredRight queryRecht(const QString& user, const QString& area)
{
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT Recht, Filter, FilterWrite FROM Rechte WHERE Kuerzel = :k AND Bereich = :b"),
                            {{QStringLiteral(":k"), user}, {QStringLiteral(":b"), area}});
    StoredRight r;
    // the last row, as the memory lookup takes the last entry
    while (q.next()) {
        r.found = true;
        r.recht = q.value(0).toInt();
        r.filter = q.value(1).toString();
        r.filterWrite = q.value(2).toString();
    }
    return r;
}

}  // namespace

TRechteWorkDB::TRechteWorkDB() = default;
TRechteWorkDB::~TRechteWorkDB() = default;

// Replaces the whole snapshot. The lists own their entries, so pointers obtained earlier from
// FindMa or FindGrp are invalid afterwards.
void TRechteWorkDB::LoadFromDB()
{
    const QSqlDatabase db = DatabaseConnection();
    RechtList().clear();
    {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Kuerzel, Bereich, Recht, Filter, FilterWrite FROM Rechte ORDER BY ID"));
        while (q.next()) {
            auto r = std::make_unique<TRecht>();
            r->Kuerzel = q.value(0).toString();
            r->Bereich = q.value(1).toString();
            r->Recht = q.value(2).toInt();
            r->Filter = q.value(3).toString();
            r->FilterWrite = q.value(4).toString();
            RechtList().push_back(std::move(r));
        }
    }
    m_maList.clear();
    {
        // The ID order decides between duplicates: FindMa searches from the end, so of two rows
        // "AB" with the IDs 3 and 9 the one with 9 counts.
        QSqlQuery q = ExecQuery(db,
                                QStringLiteral("SELECT Kuerzel, RechteVonPersGrp, PersGrp, RechtePrjAndere, RechPrjAndereRep "
                                               "FROM Kostenstellen WHERE Personal = :p ORDER BY ID"),
                                {{QStringLiteral(":p"), true}});
        while (q.next()) {
            auto m = std::make_unique<TRechtMA>();
            m->Kuerzel = q.value(0).toString();
            m->RechteVonPersGrp = flag(q.value(1), false);
            m->PersGrp = q.value(2).toString();
            m->RechtePrjAndere = flag(q.value(3), true);
            m->RechPrjAndereRep = flag(q.value(4), true);
            m_maList.push_back(std::move(m));
        }
    }
    m_grpList.clear();
    {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Kuerzel, RechtePrjAndere, RechPrjAndereRep FROM PersGrp ORDER BY ID"));
        while (q.next()) {
            // A group entry leaves RechteVonPersGrp and PersGrp at their defaults, so groups do
            // not refer to further groups.
            auto g = std::make_unique<TRechtMA>();
            g->Kuerzel = q.value(0).toString();
            g->RechtePrjAndere = flag(q.value(1), true);
            g->RechPrjAndereRep = flag(q.value(2), true);
            m_grpList.push_back(std::move(g));
        }
    }
}

TRechtMA* TRechteWorkDB::FindMa(const QString& name) const
{
    for (auto it = m_maList.rbegin(); it != m_maList.rend(); ++it)
        if ((*it)->Kuerzel == name)
            return it->get();
    return nullptr;
}

TRechtMA* TRechteWorkDB::FindGrp(const QString& name) const
{
    for (auto it = m_grpList.rbegin(); it != m_grpList.rend(); ++it)
        if ((*it)->Kuerzel == name)
            return it->get();
    return nullptr;
}

// Decides whose rights count and which project flag applies, without reading a right itself.
// fromQueries is its twin on the current rows.
TRechteWorkDB::Lookup TRechteWorkDB::fromMemory(const QString& user, const QString& area) const
{
    Lookup l{user, area};
    bool group = false;
    QString groupName;
    if (const TRechtMA* m = FindMa(user)) {
        group = m->RechteVonPersGrp;
        groupName = m->PersGrp;
        // "FrmProj" or "PrjAndere" takes RechtePrjAndere, "PrjAndereRep" takes RechPrjAndereRep.
        l.projectFilter = usesWindowFlag(area) ? m->RechtePrjAndere : m->RechPrjAndereRep;
    }
    // Both the flag and a group name are needed, else the user keeps his own rows. An employee
    // "AB" of group "Bau" is then looked up in Rechte as "GRP:Bau".
    if (group && !groupName.isEmpty()) {
        l.user = QStringLiteral("GRP:") + groupName;
        // For this area the group's flag replaces the employee's; when the group has no entry, the
        // employee's flag stays.
        if (area == kPrjAndere)
            if (const TRechtMA* g = FindGrp(groupName))
                l.projectFilter = g->RechtePrjAndere;
    }
    l.prjAndere = area == kPrjAndere || area == kPrjAndereRep;
    return l;
}

TRechteWorkDB::Lookup TRechteWorkDB::fromQueries(const QString& user, const QString& area) const
{
    Lookup l{user, area};
    bool group = false;
    QString groupName;
    {
        QSqlQuery q = ExecQuery(DatabaseConnection(),
                                QStringLiteral("SELECT RechteVonPersGrp, PersGrp, RechtePrjAndere, RechPrjAndereRep "
                                               "FROM Kostenstellen WHERE Kuerzel = :k"),
                                {{QStringLiteral(":k"), user}});
        if (q.next()) {
            group = flag(q.value(0), false);
            groupName = q.value(1).toString();
            l.projectFilter = usesWindowFlag(area) ? flag(q.value(2), true) : flag(q.value(3), true);
        }
    }
    if (group && !groupName.isEmpty()) {
        l.user = QStringLiteral("GRP:") + groupName;
        // The group's row is read just for this area, since no other area uses its flag.
        if (area == kPrjAndere) {
            QSqlQuery q = ExecQuery(DatabaseConnection(),
                                    QStringLiteral("SELECT RechtePrjAndere, RechPrjAndereRep FROM PersGrp WHERE Kuerzel = :k"),
                                    {{QStringLiteral(":k"), groupName}});
            if (q.next())
                l.projectFilter = flag(q.value(0), true);
        }
    }
    l.prjAndere = area == kPrjAndere || area == kPrjAndereRep;
    return l;
}

int TRechteWorkDB::GetRechteExt(const QString& Kuerzel, const QString& Bereich, QString& aFilterRead,
                                QString& aFilterWrite, int Default, bool MitCheckToday)
{
    // Cleared first, so the caller gets empty filters on the early return and when no row is
    // found, not those of a former call.
    aFilterRead.clear();
    aFilterWrite.clear();
    // Read once, so that the lookup and the answer use the same source.
    const bool memory = ReadFromMemory();
    Lookup lookup = memory ? fromMemory(Kuerzel, Bereich) : fromQueries(Kuerzel, Bereich);
    if (lookup.prjAndere) {
        // the project window's right decides where the project filter applies; else no limit
        if (!lookup.projectFilter)
            return 0;
        // With the project filter on, "PrjAndere" gets the right and the filters of the "FrmProj"
        // row of the same user or group.
        lookup.area = QStringLiteral("FrmProj");
    }
    // Kuerzel goes along beside lookup.user, because "{self}" has to become the person even when
    // the rights come from "GRP:Bau".
    return answer(lookup, Kuerzel, aFilterRead, aFilterWrite, Default, MitCheckToday, memory);
}

int TRechteWorkDB::answer(const Lookup& lookup, const QString& user, QString& read, QString& write, int Default,
                          bool checkToday, bool fromMemory) const
{
    StoredRight r;
    if (fromMemory) {
        if (const TRecht* stored = FindRecht(lookup.user, lookup.area))
            r = {true, stored->Recht, stored->Filter, stored->FilterWrite};
    } else {
        r = queryRecht(lookup.user, lookup.area);
    }
    if (r.found) {
        read = r.filter;
        write = r.filterWrite;
        // Done before the "{self}" expansion, so CheckFilterToday does not see the inserted short
        // name.
        if (checkToday) {
            int offs = 0;
            CheckFilterToday(read, offs);
            CheckFilterToday(write, offs);
        }
        read = ExpandSelfMacro(read, user);
        write = ExpandSelfMacro(write, user);
        return r.recht;
    }
    // A default of 0 or more wins over the staff window's right; the fallback below is reached
    // with a negative one.
    if (Default >= 0)
        return Default;
    // full right on the staff window grants the areas without a row of their own
    if (fromMemory) {
        // Just a stored 0 on "FrmPers" passes on; a missing row or another value, such as 1000,
        // gives -1.
        const TRecht* pers = FindRecht(lookup.user, QStringLiteral("FrmPers"));
        return pers && pers->Recht == 0 ? 0 : -1;
    }
    const StoredRight pers = queryRecht(lookup.user, QStringLiteral("FrmPers"));
    return pers.found && pers.recht == 0 ? 0 : -1;
}

QString TRechteWorkDB::ExpandSelfMacro(const QString& filter, const QString& user)
{
    QString inner = user;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    const QString quoted = QLatin1Char('\'') + inner + QLatin1Char('\'');
    QString f = filter;
    // The longer patterns must go first, since the bare "{self}" is part of each of them and would
    // put quotes inside the literal. For the user AB, '%{self}%' becomes '%AB%', while '{self}'
    // and {self} both become 'AB'. A name O'N is inserted as O''N.
    f.replace(QLatin1String("%{self}%"), QLatin1Char('%') + inner + QLatin1Char('%'));
    f.replace(QLatin1String("%{self}"), QLatin1Char('%') + inner);
    f.replace(QLatin1String("'{self}'"), quoted);
    f.replace(QLatin1String("{self}"), quoted);
    return f;
}

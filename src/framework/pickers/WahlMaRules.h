#pragma once

#include "SqlExec.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class QSqlDatabase;

// GUI-free rules of the multi-select employee frame: the queries of its three lists, the
// preset check marks, and the selection texts that callers put into SQL conditions or show.

// How a selection is written: keys as SQL string literals, a comma after the last key, the
// whole list in brackets.
struct TWahlMaFormat {
    bool Quoted = false;
    bool LastKomma = false;
    bool Brackets = true;
};

// The key as an SQL string literal (inner quotes doubled) when quoted, else unchanged.
QString WahlMaQuoteValue(const QString& key, bool quoted);
// "(" + the keys, each quoted as the format says, separated by "," + ("," when LastKomma) + ")".
QString WahlMaListText(const QStringList& keys, const TWahlMaFormat& format);

// A preset selection: "*" for all, or keys separated by "," in optional brackets, each plain
// or an SQL string literal. A row is checked when its key is one of the keys, never because
// its key is part of another one.
class TWahlMaPreset final {
public:
    explicit TWahlMaPreset(const QString& text);
    bool All() const { return m_all; }
    bool Checks(const QString& key) const { return m_all || m_keys.contains(key); }
    const QStringList& Keys() const { return m_keys; }

private:
    QStringList m_keys;
    bool m_all = false;
};

// A row of one of the lists: an employee, a person group with its members, or a cost centre
// below the heading of its cost-centre group.
struct TWahlMaNode {
    QString Key;
    QString Text;
    bool Group = false;    // group row or heading
    bool HasCheck = true;  // members and headings have no check box
    bool Checked = false;
    std::vector<TWahlMaNode> Children;
};
using TWahlMaNodes = std::vector<TWahlMaNode>;

struct TWahlMaQuery {
    QStringList Lines;
    SqlBinds Binds;
    QString Sql() const { return Lines.join(QLatin1Char('\n')); }
};

// kuerzelFilter: the caller's condition on the employees' cost-centre rows (SQL text, run
// read-only); today: the day leavers are measured against.
TWahlMaQuery WahlMaMitarbeiterQuery(const QString& kuerzelFilter, bool mitAusgeschiedene, const QDate& today);
TWahlMaQuery WahlMaGruppenQuery(const QString& kuerzelFilter, bool mitAusgeschiedene, const QDate& today);
TWahlMaQuery WahlMaSonstigeQuery();

// The lists read through ExecReadOnlyQuery, check marks preset. A table this edition's
// database lacks gives an empty list; other errors raise DatabaseError.
TWahlMaNodes LoadWahlMaMitarbeiter(const QSqlDatabase& db, const TWahlMaQuery& query, const TWahlMaPreset& preset);
TWahlMaNodes LoadWahlMaGruppen(const QSqlDatabase& db, const TWahlMaQuery& query, const TWahlMaPreset& preset);
TWahlMaNodes LoadWahlMaSonstige(const QSqlDatabase& db, const TWahlMaQuery& query, const TWahlMaPreset& preset);

// "*" when every employee is checked and alleStern is on, else the checked keys in list order.
QString WahlMaSelectedMa(const TWahlMaNodes& employees, bool alleStern, const TWahlMaFormat& format);
// The members of the checked groups, each once.
QString WahlMaSelectedMaOfGroups(const TWahlMaNodes& groups, const TWahlMaFormat& format);
QString WahlMaSelectedGrp(const TWahlMaNodes& groups, const TWahlMaFormat& format);
// Cost centres (headings do not count), with "*" as for the employees.
QString WahlMaSelectedNr(const TWahlMaNodes& others, bool alleStern, const TWahlMaFormat& format);
// The text shown for a stored selection: the groups when chosen, else the employees; keys
// unquoted, separated by ",", without brackets.
QString WahlMaDisplayText(const QString& selectedMa, const QString& selectedGrp);
// Checked rows at the top level.
int WahlMaCheckedCount(const TWahlMaNodes& nodes);

#pragma once

#include "SqlExec.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class SqlDialect;

// GUI-free rules of the database pickers: what each picker selects, the query text with its
// bound values, and the stored column layout.

enum class TDBPopupKind { Kst, Grp, Teillst, MA, MASelf, Rg, PersGrp };

struct TDBPopupColumn {
    QString Field;
    QString Title;
    int Width = 0;    // characters; 0: the grid's default
    int WidthPx = 0;  // pixels, where the picker gives them
    QString Format;
};

// What differs between the pickers.
struct TDBPopupDef {
    QString FormName;      // section of the remembered settings
    QStringList Select;    // the SELECT and FROM lines
    QString IndexField;    // preselection, type-ahead, first sort column
    bool Suche = false;    // search panel shown
    QString ResultField;
    QString BezeichField;  // empty: no description
    QList<TDBPopupColumn> Columns;
};

// filter: the caller's condition; the person-group picker lists the groups of an employee
// when it names MaKuerzel.
TDBPopupDef DBPopupDef(TDBPopupKind kind, const QString& filter = {});

using TDBPopupBinds = QList<QPair<QString, QVariant>>;

// The partial services of one project that are offered in pickers; the number is bound.
class TTeilleistFilter final {
public:
    explicit TTeilleistFilter(const QString& aPrjNr) : fPrjNr(aPrjNr) {}
    QString Filter() const { return QStringLiteral("((PROJ_NR = :popupprjnr) and (InPopup = true))"); }
    TDBPopupBinds Binds() const { return {{QStringLiteral(":popupprjnr"), fPrjNr}}; }

private:
    QString fPrjNr;
};

struct TDBPopupQueryParams {
    TDBPopupKind Kind = TDBPopupKind::Kst;
    QString Filter;              // the caller's condition (SQL text, run read-only)
    TDBPopupBinds FilterBinds;   // values of the picker's own project condition
    bool MitPersonal = false;    // cost-centre picker: employees too
    bool MitAusgeschiedene = false;
    QString Such;                // search text, used when the picker has the search panel
    QString SortField;           // empty: no order
    bool SortDesc = false;
    QDate Today;
};

class QSqlDatabase;
class TMemTable;

struct TDBPopupQuery {
    QStringList Lines;
    TDBPopupBinds Binds;
    QString Sql() const { return Lines.join(QLatin1Char('\n')); }
};

// The query of a picker line by line: SELECT and FROM, its own condition, the caller's filter,
// the search as a case-insensitive prefix of the sort column ("%" and "_" taken literally),
// and the order. The sort field must be one of the picker's columns (DBPopupSortField).
TDBPopupQuery BuildDBPopupQuery(const SqlDialect& dialect, const TDBPopupQueryParams& params);

// Runs the picker's statement: its own text with bound values as it is, loaded into table
// (true); a caller's filter, SQL from outside, read-only into result (false). Errors are thrown.
bool RunDBPopupQuery(const QSqlDatabase& db, const TDBPopupQuery& query, bool readOnly, TMemTable& table,
                     ReadOnlyResult& result);

// The sort field as the picker uses it: the column of that name (its spelling), or empty when
// the picker has no such column.
QString DBPopupSortField(const TDBPopupDef& def, const QString& field);

// A search text as a LIKE pattern with "\" as escape character: a prefix match.
QString LikePrefixPattern(const QString& text);

// One stored column entry "Col<i>": width, field name, visible flag.
struct TDBPopupColSetting {
    int Width = 0;
    QString Field;
    bool Visible = true;
};
// False for an entry without a field name.
bool ParseDBPopupCol(const QString& value, TDBPopupColSetting& out);
QString FormatDBPopupCol(const TDBPopupColSetting& col);

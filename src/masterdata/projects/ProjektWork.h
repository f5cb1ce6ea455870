#pragma once

#include "CheckFilter.h"
#include "SqlExec.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSqlDatabase;
class SqlDialect;
class TExtIniFile;
class TFilterField;
class TPrjTreeCustom;
class TPrjTreeItem;
class TPrjTreeModel;
class TProjektParam;
class TProjektParamList;

// GUI-free rules of the project window: the tree and grid conditions, sorting, filter fields,
// the rights check of a project row and the stored layout.

// A condition as SQL text with its bound values.
struct TPrjCondition {
    QString Text;
    SqlBinds Binds;
};

// The closed-projects condition; a tree condition that is exactly this fills without a query.
QString PrjClosedCondition();

struct TPrjTreeFilterInput {
    QString SearchField;      // chosen search field; empty for none
    QString SearchText;
    bool OnlyFromStart = false;
    bool ShowClosed = true;   // "abgeschl. Projekte zeigen"
    QString ReadFilter;       // user SQL
    QString WindowFilter;     // user SQL
    bool FilterActive = false;
};

struct TPrjTreeFilter {
    TPrjCondition TreeFilter;  // the tree's own condition: search term, open projects only
    TPrjCondition Condition;   // the whole tree condition
};

// The search term is bound, its "%", "_" and "\" escaped; a field that is not among
// searchFields (or no plain name) searches nothing.
TPrjTreeFilter BuildPrjTreeFilter(const TPrjTreeFilterInput& in, const QStringList& searchFields);
// The pattern of a search text: upper case, LIKE characters escaped by "\", "%" after it and,
// unless searching at the start, before it.
QString PrjSearchPattern(const QString& text, bool onlyFromStart);
// Whether a tree condition needs the project query (otherwise the whole tree is read).
bool PrjTreeFillNeedsQuery(const QString& condition);

// Fills the model by a tree condition: through the project list read-only (user SQL in
// parentheses) with the hits and their ancestors (with subProjects their descendants too), or
// from the whole tree with closed projects by showClosed.
void FillPrjTreeByCondition(const QSqlDatabase& db, TPrjTreeCustom& tree, TPrjTreeModel& model,
                            const TPrjCondition& condition, bool showClosed, bool subProjects);

struct TPrjGridSqlInput {
    int ViewMode = 1;
    QString WindowFilter;
    bool Filtered = false;
    QString VorgNr;            // the tree's current node (mode 1)
    bool HasVorg = false;
    QString ReadFilter;
    TPrjCondition QuickFilter;
};
// The grid's condition ("WHERE ..." or empty); none in view mode 2 (the grid is hidden).
std::optional<TPrjCondition> BuildPrjGridWhere(const TPrjGridSqlInput& in);
// The order term of a grid column: parameter columns from ProjektParam, the others from Projekte.
QString PrjSortString(const SqlDialect& dialect, const TProjektParamList* params, const QString& fieldName,
                      bool desc);

// Filter type of a parameter: S text, memo, address; F number; D date; B Boolean; blank integer.
QChar PrjParamFilterType(const TProjektParam& p);
// Filter field nr (1-based) after baseCount fields of the base: one per parameter in list order.
// Null when beyond them.
TFilterField* PrjParamFilterField(const TProjektParamList* params, int baseCount, int nr);
int PrjFilterFieldsCount(const TProjektParamList* params, int baseCount);
// The text fields of a filter field list, sorted by display name, as the search combo offers them.
QStringList PrjSearchFieldNames(const QList<TFilterField*>& fields);

// The rights check of a project row: the row gets the project's parameter values from
// ProjektParam, typed; integer parameters are skipped.
class TProjCheckFilter : public TCheckFilter {
public:
    // Reads the parameter values of a project: field name -> value; empty when it has no row.
    using TParamReader = std::function<QVariantMap(const QString& prjNr)>;
    explicit TProjCheckFilter(const TProjektParamList* params, TParamReader reader = {});
    // The project's parameter row, bound by number.
    static QVariantMap ReadParamRow(const QSqlDatabase& db, const QString& prjNr);

protected:
    void AfterCopyFields(const TCheckRecord& Source, QList<TCheckField>& Row) override;

private:
    const TProjektParamList* m_params;
    TParamReader m_reader;
};

// Comparison of two tree nodes by a column: the number column by sort numbers, others by their
// column values as text, both without case. A missing value sorts before every text.
int ComparePrjTreeNodes(const TPrjTreeItem* a, const TPrjTreeItem* b, const QString& fieldName);

// Runs fn; an error of a locked database re-reads and retries at most maxRetries times, then the
// error passes on.
void RunRetryingWhenLocked(const std::function<void()>& fn, const std::function<void()>& reread, int maxRetries = 3);

// The window's stored layout and options. Values below -99 mean nothing stored.
struct TPrjWindowSettings {
    int TabSheet2 = -100;
    int TabSheet3 = -100;
    int Split = -100;
    int ViewMode = 1;
    int Split2 = -100;
    bool RollOutSuchCollapsed = false;
    bool RollOutOptCollapsed = false;
    bool RollOutParamCollapsed = true;
    bool TabTeillstVisible = true;
    bool RollOutFilterCollapsed = false;
    int SuchFeldIndex = 0;
    bool PanelColumnsVisible = true;
    bool SearchOnlyFromStart = false;
    bool AllwaysShowSubProj = false;
    int PrjSortDirection = 0;
    int SortColumn = 0;
    bool SollStdAktualisieren = true;
    struct Column {
        int Width = 0;
        QString Caption;
    };
    QList<Column> Columns;  // "TreeCol1", "TreeCol2", ...: the grid keeps "Col0", "Col1", ...
};
TPrjWindowSettings ReadPrjWindowSettings(TExtIniFile& ini, const QString& section);
void WritePrjWindowSettings(TExtIniFile& ini, const QString& section, const TPrjWindowSettings& s);
// The smaller and mobile editions (bit 2) start with the compact layout while the registry
// holds no grid layout ("Col0") for the window.
bool PrjWindowCompactStart(int editionFlags, bool registry, bool hasCol0);

// The special functions of a project in the order offered, with the value stored in Sonder.
struct TPrjSonderItem {
    int Value;
    const char* Caption;
};
const QList<TPrjSonderItem>& PrjSonderItems();

// Parameter take-over: which source is offered and chosen. Taking over from the parent needs one;
// without a parent the other project is the only choice.
struct TPrjTakeover {
    bool VorgEnabled = false;
    bool VorgChecked = false;
    bool OtherChecked = false;
    bool EditEnabled = false;
};
TPrjTakeover PrjTakeoverState(bool hasParent, bool vorgChecked, bool otherChecked);
// The project whose parameters are taken over (empty: nothing to take).
QString PrjTakeoverSource(bool fromParent, const QString& parent, const QString& other, const QString& self);

// Writes a project's special function (a single bound update).
void SavePrjSonder(const QSqlDatabase& db, const QString& prjNr, int sonder);

// The notification caption: the base's caption, two breaks, "Projekt " in bold, number and
// description; the texts escaped when the caption is HTML.
QString PrjBenachrichtigungCaption(const QString& base, const QString& prjNr, const QString& prjBez, bool html);

// Where a column dropped at x over a header lands, given the shown sections' widths in order:
// before the first section whose middle lies right of x, after the last beyond all.
int PrjColumnInsertPos(const QList<int>& widths, int x);

// The lines of a project-list select with every "Projekte." column named once: the grid writes
// its row back column by column, and PostgreSQL refuses a column assigned twice.
QStringList PrjSelectColumnsOnce(const QString& sql);

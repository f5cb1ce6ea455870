/*
 * Implements a set of SQL functions in C++ and registers them with SQLite. StoredSqliteFunctions
 * ties each SQL name to an fn... function wrapped in guarded, which turns exceptions into errors
 * of the running statement. Such a function reads its arguments with textArg, boolArg or dateArg,
 * looks up tables through Use, and hands back its value with one of the result helpers. Use
 * borrows a prepared statement from the ConnectionState of the calling connection, kept in a
 * global registry until that connection closes. Walks up the project hierarchy also keep their
 * answers in a WalkMemo attached to the running statement.
 */
#include "SqlFunctions.h"

#include "DatabaseError.h"
#include "SqliteFunctions.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Errors inside a function end up as the SQL statement's error, never cross into SQLite.
struct FnError {
    // UTF-8, the encoding sqlite3_result_error expects.
    std::string message;
};

// May be called only below guarded, which catches FnError; it does not return, so callers need no
// value after it.
[[noreturn]] void fail(const QString& message) { throw FnError{message.toStdString()}; }

// Three-valued logic of SQL comparisons.
enum class Tri : signed char { Null = -1, False = 0, True = 1 };

// False wins over Null: False with Null is False, because the unknown side cannot change the
// outcome, but True with Null stays Null.
Tri and3(Tri a, Tri b)
{
    if (a == Tri::False || b == Tri::False)
        return Tri::False;
    if (a == Tri::Null || b == Tri::Null)
        return Tri::Null;
    return Tri::True;
}

// A text value that may be SQL null.
struct Text {
    // A default Text is SQL null with an empty value. Compare the flag as well as the value, or
    // null and the empty text look the same.
    bool null = true;
    std::string value;

    static Text of(std::string_view s) { return Text{false, std::string(s)}; }
    bool isEmptyText() const { return !null && value.empty(); }
};

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// The view points into memory owned by SQLite and is good only during the current call; copy it
// with Text::of to keep it. Null gives an empty view too, so test isNull first where the
// difference matters. The text must be fetched before its byte count, because fetching may convert
// the value.
std::string_view textView(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

Text textArg(sqlite3_value* v) { return isNull(v) ? Text{} : Text::of(textView(v)); }

// Booleans are stored as 0/1; a text form is accepted as PostgreSQL would read it.
Tri boolArg(sqlite3_value* v)
{
    // Chosen by storage type: any number other than 0 is true, and everything that is neither null
    // nor a number is read as a word.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return Tri::Null;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v) != 0 ? Tri::True : Tri::False;
    default: {
        // Blanks and case are dropped, so " TRUE " is read as true. An empty text matches neither
        // list and ends in the error.
        const QString s = QString::fromUtf8(textView(v)).trimmed().toLower();
        if (s == u"1" || s == u"t" || s == u"true" || s == u"y" || s == u"yes" || s == u"on")
            return Tri::True;
        if (s == u"0" || s == u"f" || s == u"false" || s == u"n" || s == u"no" || s == u"off")
            return Tri::False;
        fail(QStringLiteral("Ungültiger Wahrheitswert: %1").arg(s));
    }
    }
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once; callers pass temporaries that are gone
// when the call returns.
void resultText(sqlite3_context* ctx, const std::string& s)
{
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* ctx, const Text& t)
{
    if (t.null)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, t.value);
}

void resultBool(sqlite3_context* ctx, Tri t)
{
    if (t == Tri::Null)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, t == Tri::True ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Dates: stored as "yyyy-MM-dd HH:mm:ss"; a date alone, a "T" separator, fractions of a second
// and a trailing "Z" are read as well. Wall-clock values, compared without a time zone.
struct DateTimeValue {
    QDate date;
    QTime time;

    // The time counts only between equal dates: 5 March 00:00 is later than 4 March 23:59.
    bool operator>(const DateTimeValue& o) const
    {
        return date != o.date ? date > o.date : time > o.time;
    }
    bool operator<(const DateTimeValue& o) const { return o > *this; }
};

// Returns -1 when the range runs past the end or holds anything but digits, so callers test for a
// negative value. No sign or blank is accepted.
int digits(std::string_view s, size_t pos, size_t count)
{
    if (pos + count > s.size())
        return -1;
    int n = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

// Yields nothing for text that does not fit, leaving it to dateArg to raise the error. Trailing
// blanks go first, so that a "Z" in front of them is found.
std::optional<DateTimeValue> parseDateTime(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (!s.empty() && s.back() == 'Z')
        s.remove_suffix(1);
    // month and day may have one digit ("2024-3-5"), as PostgreSQL reads them
    const auto part = [&s](size_t pos, size_t* end) {
        // Takes one or two digits and reports where they stop, even when there are none, so the
        // caller can check the next separator.
        size_t n = 0;
        while (pos + n < s.size() && n < 2 && s[pos + n] >= '0' && s[pos + n] <= '9')
            ++n;
        *end = pos + n;
        return n == 0 ? -1 : digits(s, pos, n);
    };
    // Eight characters is the shortest form, "2024-3-5". The length test must come first, as it
    // makes s[4] readable.
    if (s.size() < 8 || s[4] != '-')
        return std::nullopt;
    size_t moEnd = 0, dEnd = 0;
    const int y = digits(s, 0, 4), mo = part(5, &moEnd);
    if (moEnd >= s.size() || s[moEnd] != '-')
        return std::nullopt;
    const int d = part(moEnd + 1, &dEnd);
    if (y < 0 || mo < 0 || d < 0)
        return std::nullopt;
    // Anything but 10 means that month or day had a single digit. "2024-3-5 08:00" is rewritten to
    // "2024-03-05 08:00" and parsed again, so the code below can use fixed positions. The second
    // call finds the day ending at 10 and goes no deeper.
    if (dEnd != 10) {  // the time follows at the usual place
        std::string normal = std::to_string(y) + (mo < 10 ? "-0" : "-") + std::to_string(mo)
            + (d < 10 ? "-0" : "-") + std::to_string(d) + std::string(s.substr(dEnd));
        return parseDateTime(normal);
    }
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (s.size() > 10) {
        // With a time, hours and minutes are required, which takes 16 characters; seconds and
        // their fraction are optional. The length is tested before s[13] is read.
        if ((s[10] != ' ' && s[10] != 'T') || s.size() < 16 || s[13] != ':')
            return std::nullopt;
        h = digits(s, 11, 2);
        mi = digits(s, 14, 2);
        size_t pos = 16;
        if (s.size() > pos) {
            if (s[pos] != ':' || (sec = digits(s, pos + 1, 2)) < 0)
                return std::nullopt;
            pos += 3;
            if (s.size() > pos) {
                if (s[pos] != '.' || s.size() == pos + 1)
                    return std::nullopt;
                // Each digit weighs a tenth of the one before: ".5" gives 500 and ".1239" gives
                // 100 + 20 + 3 + 0 = 123. Further digits are cut off, not rounded.
                int scale = 100;
                for (size_t i = pos + 1; i < s.size(); ++i, scale /= 10) {
                    if (s[i] < '0' || s[i] > '9')
                        return std::nullopt;
                    ms += (s[i] - '0') * scale;  // digits beyond milliseconds add 0
                }
            }
        }
        if (h < 0 || mi < 0)
            return std::nullopt;
    }
    // The parts are only known to be digits so far. QDate and QTime reject impossible values such
    // as 30 February or hour 24.
    DateTimeValue v{QDate(y, mo, d), QTime(h, mi, sec, ms)};
    if (!v.date.isValid() || !v.time.isValid())
        return std::nullopt;
    return v;
}

// Null for SQL null; an error for anything that is no date.
std::optional<DateTimeValue> dateArg(sqlite3_value* v)
{
    // An empty result stands for SQL null alone, so callers can pass it on as null without another
    // check.
    if (isNull(v))
        return std::nullopt;
    std::optional<DateTimeValue> d;
    // Only text is parsed; a number or a blob leaves d empty and so raises the error.
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        d = parseDateTime(textView(v));
    if (!d)
        fail(QStringLiteral("Ungültiges Datum: %1").arg(QString::fromUtf8(textView(v))));
    return d;
}

std::string dateText(const QDate& d) { return d.toString(u"yyyy-MM-dd").toStdString(); }

std::string dateTimeText(const DateTimeValue& v)
{
    // Milliseconds appear only when there are some, so whole seconds keep the stored format and
    // stay comparable with it as text.
    QString s = v.date.toString(u"yyyy-MM-dd") + v.time.toString(u" HH:mm:ss");
    if (v.time.msec() != 0)
        s += v.time.toString(u".zzz");
    return s.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Per-connection statement cache. SQLite's close refuses to close while statements are open,
// so the close trace (called before that check) finalizes ours.
enum Query {
    // The values index both kQueries and the statement array of ConnectionState, so a new query
    // needs its name and its SQL at the same position. QueryCount must stay last because it sizes
    // both arrays.
    QKstSatz,
    QGlobalTl,
    QTlOfProject,
    QTlSpecOfProject,
    QTlGlobal,
    QWochenStdSingle,
    QWochenStdRow,
    QParent,
    QChildren,
    QChildrenUseInCalc,
    QUeberstKum,
    QRgAbzNetto,
    QRgAbzBrutto,
    QueryCount
};

// Lookups by a unique key take the row as it comes; the others take the lowest ID.
const char* const kQueries[QueryCount] = {
    "SELECT KOST_EIN FROM Kostenstellen WHERE NR = ?1",
    "SELECT BEZEICH FROM Teilleistungen WHERE KUERZEL = ?1 AND PROJ_NR IS NULL ORDER BY ID LIMIT 1",
    "SELECT ID FROM Teilleistungen WHERE KUERZEL = ?1 AND PROJ_NR = ?2",
    "SELECT TlSpec FROM Projekte WHERE PROJ_NR = ?1",
    "SELECT ID FROM Teilleistungen WHERE KUERZEL = ?1 AND (PROJ_NR = '' OR PROJ_NR IS NULL) "
    "ORDER BY ID LIMIT 1",
    // a single-day row applies on its own day only and wins over the ordinary history
    "SELECT Std1, Std2, Std3, Std4, Std5, Std6, Std7 FROM WochenStd "
    "WHERE NR = ?1 AND COALESCE(isSingle, 0) <> 0 AND AbDatum >= ?2 AND AbDatum < ?3 "
    "ORDER BY AbDatum, ID LIMIT 1",
    // ?3 is the next day: a row applies from its own first day on
    "SELECT Std1, Std2, Std3, Std4, Std5, Std6, Std7 FROM WochenStd "
    "WHERE NR = ?1 AND COALESCE(isSingle, 0) = 0 AND (AbDatum IS NULL OR AbDatum < ?3) "
    "ORDER BY AbDatum DESC NULLS LAST, ID DESC LIMIT 1",
    "SELECT VORG FROM Projekte WHERE PROJ_NR = ?1",
    "SELECT PROJ_NR FROM Projekte WHERE VORG = ?1 AND PROJ_NR IS NOT NULL ORDER BY ID",
    "SELECT p.PROJ_NR FROM Projekte p LEFT JOIN ProjHierarch h ON p.PROJ_NR = h.PROJ_NR "
    "WHERE p.VORG = ?1 AND p.PROJ_NR IS NOT NULL AND (h.UseInCalc IS NULL OR h.UseInCalc = 1) "
    "ORDER BY p.ID",
    "SELECT UeberstKum FROM Soll_Ist WHERE NR = ?1 AND Monat = ?2",
    "SELECT COUNT(ID), SUM(ANZAHL) FROM RgDetails "
    "WHERE GRUPPE = '@@RG' AND RgNr = ?1 AND NR = '1'",
    "SELECT COUNT(ID), SUM(KOSTEN) FROM RgDetails "
    "WHERE GRUPPE = '@@RG' AND RgNr = ?1 AND NR = '1'",
};

// Owns the prepared statements of one connection, made on first use. Copying is ruled out because
// two owners would finalize the same statements.
class ConnectionState final {
public:
    explicit ConnectionState(sqlite3* db) : m_db(db) {}
    ~ConnectionState()
    {
        // Slots not yet used hold null, which sqlite3_finalize accepts as a no-op.
        for (sqlite3_stmt* s : m_statements)
            sqlite3_finalize(s);
    }
    ConnectionState(const ConnectionState&) = delete;
    ConnectionState& operator=(const ConnectionState&) = delete;

    sqlite3* db() const { return m_db; }

    sqlite3_stmt* statement(Query q)
    {
        // A reference into the array, so a successful prepare fills the cache slot directly. After
        // a failure the slot is null again and the next call makes a new attempt.
        sqlite3_stmt*& s = m_statements[q];
        if (!s && sqlite3_prepare_v3(m_db, kQueries[q], -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr)
                != SQLITE_OK) {
            // Copied before the next SQLite call, since the message belongs to the connection and
            // may be overwritten.
            const QString error = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(s);
            s = nullptr;
            fail(error);
        }
        return s;
    }

private:
    sqlite3* m_db = nullptr;
    std::array<sqlite3_stmt*, QueryCount> m_statements{};
};

// Maps each open handle to its state. The mutex guards the map because connections may live in
// different threads; the states themselves are used outside the lock.
struct StateRegistry {
    std::mutex mutex;
    std::unordered_map<sqlite3*, std::unique_ptr<ConnectionState>> states;
};

// Built on first use, which the language makes thread-safe, and shared by all connections.
StateRegistry& stateRegistry()
{
    static StateRegistry r;
    return r;
}

// For a close event p is the database handle. Erasing the entry finalizes its statements, and it
// also keeps a later connection at the same address from finding statements of the old one.
int onTrace(unsigned type, void*, void* p, void*)
{
    if (type == SQLITE_TRACE_CLOSE) {
        StateRegistry& r = stateRegistry();
        std::lock_guard lock(r.mutex);
        r.states.erase(static_cast<sqlite3*>(p));
    }
    return 0;
}

// The first function call on a connection creates its state and sets the close trace. SQLite holds
// one trace callback per connection, so setting another one on this handle would replace onTrace,
// and the cached statements would stay open at close. The returned reference holds until the close
// trace erases the entry.
ConnectionState& connectionState(sqlite3_context* ctx)
{
    sqlite3* db = sqlite3_context_db_handle(ctx);
    StateRegistry& r = stateRegistry();
    std::lock_guard lock(r.mutex);
    auto& slot = r.states[db];
    if (!slot) {
        slot = std::make_unique<ConnectionState>(db);
        sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, onTrace, nullptr);
    }
    return *slot;
}

// One use of a cached statement: bound, stepped, and reset whatever happens, so it never
// stays active between calls (and may be used again by a nested call afterwards).
class Use final {
public:
    // Two live Use objects for the same query on one connection would share one statement and
    // disturb each other. End the first, by scope, before starting the second. If preparing
    // throws, no object exists and nothing has to be reset.
    Use(ConnectionState& state, Query q) : m_db(state.db()), m_stmt(state.statement(q)) {}
    ~Use()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    // Parameters count from 1, as in ?1, while the columns read below count from 0. Returning the
    // object lets calls be chained.
    Use& bind(int i, sqlite3_value* v)
    {
        sqlite3_bind_value(m_stmt, i, v);
        return *this;
    }
    Use& bind(int i, const Text& t)
    {
        if (t.null)
            sqlite3_bind_null(m_stmt, i);
        else
            sqlite3_bind_text(m_stmt, i, t.value.data(), int(t.value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Use& bind(int i, const std::string& s) { return bind(i, Text::of(s)); }

    // Returns false at the end of the rows and throws on every other outcome, so a loop cannot
    // mistake an error for an empty result.
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

    bool isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    // A null column reads as 0 here and in integer, so callers that must tell them apart ask
    // isNull first.
    double real(int col) const { return sqlite3_column_double(m_stmt, col); }
    sqlite3_int64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    Text text(int col) const
    {
        if (isNull(col))
            return {};
        // Copied into a Text because SQLite's pointer is void after the next step or reset.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return Text::of(std::string_view(p, size_t(sqlite3_column_bytes(m_stmt, col))));
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

void resultRealColumn(sqlite3_context* ctx, const Use& u, int col)
{
    if (u.isNull(col))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, u.real(col));
}

// ---------------------------------------------------------------------------------------------
// Project hierarchy. The parent of a project without a row is the empty text.
struct Parent {
    // Tells a project without a row, whose vorg is the empty text, from one whose row has an empty
    // VORG. A row with a null VORG gives a null Text.
    bool found = false;
    Text vorg;
};

Parent parentRow(ConnectionState& state, const Text& prjNr)
{
    // A null number can match no row, so the query is skipped and the answer is that of an unknown
    // project.
    if (prjNr.null)
        return {false, Text::of("")};
    Use u(state, QParent);
    u.bind(1, prjNr);
    if (u.next())
        return {true, u.text(0)};
    return {false, Text::of("")};
}

Text parentOf(ConnectionState& state, const Text& prjNr) { return parentRow(state, prjNr).vorg; }

// Together with std::equal_to<> this lets the containers be searched with a string_view, without
// building a std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

// Sub-projects depth first, siblings in the order of their ID, as a list for IN (...): every
// number quoted (inner quotes doubled) and followed by ", ". A cycle in VORG ends the walk.
std::string subProjects(ConnectionState& state, const Text& prjNr, bool useInCalcFirstLevel)
{
    // The project itself is not listed. If A has the children B and C, in this order, and B has
    // the child D, the result is 'B', 'D', 'C', with a comma and a blank after the last entry as
    // well. A null project or one without children gives an empty text.
    std::string out;
    if (prjNr.null)
        return out;
    auto children = [&](const std::string& parent, bool filtered) {
        std::vector<std::string> list;
        // The rows are collected in full and the statement is released on return, because the next
        // level of the walk runs the same cached statement again.
        Use u(state, filtered ? QChildrenUseInCalc : QChildren);
        u.bind(1, parent);
        while (u.next())
            list.push_back(u.text(0).value);
        return list;
    };
    // Starts with the project itself, so a cycle leading back to it does not list it.
    StringSet visited{prjNr.value};
    std::vector<std::string> stack;
    auto push = [&](std::vector<std::string> list) {
        // Pushed in reverse so that the sibling with the lowest ID is on top of the stack and
        // comes out first.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            stack.push_back(std::move(*it));
    };
    // UseInCalc can filter only the direct children; below them every sub-project is taken.
    push(children(prjNr.value, useInCalcFirstLevel));
    while (!stack.empty()) {
        std::string node = std::move(stack.back());
        stack.pop_back();
        // A number already listed is dropped with its whole branch, which is what ends the walk on
        // a cycle.
        if (!visited.insert(node).second)
            continue;
        out += '\'';
        for (char c : node) {
            out += c;
            if (c == '\'')
                out += '\'';
        }
        out += "', ";
        push(children(node, false));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Memos for one statement: VorgBetween and isSubProjOf are called for every row of a table
// with the same range or parent, so the answer per project is kept for the statement's run
// (SQLite keeps it with the constant argument and drops it when the statement is reset, so
// a later run sees changes of Projekte).
struct WalkMemo {
    // The arguments the answers belong to: both bounds for VorgBetween; for isSubProjOf the
    // parent, with key2 left null. The results map a project number to its answer.
    Text key1;
    Text key2;
    std::unordered_map<std::string, Tri, StringHash, std::equal_to<>> results;

    bool matches(const Text& a, const Text& b) const
    {
        return key1.null == a.null && key1.value == a.value && key2.null == b.null
            && key2.value == b.value;
    }
    // Same test as matches, but against the raw argument, so that nothing is copied. Null equals
    // null here, unlike in SQL, since this compares keys.
    static bool same(const Text& key, sqlite3_value* v)
    {
        return isNull(v) ? key.null : !key.null && key.value == textView(v);
    }
};

void deleteMemo(void* p);

// The answer for the row's project when the statement has already seen it with the same
// arguments: no copies, no lookups beyond the memo (this runs for every row of a scan).
bool answerFromMemo(sqlite3_context* ctx, sqlite3_value* prjNr, sqlite3_value* a, sqlite3_value* b)
{
    // The slot number 1 must be the one the callers give to withMemo, otherwise the memo is never
    // found. A null pointer for b means that the function has no second key, which is not the same
    // as an SQL null.
    const auto* memo = static_cast<const WalkMemo*>(sqlite3_get_auxdata(ctx, 1));
    if (!memo || isNull(prjNr) || !WalkMemo::same(memo->key1, a) || (b && !WalkMemo::same(memo->key2, b)))
        return false;
    const auto it = memo->results.find(textView(prjNr));
    if (it == memo->results.end())
        return false;
    resultBool(ctx, it->second);
    return true;
}

void deleteMemo(void* p) { delete static_cast<WalkMemo*>(p); }

// Runs body with the statement's memo for (a, b) kept on argument argIndex.
template <typename Body>
void withMemo(sqlite3_context* ctx, int argIndex, const Text& a, const Text& b, Body body)
{
    // Starts without a memo on the first row, or whenever SQLite has not kept one, as it may do
    // when the argument is not constant. The function then still answers correctly and just walks
    // again.
    auto* memo = static_cast<WalkMemo*>(sqlite3_get_auxdata(ctx, argIndex));
    // The arguments have changed within the run, so the old answers no longer apply; the memo
    // object is emptied and reused under the new keys.
    if (memo && !memo->matches(a, b)) {
        memo->results.clear();
        memo->key1 = a;
        memo->key2 = b;
    }
    if (memo)
        return body(*memo);
    // Filled before it is handed to SQLite. Until then the unique_ptr owns it, so it is freed if
    // body throws.
    auto fresh = std::make_unique<WalkMemo>();
    fresh->key1 = a;
    fresh->key2 = b;
    body(*fresh);
    // SQLite may free it at once; it is not touched afterwards
    sqlite3_set_auxdata(ctx, argIndex, fresh.release(), deleteMemo);
}

// Numbers are compared as text: "10" lies before "2" and so outside "2" to "9". With an open upper
// bound (null), "5" from "3" gives Null, but "2" from "3" is already False.
Tri between(const Text& x, const Text& from, const Text& to)
{
    // byte order of UTF-8, as PostgreSQL's "C" collation compares
    const Tri ge = x.null || from.null ? Tri::Null : (x.value >= from.value ? Tri::True : Tri::False);
    const Tri le = x.null || to.null ? Tri::Null : (x.value <= to.value ? Tri::True : Tri::False);
    return and3(ge, le);
}

// Whether the project or one of its parents lies in [from, to]. The walk goes up while the
// current number is not empty and does not match; null stays null as in SQL.
Tri vorgBetween(ConnectionState& state, WalkMemo& memo, const Text& prjNr, const Text& from,
                const Text& to)
{
    // Every number on the path before the last failed to match on its own, so each shares the
    // answer found at the end. With P3 below P2 below P1 and the range P1 to P1, all three are
    // stored as True.
    std::vector<std::string> path;  // numbers whose answer is the final one
    StringSet seen;
    Text vorg = prjNr;
    Tri matching = between(vorg, from, to);
    Tri result = matching;
    for (;;) {
        if (!vorg.null) {
            // An answer stored by an earlier row already covers everything above this number, so
            // the walk can stop here.
            if (auto it = memo.results.find(vorg.value); it != memo.results.end()) {
                result = it->second;
                break;
            }
            path.push_back(vorg.value);
            seen.insert(vorg.value);
        }
        result = matching;
        // Climbs only on False. A null number makes matching Null and so stops here too, which is
        // why parentOf is not asked for the parent of null.
        if (vorg.isEmptyText() || matching != Tri::False)
            break;
        const Text next = parentOf(state, vorg);
        // The numbers seen so far were all False, so result is already right for the whole cycle.
        if (!next.null && !next.value.empty() && seen.contains(next.value))
            break;  // cycle in VORG
        vorg = next;
        matching = between(vorg, from, to);
    }
    for (std::string& p : path)
        memo.results.emplace(std::move(p), result);
    return result;
}

// Whether aVorg is a parent, grand-parent, ... of the project (never the project itself).
Tri isBelow(ConnectionState& state, WalkMemo& memo, const Text& prjNr, const Text& aVorg)
{
    // As in vorgBetween, the numbers passed on the way share the final answer. The project's own
    // number is not compared at the start, only the parents reached from it.
    std::vector<std::string> path;
    StringSet seen;
    Text current = prjNr;
    Tri result = Tri::False;
    for (;;) {
        if (!current.null) {
            if (auto it = memo.results.find(current.value); it != memo.results.end()) {
                result = it->second;
                break;
            }
            path.push_back(current.value);
            seen.insert(current.value);
        }
        const Parent parent = parentRow(state, current);
        const Text& next = parent.vorg;
        // The found test matters when aVorg is empty: an unknown project also reports an empty
        // parent and would otherwise match.
        if (parent.found && !next.null && !aVorg.null && next.value == aVorg.value) {
            result = Tri::True;
            break;
        }
        // Reaching the top or a repeated number leaves the result False. A null project ends here
        // as well, so this function answers False where vorgBetween gives null.
        if (next.null || next.value.empty() || seen.contains(next.value))
            break;
        current = next;
    }
    for (std::string& p : path)
        memo.results.emplace(std::move(p), result);
    return result;
}

// ---------------------------------------------------------------------------------------------
// The functions.

void fnKstSatzFrom(sqlite3_context* ctx, sqlite3_value** argv)
{
    // An unknown cost centre and one with a null rate both give null, not 0.
    Use u(connectionState(ctx), QKstSatz);
    u.bind(1, argv[0]);
    if (u.next())
        resultRealColumn(ctx, u, 0);
    else
        sqlite3_result_null(ctx);
}

void fnGlobalTlBezeich(sqlite3_context* ctx, sqlite3_value** argv)
{
    // only null counts as global here, not the empty project number
    Use u(connectionState(ctx), QGlobalTl);
    u.bind(1, argv[0]);
    // Without a matching row a default Text is passed on, which is SQL null.
    resultText(ctx, u.next() ? u.text(0) : Text{});
}

// Searches in three steps: the project's own partial service first, then whether the project
// allows only its own, and last the global one. Returns -1 when none fits. Without tlSpecArg the
// setting is read from the project; otherwise the given value replaces it.
sqlite3_int64 teillst(ConnectionState& state, sqlite3_value* prjNr, sqlite3_value* kuerzel,
                      std::optional<Tri> tlSpecArg)
{
    {
        Use u(state, QTlOfProject);
        u.bind(1, kuerzel).bind(2, prjNr);
        if (u.next())
            return u.integer(0);
    }
    // False is the default for a project without a row or with a null TlSpec, so both fall back to
    // the global service. A null passed by the caller is not True either and has the same effect.
    Tri tlSpec = Tri::False;
    if (tlSpecArg) {
        tlSpec = *tlSpecArg;
    } else {
        Use u(state, QTlSpecOfProject);
        u.bind(1, prjNr);
        if (u.next() && !u.isNull(0))
            tlSpec = u.integer(0) != 0 ? Tri::True : Tri::False;
    }
    if (tlSpec != Tri::True) {
        Use u(state, QTlGlobal);
        u.bind(1, kuerzel);
        if (u.next())
            return u.integer(0);
    }
    return -1;
}

void fnGetTeillst(sqlite3_context* ctx, sqlite3_value** argv)
{
    sqlite3_result_int64(ctx, teillst(connectionState(ctx), argv[0], argv[1], std::nullopt));
}

void fnGetTeillstTlSpec(sqlite3_context* ctx, sqlite3_value** argv)
{
    sqlite3_result_int64(ctx, teillst(connectionState(ctx), argv[0], argv[1], boolArg(argv[2])));
}

void fnGetMonth(sqlite3_context* ctx, sqlite3_value** argv)
{
    // The day and time are dropped: "2024-03-05 08:00" gives "202403".
    const auto d = dateArg(argv[0]);
    if (!d)
        return sqlite3_result_null(ctx);
    resultText(ctx, d->date.toString(u"yyyyMM").toStdString());
}

void fnGetFirstOfMonth(sqlite3_context* ctx, sqlite3_value** argv)
{
    const auto d = dateArg(argv[0]);
    if (!d)
        return sqlite3_result_null(ctx);
    // Keeps the full stored format with midnight as time, so "2024-03-05" gives "2024-03-01
    // 00:00:00" and compares as text with stored dates.
    resultText(ctx, dateTimeText({QDate(d->date.year(), d->date.month(), 1), QTime(0, 0)}));
}

void fnGetSollStdTag(sqlite3_context* ctx, sqlite3_value** argv)
{
    const auto d = dateArg(argv[1]);
    if (!d)
        return sqlite3_result_null(ctx);
    ConnectionState& state = connectionState(ctx);
    // Bounds without a time enclose the whole day as text: "2024-03-05 00:00:00" sorts after
    // "2024-03-05" and before "2024-03-06".
    const std::string day = dateText(d->date), nextDay = dateText(d->date.addDays(1));
    // Qt counts Monday as 1, the columns start at 0. Tuesday, 5 March 2024, gives 2 - 1 = 1 and so
    // Std2.
    const int column = d->date.dayOfWeek() - 1;  // Std1 is Monday
    // The order gives the single-day row its priority. If it exists but holds null for this
    // weekday, null is the answer and the history is not asked. The second query does not use ?2,
    // yet binding it is valid because ?3 makes SQLite count three parameters.
    for (Query q : {QWochenStdSingle, QWochenStdRow}) {
        Use u(state, q);
        u.bind(1, argv[0]).bind(2, day).bind(3, nextDay);
        if (u.next())
            return resultRealColumn(ctx, u, column);
    }
    sqlite3_result_null(ctx);  // no weekly hours: no target for the day
}

// Works in quarters: 1.1 becomes floor(4.4 + 0.5) / 4 = 1.0, and 1.125 becomes floor(4.5 + 0.5) /
// 4 = 1.25.
void fnRound15(sqlite3_context* ctx, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // a text that is no number is an error, as on PostgreSQL (not 0)
    const int type = sqlite3_value_numeric_type(argv[0]);
    // The numeric type is taken after SQLite has tried to convert text, so the text "1.5" passes
    // as a number.
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        fail(QStringLiteral("Ungültige Zahl: %1").arg(QString::fromUtf8(textView(argv[0]))));
    // quarter hours, at least one; halves round up
    double v = std::floor(sqlite3_value_double(argv[0]) * 4 + 0.5) / 4;
    // Zero and negative values end up at 0.25 as well; only null stays null.
    if (v < 0.25)
        v = 0.25;
    sqlite3_result_double(ctx, v);
}

// Climbs until there is no further parent and returns the last number reached. A project without a
// parent, or without a row, returns itself, and null returns null.
void fnMainVorg(sqlite3_context* ctx, sqlite3_value** argv)
{
    ConnectionState& state = connectionState(ctx);
    Text main = textArg(argv[0]);
    StringSet seen;
    for (;;) {
        if (!main.null)
            seen.insert(main.value);
        const Text vorg = parentOf(state, main);
        if (vorg.null || vorg.value.empty() || seen.contains(vorg.value))
            break;  // a cycle ends at the last project before the repeat
        main = vorg;
    }
    resultText(ctx, main);
}

void fnGetSubProjs(sqlite3_context* ctx, sqlite3_value** argv)
{
    resultText(ctx, subProjects(connectionState(ctx), textArg(argv[0]), false));
}

void fnGetSubProjsUseInCalc(sqlite3_context* ctx, sqlite3_value** argv)
{
    resultText(ctx, subProjects(connectionState(ctx), textArg(argv[0]), true));
}

// The second date is the default: it is returned for equal dates and when the first is null. A
// null second date gives null whatever the first one is.
void minMaxDate(sqlite3_context* ctx, sqlite3_value** argv, bool max)
{
    const auto d1 = dateArg(argv[0]);
    const auto d2 = dateArg(argv[1]);
    if (d1 && d2 && (max ? *d1 > *d2 : *d1 < *d2))
        return resultText(ctx, dateTimeText(*d1));
    if (!d2)
        return sqlite3_result_null(ctx);
    resultText(ctx, dateTimeText(*d2));
}

void fnMaxDate(sqlite3_context* ctx, sqlite3_value** argv) { minMaxDate(ctx, argv, true); }
void fnMinDate(sqlite3_context* ctx, sqlite3_value** argv) { minMaxDate(ctx, argv, false); }

// Surrounding blanks are accepted, anything else that is no number is an error quoting the whole
// month text.
int monthPart(const QString& s, const QString& whole)
{
    if (s.isEmpty())
        fail(QStringLiteral("Ungültiger Monat: %1").arg(whole));
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    if (!ok)
        fail(QStringLiteral("Ungültiger Monat: %1").arg(whole));
    return n;
}

void fnGetUeberstKumVormonat(sqlite3_context* ctx, sqlite3_value** argv)
{
    if (isNull(argv[1]))
        return sqlite3_result_null(ctx);  // no previous month, no row
    const QString month = QString::fromUtf8(textView(argv[1]));
    int y = monthPart(month.left(4), month);
    int m = monthPart(month.right(2), month);
    // January goes back to December of the year before: "202401" becomes "202312".
    if (m <= 1) {
        m = 12;
        --y;
    } else {
        --m;
    }
    // The month is padded to two digits by taking the last two of "0" plus the number: 2 gives
    // "02" and 11 gives "11".
    const QString prev = QString::number(y) + QString(QLatin1Char('0') + QString::number(m)).right(2);
    Use u(connectionState(ctx), QUeberstKum);
    u.bind(1, argv[0]).bind(2, prev.toStdString());
    if (u.next())
        resultRealColumn(ctx, u, 0);
    else
        sqlite3_result_null(ctx);
}

void fnVorgBetween(sqlite3_context* ctx, sqlite3_value** argv)
{
    // Tried before the arguments are copied, so a project already answered in this run costs one
    // lookup.
    if (answerFromMemo(ctx, argv[0], argv[1], argv[2]))
        return;
    const Text prjNr = textArg(argv[0]), from = textArg(argv[1]), to = textArg(argv[2]);
    ConnectionState& state = connectionState(ctx);
    // The memo hangs on argument 1, the slot that answerFromMemo reads.
    withMemo(ctx, 1, from, to, [&](WalkMemo& memo) {
        resultBool(ctx, vorgBetween(state, memo, prjNr, from, to));
    });
}

void fnIsSubProjOf(sqlite3_context* ctx, sqlite3_value** argv)
{
    const Text prjNr = textArg(argv[0]), aVorg = textArg(argv[1]);
    // The third argument makes the project count as its own sub-project. This is decided before
    // the memo is asked, because the memo is keyed by the parent alone and knows nothing of this
    // flag. A null flag counts as not set.
    if (boolArg(argv[2]) == Tri::True && !prjNr.null && !aVorg.null && prjNr.value == aVorg.value)
        return resultBool(ctx, Tri::True);
    if (answerFromMemo(ctx, argv[0], argv[1], nullptr))
        return;
    ConnectionState& state = connectionState(ctx);
    withMemo(ctx, 1, aVorg, Text{}, [&](WalkMemo& memo) {
        resultBool(ctx, isBelow(state, memo, prjNr, aVorg));
    });
}

void sumRgAbz(sqlite3_context* ctx, sqlite3_value** argv, Query q)
{
    Use u(connectionState(ctx), q);
    u.bind(1, argv[0]);
    // The aggregate query returns one row even if nothing matches, so the count decides. No rows
    // give 0, whereas rows whose amounts are all null give null.
    if (!u.next() || u.integer(0) == 0)
        return sqlite3_result_double(ctx, 0);
    resultRealColumn(ctx, u, 1);
}

void fnSumRgAbzNetto(sqlite3_context* ctx, sqlite3_value** argv) { sumRgAbz(ctx, argv, QRgAbzNetto); }
void fnSumRgAbzBrutto(sqlite3_context* ctx, sqlite3_value** argv) { sumRgAbz(ctx, argv, QRgAbzBrutto); }

void fnGetProjektPath(sqlite3_context* ctx, sqlite3_value** argv)
{
    const Text prjNr = textArg(argv[0]);
    if (prjNr.null)
        return sqlite3_result_null(ctx);
    ConnectionState& state = connectionState(ctx);
    std::string path = prjNr.value;
    // Insert both tests and records a parent, so a cycle ends the path before any number appears
    // twice.
    StringSet seen{prjNr.value};
    Text current = prjNr;
    for (;;) {
        const Text vorg = parentOf(state, current);
        if (vorg.null || vorg.value.empty() || !seen.insert(vorg.value).second)
            break;
        // Parents are put in front, so C below B below A gives A\B\C.
        path = vorg.value + '\\' + path;
        current = vorg;
    }
    resultText(ctx, path);
}

// ---------------------------------------------------------------------------------------------
template <void (*F)(sqlite3_context*, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // C++ exceptions must not pass through SQLite's C code, so every kind is caught here. The
    // handler for bad_alloc has to stand before the one for std::exception, its base class, or
    // running out of memory would be reported as an ordinary error.
    try {
        F(ctx, argv);
    } catch (const FnError& e) {
        sqlite3_result_error(ctx, e.message.c_str(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "Interner Fehler einer SQL-Funktion", -1);
    }
}

}  // namespace

QStringList StoredFunctionNames(unsigned char editionFlags)
{
    QStringList names{
        QStringLiteral("KstSatzFrom"),    QStringLiteral("GlobalTlBezeich"),
        QStringLiteral("GetTeillst"),     QStringLiteral("GetTeillstTlSpec"),
        QStringLiteral("GetMonth"),       QStringLiteral("GetFirstOfMonth"),
        QStringLiteral("GetSollStdTag"),  QStringLiteral("Round15"),
        QStringLiteral("MainVorg"),       QStringLiteral("GetSubProjs"),
        QStringLiteral("GetSubProjsUseInCalc"), QStringLiteral("MaxDate"),
        QStringLiteral("MinDate"),        QStringLiteral("GetUeberstKumVormonat"),
        QStringLiteral("VorgBetween"),    QStringLiteral("isSubProjOf"),
    };
    // With the bit of value 4 set, these three names are left out. The table in
    // StoredSqliteFunctions does not depend on the flags and contains them in either case.
    if (!(editionFlags & 4))
        names << QStringLiteral("SumRgAbzNetto") << QStringLiteral("SumRgAbzBrutto")
              << QStringLiteral("GetProjektPath");
    return names;
}

const std::vector<SqliteFunctionDef>& StoredSqliteFunctions()
{
    // the ones reading tables are not deterministic
    static const std::vector<SqliteFunctionDef> functions{
        {"KstSatzFrom", 1, guarded<fnKstSatzFrom>, false},
        {"GlobalTlBezeich", 1, guarded<fnGlobalTlBezeich>, false},
        {"GetTeillst", 2, guarded<fnGetTeillst>, false},
        {"GetTeillstTlSpec", 3, guarded<fnGetTeillstTlSpec>, false},
        {"GetMonth", 1, guarded<fnGetMonth>, true},
        {"GetFirstOfMonth", 1, guarded<fnGetFirstOfMonth>, true},
        {"GetSollStdTag", 2, guarded<fnGetSollStdTag>, false},
        {"Round15", 1, guarded<fnRound15>, true},
        {"MainVorg", 1, guarded<fnMainVorg>, false},
        {"GetSubProjs", 1, guarded<fnGetSubProjs>, false},
        {"GetSubProjsUseInCalc", 1, guarded<fnGetSubProjsUseInCalc>, false},
        {"MaxDate", 2, guarded<fnMaxDate>, true},
        {"MinDate", 2, guarded<fnMinDate>, true},
        {"GetUeberstKumVormonat", 2, guarded<fnGetUeberstKumVormonat>, false},
        {"VorgBetween", 3, guarded<fnVorgBetween>, false},
        {"isSubProjOf", 3, guarded<fnIsSubProjOf>, false},
        {"SumRgAbzNetto", 1, guarded<fnSumRgAbzNetto>, false},
        {"SumRgAbzBrutto", 1, guarded<fnSumRgAbzBrutto>, false},
        {"GetProjektPath", 1, guarded<fnGetProjektPath>, false},
    };
    // The table is built once and lives to the end of the program, so the reference stays valid.
    // The argument counts in it must cover the argv entries each function reads, because guarded
    // ignores the count it is given.
    return functions;
}

// Repeated calls, also from several threads, add the functions a single time.
void AddStoredSqliteFunctions()
{
    static std::once_flag once;
    std::call_once(once, [] { AddSqliteFunctions(StoredSqliteFunctions()); });
}

// An empty onlyName registers the whole table. Otherwise just the function of that name, in any
// case, is registered, and an unknown name does nothing without an error.
void RegisterStoredSqliteFunctions(sqlite3* handle, const QString& onlyName)
{
    for (const SqliteFunctionDef& f : StoredSqliteFunctions()) {
        if (!onlyName.isEmpty() && onlyName.compare(QLatin1String(f.name), Qt::CaseInsensitive) != 0)
            continue;
        // The deterministic flag allows SQLite to reuse a result for equal arguments, so it must
        // not be set for a function whose answer depends on table contents.
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // The first failure ends the loop with a DatabaseError; functions registered before it
        // stay on the handle.
        if (sqlite3_create_function_v2(handle, f.name, f.argc, flags, nullptr, f.function, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            throw DatabaseError(QStringLiteral("SQL-Funktion %1 kann nicht angemeldet werden: %2")
                                    .arg(QString::fromLatin1(f.name),
                                         QString::fromUtf8(sqlite3_errmsg(handle))));
    }
}


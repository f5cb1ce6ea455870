#include "SqliteFunctions.h"

#include "SqlFunctions.h"

#include "DatabaseError.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <QString>
#include <sqlite3.h>

#include <utility>

namespace {

QString argText(sqlite3_value* v)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// SQLite's own UPPER/LOWER know only ASCII; umlauts must fold too.
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

// LEFT/RIGHT count characters, not bytes; a negative count gives an empty text.
void fnLeftRight(sqlite3_context* ctx, sqlite3_value** argv, bool left)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    const qsizetype n = qMax<sqlite3_int64>(0, sqlite3_value_int64(argv[1]));
    resultText(ctx, left ? s.left(n) : s.right(n));
}
void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) { fnLeftRight(ctx, argv, true); }
void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) { fnLeftRight(ctx, argv, false); }

// SQLite's printf() (and format()) gives NULL for a text past the length limit, without an
// error, just as for an empty text: a user statement would read a cut value as a result. The
// built-in runs on a private connection of the thread under the caller's limit; when it gives
// NULL, the same format behind one more character tells an empty text ("x") from a cut one.
class PrintfEngine final {
public:
    PrintfEngine() = default;
    ~PrintfEngine()
    {
        for (sqlite3_stmt* s : std::as_const(m_statements))
            sqlite3_finalize(s);
        if (m_db)
            sqlite3_close(m_db);
    }
    PrintfEngine(const PrintfEngine&) = delete;
    PrintfEngine& operator=(const PrintfEngine&) = delete;

    void run(sqlite3_context* ctx, int argc, sqlite3_value** argv)
    {
        if (!open())
            return sqlite3_result_error_nomem(ctx);
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
        sqlite3_stmt* plain = step(ctx, argc, argv, false);
        if (!plain)
            return;
        const bool null = sqlite3_column_type(plain, 0) == SQLITE_NULL;
        if (!null)
            sqlite3_result_value(ctx, sqlite3_column_value(plain, 0));
        done(plain);
        if (!null)
            return;
        sqlite3_stmt* marked = step(ctx, argc, argv, true);
        if (!marked)
            return;
        if (sqlite3_column_type(marked, 0) == SQLITE_NULL)
            sqlite3_result_error_toobig(ctx);
        else
            sqlite3_result_null(ctx);  // an empty text, NULL as the built-in gives it
        done(marked);
    }

private:
    bool open()
    {
        if (!m_db && sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
        return m_db != nullptr;
    }

    sqlite3_stmt* statement(int argc, bool marked)
    {
        const int key = argc * 2 + (marked ? 1 : 0);
        if (sqlite3_stmt* s = m_statements.value(key, nullptr))
            return s;
        QByteArray sql = marked ? "SELECT printf('x' || ?1" : "SELECT printf(?1";
        for (int i = 2; i <= argc; ++i)
            sql += ", ?" + QByteArray::number(i);
        sql += ')';
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return nullptr;
        }
        m_statements.insert(key, s);
        return s;
    }

    // The statement on its row; nullptr when it failed (the error is then the caller's result).
    sqlite3_stmt* step(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool marked)
    {
        sqlite3_stmt* stmt = statement(argc, marked);
        if (!stmt) {
            sqlite3_result_error_nomem(ctx);
            return nullptr;
        }
        for (int i = 0; i < argc; ++i)
            sqlite3_bind_value(stmt, i + 1, argv[i]);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return stmt;
        if (rc == SQLITE_TOOBIG)
            sqlite3_result_error_toobig(ctx);
        else
            sqlite3_result_error(ctx, sqlite3_errmsg(m_db), -1);
        done(stmt);
        return nullptr;
    }

    static void done(sqlite3_stmt* stmt)
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }

    sqlite3* m_db = nullptr;
    QHash<int, sqlite3_stmt*> m_statements;
};

void fnPrintf(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    thread_local PrintfEngine engine;
    engine.run(ctx, argc, argv);
}

// The application user of each connection; app_user() is registered once per connection and
// reads its entry, so changing the user needs no re-registration (which SQLite refuses while
// a statement is active).
struct AppUsers {
    QMutex mutex;
    QHash<sqlite3*, QByteArray> users;
};

AppUsers& appUsers()
{
    static AppUsers a;
    return a;
}

void fnAppUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    QByteArray user;
    {
        QMutexLocker lock(&appUsers().mutex);
        user = appUsers().users.value(sqlite3_context_db_handle(ctx));
    }
    if (user.isEmpty())
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, user.constData(), int(user.size()), SQLITE_TRANSIENT);
}

// Called by SQLite when the connection closes.
void forgetAppUser(void* handle)
{
    QMutexLocker lock(&appUsers().mutex);
    appUsers().users.remove(static_cast<sqlite3*>(handle));
}

struct Registry {
    QMutex mutex;
    std::vector<SqliteFunctionDef> functions{
        {"upper", 1, fnUpper, true},
        {"lower", 1, fnLower, true},
        {"left", 2, fnLeft, true},
        {"right", 2, fnRight, true},
        {"printf", -1, fnPrintf, true},
        {"format", -1, fnPrintf, true},
    };
};

Registry& registry()
{
    static Registry r;
    return r;
}

}  // namespace

const std::vector<SqliteFunctionDef>& SqliteFunctionTable() { return registry().functions; }

void AddSqliteFunctions(const std::vector<SqliteFunctionDef>& functions)
{
    QMutexLocker lock(&registry().mutex);
    auto& table = registry().functions;
    for (const SqliteFunctionDef& f : functions) {
        std::erase_if(table, [&](const SqliteFunctionDef& e) {
            return qstricmp(e.name, f.name) == 0 && e.argc == f.argc;
        });
        table.push_back(f);
    }
}

void RegisterSqliteFunctions(sqlite3* handle)
{
    AddStoredSqliteFunctions();  // the schema's functions belong on every connection
    std::vector<SqliteFunctionDef> table;
    {
        QMutexLocker lock(&registry().mutex);
        table = registry().functions;
    }
    for (const SqliteFunctionDef& f : table) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(handle, f.name, f.argc, flags, nullptr, f.function,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DatabaseError(QStringLiteral("SQL-Funktion %1 kann nicht angemeldet werden: %2")
                                    .arg(QString::fromLatin1(f.name),
                                         QString::fromUtf8(sqlite3_errmsg(handle))));
    }
    if (sqlite3_create_function_v2(handle, "app_user", 0, SQLITE_UTF8, handle, fnAppUser, nullptr,
                                   nullptr, forgetAppUser) != SQLITE_OK)
        throw DatabaseError(QStringLiteral("SQL-Funktion app_user kann nicht angemeldet werden"));
}

void SetSqliteAppUser(sqlite3* handle, const QString& user)
{
    QMutexLocker lock(&appUsers().mutex);
    appUsers().users.insert(handle, user.toUtf8());
}

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("Keine SQLite-Verbindung"));
    sqlite3* handle = *static_cast<sqlite3* const*>(v.constData());
    if (!handle)
        throw DatabaseError(QStringLiteral("SQLite-Verbindung ist nicht offen"));
    return handle;
}

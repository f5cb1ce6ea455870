#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QSqlDatabase;
class QSqlQuery;

// Database access shared by the history and target-hours units (internal to the domain).
struct HistoryDb {
    using Binds = QList<QPair<QString, QVariant>>;

    // The calling thread's connection to the current database.
    static QSqlDatabase Current();
    // Prepares, binds (dates through the dialect) and executes; throws DatabaseError.
    static QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const Binds& binds = {});
    // UPDATE table SET columns WHERE ID = id; false when no row has that ID.
    static bool Update(const QSqlDatabase& db, const QString& table, int id, const Binds& columns);
    // INSERT ... RETURNING ID.
    static int Insert(const QSqlDatabase& db, const QString& table, const Binds& columns);
    static QDate ToDate(const QVariant& dbValue);  // null when none
    static QVariant FromDate(const QSqlDatabase& db, const QDate& date);  // NULL for a null date

    // One transaction over several writes. Nested guards on the same connection join the
    // outermost one; without commit() the outermost guard rolls back.
    class Transaction {
    public:
        explicit Transaction(const QSqlDatabase& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        QString m_connection;
        bool m_outer = false;
        bool m_done = false;
    };

    // Texts and numbers of the user's language.
    static QString LanguageText(int number);
    static QString FloatText(double value);  // two decimals
    static double TextToFloat(const QString& text);
};

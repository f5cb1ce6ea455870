#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The one pause row of a working-time entry: a row of Pausen tied to the Zeiten row by
// ID_Zeiten, partial service "P". Statements are bound and run on the current database inside
// the caller's transaction when there is one (the guard joins it); engine errors pass to the
// caller. One object serves many entries one after another; on its own connection it prepares
// each statement once for all of them.
class TPauseWork final {
public:
    TPauseWork() = default;
    // Works on that connection instead of the current database.
    explicit TPauseWork(const QSqlDatabase& db) : m_db(db), m_hasDb(true) {}

    int ZeitID = -1;
    double AnzStd = 0;
    QString Nr;
    QDateTime Start;  // null: not set, an existing row keeps its DATUM

    // Writes the pause of ZeitID: updates its row or inserts one; 0 hours or less delete it.
    void Post();
    // Inserts the pause row of ZeitID, which the caller knows has none yet (no lookup).
    void Insert();
    void Delete();
    // False, properties unchanged, when the entry has no pause row.
    bool LoadFromZeitID(int aZeitID);

private:
    QSqlDatabase db() const;
    // Runs sql with binds: prepared once per object on its own connection, else each time.
    // The result stays the object's until its next statement.
    QSqlQuery& exec(const QString& sql, const QList<QPair<QString, QVariant>>& binds);

    QSqlDatabase m_db;
    bool m_hasDb = false;
    QHash<QString, QSqlQuery> m_prepared;
    QSqlQuery m_adhoc;  // the last statement run without a connection of its own
};

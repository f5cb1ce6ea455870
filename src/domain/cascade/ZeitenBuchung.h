#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <map>
#include <memory>

class TPrjTree;
class TPrjTreeCustom;

// Keeps the running totals fed by time entries (project and partial-service totals, the
// employees' Soll_Ist months) in step with every write of Zeiten, whatever road writes: the
// writer names the rows it is about to change before the write and the rows it changed after
// it; the difference per employee, project, partial service and month is posted through
// TSaveStunden, each project total and each employee's month once.
//
// The rows are read in batches: Vorher reads at once (the rows are about to change), Nachher
// only notes the ids and reads them in batches when Buchen comes, or earlier when Vorher names
// one of them again (a second write of the same row).
//
// Every call belongs inside the writer's transaction, so the entries and their totals are
// written together or not at all; Buchen raises what the poster raises (the caller rolls back).
class TZeitenBuchung final {
public:
    // tree: the project tree the postings roll up through; nullptr: the program's tree, or on
    // another thread (the synchronisation) a tree of its own, loaded when there is a posting.
    explicit TZeitenBuchung(const QSqlDatabase& db, TPrjTreeCustom* tree = nullptr);
    ~TZeitenBuchung();

    // The stored rows of ids before the write (a missing one counts nothing).
    void Vorher(const QList<int>& ids);
    void Vorher(int id) { Vorher(QList<int>{id}); }
    // The stored rows of ids after the write (a deleted one counts nothing).
    void Nachher(const QList<int>& ids);
    void Nachher(int id) { Nachher(QList<int>{id}); }
    // Posts what Nachher holds minus what Vorher held and starts afresh.
    void Buchen();

    // Ids read by one statement.
    static constexpr int kBatch = 500;

private:
    struct Summe {
        QString nr, prjNr, teilleist, gruppe;
        QDate datum;         // the month's posting date: the last row after the write, else before
        QDate first, last;   // the earliest and latest day of the rows read
        double std = 0;
        double kosten = 0;
    };
    void read(const QList<int>& ids, double sign);
    void readPending();
    QSqlQuery& batchQuery(int size);

    TPrjTreeCustom* tree();

    QSqlDatabase m_db;
    TPrjTreeCustom* m_tree = nullptr;
    std::unique_ptr<TPrjTree> m_ownTree;
    QHash<QString, Summe> m_summen;  // by employee, project, partial service, group and month
    QList<QString> m_order;          // keys in the order first seen, for a stable posting order
    QList<int> m_pending;            // ids after the write, not read yet
    QSet<int> m_pendingSet;
    std::map<int, QSqlQuery> m_batchQueries;  // by the number of ids they take
};

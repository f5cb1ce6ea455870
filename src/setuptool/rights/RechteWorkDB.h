#pragma once

#include "RechteWork.h"

#include <QString>

#include <memory>
#include <vector>

// One employee's (or one person group's) settings that steer the rights lookup.
struct TRechtMA {
    QString Kuerzel;
    bool RechteVonPersGrp = false;  // the employee takes the rights of his person group
    QString PersGrp;
    bool RechtePrjAndere = true;    // the project filter also applies to the other windows
    bool RechPrjAndereRep = true;   // ... and to the reports
};

// The rights service of the set-up tool: answers from the stored rights (table Rechte), the
// employees' person-group settings (Kostenstellen) and the groups' settings (PersGrp), from a
// snapshot in memory (ReadFromMemory, after LoadFromDB) or by queries of the current rows.
// Both ways give one answer. Engine errors reach the caller.
class TRechteWorkDB final : public TRechteWork {
public:
    TRechteWorkDB();
    ~TRechteWorkDB() override;

    void LoadFromDB() override;
    int GetRechteExt(const QString& Kuerzel, const QString& Bereich, QString& aFilterRead, QString& aFilterWrite,
                     int Default, bool MitCheckToday) override;

    // The last entry of that name (case-sensitive) of the snapshot; null when none.
    TRechtMA* FindMa(const QString& name) const;
    TRechtMA* FindGrp(const QString& name) const;

    // "{self}" in a filter becomes the user's short name: inside "%...%" patterns as is,
    // elsewhere as a quoted literal; the short name's single quotes are doubled everywhere.
    static QString ExpandSelfMacro(const QString& filter, const QString& user);

private:
    // Who the rights come from and whether the project window's right decides.
    struct Lookup {
        QString user;
        QString area;
        bool prjAndere = false;  // area was "PrjAndere" or "PrjAndereRep"
        bool projectFilter = false;
    };
    Lookup fromMemory(const QString& user, const QString& area) const;
    Lookup fromQueries(const QString& user, const QString& area) const;
    int answer(const Lookup& lookup, const QString& user, QString& read, QString& write, int Default,
               bool checkToday, bool fromMemory) const;

    std::vector<std::unique_ptr<TRechtMA>> m_maList;
    std::vector<std::unique_ptr<TRechtMA>> m_grpList;
};

#pragma once

#include <QDate>
#include <QString>

// The hook through which the calendar reports each change of a working-time entry for
// postings derived from recorded time. This program derives none: every operation is empty,
// and the calendar still calls them at their places.
class TZeitAufw final {
public:
    // After an entry was moved to another day and saved.
    void SetAufwSQL(int aZeitID);
    // After a work entry was saved; Immer: project or partial service changed, or moved.
    void PostAufwendungen(const QString& PrjNr, const QString& Teillst, bool Immer, const QDate& AktDate);
    void PostZeitAufw(int aZeitID);
    // While an entry is deleted, inside the delete transaction.
    void DeleteZeitAufw(int aZeitID);
    void CreateFields();
};

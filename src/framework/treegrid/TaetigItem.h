#pragma once

#include "VstGridDataCustom.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;

enum TPopupTaetigTyp { pttBezeich, pttKuerzel };

// An activity (detail row) or a group of activities (header row) of table Taetigkeiten. The
// root of a grid holds the list, loads and saves it, and remembers which rows it loaded, so
// a save deletes only rows the user removed from the list.
class TTaetigItem final : public TVstGridDataCustom {
public:
    TTaetigItem() = default;

    QString Kuerzel() const { return m_kuerzel; }
    void SetKuerzel(const QString& kuerzel);  // also the search key by abbreviation
    QString Bezeich() const { return m_bezeich; }
    void SetBezeich(const QString& bezeich);  // also the search key by description
    QString Bemerkung;
    int Vorg = -1;
    int Sort = 0;
    bool hot = false;
    TPopupTaetigTyp PopUpTaetigTyp = pttBezeich;

    // Replace the children. A condition is user SQL, run read-only; a load by condition or
    // from favourites is partial: it neither renumbers nor lets a save touch rows it did not load.
    void LoadFromDB(const QSqlDatabase& db, const QString& Filter);
    // Line 0 is skipped; "Kuerzel|Bezeichnung" or a bare description per line. Grouped by
    // the abbreviations when their numbers of dots differ, else flat. Ids are line numbers.
    void LoadFromStringList(const QStringList& list);
    // The activities whose abbreviation isFavorit accepts, with their stored ids (partial).
    void LoadFromFavoriten(const QSqlDatabase& db, const std::function<bool(const QString&)>& isFavorit);

    // 01, 02 ... (three digits from 100 children), children get the parent's abbreviation and ".".
    void GenerateKuerzel();
    // Direct children by description, case ignored.
    void SortItems();
    bool ShowInTree(const THierarchieFilter* ShowObj) const override;

    bool PartialLoad() const { return m_partialLoad; }
    const QSet<int>& LoadedIds() const { return m_loadedIds; }

    // Writes the list in one transaction: deletes the loaded rows no longer listed, edits the
    // listed stored rows and appends new ones (their ids come back afterwards); the running
    // number in pre-order is the sort order (a partial load keeps the stored one of old rows).
    // Database errors roll everything back and reach the caller.
    void SaveToDB(const QSqlDatabase& db);

private:
    void generateKuerzel(QString& key);
    void groupOrFlat(std::vector<std::unique_ptr<TTaetigItem>> items, bool grouped);

    QString m_kuerzel;
    QString m_bezeich;
    QSet<int> m_loadedIds;
    bool m_partialLoad = false;
};

// The mobile service as the upload needs it.
class TTaetigMobile {
public:
    virtual ~TTaetigMobile() = default;
    virtual bool DeleteTaetigAlle() = 0;
    virtual bool UploadTaetig(const QString& Kuerzel, const QString& Bezeich, int Sort) = 0;
};

// Sends the stored activities (the table, not a filtered list) after deleting those of the
// service. progress(percent, line) runs before each item; cancelled is asked before each.
// False when the deletion failed (nothing sent) or items were refused (counted in refused).
bool UploadTaetigkeiten(const QSqlDatabase& db, TTaetigMobile& mobile, int& refused,
                        const std::function<void(int percent, const QString& line)>& progress,
                        const std::function<bool()>& cancelled);

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TLastProjects;
class TRechteWork;
struct ReadOnlyResult;

// Kind of favourite list a user chose for an area.
enum TFavtyp : int {
    ftNone = 0,    // all entries
    ftFilter = 1,  // entries matching the user's filter
    ftIndiv = 2,   // individual selection (table ProjFav)
    ftLast = 3,    // last used
};
enum TFavBereich { fbPrj, fbTaetig };

// One entry of a favourite list: a project number or an activity code.
class TFavorit final {
public:
    int ID = -1;  // the ProjFav row, -1 when not stored
    QString FavNr;
};

// The row of table Favoriten of one user and area: the kind of list and the user's filter.
// Each operation reads or writes the current database; database errors pass to the caller.
class TFavWorkCustom {
public:
    TFavWorkCustom();
    virtual ~TFavWorkCustom();
    TFavWorkCustom(const TFavWorkCustom&) = delete;
    TFavWorkCustom& operator=(const TFavWorkCustom&) = delete;

    QString Bereich() const { return m_bereich; }
    void SetBereich(const QString& bereich) { m_bereich = bereich; }
    QString User() const { return m_user; }
    // Stores the name and loads the user's row.
    virtual void SetUser(const QString& user);
    TFavtyp Typ() const { return m_typ; }
    void SetTyp(TFavtyp typ) { m_typ = typ; }
    QString UserFilter() const { return m_userFilter; }
    void SetUserFilter(const QString& filter) { m_userFilter = filter; }
    QString UserFilterDisplay() const { return m_userFilterDisplay; }
    void SetUserFilterDisplay(const QString& display) { m_userFilterDisplay = display; }
    int StandardFilterFavID() const { return m_standardFilterFavID; }

    // Without a row: Typ is the default and both filters are empty.
    void LoadFromDB();
    // Edits or appends the row (user, area), in one transaction.
    virtual void SaveToDB();
    void DeleteFromDB();
    void DeleteFromDBByID(int FavID);
    // The setting (EinstID) of the user-less row of area "Filter" + window, else of the user's
    // row; -1 when neither row exists. A found setting also gives StandardFilterFavID the row's
    // ID (else it is -1). A user-less row is found whether its user is empty or NULL.
    int FindStandardFilterID(const QString& aUser, const QString& aFensterName);

protected:
    // Hooks around a row: Clear before reading (also when there is no row), Read after the row
    // was found (the row's columns by lower-case name), Write adds columns to a post.
    virtual void ClearExtraFields() {}
    virtual void ReadExtraFields(const QVariantHash& row);
    virtual void WriteExtraFields(QStringList& columns, QVariantList& values) const;
    // Writes only these columns of the row (user, area), appending the row when missing. The
    // caller holds the transaction.
    void postRow(const QStringList& columns, const QVariantList& values) const;
    TRechteWork& Rechte() const { return *m_rw; }

    TFavtyp m_typ = ftNone;
    TFavtyp m_defaultTyp = ftNone;
    QString m_bereich;
    QString m_user;
    QString m_userFilter;
    QString m_userFilterDisplay;

private:
    std::unique_ptr<TRechteWork> m_rw;
    int m_standardFilterFavID = -1;
};

// A favourite list of projects or activities with its last-used list.
class TFavWorkList : public TFavWorkCustom {
public:
    TFavWorkList();
    ~TFavWorkList() override;

    QString ImmerFilter() const { return m_immerFilter; }
    void SetImmerFilter(const QString& filter) { m_immerFilter = filter; }
    int Count() const { return int(m_favList.size()); }
    const TFavorit* GetItem(int index) const;
    QStringList FavNrs() const;  // in list order
    TLastProjects& LastProjects() const { return *m_lastProjects; }
    int MaxLastProjects() const;
    void SetMaxLastProjects(int max);

    // With Typ ftNone and no fixed filter every entry counts; otherwise whether the list holds
    // it. Answers from a hash set.
    bool isFavorit(const QString& FavNr) const;
    void FillFavList();
    void AddFavIndiv(const QString& FavNr);
    void DeleteFavIndiv(const QString& FavNr);
    // Puts the number at the head of the last-used list and stores the list (one transaction);
    // nothing happens when it is listed already.
    void AddLastProject(const QString& PrjNr);
    // The row and, for ftIndiv, the individual selection, in one transaction. The selection
    // cannot be stored without table ProjFav (VarodanError, nothing written).
    void SaveToDB() override;

protected:
    void ClearExtraFields() override;
    void ReadExtraFields(const QVariantHash& row) override;
    void WriteExtraFields(QStringList& columns, QVariantList& values) const override;

    // The stored selection of the user and area; empty without table ProjFav.
    virtual ReadOnlyResult SetIndivSQL() const;
    // The rows the list is filled from (ftFilter, or ftNone with a fixed filter).
    virtual ReadOnlyResult OpenFilterQuery() const = 0;
    virtual void FillFromLastProjects() = 0;
    // Every entry of the area (ftNone without a fixed filter).
    virtual void FillAll() = 0;

    // Appends a favourite unless the number is listed; returns the listed one.
    TFavorit* addFavorit(const QString& FavNr, int id = -1);
    TFavorit* FindFavorit(const QString& FavNr) const;
    // The number and each of its parents in the project tree.
    void AddWithParents(QString Nr);

    QString m_immerFilter;

private:
    void SaveIndivFavoriten();
    void SaveLastProjects();

    std::vector<std::unique_ptr<TFavorit>> m_favList;
    QSet<QString> m_favSet;
    std::unique_ptr<TLastProjects> m_lastProjects;
};

// Projects (area "FrmProj"). Setting the user also sets the fixed filter, when none is set,
// from the user's read filter of the rights area "PrjAndere" and the open-projects condition.
class TFavWorkPrj final : public TFavWorkList {
public:
    TFavWorkPrj();
    void SetUser(const QString& user) override;
    QString PrjRechteFilter() const { return m_prjRechteFilter; }

protected:
    ReadOnlyResult SetIndivSQL() const override;
    ReadOnlyResult OpenFilterQuery() const override;
    void FillFromLastProjects() override;
    void FillAll() override;

private:
    QString m_prjRechteFilter;
    QString m_immerFromRechte;  // the fixed filter as SetUser made it
};

// Activities (area "FrmTaetig"): codes of table Taetigkeiten.
class TFavWorkTaetig final : public TFavWorkList {
public:
    TFavWorkTaetig();

protected:
    ReadOnlyResult OpenFilterQuery() const override;
    void FillFromLastProjects() override;
    void FillAll() override;
};

// A dialog's remembered saved setting per user.
class TFavWorkDlgEinst final : public TFavWorkCustom {
public:
    int EinstID() const { return m_einstID; }
    void SetEinstID(int id) { m_einstID = id; }

protected:
    void ClearExtraFields() override { m_einstID = -1; }
    void ReadExtraFields(const QVariantHash& row) override;
    void WriteExtraFields(QStringList& columns, QVariantList& values) const override;

private:
    int m_einstID = -1;
};

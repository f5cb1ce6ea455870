#pragma once

#include "VstGridDataCustom.h"

#include <memory>
#include <vector>

class TMultiRecHeader;

// Grid item of the budget distribution: its share of the order sum.
class TMultiRecDataCustom : public TVstGridDataCustom {
public:
    double AuftrSum = 0.0;

    // With thousands separators and two decimals; empty for 0.
    virtual QString AuftrSumText() const;
    virtual QString PrzText() const { return QString(); }
    virtual QString StdText() const { return QString(); }
};

// One employee (ItemTyp 0) or person-group (ItemTyp 1) row below a header.
class TMultiRecItemCustom : public TMultiRecDataCustom {
public:
    double Std = 0.0;      // budget hours
    QString Kuerzel;       // employee short name or person-group code
    int ItemTyp = 0;
    double StdSatz = 0.0;  // hourly rate used
    double Prz = 0.0;      // percentage of the header's order sum
    int MaSollID = -1;     // -1 until the row is stored

    QString Text() const override { return Kuerzel; }
    void SetText(const QString& text) override { Kuerzel = text; }
    QString PrzText() const override;  // one decimal; empty for 0
    QString StdText() const override;  // two decimals; empty for 0
    TMultiRecHeader* ParentHeader() const { return m_parent; }

    // Share and hours from Prz and the header's order sum; no hours at a rate of 0.01 or less.
    void SetSollStd();

private:
    friend class TMultiRecHeader;
    TMultiRecHeader* m_parent = nullptr;
};

class TSollStdMa final : public TMultiRecItemCustom {};

class TSollStdSumme final : public TMultiRecItemCustom {
public:
    QString Text() const override { return QStringLiteral("Summe"); }
};

// One partial service (or the whole project) with its rows and their sum row.
class TMultiRecHeader final : public TMultiRecDataCustom {
public:
    TMultiRecHeader();
    ~TMultiRecHeader() override;

    QString Teillst;  // partial-service code, or project number and description

    QString Text() const override { return Teillst; }
    void SetText(const QString& text) override { Teillst = text; }
    const std::vector<std::unique_ptr<TMultiRecItemCustom>>& MaList() const { return m_maList; }
    TSollStdSumme* Summe() const { return m_summe.get(); }

    TMultiRecItemCustom* Add(std::unique_ptr<TMultiRecItemCustom> ssMa);
    void Remove(TMultiRecItemCustom* ssMa);
    void ClearMa() { m_maList.clear(); }
    int AnzMa() const;  // node rows with a short name
    double SumPrz() const;
    void CalcSummen();
    // Equal shares for every row with a short name.
    void PrzVerteilen();
    TMultiRecItemCustom* FindItemByMaSollID(int ID) const;

private:
    std::vector<std::unique_ptr<TMultiRecItemCustom>> m_maList;
    std::unique_ptr<TSollStdSumme> m_summe;
};

class TMultiRecList {
public:
    TMultiRecList(const QString& aPrjNr, bool aGesamt);
    virtual ~TMultiRecList();
    TMultiRecList(const TMultiRecList&) = delete;
    TMultiRecList& operator=(const TMultiRecList&) = delete;

    const std::vector<std::unique_ptr<TMultiRecHeader>>& List() const { return m_list; }
    QString PrjNr() const { return m_prjNr; }
    bool Gesamt() const { return m_gesamt; }

    TMultiRecHeader* Add(std::unique_ptr<TMultiRecHeader> ssTl);
    void Clear() { m_list.clear(); }
    TMultiRecHeader* FindHeader(const QString& Teillst) const;

protected:
    std::vector<std::unique_ptr<TMultiRecHeader>> m_list;
    QString m_prjNr;
    bool m_gesamt = false;
};

// The budget hours of one project per partial service (or for the whole project), read from
// and written to MaSoll.
class TSollStdList final : public TMultiRecList {
public:
    TSollStdList(const QString& aPrjNr, bool aGesamt);

    // Distributing a total is allowed until stored rows were loaded.
    bool VerteilungErlaubt() const { return m_verteilungErlaubt; }

    void LoadSollStunden();
    // Deletes the stored rows no longer in the grid (or left at 0.01 hours or less), writes the
    // others and the header totals, all in one transaction. A whole-project list is never
    // written: its header names no partial service. VarodanError when the database lacks MaSoll.
    void SaveSollStunden();
    // Rate of an employee (Typ 0: the one valid today) or a person group (Typ 1: the average of
    // the members' latest rates); 0 when none is known.
    double GetStdSatz(const QString& Kuerzel, int Typ) const;
    // Copies the rows of the first header of sslGes into every header, each recomputed.
    void GesamtstundenVerteilen(const TMultiRecList& sslGes);

private:
    bool m_verteilungErlaubt = true;
};

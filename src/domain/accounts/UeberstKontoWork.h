#pragma once

#include "VstGridDataCustom.h"

#include <memory>

// One row of Soll_Ist: a month ("yyyymm") or the opening row of a year ("yyyy00").
class TUeberstMonat final : public TVstGridDataCustom {
public:
    int ID = 0;
    QString Monat;
    double SollStd = 0.0;
    double IstStd = 0.0;
    double StdAbbau = 0.0;
    double UeberstKum = 0.0;
    double StdUrlaub = 0.0;  // entitlement on the opening row, hours taken on month rows
    double UrlaubKum = 0.0;
    QString BemerkUeberst;
    QString BemerkUrlaub;

    QString Jahr() const { return Monat.left(4); }
    bool IsStored() const { return ID > 0; }
    bool IsOpeningRow() const { return Monat.endsWith(QLatin1String("00")); }

    // A manual balance restarts the running sum from itself; clearing the flag removes it.
    double UeberstMan() const { return m_ueberstMan; }
    void SetUeberstMan(double value);
    bool UseUeberstMan() const { return m_useUeberstMan; }
    void SetUseUeberstMan(bool on) { m_useUeberstMan = on; }
    double UrlaubMan() const { return m_urlaubMan; }
    void SetUrlaubMan(double value);
    bool UseUrlaubMan() const { return m_useUrlaubMan; }
    void SetUseUrlaubMan(bool on) { m_useUrlaubMan = on; }

private:
    double m_ueberstMan = 0.0;
    bool m_useUeberstMan = false;
    double m_urlaubMan = 0.0;
    bool m_useUrlaubMan = false;
};

// The overtime and holiday account of one employee: the rows of Soll_Ist as a tree (root ->
// year nodes -> further rows of the year) for the account grid.
class TUeberstKtoWork final {
public:
    TUeberstKtoWork();
    ~TUeberstKtoWork();
    TUeberstKtoWork(const TUeberstKtoWork&) = delete;
    TUeberstKtoWork& operator=(const TUeberstKtoWork&) = delete;

    QString MA() const { return m_ma; }
    void SetMA(const QString& nr) { m_ma = nr; }
    THierarchieItem* UstList() const { return m_ustList.get(); }

    // Rows must come in month order: the opening row of a year becomes its node, the months
    // its children. A year whose first row is a month gets an opening row that is not stored
    // (ID 0), so that its January shows as a month and not as the year.
    TUeberstMonat* AddMonat(std::unique_ptr<TUeberstMonat> monat);
    // Rows in tree order (each year node, then its rows).
    QList<TUeberstMonat*> Monate() const;

    void LoadFromDB();
    void Rechnen();
    // Updates every row still stored, in one transaction; creates and deletes nothing.
    void SaveToDB();

private:
    QString m_ma;
    std::unique_ptr<THierarchieItem> m_ustList;
};

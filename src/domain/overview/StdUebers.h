#pragma once

#include "Hierarchie.h"

#include <QDate>
#include <QHash>
#include <QString>

// One item of the hours tree: on level 1 a project number or an employee short name with its
// description, on level 2 a month key "yyyymm". fStdSum sums what was added below the item;
// on the root it is the grand total.
class TStdUebersItem final : public THierarchieItem {
public:
    QString fBezeich;
    double fStdSum = 0.0;

    void Clear() override;
};

// Two-level sum tree of the hours overview: level 1 project or employee, level 2 month key.
// Children keep their insertion order, so the rows come out as the query gave them.
class TStdUebers final {
public:
    TStdUebers();

    void Clear();
    // The level-1 item of that name; created with the description when missing (an existing
    // item keeps its description).
    TStdUebersItem* AddLevel1Item(const QString& name, const QString& bezeich);
    // Adds value to the month item below the level-1 item (both created when missing), to the
    // level-1 item and to the grand total.
    void AddLevel2Sum(const QString& level1, const QString& level2, double value);
    // The total of one month over every level-1 item; 0 when none has it.
    double SumOfLevel2(const QString& level2) const;
    int Level1Count() const { return fTree.ChildCount(); }
    double StdSum() const { return fTree.fStdSum; }

    TStdUebersItem& Tree() { return fTree; }
    const TStdUebersItem& Tree() const { return fTree; }
    TStdUebersItem* Level1(int index) const;

private:
    TStdUebersItem fTree;
    // Level-1 items by name: a year of all projects has thousands of them.
    QHash<QString, TStdUebersItem*> m_level1;
};

// What the hours overview hands to its table report besides the tree: texts, layout and size.
struct TStdUebersReportFelder {
    QString titel;
    QString subTitel;
    QString ersteSpalteTitel;  // language text 3190 (projects) or 3194 (employees)
    QString infoText;          // "Stunden aller Mitarbeiter (Std)", "Kosten Projekt: 4711 (€)", ...
    QString zeitraumText;      // "01/26 bis 03/26"
    bool querformat = true;
    double breiteLinks = 20.0;  // mm
    double breiteMonat = 15.0;  // mm
    double breiteBez = 0.0;     // mm; 0 without the description column
    int colCount = 0;           // months + 2
    int rowCount = 0;           // level-1 items + 1, or + 3 with the target hours
    bool sollStunden = false;   // rows for target hours and difference
    QDate ersterMonat;          // first day of the first and of the last month
    QDate letzterMonat;
    QString kstNr;              // employee number of the first row (target hours)
};

#pragma once

#include "Hierarchie.h"

enum TVstGridRecTyp { stHeader, stNode, stFooter };

// Data item of the tree grids. The search and filter values are shared by all items of the
// class (one grid searches at a time); creating an item resets them.
class TVstGridDataCustom : public THierarchieItem {
public:
    TVstGridDataCustom();

    TVstGridRecTyp Typ = stNode;
    QString Index;

    virtual QString Text() const { return QString(); }
    virtual void SetText(const QString&) {}

    static QString Filter();
    static void SetFilter(const QString& filter);
    static int SearchFieldIndex();
    static void SetSearchFieldIndex(int index);
    static bool SearchOnlyFromStart();
    static void SetSearchOnlyFromStart(bool on);
};

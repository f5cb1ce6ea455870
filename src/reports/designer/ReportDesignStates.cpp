/*
 * Works out which fields of a designer page a switch leaves enabled, visible or shaded, and
 * returns them as lists for the caller to apply. The functions depend on their arguments alone,
 * touch no control and keep no state, so they can be called in any order.
 */
#include "ReportDesignStates.h"

namespace DesignStates {

QList<TDesignFieldState> ColumnButtonStates(int gridColumns, bool hasColumn, bool autoPositions)
{
    return {{TDesignField::DeleteColumn, 0, gridColumns > 2 || hasColumn},
            {TDesignField::EditColumn, 0, hasColumn},
            {TDesignField::AdjustPositions, 0, !autoPositions}};
}

QList<TDesignFieldState> SortLevelStates(int level, bool chosen)
{
    QList<TDesignFieldState> states{{TDesignField::Descending, level, chosen}};
    if (level < 4)  // the last level neither groups nor sums
        states.push_back({TDesignField::Grouped, level, chosen});
    return states;
}

QList<TDesignFieldState> GroupLevelStates(int level, bool grouped)
{
    QList<TDesignFieldState> states;
    // Adding the level relies on the group bands, and likewise the sum bands, being numbered
    // consecutively. These rows are hidden, not disabled, when the level is not grouped.
    for (const TLayoutBand band : {TLayoutBand(lbGrp1 + level), TLayoutBand(lbSum1 + level)})
        states.push_back({TDesignField::BandRow, band, grouped, true});
    for (const TDesignField f : {TDesignField::GroupTitle, TDesignField::SumText, TDesignField::GroupPosition})
        states.push_back({f, level, grouped, false, true});
    return states;
}

QList<TDesignFieldState> GlobalHeaderStates(bool used)
{
    QList<TDesignFieldState> states{{TDesignField::GlobalSetting, 0, used}, {TDesignField::GlobalEdit, 0, used}};
    for (const TLayoutBand band : {lbHeader, lbFooter})
        states.push_back({TDesignField::BandValues, band, !used});
    for (const TDesignField f : {TDesignField::Sections, TDesignField::FirstPageHeader, TDesignField::Variables})
        states.push_back({f, 0, !used});
    return states;
}

// The result is not limited to the rows: previous from row 0 gives -1, and last with a count of 0
// gives -1 too.
int PagedRow(int button, int current, int count)
{
    switch (button) {
    case 0: return 0;
    case 1: return current - 1;
    case 2: return current + 1;
    default: return count - 1;
    }
}

QList<QPair<TLayoutBand, TLayoutBand>> ColourFollows()
{
    QList<QPair<TLayoutBand, TLayoutBand>> pairs;
    // Levels count from 1 here, hence the - 1: level 2 pairs lbGrp1 + 1 with lbSum1 + 1.
    for (int level = 2; level <= 4; ++level)
        pairs.push_back({TLayoutBand(lbGrp1 + level - 1), TLayoutBand(lbSum1 + level - 1)});
    return pairs;
}

}  // namespace DesignStates

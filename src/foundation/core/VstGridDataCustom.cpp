/*
 * Climbs the parent links until the next parent is null or not a grid item, since dynamic_cast
 * gives null for both.
 */
#include "VstGridDataCustom.h"

TVstGridDataCustom* TVstGridDataCustom::gridRoot() const
{
    const TVstGridDataCustom* root = this;
    while (auto* up = dynamic_cast<const TVstGridDataCustom*>(root->Parent()))
        root = up;
    return const_cast<TVstGridDataCustom*>(root);
}

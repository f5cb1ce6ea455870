#include "VstGridDataCustom.h"

namespace {

struct SearchValues {
    QString filter;
    int searchFieldIndex = 0;
    bool searchOnlyFromStart = false;
};

SearchValues& search()
{
    static SearchValues s;
    return s;
}

}  // namespace

TVstGridDataCustom::TVstGridDataCustom() { search() = SearchValues(); }

QString TVstGridDataCustom::Filter() { return search().filter; }
void TVstGridDataCustom::SetFilter(const QString& filter) { search().filter = filter; }
int TVstGridDataCustom::SearchFieldIndex() { return search().searchFieldIndex; }
void TVstGridDataCustom::SetSearchFieldIndex(int index) { search().searchFieldIndex = index; }
bool TVstGridDataCustom::SearchOnlyFromStart() { return search().searchOnlyFromStart; }
void TVstGridDataCustom::SetSearchOnlyFromStart(bool on) { search().searchOnlyFromStart = on; }

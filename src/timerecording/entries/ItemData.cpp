/*
 * Holds the rules around a calendar entry's record: copying it, converting its times and codes,
 * and finding overlaps between entries.
 */
#include "ItemData.h"

#include <cmath>

void TItemData::Init()
{
    *this = TItemData();
}

void TItemData::Assign(const TItemData& source)
{
    // The target keeps its own series and sent mark; in a fresh record these are 0 and false.
    const int serie = IdSerie;
    const bool gesendet = Gesendet;
    *this = source;
    IdSerie = serie;
    Gesendet = gesendet;
}

int DayFractionToMinutes(double fraction)
{
    // Rounding keeps 8:30, stored as 0.354166..., at 510 minutes where truncation could give 509.
    return int(std::lround(fraction * 1440.0));
}

TZeitTyp ZeitTypFromTeilleist(const QString& code)
{
    if (code == QLatin1String("P"))
        return ztPause;
    if (code == QLatin1String("U"))
        return ztUeberst;
    if (code == QLatin1String("A"))
        return ztUnbez;
    return ztSonst;
}

QString TeilleistOfZeitTyp(TZeitTyp typ)
{
    switch (typ) {
    case ztPause: return QStringLiteral("P");
    case ztUeberst: return QStringLiteral("U");
    case ztUnbez: return QStringLiteral("A");
    default: return QString();
    }
}

bool EntriesOverlap(int s, int e, int a, int b)
{
    // For 480 to 540, an entry from 539 to 600 is free, one from 538 overlaps.
    return a == s || (a < e - 1 && b > s + 1);
}

bool CheckOverlap(const TOverlapEntry& entry, const QList<TOverlapEntry>& others, const TOverlapOptions& options)
{
    if (!options.checkOverlap)
        return false;
    for (const TOverlapEntry& other : others) {
        // Id 0 never counts as the entry itself.
        if (other.id != 0 && other.id == entry.id && other.source == entry.source)
            continue;
        if (other.kuerzel.compare(entry.kuerzel, Qt::CaseInsensitive) != 0)
            continue;
        if (options.skipComeGo && !options.comeGoPrj.isEmpty() && other.prjNr == options.comeGoPrj)
            continue;
        if (EntriesOverlap(entry.startMin, entry.endMin, other.startMin, other.endMin))
            return true;
    }
    return false;
}

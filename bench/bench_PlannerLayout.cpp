// The planner's layout of overlapping entries: 2,000 entries on one day against 1,000 of the
// same kind (random starts, 15 minutes to 4 hours long, so nearly all of them overlap). The
// layout must grow about linearly (no search of every pair of entries): 2,000 may take at most
// 2.5 times as long as 1,000. A run times one layout, as the planner runs it once per change,
// and starts from the caches the other size left (laid out untimed before it): back-to-back
// repetitions would keep the smaller case alone in the caches and measure the cache size
// instead of the layout. Exits non-zero above the limit or when two entries of one column
// overlap.

#include "BenchRatio.h"
#include "PlannerLayout.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr double kLimit = 2.5;

std::vector<TPlannerSpan> benchSpans(int count)
{
    QRandomGenerator random(4711);
    std::vector<TPlannerSpan> spans;
    spans.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int start = int(random.bounded(1440 - 60));
        spans.push_back({0, start, start + 15 + int(random.bounded(226))});
    }
    return spans;
}

// Entries of one column must not share rows.
bool columnsSound(const TPlannerLayout& layout)
{
    std::map<int, std::vector<TItemPlace>> byColumn;
    for (int i = 0; i < layout.ItemCount(); ++i)
        byColumn[layout.Slot(i).column].push_back(layout.Slot(i).place);
    for (auto& [column, places] : byColumn) {
        std::sort(places.begin(), places.end(), [](const TItemPlace& a, const TItemPlace& b) { return a.begin < b.begin; });
        for (size_t k = 1; k < places.size(); ++k)
            if (places[k].begin < places[k - 1].end)
                return false;
    }
    return true;
}

}  // namespace

int main()
{
    TPlannerLayout layout;
    layout.SetDisplayUnit(5);
    const std::vector<TPlannerSpan> small = benchSpans(1000);
    const std::vector<TPlannerSpan> large = benchSpans(2000);
    layout.SetItems(large);
    if (!columnsSound(layout)) {
        std::printf("FAIL: entries of one column overlap\n");
        return 1;
    }
    int columns = 0;
    for (int i = 0; i < layout.ItemCount(); ++i)
        columns = std::max(columns, layout.Slot(i).columns);

    const auto lay = [&layout](const std::vector<TPlannerSpan>& spans) { layout.SetItems(spans); };
    BenchRatio spec{QStringLiteral("Planner layout"), kLimit,
                    {QStringLiteral("2,000 entries"), [&] { lay(large); }, [&] { lay(small); }},
                    {QStringLiteral("1,000 entries"), [&] { lay(small); }, [&] { lay(large); }}};
    // A layout takes well under a millisecond; longer rounds let a busy spell weigh less.
    spec.roundMs = 300;
    const BenchVerdict v = MeasureRatio(spec);
    std::printf("planner layout: %d columns side by side\n", columns);
    if (!v.pass) {
        std::printf("FAIL: the layout grows faster than the number of entries\n");
        return 1;
    }
    return 0;
}

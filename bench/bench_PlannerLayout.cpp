// The planner's layout of overlapping entries: 2,000 entries on one day against 1,000 of the
// same kind (random starts, 15 minutes to 4 hours long, so nearly all of them overlap). The
// layout must grow about linearly (no search of every pair of entries): 2,000 may take at most
// 2.5 times as long as 1,000. Same run, alternating rounds, best of each. A round times one
// layout of each size, as the planner runs it once per change: each then starts from the
// caches the other left, where back-to-back repetitions would keep the smaller case alone in
// the caches and measure the cache size instead of the layout. The rounds go on for at least
// two seconds, so that the best of each is reached. Exits non-zero above the limit or when two
// entries of one column overlap.

#include "PlannerLayout.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr double kLimit = 2.5;
constexpr int kMinRounds = 2000;
constexpr qint64 kMinRunNs = 2'000'000'000;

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

// Nanoseconds of one layout.
double layoutNs(TPlannerLayout& layout, const std::vector<TPlannerSpan>& spans)
{
    QElapsedTimer timer;
    timer.start();
    layout.SetItems(spans);
    return double(timer.nsecsElapsed());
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

    double best1000 = 1e300;
    double best2000 = 1e300;
    int rounds = 0;
    QElapsedTimer run;
    run.start();
    while (rounds < kMinRounds || run.nsecsElapsed() < kMinRunNs) {
        // the order alternates too, so neither size always follows the other
        if (rounds % 2 == 0) {
            best1000 = std::min(best1000, layoutNs(layout, small));
            best2000 = std::min(best2000, layoutNs(layout, large));
        } else {
            best2000 = std::min(best2000, layoutNs(layout, large));
            best1000 = std::min(best1000, layoutNs(layout, small));
        }
        ++rounds;
    }
    const double ratio = best2000 / best1000;
    std::printf("planner layout: 1,000 entries %.1f us, 2,000 entries %.1f us (%d columns side by side), "
                "ratio %.2f (limit %.2f), best of %d rounds\n",
                best1000 / 1000, best2000 / 1000, columns, ratio, kLimit, rounds);
    if (ratio > kLimit) {
        std::printf("FAIL: the layout grows faster than the number of entries\n");
        return 1;
    }
    return 0;
}

// Children removed one by one from a wide tree node: 80,000 removals against 10,000, from the
// front and while walking the siblings. Each removal must cost the same whatever the width, so
// the ratio stays near 8; renumbering the later siblings on every removal gives about 64.
// Exits non-zero when the ratio exceeds the limit.

#include "Hierarchie.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr double kLimit = 10.0;
constexpr int kRuns = 15;

// Time of removing every child of a node of that width, half from the front, half walking.
qint64 RemoveAll(int width)
{
    THierarchieItem root;
    for (int i = 0; i < width; ++i)
        root.AddChild(std::make_unique<THierarchieItem>())->Id = i;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < width / 2; ++i)
        root.DeleteChild(root.GetFirstChild());
    for (THierarchieItem* child = root.GetFirstChild(); child;) {
        THierarchieItem* next = child->GetNextSibling();
        root.DeleteChild(child);
        child = next;
    }
    const qint64 ns = t.nsecsElapsed();
    return root.ChildCount() == 0 ? ns : -1;
}

qint64 BestOf(int width)
{
    qint64 best = -1;
    for (int run = 0; run < kRuns; ++run) {
        const qint64 ns = RemoveAll(width);
        if (ns < 0)
            return -1;
        best = best < 0 ? ns : std::min(best, ns);
    }
    return best;
}

}  // namespace

int main()
{
    const qint64 small = BestOf(10000);
    const qint64 large = BestOf(80000);
    if (small <= 0 || large <= 0)
        return 2;
    const double ratio = double(large) / double(small);
    std::printf("10,000 removals: %.2f ms, 80,000 removals: %.2f ms, ratio %.2f (limit %.1f)\n", small / 1e6,
                large / 1e6, ratio, kLimit);
    return ratio <= kLimit ? 0 : 1;
}

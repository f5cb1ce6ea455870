// Children removed one by one from wide tree nodes: 80,000 removals from one node against the
// same 80,000 from eight nodes of 10,000, from the front and while walking the siblings. Each
// removal must cost the same whatever the width, so the ratio stays near 1 (the same removals,
// the same memory); renumbering the later siblings on every removal gives about 8. Both sides
// doing the same count of removals keeps the ratio away from its band's edges, so the first
// attempt decides in a few rounds.
// Exits non-zero when the ratio leaves its band or a child is left over.

#include "BenchRatio.h"
#include "Hierarchie.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Measured about 1.0: either side grown twice as slow falls out of the band.
constexpr double kLimit = 1.5;
constexpr double kFloor = 0.65;
constexpr int kRemovals = 80000;

// Nodes of that width, built untimed before every run and freed untimed after it.
struct WideNodes {
    int count = 0;
    int width = 0;
    std::vector<std::unique_ptr<THierarchieItem>> roots{};
    bool leftOver = false;

    void build()
    {
        roots.clear();
        for (int n = 0; n < count; ++n) {
            auto root = std::make_unique<THierarchieItem>();
            for (int i = 0; i < width; ++i)
                root->AddChild(std::make_unique<THierarchieItem>())->Id = i;
            roots.push_back(std::move(root));
        }
    }

    // Every child removed, half from the front, half walking.
    void removeAll()
    {
        for (const auto& root : roots) {
            for (int i = 0; i < width / 2; ++i)
                root->DeleteChild(root->GetFirstChild());
            for (THierarchieItem* child = root->GetFirstChild(); child;) {
                THierarchieItem* next = child->GetNextSibling();
                root->DeleteChild(child);
                child = next;
            }
        }
    }

    void check()
    {
        for (const auto& root : roots)
            if (root->ChildCount() != 0)
                leftOver = true;
        roots.clear();
    }

    BenchSide side(const QString& name)
    {
        return {name, [this] { removeAll(); }, [this] { build(); }, [this] { check(); }};
    }
};

}  // namespace

int main()
{
    WideNodes narrow{8, kRemovals / 8};
    WideNodes wide{1, kRemovals};
    BenchRatio spec{QStringLiteral("Removing every child of wide nodes"), kLimit,
                    wide.side(QStringLiteral("one node of 80,000")), narrow.side(QStringLiteral("eight nodes of 10,000"))};
    spec.floor = kFloor;
    const BenchVerdict v = MeasureRatio(spec);
    if (narrow.leftOver || wide.leftOver) {
        std::printf("children were left after removing them all\n");
        return 2;
    }
    return v.pass ? 0 : 1;
}

// Children removed one by one from a wide tree node: 80,000 removals against 10,000, from the
// front and while walking the siblings. Each removal must cost the same whatever the width, so
// the ratio stays near 8; renumbering the later siblings on every removal gives about 64.
// Exits non-zero when the ratio exceeds the limit or a child is left over.

#include "BenchRatio.h"
#include "Hierarchie.h"

#include <cstdio>
#include <memory>

namespace {

constexpr double kLimit = 10.0;

// A node of that width, built untimed before every run and freed untimed after it.
struct WideNode {
    int width = 0;
    std::unique_ptr<THierarchieItem> root{};
    bool leftOver = false;

    void build()
    {
        root = std::make_unique<THierarchieItem>();
        for (int i = 0; i < width; ++i)
            root->AddChild(std::make_unique<THierarchieItem>())->Id = i;
    }

    // Every child removed, half from the front, half walking.
    void removeAll()
    {
        for (int i = 0; i < width / 2; ++i)
            root->DeleteChild(root->GetFirstChild());
        for (THierarchieItem* child = root->GetFirstChild(); child;) {
            THierarchieItem* next = child->GetNextSibling();
            root->DeleteChild(child);
            child = next;
        }
    }

    void check()
    {
        if (root->ChildCount() != 0)
            leftOver = true;
        root.reset();
    }

    BenchSide side(const QString& name)
    {
        return {name, [this] { removeAll(); }, [this] { build(); }, [this] { check(); }};
    }
};

}  // namespace

int main()
{
    WideNode small{10000};
    WideNode large{80000};
    BenchRatio spec{QStringLiteral("Removing every child of a wide node"), kLimit,
                    large.side(QStringLiteral("80,000 removals")), small.side(QStringLiteral("10,000 removals"))};
    // Every run first builds its node untimed, which costs far more than the removals: rounds
    // of the helper's tenth of a second keep the benchmark short.
    const BenchVerdict v = MeasureRatio(spec);
    if (small.leftOver || large.leftOver) {
        std::printf("children were left after removing them all\n");
        return 2;
    }
    return v.pass ? 0 : 1;
}

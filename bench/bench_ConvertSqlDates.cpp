// Dates of a long filter converted to SQL literals and back: 8,000 dates against 1,000. The
// work must grow with the length of the text, so the ratio stays near 8; a cost that grows
// with the square of the dates gives about 64. Exits non-zero when the ratio exceeds the limit.

#include "DateFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kLimit = 16.0;
constexpr int kRuns = 5;

QString Filter(int dates)
{
    QStringList parts;
    parts.reserve(dates);
    for (int i = 0; i < dates; ++i)
        parts << QStringLiteral("(DATUM <> '%1.%2.2024')").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(1 + i % 12, 2, 10, QLatin1Char('0'));
    return parts.join(QStringLiteral(" AND "));
}

qint64 BestOf(const QString& filter)
{
    qint64 best = -1;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        const QString sql = ConvertSqlDates(filter, false);
        const QString back = ConvertSqlDates(sql, true);
        const qint64 ns = t.nsecsElapsed();
        if (back.size() < filter.size() / 2)
            return -1;
        best = best < 0 ? ns : std::min(best, ns);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 small = BestOf(Filter(1000));
    const qint64 large = BestOf(Filter(8000));
    if (small <= 0 || large <= 0)
        return 2;
    const double ratio = double(large) / double(small);
    std::printf("1,000 dates: %.2f ms, 8,000 dates: %.2f ms, ratio %.2f (limit %.1f)\n", small / 1e6,
                large / 1e6, ratio, kLimit);
    return ratio <= kLimit ? 0 : 1;
}

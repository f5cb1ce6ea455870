// Dates of a long filter converted to SQL literals and back: 8,000 dates against 1,000. The
// work must grow with the length of the text, so the ratio stays near 8; a cost that grows
// with the square of the dates gives about 64. Exits non-zero when the ratio exceeds the limit.

#include "BenchRatio.h"
#include "DateFunctions.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

constexpr double kLimit = 13.0;  // measured about 9.4: the long filter grown twice as slow fails

QString Filter(int dates)
{
    QStringList parts;
    parts.reserve(dates);
    for (int i = 0; i < dates; ++i)
        parts << QStringLiteral("(DATUM <> '%1.%2.2024')").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(1 + i % 12, 2, 10, QLatin1Char('0'));
    return parts.join(QStringLiteral(" AND "));
}

// Converts there and back; false when the way back lost most of the text.
bool RoundTrip(const QString& filter)
{
    const QString sql = ConvertSqlDates(filter, false);
    const QString back = ConvertSqlDates(sql, true);
    return back.size() >= filter.size() / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString small = Filter(1000);
    const QString large = Filter(8000);
    bool right = true;
    const BenchVerdict v = MeasureRatio({QStringLiteral("Dates of a filter"), kLimit,
                                         {QStringLiteral("8,000 dates"), [&] { right = RoundTrip(large) && right; }},
                                         {QStringLiteral("1,000 dates"), [&] { right = RoundTrip(small) && right; }}});
    if (!right) {
        std::printf("the converted filter lost its text\n");
        return 2;
    }
    return v.pass ? 0 : 1;
}

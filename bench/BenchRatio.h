#pragma once

// How every benchmark reaches its verdict on a ratio of two timings, so that a busy machine
// cannot decide it: both sides run in rounds in one process, taking turns run by run within a
// round (so both meet the same load), or round by round where a side first sets shared state
// up; a round repeats its operation until it lasts about a tenth of a second, so a single
// interruption weighs little; the first round of each side only warms caches and is not
// counted; the best round of each side gives the time of one run, or, where chosen, the
// median of the rounds' ratios: a round of each side meets the same spell of the machine,
// while the best rounds of the two may come from different spells. A ratio outside its band (above its limit or below its floor) is
// measured again, up to three attempts in all, and fails only when every attempt is outside.
//
// The floor: a ratio far below 1 means the baseline does work the program skips, so that a
// regression of the program hides under it. Where the baseline is the program's own work done
// the plainest way, its floor is kFairFloor: a baseline grown twice as slow then fails too.
//
// VARODAN_BENCH_PLANT=program (or baseline) plants a slowdown: every timed run of the measured
// side (or the baseline) is done twice, with its untimed steps around each, and both count. A
// verdict that still passes cannot catch a regression of that size (scripts/bench-plant.sh).

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

// One side of a ratio. Only run is timed; before and after (optional) are done around every
// run untimed (a fresh file, a closed window), enter once before each round of this side
// (putting shared state in the shape this side needs). Where only a part of a run counts (a
// start up to its first dialog), measure does the run instead and gives that part's ms.
struct BenchSide {
    QString name{};
    std::function<void()> run{};
    std::function<void()> before{};
    std::function<void()> after{};
    std::function<void()> enter{};
    std::function<double()> measure{};
};

// The floor of a fair baseline (see above).
constexpr double kFairFloor = 0.8;

struct BenchRatio {
    QString title{};  // e.g. "SQLite: VorgBetween against the list"
    // Above this the attempt counts as failed; infinity for a ratio only shown, in one round.
    double limit = std::numeric_limits<double>::infinity();
    BenchSide measured{};
    BenchSide baseline{};
    // Counted rounds of an attempt: at least minRounds; more, up to maxRounds, while the
    // ratio is above 80 % of the limit. Operations of seconds take fewer.
    int minRounds = 3;
    int maxRounds = 5;
    double roundMs = 100;
    int attempts = 3;
    // Below this the attempt counts as failed too; 0 where the baseline is a peer doing less.
    double floor = 0;
    // The median of the rounds' ratios instead of the best rounds' (an odd number of rounds).
    bool median = false;
    // Rounds taken in turns, each side's runs of a round back to back, instead of run by run:
    // for runs of a few milliseconds, where a run right after the other side's can take up to
    // twice as long as one right after its own (caches filled by the other side), so that
    // taking turns run by run blurs a side grown twice as slow.
    bool byRound = false;
};

// The spec with a floor, for a ratio written in place.
inline BenchRatio WithFloor(BenchRatio spec, double floor)
{
    spec.floor = floor;
    return spec;
}

struct BenchVerdict {
    bool pass = false;
    double ratio = 0;
    double measuredMs = 0;  // one run, best round of the best attempt
    double baselineMs = 0;
};

namespace benchratio {

// How often a side does each timed run: twice where VARODAN_BENCH_PLANT names it.
inline int plantedTimes(bool measured)
{
    const QString plant = qEnvironmentVariable("VARODAN_BENCH_PLANT");
    return plant == (measured ? QLatin1String("program") : QLatin1String("baseline")) ? 2 : 1;
}

struct SideState {
    const BenchSide* side = nullptr;
    int times = 1;  // runs done for one (2: a planted slowdown)
    int reps = 1;
    double best = std::numeric_limits<double>::infinity();  // ms of one run
    std::vector<double> rounds{};  // ms of one run in each counted round

    // One round of reps runs; the ms of all timed parts.
    double round(int runs)
    {
        if (side->enter)
            side->enter();
        double ms = 0;
        for (int i = 0; i < runs; ++i)
            ms += once();
        return ms;
    }

    double once()
    {
        double ms = 0;
        for (int i = 0; i < times; ++i)
            ms += single();
        return ms;
    }

    double single()
    {
        if (side->before)
            side->before();
        double ms = 0;
        if (side->measure) {
            ms = side->measure();
        } else {
            QElapsedTimer timer;
            timer.start();
            side->run();
            ms = double(timer.nsecsElapsed()) / 1e6;
        }
        if (side->after)
            side->after();
        return ms;
    }

    // The warm-up round: runs until it has lasted a round; the fastest run sets the repeats.
    void warmUp(double roundMs)
    {
        if (side->enter)
            side->enter();
        double total = 0;
        double fastest = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 100000 && total < roundMs; ++i) {
            const double ms = once();
            total += ms;
            fastest = std::min(fastest, ms);
        }
        reps = repeatsFor(fastest, roundMs);
    }

    void counted(double roundMs) { take(round(reps), roundMs); }

    void take(double ms, double roundMs)
    {
        rounds.push_back(ms / reps);
        best = std::min(best, ms / reps);
        // A round that came out short (the warm-up was slower than the runs now) gets longer.
        if (ms < roundMs)
            reps = std::max(reps, repeatsFor(best, roundMs));
    }

    static int repeatsFor(double runMs, double roundMs)
    {
        if (!(runMs > 0))
            return 1000;
        return int(std::clamp(std::ceil(roundMs / runMs), 1.0, 100000.0));
    }
};

// One round of both sides in step: the side behind in timed milliseconds runs next, so that
// both meet the same spells of a busy machine.
inline void lockstep(SideState& a, SideState& b, bool aFirst, double roundMs)
{
    double ta = 0, tb = 0;
    int na = 0, nb = 0;
    while (na < a.reps || nb < b.reps) {
        if (nb >= b.reps || (na < a.reps && (ta < tb || (ta == tb && aFirst)))) {
            ta += a.once();
            ++na;
        } else {
            tb += b.once();
            ++nb;
        }
    }
    a.take(ta, roundMs);
    b.take(tb, roundMs);
}

inline const char* limitText(double limit, double floor, char* buffer, size_t size)
{
    if (std::isinf(limit))
        return "no limit";
    if (floor > 0)
        std::snprintf(buffer, size, "band %g to %g", floor, limit);
    else
        std::snprintf(buffer, size, "limit %g", limit);
    return buffer;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The attempt's ratio: the best rounds' or the median of the rounds' (a round of each side).
inline double ratioOf(const SideState& a, const SideState& b, bool useMedian)
{
    if (!useMedian)
        return a.best / b.best;
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(a.rounds.size(), b.rounds.size()); ++i)
        ratios.push_back(a.rounds[i] / b.rounds[i]);
    return median(ratios);
}

// How far a ratio lies outside its band, as a factor: 1 or less within it.
inline double outside(double ratio, double limit, double floor)
{
    return std::max(ratio / limit, floor > 0 ? floor / ratio : 0.0);
}

}  // namespace benchratio

inline BenchVerdict MeasureRatio(const BenchRatio& spec)
{
    benchratio::SideState a{&spec.measured, benchratio::plantedTimes(true)};
    benchratio::SideState b{&spec.baseline, benchratio::plantedTimes(false)};
    if (a.times > 1 || b.times > 1)
        std::printf("%s: planted slowdown, the %s side runs twice\n", qPrintable(spec.title),
                    a.times > 1 ? "measured" : "baseline");
    a.warmUp(spec.roundMs);
    b.warmUp(spec.roundMs);
    char limitBuffer[48];
    const char* limit = benchratio::limitText(spec.limit, spec.floor, limitBuffer, sizeof limitBuffer);
    const bool inStep = !spec.byRound && !spec.measured.enter && !spec.baseline.enter;
    BenchVerdict result;
    double keptOff = std::numeric_limits<double>::infinity();  // how far the kept attempt lies outside
    for (int attempt = 1; attempt <= std::max(1, spec.attempts); ++attempt) {
        a.best = b.best = std::numeric_limits<double>::infinity();
        a.rounds.clear();
        b.rounds.clear();
        int rounds = 0;
        double ratio = 0;
        while (rounds < spec.maxRounds) {
            // Each side first in every other round. Sides that set shared state up for a round
            // take turns by round, the others run by run.
            if (inStep) {
                benchratio::lockstep(a, b, rounds % 2 == 0, spec.roundMs);
            } else if (rounds % 2 == 0) {
                a.counted(spec.roundMs);
                b.counted(spec.roundMs);
            } else {
                b.counted(spec.roundMs);
                a.counted(spec.roundMs);
            }
            ++rounds;
            ratio = benchratio::ratioOf(a, b, spec.median);
            // more rounds while the ratio lies near an edge of its band
            if ((rounds >= spec.minRounds && benchratio::outside(ratio, 0.8 * spec.limit, 1.25 * spec.floor) <= 1)
                || std::isinf(spec.limit))
                break;
        }
        const double aMs = spec.median ? benchratio::median(a.rounds) : a.best;
        const double bMs = spec.median ? benchratio::median(b.rounds) : b.best;
        std::printf("%s: attempt %d, %d rounds of %d and %d runs after a warm-up: %s %.3f ms, %s %.3f ms a run%s; "
                    "ratio %.2f (%s)\n",
                    qPrintable(spec.title), attempt, rounds, a.reps, b.reps, qPrintable(spec.measured.name), aMs,
                    qPrintable(spec.baseline.name), bMs, spec.median ? " (medians)" : "", ratio, limit);
        std::fflush(stdout);
        const double off = benchratio::outside(ratio, spec.limit, spec.floor);
        if (off < keptOff || attempt == 1) {
            keptOff = off;
            result = {off <= 1, ratio, aMs, bMs};
        }
        if (result.pass)
            return result;
    }
    std::printf("%s: ratio %s the %s in all %d attempts\n", qPrintable(spec.title),
                result.ratio > spec.limit ? "above" : "below", limit, spec.attempts);
    return result;
}

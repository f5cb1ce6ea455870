/*
 * Builds lists of colour integers in three ways: random light tones, hues spread over a scale, and
 * a fixed pastel table. Each Create method empties the one list the object owns and fills it
 * through add, so the getters read the result of the latest call. Spectrum colours come from the
 * integer HLS conversion here, and GetNextColor walks the fixed table without touching the list.
 */
#include "ColorWork.h"

#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Divisible by 12, so the sector bounds 40, 120 and 160 and the rounding term 20 below are exact.
constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;

// Pastel colours of equal lightness and saturation; the hue jumps far from one to the next.
constexpr std::array<int, FixedColorCount> kFixedColors = {
    RGBColor(253, 177, 236), RGBColor(177, 253, 248), RGBColor(253, 226, 177), RGBColor(203, 177, 253),
    RGBColor(177, 253, 181), RGBColor(253, 177, 195), RGBColor(177, 217, 253), RGBColor(239, 253, 177),
    RGBColor(245, 177, 253), RGBColor(177, 253, 222), RGBColor(253, 200, 177), RGBColor(178, 177, 253),
    RGBColor(198, 253, 177), RGBColor(253, 177, 220), RGBColor(177, 242, 253), RGBColor(253, 241, 177),
    RGBColor(219, 177, 253), RGBColor(177, 253, 197), RGBColor(253, 177, 179), RGBColor(177, 201, 253),
    RGBColor(223, 253, 177), RGBColor(253, 177, 246), RGBColor(177, 253, 238), RGBColor(253, 216, 177),
    RGBColor(194, 177, 253), RGBColor(182, 253, 177), RGBColor(253, 177, 204), RGBColor(177, 227, 253),
    RGBColor(249, 253, 177), RGBColor(235, 177, 253), RGBColor(177, 253, 213), RGBColor(253, 191, 177),
    RGBColor(177, 185, 253), RGBColor(208, 253, 177), RGBColor(253, 177, 230), RGBColor(177, 252, 253),
    RGBColor(253, 232, 177), RGBColor(209, 177, 253), RGBColor(177, 253, 187), RGBColor(253, 177, 189),
    RGBColor(177, 211, 253), RGBColor(233, 253, 177), RGBColor(251, 177, 253), RGBColor(177, 253, 228),
    RGBColor(253, 206, 177), RGBColor(184, 177, 253), RGBColor(192, 253, 177), RGBColor(253, 177, 214),
    RGBColor(177, 236, 253), RGBColor(253, 247, 177),
};

// One channel over the hue circle: rising from n1 to n2 up to 40, n2 up to 120, falling back to n1
// at 160. A hue is wrapped once, enough for the shift of 80 either way that ColorHLSToRGB applies
// to a hue in 0 .. 240.
int hueToRgb(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    if (hue < kHlsMax / 6)
        return n1 + (((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6));
    if (hue < kHlsMax / 2)
        return n2;
    if (hue < kHlsMax * 2 / 3)
        return n1 + (((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6));
    return n1;
}

// Rounds half to even, as the stored values were computed.
int roundEven(double value) { return int(std::nearbyint(value)); }

}  // namespace

// Example: hue 0, luminance 120, saturation 240 give magic2 240 and magic1 0; red is read at hue
// 80 and becomes 255, while green at 0 and blue at -80, wrapped to 160, become 0.
int ColorHLSToRGB(int hue, int luminance, int saturation)
{
    if (saturation == 0) {
        // Truncates where the channels below round: luminance 120 gives 127, not 128.
        const int grey = luminance * kRgbMax / kHlsMax;
        return RGBColor(grey, grey, grey);
    }
    const int magic2 = luminance <= kHlsMax / 2
                           ? (luminance * (kHlsMax + saturation) + kHlsMax / 2) / kHlsMax
                           : luminance + saturation - (luminance * saturation + kHlsMax / 2) / kHlsMax;
    const int magic1 = 2 * luminance - magic2;
    const auto channel = [&](int h) {
        return qBound(0, (hueToRgb(magic1, magic2, h) * kRgbMax + kHlsMax / 2) / kHlsMax, 255);
    };
    return RGBColor(channel(hue + kHlsMax / 3), channel(hue), channel(hue - kHlsMax / 3));
}

int FixedColor(int entry)
{
    return entry >= 1 && entry <= FixedColorCount ? kFixedColors[std::size_t(entry - 1)] : 0;
}

TColorWork::TColorWork(QRandomGenerator* random) : m_random(random ? random : QRandomGenerator::global()) {}

TColorWork::~TColorWork() = default;

void TColorWork::add(int color, double hkorr)
{
    auto item = std::make_unique<TColorItem>();
    item->Color = color;
    item->hkorr = hkorr;
    m_colorList.push_back(std::move(item));
}

void TColorWork::CreateColors(int n)
{
    m_colorList.clear();
    for (int i = 0; i < n; ++i) {
        // The sum is 255 .. 510, so half of it rounds to 128 .. 255 and the colour stays light.
        const int r = roundEven((255 + int(m_random->bounded(256))) / 2.0);
        const int g = roundEven((255 + int(m_random->bounded(256))) / 2.0);
        const int b = roundEven((255 + int(m_random->bounded(256))) / 2.0);
        add(RGBColor(r, g, b), 0);
    }
}

void TColorWork::CreateSpektrum(int n, int luminance, int saturation)
{
    m_colorList.clear();
    // Also keeps the divisor n - 1 below from being 0.
    if (n <= 1) {
        add(ColorHLSToRGB(0, luminance, saturation), 1);
        return;
    }
    // Stops at 220 because 240 is hue 0 again; five colours get 0, 55, 110, 165 and 220.
    const double m = 220.0 / (n - 1);
    double hue = 0;
    double factor = 1;
    for (int i = 0; i < n; ++i) {
        add(ColorHLSToRGB(roundEven(hue), luminance, saturation), factor);
        // The factor runs through two sine periods between 0 and 2; the deviations cancel out over
        // the list, so the last hue comes to 220 with the correction as well.
        if (m_mitKorrektur) {
            // Hues where neighbours look alike are spread wider, the others drawn closer.
            factor = 1 - std::sin(4 * std::numbers::pi * i * m / 220);
            hue += m * factor;
        } else {
            hue = (i + 1) * m;
        }
    }
}

void TColorWork::CreateColorsOutOfConst(int n)
{
    m_colorList.clear();
    for (int i = 0; i < n; ++i)
        add(kFixedColors[std::size_t(i % FixedColorCount)], 0);
}

int TColorWork::GetNextColor(int color)
{
    if (color == 0)
        return kFixedColors[0];
    for (int i = 0; i < FixedColorCount; ++i)
        if (kFixedColors[std::size_t(i)] == color)
            return kFixedColors[std::size_t((i + 1) % FixedColorCount)];
    return kFixedColors[std::size_t(m_random->bounded(FixedColorCount))];
}

int TColorWork::GetColor(int index) const
{
    const TColorItem* item = GetColorItem(index);
    return item ? item->Color : 0;
}

// The list keeps ownership; the pointer is valid until the next Create call clears the list.
const TColorItem* TColorWork::GetColorItem(int index) const
{
    return index >= 0 && index < Count() ? m_colorList[std::size_t(index)].get() : nullptr;
}

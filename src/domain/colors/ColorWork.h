#pragma once

#include <memory>
#include <vector>

class QRandomGenerator;

// Colours as the options and stored settings hold them: blue * 65536 + green * 256 + red.
// Values with the top byte 0xFF name a system colour (the framework resolves those).
constexpr int RGBColor(int r, int g, int b) { return (b << 16) | (g << 8) | r; }
constexpr int ColorRed(int color) { return color & 0xFF; }
constexpr int ColorGreen(int color) { return (color >> 8) & 0xFF; }
constexpr int ColorBlue(int color) { return (color >> 16) & 0xFF; }

// Hue, lightness and saturation on the 0 .. 240 scale to a colour integer.
int ColorHLSToRGB(int hue, int luminance, int saturation);

// The fixed table of 50 pastel colours, entry 1 first.
constexpr int FixedColorCount = 50;
int FixedColor(int entry);  // 1 .. 50; 0 outside

class TColorItem final {
public:
    int Color = 0;
    double hkorr = 0;  // the hue correction factor that produced the colour; 0 when none
};

// Lists of distinguishable colours for projects, employees and chart series.
class TColorWork final {
public:
    // random: where random colours come from (not owned); null takes the global generator.
    explicit TColorWork(QRandomGenerator* random = nullptr);
    ~TColorWork();
    TColorWork(const TColorWork&) = delete;
    TColorWork& operator=(const TColorWork&) = delete;

    // n light random colours.
    void CreateColors(int n);
    // n colours over the hues 0 .. 220; fewer than two gives one colour of hue 0.
    void CreateSpektrum(int n, int luminance, int saturation);
    // n colours of the fixed table from entry 1, wrapping after entry 50.
    void CreateColorsOutOfConst(int n);
    // The table entry after color (entry 1 for 0 and after entry 50); a colour not in the
    // table gives a random entry.
    int GetNextColor(int color);

    int GetColor(int index) const;                     // 0 outside the list
    const TColorItem* GetColorItem(int index) const;   // null outside the list
    int Count() const { return int(m_colorList.size()); }

    bool mitKorrektur() const { return m_mitKorrektur; }
    void SetMitKorrektur(bool value) { m_mitKorrektur = value; }

private:
    void add(int color, double hkorr);

    std::vector<std::unique_ptr<TColorItem>> m_colorList;
    bool m_mitKorrektur = false;
    QRandomGenerator* m_random = nullptr;
};

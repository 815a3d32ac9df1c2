/*
 * Turns the designed colours into readable ones. Luminance gives a colour's relative luminance
 * from linearised sRGB channels, and ContrastRatio compares two such luminances. TextColourOn and
 * ShadeOn then keep the designed colour, or replace it when the contrast is too low or the palette
 * is dark.
 */
#include "ui/common/PaletteColours.h"

#include <algorithm>
#include <cmath>

namespace kvx {

namespace {

// Linearises one sRGB channel given in 0-1: values up to 0.03928 are scaled down linearly, and
// larger ones follow the 2.4 power curve.
double Channel(double c) {
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

constexpr double kReadable = 4.5;

}  // namespace

bool IsDarkPalette(const QPalette& palette) {
  return Luminance(palette.color(QPalette::Base)) < 0.18;
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The added 0.05 keeps the ratio finite for black: black on white gives (1 + 0.05) / (0 + 0.05)
  // = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TextColourOn(const QColor& designed, const QColor& background) {
  if (ContrastRatio(designed, background) >= kReadable) return designed;
  const bool lighter = Luminance(background) < 0.18;
  float h, s, l, a;
  designed.getHslF(&h, &s, &l, &a);
  // Walk the lightness towards white (or black) until the text reads; the hue stays.
  for (int step = 1; step <= 20; ++step) {
    const float t = static_cast<float>(step) / 20.0f;
    // Example on a dark background with l = 0.3: step 1 gives 0.3 + 0.7 × 0.05 = 0.335, and step
    // 20 reaches 1.0 (white).
    const float nl = lighter ? l + (1.0f - l) * t : l * (1.0f - t);
    const QColor c = QColor::fromHslF(h, s, nl, a);
    if (ContrastRatio(c, background) >= kReadable) return c;
  }
  return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

QColor ShadeOn(const QColor& designed, const QPalette& palette) {
  return IsDarkPalette(palette) ? palette.color(QPalette::AlternateBase) : designed;
}

}  // namespace kvx

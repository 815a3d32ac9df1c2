#pragma once
// The windows' own colours (the grid's heads and shaded rows, headings of the book and
// five-tone grids, a refused line, the toolbar's drawn pictures) are designed for a light
// palette and kept exactly there. On a dark palette each becomes a colour of the same hue that
// reads on the palette's background, so nothing is dark blue on dark grey.
#include <QColor>
#include <QPalette>

namespace kvx {

// True when the palette's base (the background of lists and text boxes) is dark.
bool IsDarkPalette(const QPalette& palette);

// The contrast ratio of two colours (1 to 21; 4.5 is enough for normal text).
double ContrastRatio(const QColor& a, const QColor& b);

// `designed` when it reads on `background` (contrast 4.5 or more); otherwise the same hue made
// lighter (on a dark background) or darker until it does.
QColor TextColourOn(const QColor& designed, const QColor& background);

// A row shade: `designed` on a light palette, the palette's alternate base on a dark one.
QColor ShadeOn(const QColor& designed, const QPalette& palette);

}  // namespace kvx

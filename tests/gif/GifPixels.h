// 24-bit bitmaps of known content for the tests that pin the bytes our GIF encoders write.
#pragma once

#include "platform/graphics/Graphics.h"

#include <cstdint>
#include <memory>
#include <random>

namespace gifpixels {

// A 24-bit bitmap of the given kind: 0 "page" (white, a few coloured lines and blocks), 1 "photo"
// (noise over gradients, 255 colours), 2 "noise" (four colours at random: short strings, so an
// encoder's string table fills and starts again every few thousand pixels).
inline std::unique_ptr<TBitmap> Pixels(int w, int h, int kind, uint32_t seed)
{
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    std::mt19937 rng(seed);
    const TColor ink[] = {clBlack, clRed, clNavy, clGray, RGB(0, 128, 0)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TColor c = clWhite;
            if (kind == 0) {
                if (y % 37 == 3 || x % 53 == 5 || (x / 9 + y / 7) % 41 == 0) c = ink[(x / 13 + y / 17) % 5];
            } else if (kind == 2) {
                c = ink[rng() % 4];
            } else {
                const uint32_t noise = rng() % 5;
                const int r = (x * 5 / w + static_cast<int>(noise)) % 6, g = (y * 6 / h) % 6, bl = (x + y) * 5 / (w + h);
                c = (rng() % 7 == 0) ? RGB(3 + r * 6 + g, 3 + r * 6 + g, 3 + r * 6 + g) : RGB(r * 51, g * 51, bl * 51);
            }
            uint8_t* p = b->ScanLine(y) + 3 * x;
            p[0] = static_cast<uint8_t>(GetBValue(c));
            p[1] = static_cast<uint8_t>(GetGValue(c));
            p[2] = static_cast<uint8_t>(GetRValue(c));
        }
    return b;
}

} // namespace gifpixels

// Windows bitmaps decoded to pixels without Qt (platform/runtime): BMP files, and the
// device-independent bitmaps inside them and inside icons. Every file is hostile: each length,
// offset, colour count and dimension is checked against the bytes (through TByteReader) before
// anything is allocated, and a damaged bitmap decodes to nothing.
#pragma once

#include "platform/runtime/ByteIO.h"

#include <cstdint>
#include <string>
#include <span>
#include <vector>

// BITMAPCOREHEADER (12 bytes) or BITMAPINFOHEADER (40 bytes) and its longer versions (52, 56,
// 108, 124 bytes: colour masks, colour space).
struct TDibHeader {
    uint32_t Size = 0;                   // bytes of the header
    int64_t Width = 0, Height = 0;       // pixels; the height without its sign
    bool TopDown = false;                // a negative height: rows top down
    int Planes = 1;
    int Bits = 0;                        // bits per pixel
    uint32_t Compression = 0;            // one of the kDib* below
    uint32_t ColorsUsed = 0;             // 0: all 2^Bits for 8 bits or fewer
    int32_t PixelsPerMeterX = 0, PixelsPerMeterY = 0;
    uint32_t Masks[4] = {0, 0, 0, 0};    // red, green, blue, alpha: from the header or after it
    bool Core() const { return Size == 12; }
};

constexpr uint32_t kDibRgb = 0, kDibRle8 = 1, kDibRle4 = 2, kDibBitFields = 3, kDibAlphaBitFields = 6;

struct TDibOptions {
    // The height covers the image and its AND mask, which follows the image: a set mask bit
    // makes the pixel transparent.
    bool ForIcon = false;
    // Where the pixels start, from the header's start; 0: right after the colour table.
    uint64_t BitsOffset = 0;
    // The last row must hold its padding to four bytes (uncompressed pixels).
    bool LastRowPadded = true;
    // Pixels (width x height) a bitmap may have at most.
    int64_t MaxPixels = 64LL * 1024 * 1024;
};

struct TDibImage {
    TDibHeader Header;
    int Width = 0, Height = 0;
    // The colour table as the file lists it (0xFFRRGGBB, at most 256 kept).
    std::vector<uint32_t> Palette;
    // Bitmaps of 8 bits a pixel or fewer: each pixel's index into the colour table, rows top down.
    std::vector<uint8_t> Indices;
    // Every bitmap: 0xAARRGGBB, rows top down. An index past the colour table is opaque black.
    std::vector<uint32_t> Pixels;
    bool Empty() const { return Width <= 0 || Height <= 0; }
};

// Reads the header at the reader's position; raises EReadError when it is cut short or of a
// size no version has.
TDibHeader ReadDibHeader(TByteReader& r);

// A device-independent bitmap (header first) into pixels: 1, 4, 8, 16, 24 and 32 bits a pixel,
// uncompressed, colour masks or run-length coded (8 and 4 bits). False when damaged or of a kind
// not supported; the image is then empty and why, when given, says what was wrong ("compression 5
// is not supported at 8 bits a pixel", "Stream read error: 40 bytes wanted at offset 14 of 20").
bool DecodeDib(std::span<const uint8_t> dib, TDibImage& image, const TDibOptions& options = {},
               std::string* why = nullptr);

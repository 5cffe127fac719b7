// Colour reduction: fixed palettes, colour lookups, dither engines and the octree quantiser.
#include "gif/picture/GIFReduce.h"

#include "gif/picture/GIFDIB.h"

#include <algorithm>
#include <cstdlib>

namespace GIFImg {

namespace {
// Builds the fixed palettes (colour cube, greys, and one framed by the two ten-colour tables) and
// an octree palette fitted to a bitmap's own colours. It then maps each pixel of a 24-bit view to
// a palette index through a lookup. The octree quantiser (TColorQuantizer over TOctreeNode) fills
// and merges a tree, then walks its leaves into colours. A lookup turns a colour into an index
// plus the palette colour chosen. A dither engine wraps the lookup and sets the serpentine order
// in which ReduceBitmapColors visits each line's columns.
const TColor kSystemFirst[10] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),     RGB(128, 128, 0),
                                 RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128),   RGB(192, 192, 192),
                                 RGB(192, 220, 192), RGB(166, 202, 240)};
const TColor kSystemLast[10] = {RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),
                                RGB(0, 255, 0),     RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),
                                RGB(0, 255, 255),   RGB(255, 255, 255)};

// A 24-bit view of any bitmap (the source is left as it is): the bitmap itself when it is one,
// else a converted copy.
TBitmap& As24(TBitmap& source, std::unique_ptr<TBitmap>& copy)
{
    // Returns `source` unconverted when it is already 24-bit; otherwise the result refers into
    // `copy`, so the caller's `copy` must outlive every use of the returned reference.
    if (source.PixelFormat() == pf24bit) return source;
    copy = std::make_unique<TBitmap>();
    copy->Assign(source);
    return *copy;
}

struct TOctreeNode {
    bool leaf = false;
    // Sums over every pixel counted into this node, so that the leaf's colour is the average red,
    // green and blue.
    int64_t pixels = 0, red = 0, green = 0, blue = 0;
    // Lists are filled by pushing at the head, so Reduce merges the node of a level that was made
    // last.
    TOctreeNode* next = nullptr;  // the next reducible node of the same level
    std::array<std::unique_ptr<TOctreeNode>, 8> children;
};

class TColorQuantizer {
public:
    TColorQuantizer(int maxColors, int colorBits) : maxColors_(maxColors), colorBits_(colorBits) {}

    void Add(int r, int g, int b)
    {
        // After each pixel, leaves are merged until at most maxColors_ remain. So the leaf count
        // never exceeds the limit between calls, as long as some level still has a node to reduce.
        AddAt(root_, r, g, b, 0);
        while (leaves_ > maxColors_) Reduce();
    }

    void Colors(std::vector<TColor>& out) const { Walk(root_.get(), out); }

private:
    void AddAt(std::unique_ptr<TOctreeNode>& node, int r, int g, int b, int level)
    {
        if (!node) {
            node = std::make_unique<TOctreeNode>();
            // A node at depth colorBits_ is a leaf from the start; with colorBits 8 the levels
            // 0..7 branch, and each of them has a slot in reducible_.
            if (level == colorBits_) {
                node->leaf = true;
                ++leaves_;
            } else {
                node->next = reducible_[static_cast<size_t>(level)];
                reducible_[static_cast<size_t>(level)] = node.get();
            }
        }
        if (node->leaf) {
            ++node->pixels;
            node->red += r;
            node->green += g;
            node->blue += b;
            return;
        }
        const int shift = 7 - level;
        // The child index takes bit (7 - level) of red, green and blue as its bits 2, 1, 0. For
        // example r=128, g=0, b=255 at level 0 gives 4|0|1 = 5.
        const int child = (((r >> shift) & 1) << 2) | (((g >> shift) & 1) << 1) | ((b >> shift) & 1);
        AddAt(node->children[static_cast<size_t>(child)], r, g, b, level + 1);
    }

    void Reduce()
    {
        // The deepest branching level is searched first. Every deeper node has then already been
        // merged into a leaf, so the children summed below are leaves.
        int level = colorBits_ - 1;
        while (level > 0 && !reducible_[static_cast<size_t>(level)]) --level;
        TOctreeNode* node = reducible_[static_cast<size_t>(level)];
        if (!node) return;
        reducible_[static_cast<size_t>(level)] = node->next;
        int children = 0;
        for (auto& c : node->children) {
            if (!c) continue;
            node->pixels += c->pixels;
            node->red += c->red;
            node->green += c->green;
            node->blue += c->blue;
            c.reset();
            ++children;
        }
        node->leaf = true;
        // A node with three children replaces three leaves by one: leaves_ drops by 2.
        leaves_ -= children - 1;
    }

    static void Walk(const TOctreeNode* node, std::vector<TColor>& out)
    {
        if (!node) return;
        if (node->leaf) {
            // A leaf that counted no pixel yields black instead of dividing by zero.
            if (node->pixels == 0)
                out.push_back(clBlack);
            else
                out.push_back(RGB(static_cast<int>(node->red / node->pixels), static_cast<int>(node->green / node->pixels),
                                  static_cast<int>(node->blue / node->pixels)));
            return;
        }
        for (const auto& c : node->children) Walk(c.get(), out);
    }

    std::unique_ptr<TOctreeNode> root_;
    int leaves_ = 0;
    std::array<TOctreeNode*, 8> reducible_{};
    int maxColors_;
    int colorBits_;
};
} // namespace

// --- Palettes ----------------------------------------------------------------------------------

TGIFPalette CubePalette()
{
    TGIFPalette p;
    p.reserve(216);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p.push_back(RGB(r * 51, g * 51, b * 51));
    return p;
}

TGIFPalette SystemPalette20()
{
    TGIFPalette p(std::begin(kSystemFirst), std::end(kSystemFirst));
    p.insert(p.end(), std::begin(kSystemLast), std::end(kSystemLast));
    return p;
}

TGIFPalette HalftonePalette()
{
    TGIFPalette p(std::begin(kSystemFirst), std::end(kSystemFirst));
    const TGIFPalette cube = CubePalette();
    p.insert(p.end(), cube.begin(), cube.end());
    // Twenty greys between the cube's steps.
    for (int i = 0; i < 20; ++i) {
        // Greys go 8, 20, ... 116 for i below 10, then jump by 3 more: 131 ... 239. With 10 + 216
        // + 20 + 10 entries the palette holds 256 colours.
        const int v = 8 + i * 12 + (i >= 10 ? 3 : 0);
        p.push_back(RGB(v, v, v));
    }
    p.insert(p.end(), std::begin(kSystemLast), std::end(kSystemLast));
    return p;
}

TGIFPalette GrayPalette(int count)
{
    // Any count other than 2 or 4 gives all 256 greys, where entry i is RGB(i, i, i).
    if (count == 2) return {clBlack, clWhite};
    if (count == 4) return {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};
    TGIFPalette p;
    for (int i = 0; i < 256; ++i) p.push_back(RGB(i, i, i));
    return p;
}

// --- Lookups -----------------------------------------------------------------------------------

TFastColorLookup::TFastColorLookup(const TGIFPalette& palette)
    : TColorLookup(std::min<int>(256, static_cast<int>(palette.size()))), inverse_(32768, -1)
{
    const int n = Colors();
    entries_.resize(static_cast<size_t>(n) * 3);
    for (int i = 0; i < n; ++i) {
        const TColor c = palette[static_cast<size_t>(i)];
        uint8_t* e = &entries_[static_cast<size_t>(i) * 3];
        e[0] = static_cast<uint8_t>(GetRValue(c));
        e[1] = static_cast<uint8_t>(GetGValue(c));
        e[2] = static_cast<uint8_t>(GetBValue(c));
        // 32768 cells, 5 bits per channel. The first palette entry falling in a cell claims it,
        // and a later entry in the same cell keeps no cell of its own.
        const size_t cell = (e[0] >> 3) + (e[1] >> 3) * 32 + (e[2] >> 3) * 1024;
        if (inverse_[cell] == -1) inverse_[cell] = static_cast<int16_t>(i);
    }
}

int TFastColorLookup::Lookup(int r, int g, int b, uint8_t& pr, uint8_t& pg, uint8_t& pb)
{
    const size_t cell = static_cast<size_t>((r >> 3) + (g >> 3) * 32 + (b >> 3) * 1024);
    int index = inverse_[cell];
    // A cell that is still empty gets a full search by the sum of the absolute channel
    // differences, ties going to the lower index. The answer is cached for the cell, so later
    // colours in the same cell reuse it without a search.
    if (index < 0) {
        int best = 1 << 30;
        for (int i = 0; i < Colors(); ++i) {
            const uint8_t* e = &entries_[static_cast<size_t>(i) * 3];
            const int d = std::abs(e[0] - r) + std::abs(e[1] - g) + std::abs(e[2] - b);
            if (d < best) {
                best = d;
                index = i;
            }
        }
        inverse_[cell] = static_cast<int16_t>(index);
    }
    const uint8_t* e = &entries_[static_cast<size_t>(index) * 3];
    pr = e[0];
    pg = e[1];
    pb = e[2];
    return index;
}

int TNetscapeColorLookup::Lookup(int r, int g, int b, uint8_t& pr, uint8_t& pg, uint8_t& pb)
{
    // A channel of 47 goes to step 0 and one of 48 to step 1 (51). White gives index 5*36 + 5*6 +
    // 5 = 215.
    const int qr = (r + 3) / 51, qg = (g + 3) / 51, qb = (b + 3) / 51;
    pr = static_cast<uint8_t>(qr * 51);
    pg = static_cast<uint8_t>(qg * 51);
    pb = static_cast<uint8_t>(qb * 51);
    return qr * 36 + qg * 6 + qb;
}

int TGrayScaleLookup::Lookup(int r, int g, int b, uint8_t& pr, uint8_t& pg, uint8_t& pb)
{
    // The weights add up to 256, so the shift keeps the grey in 0..255, and the grey is also its
    // index in the 256-grey palette.
    const int grey = (r * 77 + g * 150 + b * 29) >> 8;
    pr = pg = pb = static_cast<uint8_t>(grey);
    return grey;
}

int TMonochromeLookup::Lookup(int r, int g, int b, uint8_t& pr, uint8_t& pg, uint8_t& pb)
{
    // Index 0 is black and 1 is white, the order of GrayPalette(2).
    if (r * 77 + g * 150 + b * 29 < 32513) {
        pr = pg = pb = 0;
        return 0;
    }
    pr = pg = pb = 255;
    return 1;
}

// --- Dither engines ----------------------------------------------------------------------------

int TDitherEngine::Dither(int r, int g, int b, uint8_t& pr, uint8_t& pg, uint8_t& pb)
{
    const int index = lookup_.Lookup(r, g, b, pr, pg, pb);
    // Column() advances after each pixel in the current direction, which is how the caller knows
    // which column to read next.
    column_ += direction_;
    return index;
}

void TDitherEngine::NextLine()
{
    direction_ = -direction_;
    // Lines alternate direction: after a left-to-right line the next one starts at the last
    // column.
    column_ = direction_ > 0 ? 0 : width_ - 1;
}

TFloydSteinbergEngine::TFloydSteinbergEngine(int width, TColorLookup& lookup) : TDitherEngine(width, lookup)
{
    // Two slots beyond the width, so the slot read ahead of the pixel in either direction stays
    // inside the line.
    for (auto& e : errors_) e.assign(static_cast<size_t>(width) + 2, 0);
}

int TFloydSteinbergEngine::Dither(int r, int g, int b, uint8_t& pr, uint8_t& pg, uint8_t& pb)
{
    const int in[3] = {r, g, b};
    int corrected[3];
    for (int c = 0; c < 3; ++c) {
        const int carried = errors_[static_cast<size_t>(c)][static_cast<size_t>(position_ + direction_)];
        // Errors are kept times 16. The +8 rounds the sixteenths, and clamping keeps the corrected
        // colour a valid channel before the lookup.
        corrected[c] = std::clamp(in[c] + (carried + running_[static_cast<size_t>(c)] + 8) / 16, 0, 255);
    }
    const int index = TDitherEngine::Dither(corrected[0], corrected[1], corrected[2], pr, pg, pb);
    const int chosen[3] = {pr, pg, pb};
    for (size_t c = 0; c < 3; ++c) {
        const int d = corrected[c] - chosen[c];
        // A difference d is spread as 7d to the next pixel of this line, and 3d, 5d and d to the
        // three pixels of the following line, behind, below and ahead. With d = 16 the next pixel
        // gains (112 + 8) / 16 = 7.
        errors_[c][static_cast<size_t>(position_)] = belowBehind_[c] + 3 * d;
        belowBehind_[c] = below_[c] + 5 * d;
        below_[c] = d;
        running_[c] = 7 * d;
    }
    position_ += direction_;
    return index;
}

void TFloydSteinbergEngine::NextLine()
{
    for (size_t c = 0; c < 3; ++c) {
        // The last pending share is written out, and the in-line carries are cleared so no error
        // crosses from one line's end into the next.
        errors_[c][static_cast<size_t>(position_)] = belowBehind_[c];
        running_[c] = below_[c] = belowBehind_[c] = 0;
    }
    TDitherEngine::NextLine();
    position_ = direction_ > 0 ? 0 : width_ + 1;
}

// --- Octree ------------------------------------------------------------------------------------

TGIFPalette MakeOctreePalette(TBitmap& bitmap, int colors, int colorBits, bool withSystemColors)
{
    // With the fixed colours, 236 fitted colours plus 20 fixed ones make 256. Otherwise the count
    // is held to 1..256.
    const int wanted = withSystemColors ? 236 : std::clamp(colors, 1, 256);
    TColorQuantizer quantizer(wanted, std::clamp(colorBits, 1, 8));
    std::unique_ptr<TBitmap> copy;
    TDIBReader source(As24(bitmap, copy), pf24bit);
    for (int y = 0; y < source.Bitmap().Height(); ++y) {
        const uint8_t* line = source.ScanLine(y);
        // Bytes are taken as blue, green, red, so red is the third byte of each pixel.
        for (int x = 0; x < source.Bitmap().Width(); ++x) quantizer.Add(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
    }
    std::vector<TColor> leaves;
    quantizer.Colors(leaves);
    // Guards the case where merging could not bring the leaves down to the wanted count.
    leaves.resize(std::min<size_t>(leaves.size(), static_cast<size_t>(wanted)));
    // Entries past the last leaf repeat the first leaf: the lookup never prefers a repeat, so no
    // colour the bitmap lacks comes in.
    const TColor pad = leaves.empty() ? clBlack : leaves.front();
    leaves.resize(static_cast<size_t>(wanted), pad);
    if (!withSystemColors) return leaves;
    TGIFPalette p(std::begin(kSystemFirst), std::end(kSystemFirst));
    p.insert(p.end(), leaves.begin(), leaves.end());
    p.insert(p.end(), std::begin(kSystemLast), std::end(kSystemLast));
    return p;
}

// --- Reduction ---------------------------------------------------------------------------------

std::unique_ptr<TBitmap> ReduceBitmapColors(TBitmap& bitmap, TGIFColorReduction method, TGIFDitherMode mode, int bits)
{
    auto result = std::make_unique<TBitmap>();
    if (method == rdNone) {
        // No reduction: a 24-bit copy, and neither a palette nor a dither engine is used.
        result->Assign(bitmap);
        result->SetPixelFormat(pf24bit);
        return result;
    }
    result->SetPixelFormat(pf8bit);
    result->SetSize(bitmap.Width(), bitmap.Height());

    bits = std::clamp(bits, 1, 8);
    TGIFPalette palette;
    switch (method) {
    case rdSystem20: palette = SystemPalette20(); break;
    case rdHalftone: palette = HalftonePalette(); break;
    case rdGray4: palette = GrayPalette(4); break;
    case rdMonochrome: palette = GrayPalette(2); break;
    case rdGray256: palette = GrayPalette(256); break;
    case rdCube216: palette = CubePalette(); break;
    // Octree colours come to 1 << bits after bits is held to 1..8, so bits = 4 asks for 16.
    case rdOctree: palette = MakeOctreePalette(bitmap, 1 << bits, 8, false); break;
    case rdOctreeSystem: palette = MakeOctreePalette(bitmap, 256, 8, true); break;
    // An unknown method returns the 8-bit bitmap at the source's size, with no palette set and its
    // pixels untouched.
    default: return result;
    }
    // The method's own colours only: a frame made from the result gets a table of that size and
    // is coded at its bit depth.
    result->SetPalette(palette);

    std::unique_ptr<TColorLookup> lookup;
    switch (method) {
    case rdMonochrome: lookup = std::make_unique<TMonochromeLookup>(); break;
    case rdGray256: lookup = std::make_unique<TGrayScaleLookup>(); break;
    case rdCube216: lookup = std::make_unique<TNetscapeColorLookup>(); break;
    // Monochrome, 256 greys and the cube have arithmetic lookups whose index follows their
    // palette's order; every other palette is searched through TFastColorLookup.
    default: lookup = std::make_unique<TFastColorLookup>(palette); break;
    }
    // With an unknown dither mode, and here, the result keeps its palette but its pixels are left
    // unwritten.
    if (lookup->Colors() == 0 || bitmap.Empty()) return result;
    const int width = bitmap.Width();
    std::unique_ptr<TDitherEngine> engine;
    if (mode == dmNearest)
        engine = std::make_unique<TDitherEngine>(width, *lookup);
    else if (mode == dmFloydSteinberg)
        engine = std::make_unique<TFloydSteinbergEngine>(width, *lookup);
    else
        return result;

    std::unique_ptr<TBitmap> copy;
    TDIBReader source(As24(bitmap, copy), pf24bit);
    TDIBWriter writer(*result, pf8bit);
    uint8_t pr, pg, pb;
    for (int y = 0; y < result->Height(); ++y) {
        const uint8_t* in = source.ScanLine(y);
        uint8_t* out = writer.ScanLine(y);
        for (int n = 0; n < width; ++n) {
            // The engine names the column, so each line is filled in the engine's serpentine
            // order, and each palette index lands at the column it came from.
            const int x = engine->Column();
            const uint8_t* p = in + 3 * x;
            out[x] = static_cast<uint8_t>(engine->Dither(p[2], p[1], p[0], pr, pg, pb));
        }
        engine->NextLine();
    }
    return result;
}

} // namespace GIFImg

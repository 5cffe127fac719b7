// The string table of an LZW encoder: for a string known by its code (the prefix) followed by
// one more pixel, the code of the longer string, when the table holds it. Shared by the GIF
// writer and the picture library's encoder. Two layouts, one interface, chosen by the number of
// bits a pixel index has (WithStringTable); either gives the same answers, so the codes written
// do not depend on the choice:
//   - few colours: a row of children per code, indexed by the pixel, no search at all; a code's
//     row is emptied when the code is made, which costs little while rows are short;
//   - up to 256 colours: open addressing over 2^14 slots (at most a quarter full), a slot
//     holding the string's key above its code, probed in order from a multiplicative hash.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

namespace GIFImg {

inline constexpr int kLzwCodes = 4096;   // 12-bit codes

class TGIFDirectStrings {
public:
    static constexpr int kMaxPixelBits = 5;
    explicit TGIFDirectStrings(int pixelBits)
        : bits_(pixelBits), children_(new uint16_t[size_t(kLzwCodes) << pixelBits])
    {
        Clear();
    }
    // The rows of the single pixels: every other row is emptied when its code is made.
    void Clear() { std::memset(children_.get(), 0, sizeof(uint16_t) << (2 * bits_)); }
    // The code of prefix + pixel, or -1 with slot where Add may put it.
    int Find(uint32_t prefix, uint32_t pixel, uint32_t& slot) const
    {
        slot = (prefix << bits_) | pixel;
        const int code = children_[slot];
        return code != 0 ? code : -1;   // 0 is a pixel's own code, never a longer string's
    }
    void Add(uint32_t slot, uint32_t /*prefix*/, uint32_t /*pixel*/, int code)
    {
        children_[slot] = static_cast<uint16_t>(code);
        std::memset(&children_[size_t(code) << bits_], 0, sizeof(uint16_t) << bits_);
    }

private:
    int bits_;
    std::unique_ptr<uint16_t[]> children_;
};

class TGIFHashedStrings {
public:
    static constexpr int kBits = 14;
    static constexpr uint32_t kSize = uint32_t(1) << kBits;
    TGIFHashedStrings() : slots_(new uint32_t[kSize]) { Clear(); }
    void Clear() { std::memset(slots_.get(), 0xFF, sizeof(uint32_t) * kSize); }
    int Find(uint32_t prefix, uint32_t pixel, uint32_t& slot) const
    {
        const uint32_t key = (prefix << 8) | pixel;
        for (slot = (key * 0x9E3779B1u) >> (32 - kBits);; slot = (slot + 1) & (kSize - 1)) {
            const uint32_t s = slots_[slot];
            if ((s >> 12) == key) return static_cast<int>(s & 0xFFF);
            if (s == kEmpty) return -1;
        }
    }
    void Add(uint32_t slot, uint32_t prefix, uint32_t pixel, int code)
    {
        slots_[slot] = (((prefix << 8) | pixel) << 12) | static_cast<uint32_t>(code);
    }

private:
    // No slot holds it: prefix 4095 is the last code there is, so it never gets a child.
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    std::unique_ptr<uint32_t[]> slots_;
};

// Calls encode with the table that suits pixels of pixelBits bits (1..8).
template <class Encode>
decltype(auto) WithStringTable(int pixelBits, Encode&& encode)
{
    if (pixelBits <= TGIFDirectStrings::kMaxPixelBits) {
        TGIFDirectStrings table(pixelBits);
        return encode(table);
    }
    TGIFHashedStrings table;
    return encode(table);
}

} // namespace GIFImg

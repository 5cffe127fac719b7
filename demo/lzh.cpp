#include "lzh.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <new>

namespace {

constexpr int N = 4096;           // ring buffer (window)
constexpr int F = 60;             // longest match
constexpr int THRESHOLD = 2;      // a match must be longer than this
constexpr int N_CHAR = 256 - THRESHOLD + F;  // 314 symbols: literals and lengths 3..60
constexpr int T = N_CHAR * 2 - 1;            // 627 nodes of the Huffman tree
constexpr int R = T - 1;                     // root
constexpr unsigned MAX_FREQ = 0x8000;        // root frequency that forces a rebuild

static_assert(N_CHAR == 314 && T == 627 && R == 626);

// The fixed prefix code of the upper 6 bits of a match position: value 0 has 3 bits, 1-3 four,
// 4-11 five, 12-23 six, 24-47 seven, 48-63 eight; codes run on in value order, each the
// previous one plus one at its own length.
struct PositionCodes {
    std::array<uint8_t, 64> code{};     // right-aligned
    std::array<uint8_t, 64> length{};
    std::array<uint8_t, 256> valueOfByte{};   // inverse, indexed by a byte the code prefixes
    std::array<uint8_t, 256> lengthOfByte{};

    constexpr PositionCodes()
    {
        unsigned next = 0;
        int len = 3;
        for (int v = 0; v < 64; ++v) {
            const int want = v == 0 ? 3 : v < 4 ? 4 : v < 12 ? 5 : v < 24 ? 6 : v < 48 ? 7 : 8;
            next <<= (want - len);
            len = want;
            code[v] = static_cast<uint8_t>(next);
            length[v] = static_cast<uint8_t>(len);
            const unsigned first = next << (8 - len);
            for (unsigned b = first; b < first + (1u << (8 - len)); ++b) {
                valueOfByte[b] = static_cast<uint8_t>(v);
                lengthOfByte[b] = static_cast<uint8_t>(len);
            }
            ++next;
        }
    }
};
constexpr PositionCodes positionCodes;
static_assert(positionCodes.code[63] == 0xFF && positionCodes.code[48] == 0xF0);
static_assert((positionCodes.code[24] << 1) == 0xC0 && (positionCodes.code[12] << 2) == 0x90);

// The encoder's match search. Earlier strings are kept in chains, newest first, of strings that
// share a key. A string that starts with a run of one byte (up to the longest match) is keyed by
// that byte, the run's length and the byte after the run, so every string sharing a key agrees
// with it over the run and one more byte: inside the long runs of zeros of the recorder's
// records, the strings whose runs end where the new one's does come first instead of hundreds of
// others that would each match the run only. A string without a run is keyed by its first three
// bytes. Strings that agree with it over no more than its run are found apart, by the length
// of their own runs (every run holds a string whose run has any shorter length).
constexpr int WINDOW = N - F;            // 4036: a match starts at most this far back
constexpr int HASH_BITS = 13;
constexpr int MAX_CHAIN = 128;           // strings tried per match search, at most

// The tree every stream starts from: each symbol has frequency 1, and the nodes above pair
// them off in order. Built once, copied at the start of every run.
struct TInitialTree {
    uint16_t freq[T + 1 + 15]{};
    uint16_t prnt[T + N_CHAR]{};
    uint16_t son[T]{};

    constexpr TInitialTree()
    {
        for (int i = 0; i < N_CHAR; ++i) {
            freq[i] = 1;
            son[i] = static_cast<uint16_t>(i + T);
            prnt[i + T] = static_cast<uint16_t>(i);
        }
        for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
            freq[j] = static_cast<uint16_t>(freq[i] + freq[i + 1]);
            son[j] = static_cast<uint16_t>(i);
            prnt[i] = prnt[i + 1] = static_cast<uint16_t>(j);
        }
        freq[T] = 0xFFFF;
        prnt[R] = 0;
    }
};
constexpr TInitialTree initialTree;
static_assert(initialTree.freq[R] == N_CHAR && initialTree.son[R] == R - 2);

}  // namespace

struct TLzhCodec::Tables {
    // Window with an overhang of F - 1 bytes so that comparisons may run past its end.
    uint8_t ring[N + F - 1];
    // Adaptive Huffman tree. freq[T] is a sentinel above every real frequency; prnt[T + c]
    // is the node of symbol c; a son value of T or more is a leaf (symbol = value - T).
    // Fifteen entries past the sentinel let the swap's scan look at sixteen frequencies at a time.
    uint16_t freq[T + 1 + 15];
    uint16_t prnt[T + N_CHAR];
    uint16_t son[T];
    // Kept by the decoder only: for an inner node n, grandson[2n + b] is son[son[n] + b], so
    // that its walk takes two steps per load (entries of leaf nodes mean nothing).
    uint16_t grandson[2 * T];

    void StartHuff();
    void SetGrandsons();
    void Rebuild();
    void Update(int c);
    template <bool grandsons>
    void Climb(unsigned k);
    void UpdateAlong(int c, const uint16_t* path, int depth);
    unsigned LastBelow(unsigned from, unsigned f) const;
};

namespace {

// The encoder's match search over the ring of its tables.
struct TMatchSearch {
    const uint8_t* ring = nullptr;
    // Positions count the bytes passed through the ring (the ring index is their low 12 bits);
    // head[key] is the newest position of a key, prev[index] the one before it.
    uint32_t head[1 << HASH_BITS];
    uint32_t prev[N];
    uint32_t runHead[256][F];   // [byte][run length below F]: the newest such position
    uint32_t keyedPosition = 0;   // the position whose run and key are below
    int run = 0;
    uint32_t key = 0;

    // Result of the last search: the longest match and its position value.
    int matchLength = 0;
    int matchPosition = 0;

    void KeyOf(uint32_t position);
    void Insert(uint32_t position);
    void Search(uint32_t position);
};

}  // namespace

void TLzhCodec::Tables::StartHuff()
{
    static_assert(sizeof freq == sizeof initialTree.freq && sizeof prnt == sizeof initialTree.prnt &&
                  sizeof son == sizeof initialTree.son);
    std::memcpy(freq, initialTree.freq, sizeof freq);
    std::memcpy(prnt, initialTree.prnt, sizeof prnt);
    std::memcpy(son, initialTree.son, sizeof son);
}

// Halves the frequencies and builds the tree again from the leaves, keeping it sorted.
void TLzhCodec::Tables::Rebuild()
{
    int j = 0;
    for (int i = 0; i < T; ++i) {
        if (son[i] >= T) {
            freq[j] = static_cast<uint16_t>((freq[i] + 1) / 2);
            son[j] = son[i];
            ++j;
        }
    }
    for (int i = 0, jj = N_CHAR; jj < T; i += 2, ++jj) {
        const unsigned f = unsigned(freq[i]) + freq[i + 1];
        int k = jj - 1;
        while (f < freq[k]) --k;
        ++k;
        for (int m = jj; m > k; --m) {
            freq[m] = freq[m - 1];
            son[m] = son[m - 1];
        }
        freq[k] = static_cast<uint16_t>(f);
        son[k] = static_cast<uint16_t>(i);
    }
    for (int i = 0; i < T; ++i) {
        const int k = son[i];
        if (k >= T) {
            prnt[k] = static_cast<uint16_t>(i);
        } else {
            prnt[k] = prnt[k + 1] = static_cast<uint16_t>(i);
        }
    }
}

// The frequencies from node `from` up are sorted, and the sentinel at T is above them all: the
// last node from `from` on whose frequency is below f (freq[from] is). Long runs of equal
// frequencies are common (every symbol not yet used stays at 1), so sixteen are compared at a time.
unsigned TLzhCodec::Tables::LastBelow(unsigned from, unsigned f) const
{
    unsigned m = from + 1;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(f));
    for (;; m += 16) {
        // Unsigned saturating difference: zero where the frequency is f or more.
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&freq[m]));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&freq[m + 8]));
        const __m128i reachedLow = _mm_cmpeq_epi16(_mm_subs_epu16(wanted, low), _mm_setzero_si128());
        const __m128i reachedHigh = _mm_cmpeq_epi16(_mm_subs_epu16(wanted, high), _mm_setzero_si128());
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(reachedLow, reachedHigh)));
        if (mask != 0) return m + static_cast<unsigned>(std::countr_zero(mask)) - 1;
    }
#else
    while (f > freq[m]) ++m;
    return m - 1;
#endif
}

void TLzhCodec::Tables::SetGrandsons()
{
    for (int n = 0; n < T; ++n) {
        const int s = son[n];
        if (s < T) {
            grandson[2 * n] = son[s];
            grandson[2 * n + 1] = son[s + 1];
        }
    }
}

void TLzhCodec::Tables::Update(int c)
{
    if (freq[R] == MAX_FREQ) Rebuild();
    Climb<false>(prnt[c + T]);
}

// Raises the frequencies from node k up to the root, moving a node past those it now outweighs.
// With grandsons, the decoder's grandson entries follow the moves.
// Node indices are unsigned: each one fetched goes to the next load without being widened.
template <bool grandsons>
void TLzhCodec::Tables::Climb(unsigned k)
{
    do {
        const unsigned f = ++freq[k];
        if (f > freq[k + 1]) {
            const unsigned l = LastBelow(k + 1, f);
            freq[k] = freq[l];
            freq[l] = static_cast<uint16_t>(f);

            // A node's sons are i and i + 1; a leaf has one parent entry, which is then written
            // twice rather than behind a branch the tree's shape makes unpredictable.
            const unsigned i = son[k];
            prnt[i] = static_cast<uint16_t>(l);
            prnt[i + (i < unsigned(T))] = static_cast<uint16_t>(l);
            const unsigned j = son[l];
            son[l] = static_cast<uint16_t>(i);
            prnt[j] = static_cast<uint16_t>(k);
            prnt[j + (j < unsigned(T))] = static_cast<uint16_t>(k);
            son[k] = static_cast<uint16_t>(j);
            if constexpr (grandsons) {
                // A node's own entries move with its sons; its parent's entry for it is its son.
                uint32_t atK, atL;
                std::memcpy(&atK, &grandson[2 * k], 4);
                std::memcpy(&atL, &grandson[2 * l], 4);
                std::memcpy(&grandson[2 * k], &atL, 4);
                std::memcpy(&grandson[2 * l], &atK, 4);
                grandson[2 * prnt[k] + (k & 1)] = static_cast<uint16_t>(j);
                grandson[2 * prnt[l] + (l & 1)] = static_cast<uint16_t>(i);
            }
            k = l;
        }
        k = prnt[k];
    } while (k != 0);
}

// Update for the decoder, which has just walked down to c: path[0..depth-1] are the nodes below
// the root on that walk, the leaf last. Until a node has to move, the nodes to raise are known
// without following the parent links, so their frequencies can be fetched at once.
void TLzhCodec::Tables::UpdateAlong(int c, const uint16_t* path, int depth)
{
    if (freq[R] == MAX_FREQ) {
        Rebuild();
        SetGrandsons();
        Climb<true>(prnt[c + T]);
        return;
    }
    for (int i = depth - 1; i >= 0; --i) {
        const int k = path[i];
        if (freq[k] == freq[k + 1]) {   // raised, it would outweigh its right neighbour
            Climb<true>(static_cast<unsigned>(k));
            return;
        }
        ++freq[k];
    }
    ++freq[R];   // below the sentinel: the root never moves
}

// How many leading bytes of a and b agree, up to F. Eight bytes are compared at a time: the
// recorder's records repeat long runs.
static int MatchLength(const uint8_t* a, const uint8_t* b)
{
    int i = 0;
    for (; i + 8 <= F; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) return i + (std::countr_zero(x ^ y) >> 3);
            else return i + (std::countl_zero(x ^ y) >> 3);
        }
    }
    while (i < F && a[i] == b[i]) ++i;
    return i;
}

// The run and key of the string at position, whose F bytes are all in the ring. Positions are
// keyed in order, so a run known one byte back is only one shorter.
void TMatchSearch::KeyOf(uint32_t position)
{
    if (position == keyedPosition && run != 0) return;
    const uint8_t* p = &ring[position & (N - 1)];
    if (position == keyedPosition + 1 && run >= 2) {
        run = run < F ? run - 1 : (p[F - 1] == p[0] ? F : F - 1);
    } else {
        run = 1;
        while (run < F && p[run] == p[0]) ++run;
    }
    keyedPosition = position;
    uint32_t v = p[0] | uint32_t(run) << 8;
    if (run == 1) v |= uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24;
    else if (run < F) v |= uint32_t(p[run]) << 16;
    key = (v * 0x9E3779B1u) >> (32 - HASH_BITS);
}

void TMatchSearch::Insert(uint32_t position)
{
    KeyOf(position);
    prev[position & (N - 1)] = head[key];
    head[key] = position;
    if (run > THRESHOLD && run < F) runHead[ring[position & (N - 1)]][run] = position;
}

// Finds the longest match for the string at position among the earlier strings in the window,
// as far as MAX_CHAIN strings of its chain and the runs show it; of equally long ones the
// nearest, whose position value is the smallest.
void TMatchSearch::Search(uint32_t position)
{
    KeyOf(position);
    const uint8_t* p = &ring[position & (N - 1)];
    matchLength = 0;
    matchPosition = 0;
    uint32_t candidate = head[key];
    uint32_t last = 0;
    for (int tries = MAX_CHAIN; tries > 0; --tries) {
        // Along a chain positions only lie further back, within the window: a link that does
        // otherwise is stale (the bytes are compared in any case).
        const uint32_t distance = position - candidate;
        if (distance <= last || distance > uint32_t(WINDOW)) break;
        last = distance;
        const uint8_t* q = &ring[candidate & (N - 1)];
        if (q[matchLength] == p[matchLength]) {
            const int length = MatchLength(p, q);
            if (length > matchLength) {
                matchLength = length;
                matchPosition = int(distance) - 1;
                if (length == F) return;
            }
        }
        candidate = prev[candidate & (N - 1)];
    }
    if (run <= THRESHOLD || run <= matchLength) return;
    // Inside a run the string one byte back matches the run. At a run's start a string whose run
    // of the byte is as long matches at least the run, one whose run is shorter its own run.
    uint32_t distance = 1;
    if (ring[(position - 1) & (N - 1)] != p[0]) {
        const int shortest = matchLength > THRESHOLD ? matchLength + 1 : THRESHOLD + 1;
        int length = run < F ? run : F - 1;   // a run of F bytes holds every shorter one
        while (length >= shortest && position - runHead[p[0]][length] - 1 >= uint32_t(WINDOW)) --length;
        if (length < shortest) return;
        distance = position - runHead[p[0]][length];
    }
    const int length = MatchLength(p, &ring[(position - distance) & (N - 1)]);
    if (length > matchLength) {
        matchLength = length;
        matchPosition = int(distance) - 1;
    }
}

namespace {

// The working tables of one encode or decode, all zero unless `zeroed` is false (the caller
// then writes every byte before it reads it).
template <class Kind, bool zeroed = true>
std::unique_ptr<Kind> AllocateTables()
{
    try {
        if constexpr (zeroed)
            return std::make_unique<Kind>();
        else
            return std::make_unique_for_overwrite<Kind>();
    } catch (const std::bad_alloc&) {
        throw ElzhException(LzhNoMemoryText);
    }
}

// The callbacks take and give blocks: a call per byte costs more than the coding itself.
constexpr uint16_t kBlock = 4096;

class TByteSource {
public:
    explicit TByteSource(const TLzhReadProc& read) : read_(read) {}
    bool Get(uint8_t& b)
    {
        if (pos_ == end_) {
            if (ended_) return false;
            uint16_t actual = 0;
            read_(buf_.data(), kBlock, actual);
            if (actual == 0) {
                ended_ = true;
                return false;
            }
            pos_ = 0;
            end_ = actual > kBlock ? kBlock : actual;
        }
        b = buf_[pos_++];
        return true;
    }

private:
    const TLzhReadProc& read_;
    std::array<uint8_t, kBlock> buf_{};
    uint16_t pos_ = 0, end_ = 0;
    bool ended_ = false;
};

class TByteSink {
public:
    explicit TByteSink(const TLzhWriteProc& write) : write_(write) {}
    void Put(uint8_t b)
    {
        buf_[n_++] = b;
        if (n_ == kBlock) Flush();
    }
    void Flush()
    {
        if (n_ == 0) return;
        uint16_t actual = 0;
        const uint16_t n = n_;
        n_ = 0;
        write_(buf_.data(), n, actual);
    }

private:
    const TLzhWriteProc& write_;
    std::array<uint8_t, kBlock> buf_{};
    uint16_t n_ = 0;
};

// MSB-first bit writer.
class BitWriter {
public:
    explicit BitWriter(const TLzhWriteProc& write) : sink_(write) {}

    // Appends the low `length` bits of value (length <= 24).
    void Put(uint32_t value, int length)
    {
        acc_ = (acc_ << length) | (value & ((1u << length) - 1));
        pending_ += length;
        while (pending_ >= 8) {
            pending_ -= 8;
            Emit(static_cast<uint8_t>(acc_ >> pending_));
        }
        acc_ &= (1u << pending_) - 1;
    }
    // Writes the pending bits, padded with zeros, as a last byte, and hands everything on.
    void Flush()
    {
        if (pending_ > 0) Emit(static_cast<uint8_t>(acc_ << (8 - pending_)));
        pending_ = 0;
        acc_ = 0;
        sink_.Flush();
    }
    int64_t Written() const { return written_; }

private:
    void Emit(uint8_t b)
    {
        sink_.Put(b);
        ++written_;
    }
    TByteSink sink_;
    uint32_t acc_ = 0;
    int pending_ = 0;
    int64_t written_ = 0;
};

}  // namespace

TLzhCodec::TLzhCodec() = default;
TLzhCodec::~TLzhCodec() = default;

int64_t TLzhCodec::Encode(const TLzhWriteProc& write, const TLzhReadProc& read)
{
    bytesWritten_ = 0;
    maxCodeBits_ = 0;
    const auto t = AllocateTables<Tables>();
    const auto m = AllocateTables<TMatchSearch>();
    m->ring = t->ring;
    BitWriter out(write);
    TByteSource in(read);

    // A symbol's code is the path from the root to its leaf; a node's branch bit is the lowest
    // bit of its index. The path is collected leaf first into a 64-bit word (the tree's
    // frequencies are capped, which keeps it far shallower than that) and sent root first in
    // pieces of at most 16 bits.
    auto encodeChar = [&](int c) {
        uint64_t code = 0;
        int length = 0;
        int k = t->prnt[c + T];
        do {
            code |= uint64_t(k & 1) << length;
            ++length;
            k = t->prnt[k];
        } while (k != R);
        if (length > maxCodeBits_) maxCodeBits_ = length;
        while (length > 0) {
            const int piece = length > 16 ? 16 : length;
            length -= piece;
            out.Put(static_cast<uint32_t>(code >> length), piece);
        }
        t->Update(c);
    };
    auto encodePosition = [&](int position) {
        const int upper = position >> 6;
        out.Put(positionCodes.code[upper], positionCodes.length[upper]);
        out.Put(static_cast<uint32_t>(position & 0x3F), 6);
    };

    t->StartHuff();
    int s = 0;
    int r = N - F;
    for (int i = s; i < r; ++i) t->ring[i] = ' ';
    int len = 0;
    for (uint8_t c = 0; len < F && in.Get(c); ++len) t->ring[r + len] = c;
    int64_t inputCount = len;
    // Positions start one window on, so that the empty chains (position 0) lie out of reach.
    // Of the blanks, the F strings just before the input (running into it) may be matched.
    uint32_t position = N + r;
    for (int i = F; i >= 1; --i) m->Insert(position - uint32_t(i));

    // Each symbol's string is searched for among the earlier ones; every string joins its chain
    // once its F bytes are in the ring, inside a match as well.

    while (len > 0) {
        m->Search(position);
        if (m->matchLength > len) m->matchLength = len;
        if (m->matchLength <= THRESHOLD) {
            m->matchLength = 1;
            encodeChar(t->ring[r]);
        } else {
            encodeChar(255 - THRESHOLD + m->matchLength);
            encodePosition(m->matchPosition);
        }
        for (int i = m->matchLength; i > 0; --i) {
            m->Insert(position);
            uint8_t c = 0;
            if (in.Get(c)) {
                t->ring[s] = c;
                if (s < F - 1) t->ring[s + N] = c;
                ++inputCount;
            } else {
                --len;
            }
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            ++position;
        }
    }
    out.Flush();
    bytesWritten_ = out.Written();
    return inputCount;
}

namespace {

// The expansion's window, kept as a straight run of bytes: the 4096 bytes before the output (at
// the start the ring's initial contents, 60 zeros and 4036 blanks) and then the output of this
// round. Matches copy from behind the write position without wrapping, and a full round goes to
// the sink straight from here; its last 4096 bytes then move to the front to be the window of the
// next round.
constexpr int kRound = 1 << 16;
constexpr int kSlack = 128;   // a match begun before the round's end writes up to 63 bytes past it
struct TExpansionWindow {
    uint8_t bytes[N + kRound + kSlack];
};

}  // namespace

int64_t TLzhCodec::Decode(int64_t outputCount, const TLzhWriteProc& write, const TLzhReadProc& read)
{
    inputExhausted_ = false;
    maxCodeBits_ = 0;
    if (outputCount <= 0) return 0;
    const auto t = AllocateTables<Tables>();
    // Of the window only the first N bytes are read before they are written: filled below.
    const auto w = AllocateTables<TExpansionWindow, false>();
    t->StartHuff();
    t->SetGrandsons();
    // The ring starts with blanks at 0..N-F-1 and r = N - F: the window before the first output
    // byte is ring[N-F..N-1] (zeros) and then ring[0..N-F-1].
    uint8_t* const window = w->bytes;
    std::memset(window, 0, F);
    std::memset(window + F, ' ', N - F);
    uint8_t* const roundStart = window + N;
    uint8_t* const roundEnd = roundStart + kRound;
    uint8_t* out = roundStart;
    int64_t flushed = 0;   // bytes handed to the sink before this round
    const auto flush = [&](const uint8_t* upTo) {
        for (const uint8_t* p = roundStart; p < upTo;) {
            const uint16_t n = static_cast<uint16_t>(std::min<std::ptrdiff_t>(kBlock, upTo - p));
            uint16_t actual = 0;
            write(p, n, actual);
            p += n;
        }
        flushed += upTo - roundStart;
    };

    // Input bits, most significant first, left-aligned in a 64-bit word holding `held` of them.
    // Past the end of the input the word is filled with zero bytes, counted in padding: while
    // fewer bits are held than were padded, some of the zeros have been used.
    uint8_t block[kBlock];
    const uint8_t* in = block;
    const uint8_t* inEnd = block;
    bool ended = false;
    uint64_t bits = 0;
    int held = 0;
    int padding = 0;
    const auto refill = [&] {
        if (held <= 56 && inEnd - in >= 8) {
            // Whole bytes up to 57 or more bits, read at once.
            uint64_t next;
            std::memcpy(&next, in, 8);
            if constexpr (std::endian::native == std::endian::little) next = __builtin_bswap64(next);
            bits |= next >> held;
            in += (63 - held) >> 3;
            held |= 56;
            return;
        }
        while (held <= 56) {
            if (in == inEnd && !ended) {
                uint16_t actual = 0;
                read(block, kBlock, actual);
                in = block;
                inEnd = block + std::min<uint16_t>(actual, kBlock);
                ended = actual == 0;
            }
            uint64_t b = 0;
            if (in != inEnd) b = *in++;
            else padding += 8;
            bits |= b << (56 - held);
            held += 8;
        }
    };
    const auto take = [&](int n) {
        const int v = static_cast<int>(bits >> (64 - n));
        bits <<= n;
        held -= n;
        return v;
    };

    const uint16_t* const son = t->son;
    const uint16_t* const grandson = t->grandson;
    // A Huffman tree of weights below 2^16 is less than 25 levels deep.
    constexpr int kMaxDepth = 48;
    uint16_t path[kMaxDepth + 1];
    int maxDepth = 0;
    bool exhausted = false;
    // countEnd is where the requested count ends in this round, or F bytes past the round when
    // it ends later (no match then reaches it); stop is the nearer of it and the round's end.
    uint8_t* countEnd = nullptr;
    uint8_t* stop = nullptr;
    const auto setStops = [&] {
        const int64_t rest = outputCount - flushed;
        countEnd = rest < kRound + F ? roundStart + rest : roundEnd + F;
        stop = std::min(countEnd, roundEnd);
    };
    setStops();
    for (;;) {
        if (out >= stop) {
            if (out >= countEnd) break;
            flush(out);
            std::memcpy(window, out - N, N);
            out = roundStart;
            setStops();
        }
        refill();
        // A symbol: from the root down to a leaf, a branch per bit. The tree's frequencies are
        // capped, which keeps its depth far below the 57 bits held.
        // Two levels per step: the grandson table gives the sons two levels down in one load,
        // while the son between (for the path, and to see a leaf one level down) is fetched
        // beside it. Unsigned indices go to the next load without being widened.
        unsigned node = R - 2;   // son[R]: the root never moves, nor do its sons
        int depth = 0;
        do {
            const unsigned child = node + static_cast<unsigned>(bits >> 63);
            const unsigned second = static_cast<unsigned>(bits >> 62) & 1;
            const unsigned below = son[child];
            path[depth] = static_cast<uint16_t>(child);
            if (below >= unsigned(T)) {
                node = below;
                depth += 1;
                bits <<= 1;
                break;
            }
            node = grandson[2 * child + second];
            path[depth + 1] = static_cast<uint16_t>(below + second);
            depth += 2;
            bits <<= 2;
        } while (node < unsigned(T) && depth < kMaxDepth);
        held -= depth;
        if (depth > maxDepth) maxDepth = depth;
        const int c = static_cast<int>(node) - T;
        t->UpdateAlong(c, path, depth);
        if (held < padding) {
            exhausted = true;
            break;
        }
        if (c < 256) {
            *out++ = static_cast<uint8_t>(c);
            continue;
        }
        // A position: the upper 6 bits by a byte's prefix code, then the low 6 bits.
        const int b = static_cast<int>(bits >> 56);
        const int codeLength = positionCodes.lengthOfByte[b];
        const int upper = positionCodes.valueOfByte[b];
        take(codeLength);
        const int position = (upper << 6) | take(6);
        if (held < padding) {
            exhausted = true;
            break;
        }
        const int length = static_cast<int>(std::min<std::ptrdiff_t>(c - 255 + THRESHOLD, countEnd - out));
        const uint8_t* from = out - position - 1;
        // A match is at most F bytes: 64 are written whatever its length (the window has slack
        // behind the round), so that the copy takes no branch on the length.
        if (position >= 15) {
            // Sixteen bytes at a time: the source runs at least sixteen bytes ahead of the copy.
            for (int k = 0; k < 64; k += 16) std::memcpy(out + k, from + k, 16);
        } else if (position >= 7) {
            for (int k = 0; k < 64; k += 8) std::memcpy(out + k, from + k, 8);
        } else if (position == 0) {
            const uint64_t run = *from * 0x0101010101010101u;
            for (int k = 0; k < 64; k += 8) std::memcpy(out + k, &run, 8);
        } else {
            for (int k = 0; k < length; ++k) out[k] = from[k];
        }
        out += length;
    }
    flush(out);
    maxCodeBits_ = maxDepth;
    inputExhausted_ = exhausted;
    return flushed;
}

void LzhEncode(int64_t& inputCount, const TLzhWriteProc& write, const TLzhReadProc& read)
{
    TLzhCodec codec;
    inputCount = codec.Encode(write, read);
}

int64_t LzhDecode(int64_t outputCount, const TLzhWriteProc& write, const TLzhReadProc& read)
{
    TLzhCodec codec;
    return codec.Decode(outputCount, write, read);
}

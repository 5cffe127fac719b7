// Any bytes compressed by the LZH encoder and expanded again come back unchanged, with the input
// count the encoder reported and no bits missing: the decoder is the check on the encoder's
// match search, and a difference stops the run. The same bytes, taken as a compressed stream,
// then expand without harm: no more than asked for, and fewer when the bits run out.
#include "demo/lzh.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::vector<uint8_t> packed;
    std::size_t pos = 0;
    int64_t count = -1;
    LzhEncode(
        count,
        [&](const void* b, uint16_t n, uint16_t& actual) {
            packed.insert(packed.end(), static_cast<const uint8_t*>(b), static_cast<const uint8_t*>(b) + n);
            actual = n;
        },
        [&](void* b, uint16_t n, uint16_t& actual) {
            actual = static_cast<uint16_t>(size - pos < n ? size - pos : n);
            if (actual > 0) std::memcpy(b, data + pos, actual);
            pos += actual;
        });
    if (count != static_cast<int64_t>(size)) std::abort();

    std::vector<uint8_t> expanded;
    pos = 0;
    TLzhCodec codec;
    codec.Decode(
        count,
        [&](const void* b, uint16_t n, uint16_t& actual) {
            expanded.insert(expanded.end(), static_cast<const uint8_t*>(b), static_cast<const uint8_t*>(b) + n);
            actual = n;
        },
        [&](void* b, uint16_t n, uint16_t& actual) {
            actual = static_cast<uint16_t>(packed.size() - pos < n ? packed.size() - pos : n);
            if (actual > 0) std::memcpy(b, packed.data() + pos, actual);
            pos += actual;
        });
    if (codec.InputExhausted() || expanded.size() != size || (size > 0 && std::memcmp(expanded.data(), data, size) != 0))
        std::abort();

    // Every bit sends at most one of the longest matches, and the sink sees only blocks.
    const int64_t asked = (static_cast<int64_t>(size) + 1) * 8 * 60;
    int64_t received = 0;
    pos = 0;
    const int64_t written = codec.Decode(
        asked, [&](const void*, uint16_t n, uint16_t& actual) { received += actual = n; },
        [&](void* b, uint16_t n, uint16_t& actual) {
            actual = static_cast<uint16_t>(size - pos < n ? size - pos : n);
            if (actual > 0) std::memcpy(b, data + pos, actual);
            pos += actual;
        });
    if (written != received || written > asked || (written < asked && !codec.InputExhausted())) std::abort();
    return 0;
}

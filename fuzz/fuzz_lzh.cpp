// Any bytes compressed by the LZH encoder and expanded again come back unchanged, with the input
// count the encoder reported and no bits missing: the decoder is the check on the encoder's
// match search, and a difference stops the run.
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
    return 0;
}

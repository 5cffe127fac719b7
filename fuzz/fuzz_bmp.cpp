// libFuzzer target: the BMP decoder on arbitrary bytes, as a BMP file read into a bitmap and as
// a bare device-independent bitmap in each of its modes (icon with mask, pixels at an offset,
// last row without padding). Errors must be refusals, never crashes.
#include "platform/graphics/Graphics.h"
#include "platform/runtime/BmpDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    TDibImage image;
    for (const bool icon : {false, true}) {
        TDibOptions o;
        o.ForIcon = icon;
        o.LastRowPadded = !icon;
        o.BitsOffset = size > 4 ? data[size - 1] : 0;
        DecodeDib(bytes, image, o);
        DecodeDib(bytes, image, {});
    }
    TBitmap bitmap;
    TMemoryStream file;
    file.WriteBuffer(data, static_cast<int64_t>(size));
    file.SetPosition(0);
    try {
        bitmap.LoadFromStream(file);
    } catch (const Exception&) {
    }
    return 0;
}

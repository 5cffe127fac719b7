/*
 * Registers the control's binary "Data" property with the filer, stored when HasData holds and
 * read and written through ReadData and WriteData.
 */
#include "gif/control/GIFImageStreaming.h"

#include "gif/control/GIFImage.h"

namespace GIFImage {

void DefineProperties(TGIFImage& control, TFiler& filer)
{
    filer.BinaryData(
        "Data", [&control] { return control.HasData(); }, [&control](TStream& s) { control.ReadData(s); },
        [&control](TStream& s) { control.WriteData(s); });
}

}  // namespace GIFImage

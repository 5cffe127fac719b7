// Report generation (report/generate): the values the definition's classes share: the unit
// of their geometry, their colours and the style choices of labels, bands and pages.
#pragma once

#include "report/output/RpxDevice.h"

#include <cstdint>

// Every position and size of a report definition (labels, bands, offsets, the run's pen
// position) is in report pixels: pixels at the report's PixelsPerInch (96 unless set). The
// output records them as they are and scales to the device when it plays the pages back.
using TDaxPixels = int;

// The colours a definition starts with. In a namespace of their own, because the platform's
// graphics layer names its colours the same way (and its button face is a system colour,
// where a report's is a fixed grey).
namespace DaxColor {
constexpr TRpxColor White = 0xFFFFFF;
constexpr TRpxColor Black = 0x000000;
constexpr TRpxColor ButtonFace = 0xC0C0C0;
} // namespace DaxColor

enum TDaxBorderType : uint8_t { btNone, btSingle, btUnderLine };
enum TRpxShadePercent : uint8_t { spNone, spVeryDark, spDark, spMedDark, spMedium, spMedLight, spLight };
enum TDaxOutputType : uint8_t { otNormal, otRichText };
enum TDaxDataRange : uint8_t { drAllRecords, drSingleRecord };
enum TDaxClipTypes : uint8_t { ctDefault, ctClip, ctNoClip };
enum TDaxVerticalAlign : uint8_t { laTop, laMiddle, laBottom };
enum TDaxHorizontalAlign : uint8_t { laLeft, laCenter, laRight };
enum TDaxCheckStyle : uint8_t { csCross, csCheck };
enum TDaxLineType : uint8_t { ltHorizontal, ltVertical, ltDiagonalLeft, ltDiagonalRight };
// 0 output started, 1 pass finished, 2 printing a recorded page, 3 the same on the null
// output, 4 generating.
using TDaxStatus = int;

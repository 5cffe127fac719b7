// A file that holds a report definition and draws with the platform's graphics as well (a
// window showing a report beside its own pictures) includes both: their colour names must not
// collide, and the report's colours are the RGB values the platform resolves its own to.
#include "report/generate/DaxReport.h"

#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

TEST(DaxReportWithGraphics, ReportColoursAreThePlatformsRgb)
{
    const TDaxBand band;
    const TDaxTextLabel label;
    const TDaxVerticalDivider divider;
    EXPECT_EQ(band.Color, ColorToRGB(clWhite));
    EXPECT_EQ(label.Color, ColorToRGB(clWhite));
    EXPECT_EQ(divider.DividerColor, ColorToRGB(clBlack));
    EXPECT_EQ(DaxColor::ButtonFace, ColorToRGB(clBtnFace));
}

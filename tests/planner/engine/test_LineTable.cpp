// The line table against lines whose figures are known without our code: the makers'
// published attenuation and ratings, and small cases worked by hand.
#include "planner/engine/LineTable.h"
#include "planner/engine/ProjObj.h"
#include "support/PublishedLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

std::optional<TLineRow> ListedLine(const std::string& part, double mhz)
{
    for (const TLineRow& line : CatalogLinesFor(mhz - 3, mhz + 3))
        if (line.PartNumber == part) return line;
    return std::nullopt;
}

TEST(LineTable, PublishedAttenuationAndRatings)
{
    for (const mwtest::TPublishedLine& p : mwtest::kPublishedLines) {
        SCOPED_TRACE(p.what);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::to_string(p.mhz[i]) + " MHz");
            const auto line = ListedLine(p.part, p.mhz[i]);
            ASSERT_TRUE(line) << p.part << " is listed for a channel at this frequency";
            const TLineFigures f = LineFiguresAt(*line, p.mhz[i], 100, false);
            EXPECT_NEAR(f.Attenuation / p.attenuation[i], 1.0, mwtest::kPublishedAttenuationTolerance)
                << f.AttenuationText << " dB/100 ft";
            EXPECT_NEAR(f.AverageRating / p.average[i], 1.0, mwtest::kPublishedRatingTolerance)
                << f.AverageText << " kW";
            EXPECT_EQ(f.TotalLossText, f.AttenuationText) << "100 feet lose one attenuation";
        }
    }
}

// Rows worked by hand: three significant digits, the total over the run from the attenuation
// as shown, the peak rating at 10 % aural (average / 0.7), a cable's heat limit.
TEST(LineTable, FiguresWorkedByHand)
{
    CreateProjectObjects();  // 10 % aural
    struct Case {
        const char* what;
        TLineRow line;
        double mhz, feet;
        bool ntsc;
        const char *attenuation, *total, *average, *peak;
    };
    const Case cases[] = {
        // 0.5 dB/100 ft over 1100 ft: 5.5 dB.
        {"cable, square-root term only", {"c", "C1", 50, 2000, {0.05, 0, 3.0, 99}, TLineLaw::Cable}, 100, 1100, true,
         "0.5", "5.5", "6", "8.57"},
        // 0.02 sqrt(400) + 0.001 x 400 = 0.8 dB; 10 / 0.8 = 12.5 kW, cut to the limit 7.
        {"cable at its heat limit", {"c", "C2", 50, 2000, {0.02, 0.001, 10, 7}, TLineLaw::Cable}, 400, 1000, false,
         "0.8", "8", "7", ""},
        // 0.2 - 0.0001 x 600 = 0.14 dB; 0.14 x 12.34 = 1.7276, shown 1.73.
        {"waveguide", {"w", "W1", 470, 800, {0.2, -0.0001, 0, 1750}, TLineLaw::Waveguide}, 600, 1234, true, "0.14",
         "1.73", "1750", "2500"},
        // 1/3 dB shown as 0.333; over 1500 ft 4.995 shows 5 (three digits).
        {"customer's three digits", {}, 0, 1500, false, "0.333", "5", "60", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TLineFigures f = c.line.PartNumber.empty()
                                   ? CustomerLineFigures("Customer", 1.0 / 3.0, 60, c.feet, c.ntsc)
                                   : LineFiguresAt(c.line, c.mhz, c.feet, c.ntsc);
        EXPECT_EQ(f.AttenuationText, c.attenuation);
        EXPECT_EQ(f.TotalLossText, c.total);
        EXPECT_EQ(f.AverageText, c.average);
        EXPECT_EQ(f.PeakText, c.peak);
        EXPECT_DOUBLE_EQ(f.TotalLoss, std::stod(c.total)) << "the figure is the number its text reads";
    }
}

// A rigid line's rating is worked from its attenuation as the table shows it (three digits),
// not from the unrounded one: in these cells the two give another last digit. Worked by hand,
// with A = (1 / ln(b / a)) x sqrt(L x 1.724e-6 / 30) x 0.159154943 x 18065.129101134 / L x
// (1 / a + 1 / b), L = 30000 / f cm, and the rating = coefficient x size x 16.38 / A as shown.
// 6-1/8 in. 50 ohm line: a = 1.2989, b = 2.9905 in.; ln(b / a) = 0.83392, 1 / a + 1 / b = 1.10427;
// 0.0874 x 6.125 x 16.38 = 8.76862. Channel 27 NTSC, f = 548 + 1.25 = 549.25 MHz: L = 54.620 cm,
// sqrt(54.620 x 1.724e-6 / 30) x 0.159155 = 2.8197e-4, A = 2.8197e-4 x 18065.13 / 54.620 x
// 1.10427 / 0.83392 = 0.12349, shown "0.123"; 8.76862 / 0.123 = 71.29, "71.3" (8.76862 / 0.12349
// = 71.00 would show "71"); the peak at 10 % aural 71.29 / 0.7 = 101.84, "102" (not "101").
TEST(LineTable, RigidLineRatingFollowsTheAttenuationAsShown)
{
    CreateProjectObjects();  // 10 % aural
    struct Case {
        const char* what;
        double low, high;  // the channel's edges, MHz
        double mhz;        // its calculation frequency
        bool ntsc;
        const char* part;
        const char *attenuation, *average, *peak;
    };
    const Case cases[] = {
        {"channel 27 NTSC, 6-1/8 in. 50 ohm", 548, 554, 549.25, true, "RL50-618", "0.123", "71.3", "102"},
        // 531.25 MHz: A = 0.12145, "0.121"; 8.76862 / 0.121 = 72.47, "72.5" (72.20 unrounded);
        // peak 103.53, "104" (103.14 unrounded).
        {"channel 24 NTSC, 6-1/8 in. 50 ohm", 530, 536, 531.25, true, "RL50-618", "0.121", "72.5", "104"},
        // 623 MHz, midband: A = 0.13152, "0.132"; 8.76862 / 0.132 = 66.43, "66.4" (66.67 unrounded).
        {"channel 39 DTV, 6-1/8 in. 50 ohm", 620, 626, 623, false, "RL50-618", "0.132", "66.4", ""},
        // 6-1/8 in. 75 ohm: a = 0.8561, b = 2.9905; 0.0587 x 6.125 x 16.38 = 5.88922. 497 MHz:
        // A = 0.10656, "0.107"; 5.88922 / 0.107 = 55.04, "55" (55.27, "55.3", unrounded).
        {"channel 18 DTV, 6-1/8 in. 75 ohm", 494, 500, 497, false, "RL75-618", "0.107", "55", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TLineRow> lines = CatalogLinesFor(c.low, c.high);
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const TLineRow& l) { return l.PartNumber == c.part; });
        ASSERT_NE(line, lines.end());
        const TLineFigures f = LineFiguresAt(*line, c.mhz, 1100, c.ntsc);
        EXPECT_EQ(f.AttenuationText, c.attenuation);
        EXPECT_EQ(f.AverageText, c.average);
        EXPECT_EQ(f.PeakText, c.peak);
    }
}

TEST(LineTable, ListedOnlyWhereTheRangeCoversTheChannel)
{
    TLineRow line{"l", "L", 470, 580, {}, TLineLaw::Cable};
    EXPECT_TRUE(line.Covers(572, 578));
    EXPECT_TRUE(line.Covers(574, 580));
    EXPECT_FALSE(line.Covers(578, 584)) << "channel 32 ends above the line's range";
    EXPECT_FALSE(line.Covers(464, 470.5));
    for (const TLineRow& l : CatalogLinesFor(578, 584)) {
        SCOPED_TRACE(l.PartNumber);
        EXPECT_LE(l.LowMHz, 578);
        EXPECT_GE(l.HighMHz, 584);
    }
}

}  // namespace

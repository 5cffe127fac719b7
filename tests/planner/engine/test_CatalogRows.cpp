// The catalogs read into typed rows: a few shipped rows against their text in the catalog,
// and choosing a channel of the plan on the model.
#include "planner/engine/CatalogRows.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/ProjObj.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The plan has 68 rows indexed 0..67; in every case shown, the channel number is the index plus
// two.
TEST(CatalogRows, ChannelsAreTheShippedPlan)
{
    const std::vector<TChannelRow> plan = CatalogChannels();
    ASSERT_EQ(plan.size(), 68u);
    struct Case {
        int index;
        int32_t number;
        const char* name;
        float low, high;
    } const cases[] = {
        {0, 2, "2 = 54-60 MHz", 54, 60},      // 12001
        {5, 7, "7 = 174-180 MHz", 174, 180},  // 12006
        {30, 32, "32 = 578-584 MHz", 578, 584},
        {67, 69, "69 = 800-806 MHz", 800, 806},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChannelRow& row = plan[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(row.Number, c.number);
        EXPECT_EQ(row.Name, c.name);
        EXPECT_EQ(row.LowMHz, c.low);
        EXPECT_EQ(row.HighMHz, c.high);
        // Reading one row by index must agree with the same row in the full list.
        const std::optional<TChannelRow> one = CatalogChannel(c.index);
        ASSERT_TRUE(one);
        EXPECT_EQ(one->Name, c.name);
        EXPECT_EQ(one->Number, c.number);
    }
    // An index on either side of 0..67 gives an empty optional, not a row.
    EXPECT_FALSE(CatalogChannel(-1));
    EXPECT_FALSE(CatalogChannel(68));
    // The channel table's names come in plan order, so name 30 belongs to channel 32.
    EXPECT_EQ(CatalogNames(kChannelTable).Count(), 68);
    EXPECT_EQ(CatalogNames(kChannelTable)[30], "32 = 578-584 MHz");
}

// Rows are read by a catalog base and a zero-based index; each case checks every field, and the
// full catalog must hold the same code at that index.
TEST(CatalogRows, AzimuthRowsReadEveryField)
{
    struct Case {
        int32_t base;
        int index;
        const char* name;
        double gain;
        const char* code;
        int32_t degrees;
        const char* suffix;
    } const cases[] = {
        {3000, 0, "Omnidirectional", 1.277, "ZekOMX", 60, "Omni"},                          // 3001
        {5000, 13, "Directional, two panels side by side", 7.557, "DIRCXX", 0, "DR"},       // 5014
        {7000, 1, "Omni, three panels", 1.207, "OMNIXX", 180, "Omni"},                      // 7002
        {8000, 3, "Peanut, two panels (vertical)", 1.685, "PNUTXX", 0, "PT"},               // 8004
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TAzimuthRow> row = AzimuthCatalogRow(c.base, c.index);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Name, c.name);
        EXPECT_DOUBLE_EQ(row->Gain, c.gain);
        EXPECT_EQ(row->Code, c.code);
        EXPECT_EQ(row->Degrees, c.degrees);
        EXPECT_EQ(row->Suffix, c.suffix);
        const std::vector<TAzimuthRow> all = AzimuthCatalog(c.base);
        ASSERT_GT(all.size(), static_cast<std::size_t>(c.index));
        EXPECT_EQ(all[static_cast<std::size_t>(c.index)].Code, c.code);
    }
    // The catalog at base 8000 has four rows, so index 4 is past its end; base 0 has no catalog,
    // which gives no row and an empty list.
    EXPECT_EQ(AzimuthCatalog(8000).size(), 4u);
    EXPECT_FALSE(AzimuthCatalogRow(8000, 4));  // past the catalog's end
    EXPECT_FALSE(AzimuthCatalogRow(0, 0));     // no catalog
    EXPECT_TRUE(AzimuthCatalog(0).empty());
}

TEST(CatalogRows, ElevationRowsReadEveryFieldAndEveryRating)
{
    // 9006: a Zek row rates each power class, polarisation and standard on its own.
    const std::optional<TElevationRow> zek = ElevationCatalogRow(9000, 5);
    ASSERT_TRUE(zek);
    EXPECT_EQ(zek->Name, "Zek 16-bay, 10% null fill, 0.50 deg. tilt");
    EXPECT_EQ(zek->HPartName, "Zek16L#");
    EXPECT_FLOAT_EQ(zek->HGain, 18.45f);
    EXPECT_EQ(zek->VPartName, "Zek16L#V");
    EXPECT_FLOAT_EQ(zek->VGain, 18.07f);
    EXPECT_EQ(zek->Code, "ZK1602");
    EXPECT_EQ(zek->BeamWidthText, "3.2");
    EXPECT_FLOAT_EQ(zek->BeamWidth, 3.2f);
    EXPECT_FLOAT_EQ(zek->CatalogTilt, 0.5f);
    EXPECT_FLOAT_EQ(zek->MaximumTilt, 0.5f);
    EXPECT_FLOAT_EQ(zek->MinimumTilt, 0.5f);
    // Each of the kPowerColumns columns is checked against its own value, in order.
    const float zekPowers[] = {20.0f, 15.0f, 50.0f, 37.5f, 12.0f, 9.0f, 30.0f, 22.5f};
    for (int k = 0; k < TElevationRow::kPowerColumns; ++k) EXPECT_FLOAT_EQ(zek->InputPower[k], zekPowers[k]) << k;

    // 10048 and 11012: one rating, which every column gives.
    struct Case {
        int32_t base;
        int index;
        const char* name;
        const char* code;
        const char* beamWidth;
        float hGain, vGain, tilt, maximum, minimum, power;
    } const cases[] = {
        {10000, 47, "Rux 40-bay, 20% null fill, 1.50 deg. tilt", "RU40H6", "1.3", 43.60f, 42.63f, 1.5f, 2.5f, 0.5f, 240.0f},
        {11000, 11, "Rux 14-bay VHF, 20% null fill, 1.00 deg. tilt", "RV14BH", "3.7", 15.12f, 14.71f, 1.0f, 2.0f, 0.0f, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TElevationRow> row = ElevationCatalogRow(c.base, c.index);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Name, c.name);
        EXPECT_EQ(row->Code, c.code);
        EXPECT_EQ(row->BeamWidthText, c.beamWidth);
        EXPECT_FLOAT_EQ(row->HGain, c.hGain);
        EXPECT_FLOAT_EQ(row->VGain, c.vGain);
        EXPECT_FLOAT_EQ(row->CatalogTilt, c.tilt);
        EXPECT_FLOAT_EQ(row->MaximumTilt, c.maximum);
        EXPECT_FLOAT_EQ(row->MinimumTilt, c.minimum);
        for (int k = 0; k < TElevationRow::kPowerColumns; ++k) EXPECT_FLOAT_EQ(row->InputPower[k], c.power) << k;
    }
    // Row 47 of base 10000 is found above, so index 48 is past the end.
    EXPECT_FALSE(ElevationCatalogRow(10000, 48));
    // Names also come from an elevation base: 12 at base 11000, the last at index 11, and none at
    // base 0.
    EXPECT_EQ(CatalogNames(11000).Count(), 12);
    EXPECT_EQ(CatalogNames(11000)[11], "Rux 14-bay VHF, 20% null fill, 1.00 deg. tilt");
    EXPECT_EQ(CatalogNames(0).Count(), 0);
}

TEST(CatalogRows, SelectingAChannelSetsItsEdgesBandAndFamily)
{
    // The centre is the midpoint of the edges: (578+584)/2 = 581, (186+192)/2 = 189, (54+60)/2 =
    // 57.
    struct Case {
        int index;
        uint8_t familyBefore;
        int32_t channel;
        float low, centre, high;
        uint8_t band, family;
    } const cases[] = {
        {30, 1, 32, 578, 581, 584, 2, 1},  // UHF keeps the family
        {7, 1, 9, 186, 189, 192, 1, 2},    // a VHF high channel takes the VHF family
        {7, 0, 9, 186, 189, 192, 1, 2},
        {7, 3, 9, 186, 189, 192, 1, 3},    // another maker's antenna fits every band
        {0, 1, 2, 54, 57, 60, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // Project objects are created again in each case before SysObj is read, and Family is then
        // set to the case's starting value.
        CreateProjectObjects();
        TSysObj& sys = *SysObj;
        sys.Family = c.familyBefore;
        const std::optional<TChannelRow> row = CatalogChannel(c.index);
        ASSERT_TRUE(row);
        // SelectChannel must write the channel number, the three frequencies, the band and, where
        // the family changes, the new family.
        sys.SelectChannel(*row);
        EXPECT_EQ(sys.GetChannel(), c.channel);
        EXPECT_EQ(sys.LowFreq, c.low);
        EXPECT_EQ(sys.CenterFreq, c.centre);
        EXPECT_EQ(sys.HighFreq, c.high);
        EXPECT_EQ(sys.ChannelBand, c.band);
        EXPECT_EQ(sys.Family, c.family);
    }
}

}  // namespace

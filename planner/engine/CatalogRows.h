// The catalogs of channels, azimuth patterns and elevation patterns, read into typed rows. A
// page lists a catalog by its rows' names and takes what it needs from the chosen row; the
// column of each field is known here only.
#pragma once

#include "platform/runtime/Classes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One channel of the channel plan (block 12000): its name and its edges.
struct TChannelRow {
    int32_t Number = 0;  // the first row is channel 2
    std::string Name;    // "32 = 578-584 MHz"
    float LowMHz = 0;
    float HighMHz = 0;
};

// One azimuth pattern (blocks 3000 to 8000).
struct TAzimuthRow {
    std::string Name;
    double Gain = 0;        // power ratio
    std::string Code;       // the pattern record's code
    int32_t Degrees = 0;    // rotation of the record
    std::string Suffix;     // appended to the antenna's part number
};

// One elevation pattern (blocks 9000 to 11000).
struct TElevationRow {
    static constexpr int kPowerColumns = 8;

    std::string Name;
    std::string HPartName;  // horizontal part name, "#" standing for the tilt
    float HGain = 0;
    std::string VPartName;  // vertical part name, "#" standing for the tilt
    float VGain = 0;
    std::string Code;       // the pattern record's code
    std::string BeamWidthText;  // as the catalog writes it
    float BeamWidth = 0;
    float CatalogTilt = 0;  // degrees of tilt built into the record
    float MaximumTilt = 0;
    float MinimumTilt = 0;
    // Maximum input power in kW; a row with one rating repeats it in every column.
    float InputPower[kPowerColumns] = {};
};

// The channel plan, in the catalog's order (channels 2 to 69).
std::vector<TChannelRow> CatalogChannels();
// The channel of the plan's row index (from 0), if the plan has it.
std::optional<TChannelRow> CatalogChannel(int index);

// Every row of the azimuth catalog with base id base, in its order.
std::vector<TAzimuthRow> AzimuthCatalog(int32_t base);

// Row index (from 0) of the azimuth or elevation catalog with base id base, if it has it.
std::optional<TAzimuthRow> AzimuthCatalogRow(int32_t base, int index);
std::optional<TElevationRow> ElevationCatalogRow(int32_t base, int index);
// The names alone (the row's name and its part names; its figures stay 0) of an elevation row:
// a row whose figures are missing still names its parts, a row the catalog lacks names none.
TElevationRow ElevationCatalogNames(int32_t base, int index);

// The names (field 0) of every row of a catalog, as a page lists them; none for base 0.
TStringList CatalogNames(int32_t base);

// A single row, read from its text.
TChannelRow ReadChannelRow(const std::string& row, int32_t number);
TAzimuthRow ReadAzimuthRow(const std::string& row);
TElevationRow ReadElevationRow(const std::string& row);
TElevationRow ReadElevationNames(const std::string& row);

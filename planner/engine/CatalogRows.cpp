/*
 * Reads catalog rows, each stored as a '|'-separated string, into typed rows. The row at index i
 * of a catalog sits at string id base + 1 + i, and the catalog ends at LastRecordId(base). The
 * whole-catalog readers walk that id range; the single-row readers first check the index through
 * RowText. Each row kind keeps its fields at fixed positions, known only here.
 */
#include "CatalogRows.h"

#include "ProjLib.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"

namespace {

// Row index 0 is channel 2, so row index 5 is channel 7.
constexpr int32_t kFirstChannel = 2;

// Fields count from 0.
std::string Text(const std::string& row, int k) { return GetDelimitedField(k, row, '|'); }
float Number(const std::string& row, int k) { return static_cast<float>(StrToFloat(Text(row, k))); }

// The row text of index (from 0) of a catalog, if the catalog has it.
std::optional<std::string> RowText(int32_t base, int index)
{
    // Base 0 means no catalog. The 64-bit sum keeps base + 1 + index from overflowing. For
    // example, base 3000 and index 4 give id 3005, valid only when LastRecordId(3000) is at least
    // 3005.
    if (base == 0 || index < 0 || int64_t(base) + 1 + index > LastRecordId(base)) return std::nullopt;
    return LoadStr(base + 1 + index);
}

}  // namespace

TChannelRow ReadChannelRow(const std::string& row, int32_t number)
{
    TChannelRow channel;
    channel.Number = number;
    channel.Name = Text(row, 0);
    channel.LowMHz = Number(row, 1);
    channel.HighMHz = Number(row, 2);
    return channel;
}

TAzimuthRow ReadAzimuthRow(const std::string& row)
{
    TAzimuthRow pattern;
    pattern.Name = Text(row, 0);
    pattern.Gain = static_cast<double>(StrToFloat(Text(row, 1)));
    pattern.Code = Text(row, 2);
    pattern.Degrees = StrToInt(Text(row, 3));
    pattern.Suffix = Text(row, 4);
    return pattern;
}

TElevationRow ReadElevationNames(const std::string& row)
{
    TElevationRow pattern;
    pattern.Name = Text(row, 0);
    pattern.HPartName = Text(row, 1);
    // Fields 2 and 4 hold the gains, which only ReadElevationRow reads.
    pattern.VPartName = Text(row, 3);
    return pattern;
}

TElevationRow ReadElevationRow(const std::string& row)
{
    TElevationRow pattern = ReadElevationNames(row);
    pattern.HGain = Number(row, 2);
    pattern.VGain = Number(row, 4);
    pattern.Code = Text(row, 5);
    // Field 6 is kept both as written and as a number.
    pattern.BeamWidthText = Text(row, 6);
    pattern.BeamWidth = Number(row, 6);
    pattern.CatalogTilt = Number(row, 7);
    pattern.MaximumTilt = Number(row, 8);
    pattern.MinimumTilt = Number(row, 9);
    // Past a row's last field the reading gives that field again.
    for (int k = 0; k < TElevationRow::kPowerColumns; ++k) pattern.InputPower[k] = Number(row, 10 + k);
    return pattern;
}

std::vector<TChannelRow> CatalogChannels()
{
    std::vector<TChannelRow> channels;
    const int32_t last = LastRecordId(kChannelTable);
    for (int32_t id = kChannelTable + 1; id <= last; ++id)
        channels.push_back(ReadChannelRow(LoadStr(id), kFirstChannel + (id - kChannelTable - 1)));
    return channels;
}

std::optional<TChannelRow> CatalogChannel(int index)
{
    const std::optional<std::string> row = RowText(kChannelTable, index);
    if (!row) return std::nullopt;
    return ReadChannelRow(*row, kFirstChannel + index);
}

std::vector<TAzimuthRow> AzimuthCatalog(int32_t base)
{
    std::vector<TAzimuthRow> rows;
    // Returns an empty list before LastRecordId is ever asked about base 0.
    if (base == 0) return rows;
    const int32_t last = LastRecordId(base);
    for (int32_t id = base + 1; id <= last; ++id) rows.push_back(ReadAzimuthRow(LoadStr(id)));
    return rows;
}

std::optional<TAzimuthRow> AzimuthCatalogRow(int32_t base, int index)
{
    const std::optional<std::string> row = RowText(base, index);
    if (!row) return std::nullopt;
    return ReadAzimuthRow(*row);
}

std::optional<TElevationRow> ElevationCatalogRow(int32_t base, int index)
{
    const std::optional<std::string> row = RowText(base, index);
    if (!row) return std::nullopt;
    return ReadElevationRow(*row);
}

TElevationRow ElevationCatalogNames(int32_t base, int index)
{
    const std::optional<std::string> row = RowText(base, index);
    // A row the catalog lacks yields a default row, with empty names and zero figures.
    return row ? ReadElevationNames(*row) : TElevationRow{};
}

TStringList CatalogNames(int32_t base)
{
    TStringList names;
    if (base == 0) return names;
    const int32_t last = LastRecordId(base);
    for (int32_t id = base + 1; id <= last; ++id) names.Add(Text(LoadStr(id), 0));
    return names;
}

/*
 * Holds the selected pattern records and exhibit names, reads catalog blocks of the string table,
 * and supplies the dB and power formulas and the antenna part-number builders. FindPatternRecord
 * walks the ids that LastRecordId bounds, and the Select functions store what it finds (0 when
 * nothing matches). The formula and builder functions reach the design through Sys() and Ant(), so
 * CreateProjectObjects must have run first, or they raise EInvalidOperation. ResetProjLibState
 * puts the globals back to the values they start with here.
 */
#include "ProjLib.h"
#include "CatalogRows.h"

#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"

#include <cmath>
#include <limits>

MW_USE_STRING_TABLE(Planner);

int32_t SelectedAzimuthId = 0;
int32_t SelectedElevationId = 0;
int32_t BeamTiltIndex = 0;
int32_t AzimuthRotation = 0;
ShortString<20> ExhibitPatternType;
ShortString<20> HAzTypeName;
ShortString<20> VAzTypeName;
// Ten blanks mean no identifier; ResetProjLibState writes the same value and must stay in step
// with it.
ShortString<10> ExhibitId = "          ";

std::function<bool()> ShowExhibitIdentifierDialogHook;

void ResetProjLibState()
{
    SelectedAzimuthId = SelectedElevationId = 0;
    BeamTiltIndex = AzimuthRotation = 0;
    ExhibitPatternType = HAzTypeName = VAzTypeName = "";
    ExhibitId = "          ";
    // With no hook, ShowExhibitIdentifierDialog answers true and the exhibit goes on.
    ShowExhibitIdentifierDialogHook = nullptr;
}

namespace {

using Ext = long double;

// The model part of a Zek stem (behind its 3-character prefix) carries the power-class
// letter: L for low power, M for medium.
std::string ApplyPowerClassLetter(std::string_view stem, uint8_t powerClass)
{
    // Copy is 1-based here, so the prefix is characters 1 to 3 and the model is everything after
    // it. For stem "ZekAL5" and class 1 the model "AL5" becomes "AM5". Only the first L or M is
    // swapped, and classes 0 and 2 both get L.
    const std::string prefix = Copy(stem, 1, 3);
    const std::string model = Copy(stem, 4, static_cast<int>(stem.size()));
    if (powerClass == 1) return prefix + ReplaceToken(model, "L", "M");
    return prefix + ReplaceToken(model, "M", "L");
}

std::string QuarterDegrees(float tilt)
{
    // Rounds four times the tilt up to whole quarter degrees: a tilt of 1.1 gives 4.4, which
    // becomes "5"; -1.1 gives -4.4, which becomes "-4".
    return IntToStr(Ceil(4.0L * static_cast<Ext>(tilt)));
}

} // namespace

// --- Catalog access ------------------------------------------------------------------
int32_t LastRecordId(int32_t base)
{
    // Example: if string 2000 holds "3", the result is 2003 and rows 2001 to 2003 are the records.
    // A negative count gives an id below base, so the callers' loops run no rows.
    const int32_t count = StrToInt(LoadStr(base));
    const int64_t last = int64_t(base) + count;
    // A count whose last row is missing is damage; refusing it also keeps a huge count from
    // sending the callers' row loops through billions of ids.
    if (last > std::numeric_limits<int32_t>::max() || last < std::numeric_limits<int32_t>::min() ||
        (count > 0 && !HasStr(static_cast<int32_t>(last))))
        throw ERangeError("Catalog block " + IntToStr(base) + " has an impossible row count");
    return static_cast<int32_t>(last);
}

// Splits off one field per pass and stops after field k or when nothing is left. For "A|B|" and k
// = 1 the passes give "A", then "B" with nothing left. With k = 5 the answer is still "B", because
// a trailing separator yields no empty last field.
std::string GetDelimitedField(int32_t k, std::string_view row, char separator)
{
    std::string_view rest = row;
    std::string_view field;
    int32_t i = 0;
    do {
        const auto sep = rest.find(separator);
        if (sep == std::string_view::npos) {
            field = rest;
        } else {
            field = rest.substr(0, sep);
            rest.remove_prefix(sep + 1);
        }
        ++i;
    } while (i <= k && !rest.empty());
    return Trim(field);
}

int32_t FindPatternRecord(std::string_view code, bool elevation)
{
    const int32_t base = elevation ? kElevationRecords : kAzimuthRecords;
    const int32_t last = LastRecordId(base);
    for (int32_t id = base + 1; id <= last; ++id) {
        // Only the code is compared: a shorter code never equals a 6-character one.
        if (Copy(LoadStr(id), 1, kPatternCodeLength) == code) return id;
    }
    // No match gives 0, which the Select functions store as "none".
    return 0;
}

int32_t FindAzimuthRecord(std::string_view code) { return FindPatternRecord(code, false); }

void SelectAzimuthPattern(std::string_view code) { SelectedAzimuthId = FindPatternRecord(code, false); }

void SelectElevationPattern(std::string_view code) { SelectedElevationId = FindPatternRecord(code, true); }

// Pos is 1-based and gives 0 when the token is absent. In "AB#C" with token "#", p is 3, so "AB"
// is kept, the replacement follows, and then "C".
std::string ReplaceToken(std::string_view s, std::string_view token, std::string_view replacement)
{
    const int p = Pos(token, s);
    if (p == 0) return std::string(s);
    std::string out(s.substr(0, p - 1));
    out += replacement;
    out += s.substr(p - 1 + token.size());
    return out;
}

std::string FormatPatternCode(std::string_view code)
{
    std::string_view c = code;
    while (!c.empty() && (c.back() == 'X' || c.back() == 'x')) c.remove_suffix(1);
    // The prefix is matched case-insensitively but is kept as written. For example, "ZekABX"
    // becomes "ZekAB" and then "Zek-AB". A code left shorter than three characters comes back only
    // stripped of its X's.
    const std::string_view prefix = c.substr(0, 3);
    if (prefix.size() == 3 && (SameText(prefix, "Zek") || SameText(prefix, "Rux")))
        return std::string(prefix) + "-" + std::string(c.substr(3));
    return std::string(c);
}

void StoreAzimuthPatternType()
{
    ExhibitPatternType = Copy(LoadStr(SelectedAzimuthId), 1, kPatternCodeLength);
}

void StoreElevationPatternType() { ExhibitPatternType = Ant().HElName; }

void BuildPatternTypeNames()
{
    // Every family other than 0 gets the Rux prefix, including family 3.
    const std::string prefix = Sys().Family != 0 ? "Rux-" : "Zek-";
    HAzTypeName = prefix + Ant().HAzSuffix;
    VAzTypeName = prefix + Ant().VAzSuffix;
}

bool ShowExhibitIdentifierDialog()
{
    return !ShowExhibitIdentifierDialogHook || ShowExhibitIdentifierDialogHook();
}

// --- Formulas ------------------------------------------------------------------------
float RatioToDb(float x)
{
    // The negated test also sends NaN to 0.
    if (!(x > 0.0f)) return 0.0f;
    return static_cast<float>(10.0L * std::log10(static_cast<Ext>(x)));
}


float DbToRatio(float x)
{
    return static_cast<float>(std::pow(10.0L, static_cast<Ext>(x) * 0.1L));
}

float NtscPeakFromAverage(float x)
{
    // With an aural share of 10 %, the divisor is 0.7, so an average of 7 kW gives a peak of 10
    // kW.
    return static_cast<float>(static_cast<Ext>(x) / (0.6L + 0.01L * static_cast<Ext>(Sys().AuralPercent)));
}

float NtscAverageFromPeak(float x)
{
    return static_cast<float>(static_cast<Ext>(x) * (0.6L + 0.01L * static_cast<Ext>(Sys().AuralPercent)));
}

void ComputePowerSplit()
{
    TAntObj& ant = Ant();
    const Ext gh = static_cast<Ext>(ant.HAzGain) * ant.HElGain;
    const Ext gv = static_cast<Ext>(ant.VAzGain) * ant.VElGain;
    // Example: gh = 1 × 20 and gv = 18 at 100 %. The divisor is 38, so the horizontal share is
    // 0.474. Both parts then get an ERP of 0.474 × 20 = 0.526 × 18 ≈ 9.47. At 0 % the share is 1.
    const Ext divisor = gh * ant.VerticalPercent * 0.01L + gv;
    // Without a usable divisor (no vertical gain) everything feeds the horizontal part.
    const Ext share = divisor > 0.0L ? gv / divisor : 1.0L;
    ant.SetPowerSplit(static_cast<float>(share));
}

void BuildAntennaPartNumber()
{
    const TSysObj& sys = Sys();
    TAntObj& ant = Ant();
    if (sys.Family == 3) {
        ant.PartNumber = "non-Belvor antenna";
        return;
    }
    std::string stem = ant.HElName;
    if (sys.Family == 0) stem = ApplyPowerClassLetter(stem, sys.PowerClass);

    // Example: family 1, NTSC power 100 kW, channel 32, not elliptical, side mounted, suffix
    // "Omni". This gives stem + "-HSOmni-32H". Above 300 kW no power letter is added.
    const char* polarization = ant.Elliptical == 0 ? "H" : (ant.VerticalPercent == 100 ? "C" : "E");
    const char* mounting = sys.Mounting == 0 ? "T" : (sys.Mounting == 1 ? "S" : "");
    const char* power = "";
    if (sys.Family == 1) {
        const float p = sys.NTSCPower;
        if (p <= 60.0f) power = "S";
        else if (p <= 120.0f) power = "H";
        else if (p <= 300.0f) power = "M";
    }
    ant.PartNumber = stem + "-" + polarization + mounting + ant.HAzSuffix + "-" + IntToStr(sys.ChannelNumber) + power;
}

void SetElevationPatternFromCatalog(int32_t base, int32_t index, bool horizontalOnly, float tilt)
{
    const TElevationRow row = ElevationCatalogNames(base, index);
    TAntObj& ant = Ant();
    std::string horizontal = row.HPartName;
    if (horizontalOnly) {
        if (Sys().Family == 0) horizontal = ApplyPowerClassLetter(horizontal, Sys().PowerClass);
        // Only this mode applies the power-class letter, and it leaves VElName as it was.
        ant.HElName = ReplaceToken(horizontal, "#", QuarterDegrees(tilt));
        return;
    }
    ant.HElName = ReplaceToken(horizontal, "#", QuarterDegrees(tilt));
    // For quarter-degree tilts both names get the same number; a tilt of 1.25 gives "5" in each.
    ant.VElName = ReplaceToken(row.VPartName, "#", FloatToStr(4.0L * static_cast<Ext>(tilt)));
}

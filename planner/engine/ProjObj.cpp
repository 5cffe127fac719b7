/*
 * Holds the station, antenna and line objects and keeps their derived fields in step with the
 * values they are set from. The station's ERP limit follows the channel band and the standard, and
 * gains are stored next to their dB value. The power split is kept in complementary halves. The
 * line's ratings use the station's aural percentage and standard, so the station object must exist
 * before the line setters are used. One static owner holds the single instances; the accessors
 * raise EInvalidOperation until CreateProjectObjects has run.
 */
#include "ProjObj.h"

#include "CatalogRows.h"
#include "ProjLib.h"
#include "platform/runtime/SysUtils.h"

#include <memory>

namespace {

// Channels 2 to 6: 100 kW for NTSC. For DTV the rules give 10 kW in zone I and 45 kW in
// zones II and III; the design has no zone, so the higher figure stands.
constexpr float kVhfLowNtscErp = 100.0f;
constexpr float kVhfLowDtvErp = 45.0f;
// The NTSC limit for the VHF high band is 316 kW in both setters.
constexpr float kVhfHighNtscErp = 316.0f;
constexpr float kVhfHighDtvErp = 100.0f;
constexpr float kUhfNtscErp = 5000.0f;
constexpr float kUhfDtvErp = 1000.0f;
} // namespace

// These stay null until CreateProjectObjects runs.
TSysObj* SysObj = nullptr;
TAntObj* AntObj = nullptr;
TTLineObj* TLineObj = nullptr;

// ---------------------------------------------------------------------------
TSysObj::TSysObj()
{
    // ChannelNumber must be set before SetStandard runs, because SetStandard derives MaxERP from
    // it: channel 32 at NTSC gives 5000.
    ChannelNumber = 32;
    LowFreq = 578.0f;
    CenterFreq = 581.0f;
    HighFreq = 584.0f;
    PowerClass = 2;
    NTSCPower = 1.0f;
    AuralPercent = 10.0f;
    DTVPower = 42.0f;
    SetMounting(1);
    Family = 1;
    ChannelBand = 2;
    SetStandard(0);
}

void TSysObj::SetChannel(int32_t n)
{
    ChannelNumber = n;
    // Negative channels and channels above 13 fall to the last branch, which gives band 2 and the
    // UHF limit.
    if (n >= 0 && n <= 6) {
        ChannelBand = 0;
        // Channels 0 and 1 do not exist; the limit stays as it was.
        if (n >= 2) MaxERP = Standard == 0 ? kVhfLowNtscErp : kVhfLowDtvErp;
    } else if (n >= 7 && n <= 13) {
        ChannelBand = 1;
        // SelectChannel relies on this overwrite and restores family 3 after it.
        Family = 2;
        MaxERP = Standard == 0 ? kVhfHighNtscErp : kVhfHighDtvErp;
    } else {
        ChannelBand = 2;
        MaxERP = Standard == 0 ? kUhfNtscErp : kUhfDtvErp;
    }
}

void TSysObj::SelectChannel(const TChannelRow& channel)
{
    // This is read before SetChannel, which would turn family 3 into 2 for channels 7 to 13.
    const bool otherMake = Family == 3;
    SetChannel(channel.Number);
    if (otherMake) Family = 3;
    LowFreq = channel.LowMHz;
    HighFreq = channel.HighMHz;
    // Example: edges of 578 and 584 MHz give a centre of 581.
    CenterFreq = (LowFreq + HighFreq) * 0.5f;
}

void TSysObj::SetStandard(uint8_t s)
{
    Standard = s;
    const int32_t n = ChannelNumber;
    // Outside channels 2 to 69 the limit is left as it was; SetChannel, by contrast, gives the UHF
    // limit above 69.
    if (n >= 2 && n <= 6)
        MaxERP = Standard == 0 ? kVhfLowNtscErp : kVhfLowDtvErp;
    else if (n >= 7 && n <= 13)
        MaxERP = Standard == 0 ? kVhfHighNtscErp : kVhfHighDtvErp;
    else if (n >= 14 && n <= 69)
        MaxERP = Standard == 0 ? kUhfNtscErp : kUhfDtvErp;
}

float TSysObj::GetPower() const
{
    if (Standard == 0) return NTSCPower;
    if (Standard == 1) return DTVPower;
    return 0.0f;
}

void TSysObj::SetPower(float p)
{
    // Any other standard leaves both powers unchanged.
    if (Standard == 0) NTSCPower = p;
    else if (Standard == 1) DTVPower = p;
}

// ---------------------------------------------------------------------------
void TAntObj::SetHAzimuthGain(float g)
{
    HAzGain = g;
    HAzGainDb = RatioToDb(g);
}

void TAntObj::SetHElevationGain(float g)
{
    HElGain = g;
    HElGainDb = RatioToDb(g);
}

void TAntObj::SetVAzimuthGain(float g)
{
    VAzGain = g;
    VAzGainDb = RatioToDb(g);
}

void TAntObj::SetVElevationGain(float g)
{
    VElGain = g;
    VElGainDb = RatioToDb(g);
}

void TAntObj::SetPowerSplit(float x)
{
    HSplit = x;
    // Example: a share of 0.474 leaves 0.526 for the vertical part.
    VSplit = static_cast<float>(1.0L - static_cast<long double>(x));
}

// ---------------------------------------------------------------------------
void TTLineObj::SetPowerRating(float r)
{
    DTVRating = r;
    // The NTSC figure is fixed at the aural percentage in force at this call; changing the aural
    // percentage later does not update it. Example: 7 at 10 % gives 10.
    NTSCRating = NtscPeakFromAverage(r);
}

float TTLineObj::GetPowerRating() const
{
    const uint8_t standard = Sys().Standard;
    if (standard == 0) return NTSCRating;
    if (standard == 1) return DTVRating;
    return 0.0f;
}

void TTLineObj::SetRunLoss(float x)
{
    VerticalLoss = x;
    // Uses HorizontalLoss as it stands, so it must be set before this call.
    TotalLoss = static_cast<float>(static_cast<long double>(x) + HorizontalLoss);
}

// ---------------------------------------------------------------------------
void CreateProjectObjects()
{
    // The owners of the objects, made on first use (no constructor at start-up); they free
    // the objects when the program ends.
    static struct {
        std::unique_ptr<TSysObj> sys;
        std::unique_ptr<TAntObj> ant;
        std::unique_ptr<TTLineObj> line;
    } owners;
    // Each assignment frees the earlier object, so references obtained from Sys(), Ant() or
    // TLine() before a second call no longer refer to a live object.
    owners.sys = std::make_unique<TSysObj>();
    SysObj = owners.sys.get();
    owners.ant = std::make_unique<TAntObj>();
    AntObj = owners.ant.get();
    owners.line = std::make_unique<TTLineObj>();
    TLineObj = owners.line.get();
}

TSysObj& Sys()
{
    if (!SysObj) throw EInvalidOperation("The station object has not been created");
    return *SysObj;
}

TAntObj& Ant()
{
    if (!AntObj) throw EInvalidOperation("The antenna object has not been created");
    return *AntObj;
}

TTLineObj& TLine()
{
    if (!TLineObj) throw EInvalidOperation("The transmission-line object has not been created");
    return *TLineObj;
}

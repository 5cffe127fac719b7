// What the current printer can do (bins, papers, resolutions, duplex) and a small set of
// device settings that travel to and from its device mode. The printer itself is reached
// through TRpxPrinterBackend (RpxPrinterBackend.h).
#pragma once

#include "RpxPrinterBackend.h"

#include "platform/runtime/SysUtils.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TRpxBinInfo {
public:
    std::string Name;   // at most 24 characters
    int16_t Number = 0;
};

class TRpxResolution {
public:
    int32_t X = 0, Y = 0;
};

class TRpxPaper {
public:
    std::string Name;   // at most 64 characters
    int16_t Number = 0;
    int32_t Width = 0, Length = 0;   // tenths of a millimetre, portrait
};

// Device settings, each with a "given" flag: 0 orientation, 1 paper size, 2 paper length,
// 3 paper width (tenths of a millimetre), 4 scale, 5 copies, 6 default source, 7 print
// quality, 8 colour, 9 duplex, 10 y resolution, 11 TrueType option, 12 collate; flag 13 is
// the form name.
class TRpxPrinterSettings {
public:
    TRpxPrinterSettings() = default;
    TRpxPrinterSettings(const TRpxPrinterSettings&) = default;
    TRpxPrinterSettings& operator=(const TRpxPrinterSettings&) = default;
    virtual ~TRpxPrinterSettings() = default;
    // Copies every field: they are all plain values.
    virtual void Assign(const TRpxPrinterSettings& other);

    int32_t ValueAt(int index) const;
    void SetValueAt(int index, int32_t value);
    void SetFormName(const std::string& name);
    void ClearGiven() { Given.fill(false); }
    // Reads the current printer's device mode; only fields it holds become given.
    void ReadFromPrinter();
    // Writes the given values (else those the printer had when first seen) into the
    // current printer's device mode.
    void WriteToPrinter();

    std::array<int32_t, 13> Values{};
    std::array<bool, 14> Given{};
    std::string FormName;
    bool CustomPaper = false;
};

class TRpxPrinterInfo {
public:
    // Takes a copy of the cached information of the current printer (filled on first use).
    TRpxPrinterInfo();
    virtual ~TRpxPrinterInfo();
    TRpxPrinterInfo(const TRpxPrinterInfo&) = delete;
    TRpxPrinterInfo& operator=(const TRpxPrinterInfo&) = delete;
    virtual void Assign(const TRpxPrinterInfo& other);

    void Refresh();
    void Lock(bool refresh);
    void Unlock();
    void Load();
    const TRpxPaper* PaperByNumber(int number) const;
    const TRpxPaper* PaperByName(std::string_view name) const;
    const TRpxPaper* PaperByWords(std::string_view name) const;
    const TRpxBinInfo* BinByNumber(int number) const;
    const TRpxBinInfo* BinByNumberOrName(int number) const;
    const TRpxBinInfo* BinByWords(std::string_view name) const;
    static std::string StandardPaperName(int number);
    static std::string StandardBinName(int number);

    std::vector<TRpxBinInfo> Bins;
    int32_t TrueTypeCaps = 0;
    bool CanDuplex = false;
    std::vector<TRpxResolution> Resolutions;
    std::vector<TRpxPaper> Papers;
    std::string PrinterName;
    std::string Device, Driver, Port;
    bool DC = false;   // the device is open while locked
    // The locked device mode, nil when not locked.
    TRpxDevMode* DevMode() { return locked_ ? &devMode_ : nullptr; }
    TRpxPrinterSettings Settings;

    // The cached information of the current printer (nil when there is none).
    static TRpxPrinterInfo* Cached();
    static void ClearCache();

private:
    struct Empty {};
    explicit TRpxPrinterInfo(Empty) {}
    TRpxDevMode devMode_;
    bool locked_ = false;
};

// The page setup a report page carries (paper, orientation, margins, units, range,
// destination, preview settings) and its device-level view, the printer setup, with the
// tagged record the recorded report file stores at every page start.
#pragma once

#include "DaxFormat.h"
#include "RpxPrinterInfo.h"

#include "platform/runtime/Classes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TDaxPage;

enum TDaxModalPreview : uint8_t { mpModal, mpNonModal, mpDefault };
enum TDaxPreviewOwner : uint8_t { poFormOwned, poAppOwned, poDefault };
enum TDaxFormStyle : uint8_t { pfsNormal, pfsMDIChild, pfsStayOnTop, pfsDefault };
enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TRpxZoom : uint8_t { az200, az150, az100, az75, az50, az25, az10, azWidth, azHeight, azPage };

// How the preview window opens: what a preview setting copies from another.
struct TDaxPreviewWindow {
    TDaxModalPreview ModalPreview = mpDefault;
    TDaxPreviewOwner PreviewOwner = poDefault;
    TDaxFormStyle FormStyle = pfsDefault;
    TWindowState WindowState = wsMaximized;

    bool operator==(const TDaxPreviewWindow&) const = default;
};

class TDaxPreviewSettings : public TDaxPreviewWindow {
public:
    // Copies the window settings whole; the zoom stays (it is the viewer's own).
    void Assign(const TDaxPreviewSettings& o);

    TRpxZoom Zoom = az100;
};

// Printer-setup record tags, one set flag each.
enum TRpxSetupTag : uint8_t {
    tagOrientation, tagPaperSize, tagPaperLength, tagPaperWidth, tagScale, tagCopies,
    tagDefaultSource, tagPrintQuality, tagColor, tagDuplex, tagYResolution, tagTTOption,
    tagCollate, tagFormName,
};

constexpr int16_t kPrinterSetupRecordCode = 101;

// The values of a printer setup (lengths in inches), copied whole by Assign.
struct TRpxPrinterSetupValues {
    int32_t Orientation = 1;
    int32_t PaperSize = 1;
    double PaperLength = 11.0;
    double PaperWidth = 8.5;
    int32_t Scale = 100;
    int32_t Copies = 1;
    int32_t DefaultSource = 1;
    int32_t PrintQuality = -4;
    int32_t Color = 2;
    int32_t Duplex = 1;
    int32_t YResolution = 0;
    int32_t TTOption = 2;
    uint8_t Collate = 1;
    std::string FormName;
    double LeftOffset = 0, RightOffset = 0, TopOffset = 0, BottomOffset = 0;
    std::array<bool, 14> SetFlags{};

    bool operator==(const TRpxPrinterSetupValues&) const = default;
};

// Settings in device terms. A setter stores the value and raises the setting's flag only
// when the value changes; only flagged settings travel to the printer and into records.
class TRpxPrinterSetup : public TRpxPrinterSetupValues {
public:
    TRpxPrinterSetup() = default;
    virtual ~TRpxPrinterSetup() = default;
    TRpxPrinterSetup(const TRpxPrinterSetup&) = delete;
    TRpxPrinterSetup& operator=(const TRpxPrinterSetup&) = delete;
    virtual void Assign(const TRpxPrinterSetup& o);

    // The older fixed record: 37 bytes, or 36 without the collate byte (collate is then 1).
    // Sets every flag; the form name stays. A record of another size, or one with a
    // paper size that is not a finite number, raises EReadError.
    void LoadFixedRecord(const uint8_t* data, size_t size);
    void ClearSetFlags() { SetFlags.fill(false); }
    bool SameAs(const TRpxPrinterSetup& o) const;
    bool SamePageFormat(const TRpxPrinterSetup& o) const;
    static int PrinterCount() { return ::PrinterCount(); }
    virtual void ApplyToPrinter();
    virtual void ReadFromPrinter();

    void SetOrientation(int32_t v);
    void SetPaperSize(int32_t v);
    void SetPaperLength(double v);
    void SetPaperWidth(double v);
    void SetScale(int32_t v);
    void SetCopies(int32_t v);
    void SetDefaultSource(int32_t v);
    void SetPrintQuality(int32_t v);
    void SetColor(int32_t v);
    void SetDuplex(int32_t v);
    void SetYResolution(int32_t v);
    void SetTTOption(int32_t v);
    void SetCollate(uint8_t v);
    void SetFormName(const std::string& v);

    // The tagged record: int16 101, int32 length of the entries, entries of int16 tag and
    // value. A form name longer than 255 bytes is written cut to 255.
    void WriteRecord(TStream& s) const;
    // Reads a tagged record whose code the caller has read already. False (and nothing
    // more read) for a length of 0 or less. The stream is always left just after the
    // record; a record longer than the stream raises EReadError and changes nothing.
    bool ReadRecord(TStream& s);

    TRpxPrinterSettings Settings;

private:
    void ReadEntries(TStream& s, int64_t end);
};

enum TDaxPaperOrientation : uint8_t { poPortrait, poLandscape, poUseCurrent };
enum TDaxPaperSize : uint8_t {
    psLetter, psExecutive, psLegal, psA4, psCustom, psLetterSmall, psTabloid, psLedger,
    psStatement, psA3, psA4Small, psA5, psB4, psB5, psFolio, psQuarto, ps10x14, ps11x17,
    psNote, psEnv_9, psEnv_10, psEnv_11, psEnv_12, psEnv_14, psCSheet, psDSheet, psESheet,
    psUseCurrent,
};
enum TDaxPaperSource : uint8_t {
    psUpper, psLower, psAuto, psManual, psEnvelope, psEnvelopeManual, psCassette, psMiddle,
    psSmallFmt, psLargeCapacity, psTractor, psLargeFmt, ppsUseCurrent,
};
enum TDaxPaperDuplex : uint8_t { pdSimplex, pdDuplexLongEdge, pdDuplexShortEdge, pdUseCurrent };
enum TDaxDestination : uint8_t { destPrinter, destScreen, destFile };
enum TDaxPrintQuality : uint8_t { pqHigh, pqMedium, pqLow, pqDraft, pqCustom, pqUseCurrent };
enum TDaxTrueTypeOption : uint8_t { ttBitmap, ttDownLoad, ttSubDev, ttDownLoadOutline, ttUseCurrent };
using TDaxPaperCopies = uint16_t;

// Which pages go where: the public part of what a page setup copies whole in Assign.
struct TDaxPageSetupValues {
    int32_t RangeStart = 0;
    int32_t RangeEnd = 0;
    TDaxDestination Destination = destScreen;
    bool DirectPrinter = false;
    bool CollatedCopies = true;
    std::string FormName;

    bool operator==(const TDaxPageSetupValues&) const = default;
};

// The page's own settings, in its Units; "use current" values take whatever the printer
// is set to.
class TDaxPageSetup : public TDaxPageSetupValues {
public:
    // Its printer setup starts from the current printer (nothing without one).
    explicit TDaxPageSetup(TDaxPage* page = nullptr);
    virtual ~TDaxPageSetup() = default;
    TDaxPageSetup(const TDaxPageSetup&) = delete;
    TDaxPageSetup& operator=(const TDaxPageSetup&) = delete;
    virtual void Assign(const TDaxPageSetup& o);

    virtual void ApplyToPrinter();
    virtual void ReadFromPrinter();
    virtual void SetOrientation(TDaxPaperOrientation v);
    virtual void SetSize(TDaxPaperSize v);
    virtual void SetSource(TDaxPaperSource v);
    virtual void SetDuplex(TDaxPaperDuplex v);
    virtual void SetCopies(TDaxPaperCopies v);
    virtual void SetHeight(double v);
    virtual void SetWidth(double v);
    virtual void SetPrintQuality(TDaxPrintQuality v);
    virtual void SetLeftMargin(double v);
    virtual void SetTopMargin(double v);
    virtual void SetBottomMargin(double v);
    virtual void SetRightMargin(double v);
    virtual void SetColor(bool v);
    virtual void SetUnits(TDaxUnits v);
    virtual void SetTrueTypeOption(TDaxTrueTypeOption v);

    bool PrinterAvailable() const { return PrinterCount() > 0; }
    double PrintableHeight() const { return paper_.height - paper_.topMargin - paper_.bottomMargin; }
    double PrintableWidth() const { return paper_.width - paper_.leftMargin - paper_.rightMargin; }
    void ToPrinterSetup();
    void FromPrinterSetup();
    void TakePrinterSetup(const TRpxPrinterSetup& ps);
    void CopyPrinterSetupTo(TRpxPrinterSetup& ps) const { ps.Assign(*printerSetup_); }

    // The paper of a table size in Units, portrait; false for custom and use-current.
    bool TableSize(TDaxPaperSize s, double& width, double& height) const;

    TDaxPage* Page() const { return paper_.page; }
    void SetPage(TDaxPage* p) { paper_.page = p; }
    TDaxPaperOrientation Orientation() const { return paper_.orientation; }
    TDaxPaperSize Size() const { return paper_.size; }
    TDaxPaperSource Source() const { return paper_.source; }
    TDaxPaperDuplex Duplex() const { return paper_.duplex; }
    TDaxPaperCopies Copies() const { return paper_.copies; }
    double Height() const { return paper_.height; }
    double Width() const { return paper_.width; }
    double LeftMargin() const { return paper_.leftMargin; }
    double TopMargin() const { return paper_.topMargin; }
    double BottomMargin() const { return paper_.bottomMargin; }
    double RightMargin() const { return paper_.rightMargin; }
    bool Color() const { return paper_.color; }
    TDaxUnits Units() const { return paper_.units; }
    TDaxPrintQuality PrintQuality() const { return paper_.printQuality; }
    TDaxTrueTypeOption TrueTypeOption() const { return trueTypeOption_; }
    bool CustomSize() const { return paper_.size == psCustom; }
    TRpxPrinterSetup& PrinterSetup() { return *printerSetup_; }
    const TRpxPrinterSetup& PrinterSetup() const { return *printerSetup_; }
    TDaxPreviewSettings& PreviewSettings() { return previewSettings_; }
    const TDaxUnitMaster& UnitMaster() const { return unitMaster_; }

    // Not copied by Assign: the offsets come from the printer setup, the rest is the
    // page's own.
    double PrinterLeftOffset = 0, PrinterTopOffset = 0, PrinterBottomOffset = 0, PrinterRightOffset = 0;
    bool AdjustMargin = true;
    bool TextDriverCompatibility = false;

    // Device codes of the enumerations.
    static int32_t OrientationCode(TDaxPaperOrientation v);
    static TDaxPaperOrientation OrientationOfCode(int32_t c);
    static int32_t SizeCode(TDaxPaperSize v);
    static TDaxPaperSize SizeOfCode(int32_t c);
    static int32_t SourceCode(TDaxPaperSource v);
    static TDaxPaperSource SourceOfCode(int32_t c);
    static int32_t DuplexCode(TDaxPaperDuplex v);
    static TDaxPaperDuplex DuplexOfCode(int32_t c);
    static int32_t QualityCode(TDaxPrintQuality v);
    static TDaxPrintQuality QualityOfCode(int32_t c);
    static int32_t TrueTypeCode(TDaxTrueTypeOption v);
    static TDaxTrueTypeOption TrueTypeOfCode(int32_t c);

private:
    void Changed();
    double InchesToUnits(double x) const { return unitMaster_.FromInches(paper_.units, x); }
    double UnitsToInches(double x) const { return unitMaster_.ToInches(paper_.units, x); }

    // The paper, its margins and units, and the page: the private part of what Assign
    // copies whole.
    struct TPaper {
        TDaxPage* page = nullptr;
        TDaxPaperOrientation orientation = poUseCurrent;
        TDaxPaperSize size = psUseCurrent;
        TDaxPaperSource source = ppsUseCurrent;
        TDaxPaperDuplex duplex = pdUseCurrent;
        TDaxPaperCopies copies = 1;
        double height = 11.0;
        double width = 8.5;
        double leftMargin = 0.5, topMargin = 0.5, bottomMargin = 0.5, rightMargin = 0.5;
        bool color = true;
        TDaxUnits units = unitInches;
        TDaxPrintQuality printQuality = pqUseCurrent;
    };
    TPaper paper_;
    TDaxUnitMaster unitMaster_;
    // Taken from the printer setup.
    TDaxTrueTypeOption trueTypeOption_ = ttUseCurrent;
    std::unique_ptr<TRpxPrinterSetup> printerSetup_;
    TDaxPreviewSettings previewSettings_;
};

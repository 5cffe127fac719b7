// Printer capabilities and device settings over the fake printer layer.
#include "report/core/RpxPrinterInfo.h"

#include "EveryField.h"
#include "FakePrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(RpxPrinterTest, NoPrintersOrNoDefaultMeansNothingHappens)
{
    {
        // A fake built with false reports no printers; the inner block destroys it before the
        // two-printer fake below is built.
        TFakePrinters none(false);
        EXPECT_EQ(PrinterCount(), 0);
        TRpxPrinterSettings s;
        // Index 0 is the orientation, as the write cases below show; with no printer, neither the
        // write nor the read touches it, so the 2 survives.
        s.SetValueAt(0, 2);
        s.WriteToPrinter();
        s.ReadFromPrinter();
        EXPECT_EQ(s.Values[0], 2);
        TRpxPrinterInfo info;
        // With no printer the driver lists stay empty rather than failing.
        EXPECT_TRUE(info.Papers.empty());
    }
    TFakePrinters printers;
    EXPECT_EQ(PrinterCount(), 2);
    // Clearing only the default printer's name makes the count drop from 2 to 0, so the count
    // depends on a default being named.
    printers.backend->defaultPrinter.clear();
    EXPECT_EQ(PrinterCount(), 0);
    TRpxPrinterInfo info;
    info.Lock(false);
    // Locking with no default printer yields no device mode, and callers must handle the null.
    EXPECT_EQ(info.DevMode(), nullptr);
    EXPECT_EQ(PlatformKind(), 2);
}

TEST(RpxPrinterTest, InfoLoadsTheDriverListsOnceAndCopiesThem)
{
    // Each test builds its own fake, so the default printer here is the one named "Laser".
    TFakePrinters printers;
    TRpxPrinterInfo info;
    EXPECT_EQ(info.PrinterName, "Laser");
    ASSERT_EQ(info.Papers.size(), 4u);
    EXPECT_EQ(info.Papers[1].Number, 300);
    EXPECT_EQ(info.Bins.size(), 5u);
    EXPECT_EQ(info.Resolutions[1].X, 600);
    EXPECT_TRUE(info.CanDuplex);
    EXPECT_EQ(info.TrueTypeCaps, 0);
    // The cached settings hold the printer as first seen.
    EXPECT_EQ(info.Settings.Values[6], 261);
    EXPECT_TRUE(info.Settings.Given[13]);
    // A later change of the driver's lists is not seen: the cache answers.
    printers.Current().Caps.Papers.clear();
    TRpxPrinterInfo again;
    EXPECT_EQ(again.Papers.size(), 4u);
    // Only after ClearCache does a new info object reload the lists, and it now sees the emptied
    // papers.
    TRpxPrinterInfo::ClearCache();
    TRpxPrinterInfo fresh;
    EXPECT_TRUE(fresh.Papers.empty());
}

TEST(RpxPrinterTest, PapersAndBinsMatchByNumberThenByWords)
{
    TFakePrinters printers;
    TRpxPrinterInfo info;
    struct Case { const char* what; const void* got; int wantNumber; };
    auto paperNo = [](const TRpxPaper* p) { return p ? p->Number : -1; };
    auto binNo = [](const TRpxBinInfo* b) { return b ? b->Number : -1; };
    // Each row pairs a lookup result with the driver number it should reach, and -1 stands for no
    // match. Paper 9 has no number match but reaches driver paper 300 through its standard name's
    // words. Bins 5, 6 and 7 likewise resolve to the driver's own numbers 262 and 261.
    const struct { const char* what; int got; int want; } cases[] = {
        {"paper 5 by number", paperNo(info.PaperByNumber(5)), 5},
        {"paper 9 missing by number", paperNo(info.PaperByNumber(9)), -1},
        {"paper 9 by the words of its standard name", paperNo(info.PaperByWords(TRpxPrinterInfo::StandardPaperName(9))), 300},
        {"paper by name, case ignored", paperNo(info.PaperByName("LEGAL")), 5},
        {"paper by name is whole", paperNo(info.PaperByName("A4")), -1},
        {"empty words match nothing", paperNo(info.PaperByWords("  ")), -1},
        {"bin 4 by number", binNo(info.BinByNumberOrName(4)), 4},
        {"bin 7 by the word Auto", binNo(info.BinByNumberOrName(7)), 261},
        {"bin 6 needs Envelope and Manual", binNo(info.BinByNumberOrName(6)), 262},
        {"bin 5 by the word Envelope", binNo(info.BinByNumberOrName(5)), 262},
        {"bin 12 has no standard name", binNo(info.BinByNumberOrName(12)), -1},
        {"bin 11 Large Capacity not there", binNo(info.BinByNumberOrName(11)), -1},
    };
    for (const auto& c : cases) {
        // The trace names the failing row, because all rows share one assertion.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
    EXPECT_EQ(TRpxPrinterInfo::StandardPaperName(1), "Letter");
    // An out-of-range paper number gets the first standard name rather than an empty one.
    EXPECT_EQ(TRpxPrinterInfo::StandardPaperName(999), "Letter");
    EXPECT_EQ(TRpxPrinterInfo::StandardPaperName(256), "Custom");
    EXPECT_EQ(TRpxPrinterInfo::StandardBinName(15), "Form Source");
    // Bin 12 has no standard name, which is why its lookup above finds nothing.
    EXPECT_EQ(TRpxPrinterInfo::StandardBinName(12), "");
}

TEST(RpxPrinterTest, WriteToPrinterPutsOnlyValidValuesIntoTheDeviceMode)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int32_t>> values;
        const char* formName;   // nullptr: not given
        uint32_t wantSet;       // bits that must be present
        uint32_t wantClear;     // bits that must be absent
        std::function<void(const TRpxDevMode&)> check;
    };
    // The value indices used here are 0 orientation, 1 paper, 2 and 3 custom length and width, 4
    // scale, 5 copies, 6 bin, 7 quality, 8 colour, 9 duplex, 10 y resolution, 11 TrueType and 12
    // collate. Out-of-range orientation, quality or colour leaves both the field bit and the
    // driver's prior value untouched.
    const Case cases[] = {
        {"A4 by the words of its standard name", {{1, 9}}, nullptr, DM_PAPERSIZE, DM_FORMNAME,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.PaperSize, 300); }},
        {"a form name chooses the paper and is written", {{1, 1}}, "legal", DM_PAPERSIZE | DM_FORMNAME, 0,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.PaperSize, 5); EXPECT_EQ(d.FormName, "Legal"); }},
        {"an unknown paper falls back to the printer's own form", {{1, 26}}, nullptr, DM_PAPERSIZE, DM_FORMNAME,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.PaperSize, 1); }},
        {"a paper found nowhere leaves no paper fields", {{1, 26}}, "Nothing", 0, DM_PAPERSIZE | DM_FORMNAME, nullptr},
        {"a custom paper carries its lengths", {{1, 256}, {2, 1000}, {3, 800}}, nullptr,
         DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 0,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.PaperLength, 1000); EXPECT_EQ(d.PaperWidth, 800); }},
        {"landscape", {{0, 2}}, nullptr, DM_ORIENTATION, 0, [](const TRpxDevMode& d) { EXPECT_EQ(d.Orientation, 2); }},
        {"orientation 3 is never written", {{0, 3}}, nullptr, 0, 0,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.Orientation, 1); }},
        {"orientation 0 is never written", {{0, 0}}, nullptr, 0, 0,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.Orientation, 1); }},
        {"quality 300 is never written", {{7, 300}}, nullptr, 0, 0,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.PrintQuality, 600); }},
        {"draft quality", {{7, -1}}, nullptr, DM_PRINTQUALITY, 0, [](const TRpxDevMode& d) { EXPECT_EQ(d.PrintQuality, -1); }},
        {"high quality", {{7, -4}}, nullptr, DM_PRINTQUALITY, 0, [](const TRpxDevMode& d) { EXPECT_EQ(d.PrintQuality, -4); }},
        {"quality -5 is never written", {{7, -5}}, nullptr, 0, 0,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.PrintQuality, 600); }},
        {"quality 0 is never written", {{7, 0}}, nullptr, 0, 0,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.PrintQuality, 600); }},
        {"colour 3 is never written", {{8, 3}}, nullptr, 0, 0, [](const TRpxDevMode& d) { EXPECT_EQ(d.Color, 2); }},
        {"colour 0 is never written", {{8, 0}}, nullptr, 0, 0, [](const TRpxDevMode& d) { EXPECT_EQ(d.Color, 2); }},
        {"monochrome", {{8, 1}}, nullptr, DM_COLOR, 0, [](const TRpxDevMode& d) { EXPECT_EQ(d.Color, 1); }},
        {"bin 6 goes to the driver's own number", {{6, 6}}, nullptr, DM_DEFAULTSOURCE, 0,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.DefaultSource, 262); }},
        {"an unmatched bin leaves the source alone", {{6, 11}}, nullptr, 0, 0,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.DefaultSource, 261); }},
        {"copies, scale, duplex and collate", {{4, 90}, {5, 3}, {9, 2}, {12, 0}}, nullptr,
         DM_SCALE | DM_COPIES | DM_DUPLEX | DM_COLLATE, 0,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.Scale, 90); EXPECT_EQ(d.Copies, 3); EXPECT_EQ(d.Duplex, 2); EXPECT_EQ(d.Collate, 0); }},
        {"TrueType needs driver abilities", {{11, 3}}, nullptr, 0, DM_TTOPTION, nullptr},
        {"the y resolution is not written", {{10, 1200}}, nullptr, 0, 0,
         [](const TRpxDevMode& d) { EXPECT_EQ(d.YResolution, 600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fake per case keeps one case's written fields from leaking into the next.
        TFakePrinters printers;
        TRpxPrinterSettings s;
        for (auto [i, v] : c.values) s.SetValueAt(i, v);
        // The form name is set after the values, so it overrides the numbered paper, as the Legal
        // case shows.
        if (c.formName) s.SetFormName(c.formName);
        s.WriteToPrinter();
        const TRpxDevMode& d = printers.Current().Current;
        // Every wanted bit must be present and every unwanted bit absent; bits in neither mask are
        // not checked.
        EXPECT_EQ(d.Fields & c.wantSet, c.wantSet);
        EXPECT_EQ(d.Fields & c.wantClear, 0u);
        if (c.check) c.check(d);
    }
}

TEST(RpxPrinterTest, WriteStartsFromDriverDefaultsAndFallsBackToTheFirstSeenSettings)
{
    TFakePrinters printers;
    // Building the info fills the cache with colour 2 and bin 261 before the fake printer is
    // changed.
    TRpxPrinterInfo first;   // caches the printer with colour and bin 261
    printers.Current().Current.Color = 1;   // changed since
    printers.Current().Defaults.Color = 1;
    TRpxPrinterSettings s;
    s.SetValueAt(5, 4);
    s.WriteToPrinter();
    EXPECT_EQ(printers.Current().Current.Copies, 4);
    // Colour comes back as 2 even though both the current and default modes now hold 1, so the
    // cached first-seen settings win for fields the settings did not give.
    EXPECT_EQ(printers.Current().Current.Color, 2);   // the value as first seen
    EXPECT_GE(printers.backend->selections, 1);       // refreshed: reselected

    // While printing the device is not refreshed, and the document is reset.
    printers.backend->printing = true;
    s.SetValueAt(0, 2);
    s.WriteToPrinter();
    EXPECT_EQ(printers.backend->resets, 1);
    EXPECT_EQ(printers.backend->lastReset.Orientation, 2);
}

// The TrueType option is written only when the driver reports the ability; the plain Laser printer
// above does not, so its bit stayed clear.
TEST(RpxPrinterTest, TrueTypeGoesToDriversThatReportIt)
{
    auto backend = std::make_shared<TRpxFakePrinterBackend>();
    auto p = LaserPrinter();
    p.Caps.TrueTypeKnown = true;
    p.Caps.TrueType = 3;
    backend->AddPrinter(p);
    // Installing the backend directly stands in for TFakePrinters and must be undone at the end so
    // later tests start with none.
    SetPrinterBackend(backend);
    TRpxPrinterSettings s;
    s.SetValueAt(11, 4);
    s.WriteToPrinter();
    EXPECT_TRUE(backend->printers[0].Current.Fields & DM_TTOPTION);
    EXPECT_EQ(backend->printers[0].Current.TTOption, 4);
    SetPrinterBackend(nullptr);
}

TEST(RpxPrinterTest, ReadFromPrinterTakesLengthsFromThePaper)
{
    struct Case {
        const char* what;
        uint32_t fields;
        int16_t orientation, paper;
        const char* form;
        int32_t wantLength, wantWidth;
        bool custom;
    };
    // Length and width come from the paper table and swap in landscape. A form name found in the
    // table overrides the paper number, and only paper 256 takes the device's own lengths.
    const Case cases[] = {
        {"portrait A4", DM_ORIENTATION | DM_PAPERSIZE, 1, 300, "", 2970, 2100, false},
        {"landscape A4", DM_ORIENTATION | DM_PAPERSIZE, 2, 300, "", 2100, 2970, false},
        {"no orientation is portrait", DM_PAPERSIZE, 0, 300, "", 2970, 2100, false},
        {"the form name wins over the number", DM_PAPERSIZE | DM_FORMNAME, 1, 1, "Legal", 3556, 2159, false},
        {"an unknown form keeps the number's paper", DM_PAPERSIZE | DM_FORMNAME, 1, 1, "Nope", 2794, 2159, false},
        {"custom paper from the device", DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 1, 256, "", 1234, 567, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFakePrinters printers;
        TRpxDevMode& d = printers.Current().Current;
        d.Fields = c.fields;
        d.Orientation = c.orientation;
        d.PaperSize = c.paper;
        d.FormName = c.form;
        // The marker lengths 1234 and 567 can appear only in the custom case, showing that other
        // papers ignore the device lengths.
        d.PaperLength = 1234;
        d.PaperWidth = 567;
        TRpxPrinterSettings s;
        s.ReadFromPrinter();
        EXPECT_EQ(s.Values[2], c.wantLength);
        EXPECT_EQ(s.Values[3], c.wantWidth);
        EXPECT_EQ(s.CustomPaper, c.custom);
        // The given flag for orientation follows whether its field bit was set in the device mode.
        EXPECT_EQ(s.Given[0], (c.fields & DM_ORIENTATION) != 0);
        EXPECT_FALSE(s.Given[5]);   // copies were not in the device mode
    }
}

TEST(RpxPrinterTest, AMissingDeviceModeIsRetriedOnce)
{
    TFakePrinters printers;
    // The cache is filled first so that only the settings read meets the missing device modes.
    TRpxPrinterInfo warm;   // fill the cache first
    // One missing device mode is survived by a single retry; two in a row leave the paper ungiven.
    printers.backend->missingDevModes = 1;
    TRpxPrinterSettings s;
    s.ReadFromPrinter();
    EXPECT_TRUE(s.Given[1]);
    printers.backend->missingDevModes = 2;
    TRpxPrinterSettings t;
    t.ReadFromPrinter();
    EXPECT_FALSE(t.Given[1]);
    // Settings copy whole, and a bad index is refused.
    TRpxPrinterSettings u;
    u.Assign(s);
    EXPECT_EQ(u.Values, s.Values);
    EXPECT_EQ(u.Given, s.Given);
    // Values hold indices 0 to 12, so 13 and -1 both throw a range error.
    EXPECT_THROW(u.SetValueAt(13, 1), ERangeError);
    EXPECT_THROW(u.ValueAt(-1), ERangeError);
}

TEST(RpxPrinterTest, SettingsAssignCopiesEveryField)
{
    TRpxPrinterSettings a;
    a.SetValueAt(0, 2);
    a.SetValueAt(12, 1);
    // Every field of a is set away from its default so a copy that skips any field shows in the
    // comparison.
    a.Given.fill(true);
    a.FormName = "Legal";
    a.CustomPaper = true;
    auto fields = [](const TRpxPrinterSettings& s) { return std::tuple(s.Values, s.Given, s.FormName, s.CustomPaper); };
    // This first proves each field of a differs from a default object; otherwise the equality
    // after Assign could pass without copying.
    ExpectEveryFieldDiffers(fields(a), fields(TRpxPrinterSettings()));
    TRpxPrinterSettings b;
    b.Assign(a);
    EXPECT_EQ(fields(b), fields(a));
}

} // namespace

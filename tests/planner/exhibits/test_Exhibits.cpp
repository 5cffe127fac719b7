/*
 * Tests exhibit printing from end to end. Each test sets the global design state and prints
 * through a PDF printer. That state covers the selected pattern records, rotation, tilt, plot
 * mode, print option and title block. The test then reads the PDF back as text, as words with
 * their boxes, or as a 50 dpi page image, and checks content, placement and ink. The fixture fills
 * in the sample antenna in SetUp and resets every global it touches in TearDown, because the
 * exhibit functions read those globals rather than taking arguments. Text checks go through Tokens
 * and Squeezed, so the spacing of the extracted text never matters.
 */
#include "tests/planner/engine/SampleDesign.h"
#include "tests/planner/engine/SyntheticPatterns.h"
#include "planner/engine/ElevationTable.h"
#include "planner/exhibits/Exhibits.h"
#include "planner/exhibits/PatternFiles.h"
#include "planner/engine/PatternPlots.h"
#include "planner/engine/PatternRecord.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/engine/UserCanvas.h"
#include "platform/printing/Printers.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"

#include "support/PopplerTools.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string_view>

using namespace mwtest;

namespace {

// Splits on any run of whitespace, so the line breaks and column gaps that PDF text extraction
// produces disappear. Empty or blank text gives no tokens.
std::vector<std::string> Tokens(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> t;
    for (std::string w; in >> w;) t.push_back(w);
    return t;
}

// The words appear one after the other somewhere in the text.
bool HasSequence(const std::string& text, const std::vector<std::string>& seq)
{
    const auto t = Tokens(text);
    // The bound i + seq.size() <= t.size() keeps every t[i + k] in range. An empty seq matches at
    // i = 0 even when the text has no tokens, so it returns true.
    for (size_t i = 0; i + seq.size() <= t.size(); ++i) {
        size_t k = 0;
        while (k < seq.size() && t[i + k] == seq[k]) ++k;
        if (k == seq.size()) return true;
    }
    return false;
}

// Rejoins the tokens with single blanks, adding one after each word. A search for "Type: Rux-C3"
// then matches however many blanks or line breaks the PDF put between the label and its value.
std::string Squeezed(const std::string& text)
{
    std::string out;
    for (const auto& w : Tokens(text)) out += w + " ";
    return out;
}

// Wide colour bands tell a trace apart from the black grid and from grey anti-aliased edges. For
// example, (230, 40, 230) counts as Fuchsia and (230, 40, 40) counts as Red. A grey such as (128,
// 128, 128) passes none of the three.
bool Fuchsia(const QColor& c) { return c.red() > 200 && c.green() < 90 && c.blue() > 200; }
bool Red(const QColor& c) { return c.red() > 220 && c.green() < 60 && c.blue() < 60; }
bool Blue(const QColor& c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }

// Each test runs on fresh globals. SetUp gives the antenna the values the expected header texts
// quote, such as gain 1.964 printing as 1.96, and TearDown puts back everything the tests change.
class ExhibitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseSampleTitleBlock();
        Ant().HElName = "Rux8L2";
        Ant().TiltAngle = 0.5f;
        Ant().BeamWidth = 6.3f;
        Ant().SetHAzimuthGain(1.964f);
        Ant().HAzSuffix = "C3";
        Ant().SetHElevationGain(9.14f);
        Ant().HorizonGain = 7.5f;
        Ant().HorizonGainDb = 8.75f;
        // When the variable is set, File() writes the PDFs into that folder instead of the
        // temporary one.
        if (const char* keep = std::getenv("MW_KEEP_EXHIBITS")) keep_ = keep;
    }
    // The station, line and antenna of the system summary's pages.
    static void UseSampleSummary()
    {
        Sys().SetPower(10.0f);
        TLine().TotalLoss = 1.0f;
        TLine().LineName = "3 in. air dielectric coax, 50 ohm";
        Sys().ERPH = 123.0f;
        Ant().PartNumber = "Rux8L2-HSC3-32S";
    }
    void TearDown() override
    {
        // Without this reset, one test's selection, rotation or print option would leak into the
        // next. BeamTiltIndex goes back to 20 and ExhibitId back to ten blanks, the value the
        // pinned-summary test uses for "no identifier".
        SelectedAzimuthId = SelectedElevationId = 0;
        AzimuthRotation = 0;
        BeamTiltIndex = 20;
        ExhibitId = std::string(10, ' ');
        PrintOption = poGraph;
        ExhibitBusyHook = nullptr;
    }
    std::string File(const std::string& name)
    {
        // MW_KEEP_EXHIBITS=<folder> keeps the PDF files for a look.
        return keep_.empty() ? dir.File(name) : keep_ + "/" + name;
    }
    // Page 1 at 50 dpi; the area below the title block (logical y 260 and down).
    QImage Render(const std::string& file) { return PdfPageImage(file, 1, 50, dir.path()); }
    // Maps 1050 logical units onto 10.5 in. (portrait) or 8 in. (landscape) below a 0.25 in.
    // margin, at 50 pixels per inch. Portrait example: top = 50 × (0.25 + 2.6) = 142 and bottom =
    // 50 × (0.25 + 9) = 462. Landscape example: top = 111 and bottom = 355.
    static QRect PlotArea(const QImage& img)
    {
        const bool landscape = img.width() > img.height();
        const double inchesPerUnit = (landscape ? 8.0 : 10.5) / 1050;
        const int top = static_cast<int>(50 * (0.25 + 260 * inchesPerUnit));
        const int bottom = static_cast<int>(50 * (0.25 + 900 * inchesPerUnit));
        return QRect(0, top, img.width(), bottom - top);
    }
    TempDir dir;
    std::string keep_;
};

void ExpectTitleBlock(const std::string& text)
{
    const std::string s = Squeezed(text);
    // Each label and value pair must appear with single spacing, as the sample title block set in
    // SetUp fills it in.
    for (const char* want : {"BELVOR CORPORATION", "Company: Acme Broadcasting", "Author: J. Smith", "Site: Hilltop Ridge",
                             "Proposal Number: P-4711", "Date: 3/15/2024", "Exhibit: E-7"})
        EXPECT_NE(s.find(want), std::string::npos) << want << "\n" << s;
}

}  // namespace

TEST_F(ExhibitTest, PatternGraphsPrintWithHeaderAndPlot)
{
    struct Case {
        const char* name;
        bool azimuth;
        bool db;
        uint8_t mode;
        bool landscape;
        // Selects the colour test that the trace's pixels must pass.
        bool (*ink)(const QColor&);
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {"az-field", true, false, 0, false, Fuchsia, {"Type: Rux-C3", "Gain: 1.96 (2.93 dB)", "Polarization: Horizontal", "Channel: 32"}},
        {"az-db", true, true, 0, false, Red, {"Type: Rux-C3", "-20"}},
        {"el-near-field", false, false, 0, false, Blue, {"Type: Rux8L2", "Main Lobe: 9.14 9.61", "Horizontal: 7.5 8.75", "Beam Tilt: 0.5", "Beam Width: 6.3 degrees"}},
        {"el-full-db", false, true, 3, true, Blue, {"Type: Rux8L2", "-40", "85"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectedAzimuthId = FindPatternRecord("RuxC3X", false);
        SelectedElevationId = FindPatternRecord("RU08L2", true);
        // Both records must be found before anything is printed.
        ASSERT_NE(SelectedAzimuthId * SelectedElevationId, 0);
        AzimuthPlotInDb = c.db;
        // Linear cases pass the mode through. A dB case keeps mode 3 and turns any other mode into
        // 1. The "az-db" case therefore sets mode 1, which has no effect on the azimuth page it
        // prints.
        ElevationPlotMode = c.db ? (c.mode == 3 ? 3 : 1) : c.mode;
        PrintOption = poGraph;
        const std::string file = File(std::string(c.name) + ".pdf");
        TPdfPrinter printer(file);
        PrintPatternExhibit(c.azimuth, printer);
        const std::string text = PdfText(file);
        ExpectTitleBlock(text);
        for (const char* want : c.texts) EXPECT_NE(Squeezed(text).find(want), std::string::npos) << want;
        const QImage img = Render(file);
        ASSERT_FALSE(img.isNull());
        // Only the full-range dB elevation case comes out in landscape.
        EXPECT_EQ(img.width() > img.height(), c.landscape);
        // More than 200 trace-coloured pixels inside the plot area show that a trace was drawn.
        // More than 2000 inked pixels show that the grid was drawn.
        EXPECT_GT(ColouredPixels(img, PlotArea(img), c.ink), 200) << "no trace drawn";
        EXPECT_GT(InkPixels(img, PlotArea(img)), 2000) << "no grid drawn";
    }
}

TEST_F(ExhibitTest, ElevationGraphWithoutFieldAtTheHorizonPrintsDashes)
{
    // Page 3 leaves no level when the pattern has no field toward the horizon.
    SelectedElevationId = kZeroHeadElevationId;
    // A horizon gain of 0 together with kNoLevel in dB means the pattern has no level toward the
    // horizon.
    Ant().HorizonGain = 0.0f;
    Ant().HorizonGainDb = kNoLevel;
    ElevationPlotMode = 0;
    PrintOption = poGraph;
    const std::string file = File("el-no-horizon.pdf");
    {
        TPdfPrinter printer(file);
        PrintPatternExhibit(false, printer);
    }
    const std::string s = Squeezed(PdfText(file));
    EXPECT_NE(s.find("Horizontal: 0 ---"), std::string::npos) << s;
    // These strings would reveal a raw sentinel, an exponent form, or an infinite or NaN level
    // printed instead of the dashes.
    for (const char* never : {"9999", "-1E", "INF", "NAN"}) EXPECT_EQ(s.find(never), std::string::npos) << never;
}

TEST_F(ExhibitTest, DataTablesPrintEveryValueAndDashesForNone)
{
    // Azimuth: rotated by 90, so the row for 90 degrees holds the stored sample 0.
    SelectedAzimuthId = FindPatternRecord("RuxC3X", false);
    AzimuthRotation = 90;
    PrintOption = poDataTable;
    const std::string raw = LoadStr(SelectedAzimuthId);
    const std::string azFile = File("az-table.pdf");
    {
        TPdfPrinter printer(azFile);
        PrintPatternExhibit(true, printer);
    }
    const std::string az = PdfText(azFile);
    ExpectTitleBlock(az);
    EXPECT_NE(Squeezed(az).find("Type: Rux-C3 Gain: 1.96 (2.93 dB)"), std::string::npos) << Squeezed(az);
    for (int a : {0, 90, 143, 359}) {
        SCOPED_TRACE(a);
        // The printed row for angle a holds stored sample (a − 90) mod 360. Adding 360 before the
        // second modulo keeps the result positive. Worked values: a = 0 gives sample 270, a = 90
        // gives 0, a = 143 gives 53, and a = 359 gives 269.
        const int s = ((a - 90) % 360 + 360) % 360;
        // The record text holds four-character values from offset 6 on, one per degree, each being
        // the field × 1000. A stored 840 reads as 0.840.
        const double e = std::stoi(raw.substr(6 + 4 * s, 4)) / 1000.0;
        // The expected row is the angle, then the field at width 6 with 3 decimals, then its dB
        // level, each trimmed of padding.
        EXPECT_TRUE(HasSequence(az, {std::to_string(a), Trim(FixedWidth(e, 6, 3)), Trim(LevelText(FieldLevelDb(e)))}));
    }

    // Elevation: every one of the 221 points once; those without a value print "---".
    SelectedElevationId = kZeroTailElevationId;
    BeamTiltIndex = 20;
    const std::string elFile = File("el-table.pdf");
    {
        TPdfPrinter printer(elFile);
        PrintPatternExhibit(false, printer);
    }
    const std::string el = PdfText(elFile);
    ExpectTitleBlock(el);
    // At −5.00° the field 0.840 gives 20 × log10(0.840) = −1.51 dB.
    EXPECT_TRUE(HasSequence(el, {"-5.00", "0.840", "-1.51"}));
    // At 90° this record stores no field, so the field prints as 0.000 and the level as dashes.
    EXPECT_TRUE(HasSequence(el, {"90.00", "0.000", "---"}));
    EXPECT_EQ(el.find("9999"), std::string::npos);
    int angles = 0;
    // Counts the tokens whose only dot is third from the end. The 221 elevation angles from −5.00
    // to 90.00 are such tokens, so the count must reach at least 221.
    for (const auto& t : Tokens(el))
        if (t.find('.') == t.size() - 3 && t != "---") ++angles;  // angles and levels have 2 decimals
    EXPECT_GE(angles, 221);
}

TEST_F(ExhibitTest, AnyRecordsTableAtItsOwnRotation)
{
    SelectedAzimuthId = kOmniAzimuthId;
    AzimuthRotation = 30;
    const std::string file = File("null-table.pdf");
    {
        TPdfPrinter printer(file);
        // SetUserScale maps the logical page onto the printer's page before the table is drawn
        // straight onto a job's canvas.
        SetUserScale(printer.PageWidth(), printer.PageHeight(), kLogicalPageWidth, kLogicalPageHeight);
        TPrintJob job(printer);
        // The record and the rotation are passed in, so neither the selected omni record nor
        // AzimuthRotation 30 may affect the table.
        PrintAzimuthTable(job.Canvas(), kNullAzimuthId, 90);
        // Finish completes the document, so the file can be read once the printer goes out of
        // scope.
        job.Finish();
    }
    const std::string t = PdfText(file);
    // The null at 180 degrees turned by 90: "---" at 270, never a logarithm of 0.
    EXPECT_TRUE(HasSequence(t, {"270", "0.000", "---"}));
    // With the 90° turn, row 180 holds stored sample 90. That is a full-field point: 1.000 and
    // 0.00 dB.
    EXPECT_TRUE(HasSequence(t, {"180", "1.000", "0.00"}));
    for (const char* never : {"INF", "NAN", "-9999"}) EXPECT_EQ(t.find(never), std::string::npos) << never;
}

TEST_F(ExhibitTest, DiskOptionWritesTheFileAndPrintsNothing)
{
    SelectedAzimuthId = kOmniAzimuthId;
    // With poDiskFile, the pattern goes to PatternFileName and is not printed, so the printer
    // never starts and no PDF appears.
    PrintOption = poDiskFile;
    PatternFileName = dir.File("omni.pat");
    const std::string pdf = dir.File("none.pdf");
    TPdfPrinter printer(pdf);
    PrintPatternExhibit(true, printer);
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(FileExists(pdf));
    // The 16 characters are: angle 0, a tab, " 1.000" (width 6), a tab, "  0.00" (width 6), then
    // CR.
    EXPECT_EQ(ReadFileText(PatternFileName).substr(0, 16), "0\t 1.000\t  0.00\r");
}

TEST_F(ExhibitTest, SystemSummaryShowsTheChainAndDashesWithoutPower)
{
    UseSampleSummary();
    const std::string file = File("summary.pdf");
    int on = 0, off = 0;
    // The hook must fire exactly once with true and once with false for the whole document.
    ExhibitBusyHook = [&](bool busy) { busy ? ++on : ++off; };
    {
        TPdfPrinter printer(file);
        PrintSystemExhibitDocument(printer);
    }
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 1);
    const std::string s = Squeezed(PdfText(file));
    ExpectTitleBlock(s);
    // With 10 kW and 1 dB of line loss, 10 × 10^(−0.1) = 7.94 kW reaches the antenna and 2.06 kW
    // is lost. That gives an efficiency of 79.4 %. ERP 123 is the value set in UseSampleSummary.
    for (const char* want : {"Transmitter Power", "10.00", "NTSC Peak + 10% Aural", "Rux8L2-HSC3-32S",
                             "Transmission Line: 3 in. air dielectric coax, 50 ohm", "Vertical: 1000 ft. Horizontal: 100 ft.",
                             "Efficiency(%): 79.4", "123", "7.94", "2.06"})
        EXPECT_NE(s.find(want), std::string::npos) << want << "\n" << s;
    const QImage img = Render(file);
    EXPECT_GT(InkPixels(img, img.rect()), 5000);

    // No transmitter power: the logarithmic figures have no value.
    Sys().SetPower(0.0f);
    const std::string zero = File("summary-zero.pdf");
    {
        TPdfPrinter printer(zero);
        PrintSystemExhibitDocument(printer);
    }
    const std::string z = Squeezed(PdfText(zero));
    EXPECT_NE(z.find("---"), std::string::npos);
    EXPECT_EQ(z.find("-9999"), std::string::npos);
    EXPECT_EQ(z.find("INF"), std::string::npos);
    EXPECT_EQ(z.find("NAN"), std::string::npos);
}

// Every pixel of the summary as printed on a page of one device unit per logical unit, with
// and without an exhibit identifier, pinned to a hash taken once: a change to how the page is
// drawn must leave it as it was.
TEST_F(ExhibitTest, SystemSummaryIsDrawnPixelForPixelAsPinned)
{
    UseSampleSummary();
    struct Case {
        const char* id;
        uint64_t hash;
    } const cases[] = {{"E-7       ", 0x1bdd02db18279ea4}, {"          ", 0xd352230be1e172a5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ExhibitId = c.id;
        TBitmap image;
        // The bitmap has the logical page's size and the scale maps it 1:1, so each logical unit
        // is exactly one pixel. The white fill fixes the background before drawing.
        image.SetSize(kLogicalPageWidth, kLogicalPageHeight);
        image.Canvas().Brush.Color = clWhite;
        image.Canvas().Brush.Style = bsSolid;
        image.Canvas().FillRect(Rect(0, 0, kLogicalPageWidth, kLogicalPageHeight));
        SetUserScale(kLogicalPageWidth, kLogicalPageHeight, kLogicalPageWidth, kLogicalPageHeight);
        PrintSystemExhibit(image.Canvas());
        // Converting to ARGB32 fixes the byte layout being hashed, whatever format ToImage
        // returns.
        const QImage pixels = image.ToImage().convertToFormat(QImage::Format_ARGB32);
        const std::string_view bytes(reinterpret_cast<const char*>(pixels.constBits()),
                                     static_cast<std::size_t>(pixels.sizeInBytes()));
        // On a mismatch, the message prints the new hash in hex.
        EXPECT_EQ(Fnv1a(bytes), c.hash) << std::hex << "0x" << Fnv1a(bytes);
    }
}

TEST_F(ExhibitTest, ComparisonPageAndFailuresAbortTheDocument)
{
    const std::string file = File("compare.pdf");
    AzimuthPlotInDb = false;
    // Counts how often the page calls back. It must be exactly once.
    int drawn = 0;
    {
        TPdfPrinter printer(file);
        PrintComparisonGraph(
            [&](TCanvas& c) {
                ++drawn;
                // Draws the RuxC3X field trace in blue, so the Blue ink check below finds it in
                // the plot area.
                DrawAzimuthTraceField(c, "RuxC3X", 0, 405, 550, clBlue, 3, true);
            },
            printer);
    }
    EXPECT_EQ(drawn, 1);
    const std::string s = Squeezed(PdfText(file));
    for (const char* want : {"Pattern Type", "Gain", "Legend", "Company:", "BELVOR CORPORATION"})
        EXPECT_NE(s.find(want), std::string::npos) << want;
    EXPECT_GT(ColouredPixels(Render(file), PlotArea(Render(file)), Blue), 200);

    // A failure while the page is drawn aborts the job: no file appears.
    const std::string failed = dir.File("failed.pdf");
    TPdfPrinter printer(failed);
    // The callback throws in the middle of the page. The exception must reach the caller, the
    // printer must stop printing, and no file may remain.
    EXPECT_THROW(PrintComparisonGraph([](TCanvas&) { throw EConvertError("bad"); }, printer), EConvertError);
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(FileExists(failed));
}

TEST(ExhibitNumbers, GeneralFormatWithThreeDigits)
{
    // Values are shown to three significant digits with trailing zeros dropped. 13.0103 rounds to
    // 13.0 and prints as "13". 0.7525 prints as "0.753".
    EXPECT_EQ(Gen3(20), "20");
    EXPECT_EQ(Gen3(13.0103), "13");
    EXPECT_EQ(Gen3(0.7525), "0.753");
}

namespace {

// The last word `text` on the page (the footer's, where the page has another above it).
const TPdfWord* LastWord(const std::vector<TPdfWord>& words, const std::string& text)
{
    // Keeps the lowest occurrence on the page, the one with the greatest yMin. A strict > keeps
    // the first of two words at equal height.
    const TPdfWord* found = nullptr;
    for (const TPdfWord& w : words)
        if (w.text == text && (!found || w.yMin > found->yMin)) found = &w;
    return found;
}

// The right end of the words on `first`'s line from `first` on, up to (not including) x `until`.
double LineEnd(const std::vector<TPdfWord>& words, const TPdfWord& first, double until = 1e9)
{
    // Two words share a line when the sums yMin + yMax differ by less than 4, which means their
    // vertical centres are less than 2 units apart. The result is never less than first.xMax.
    double end = first.xMax;
    for (const TPdfWord& w : words)
        if (std::abs((w.yMin + w.yMax) - (first.yMin + first.yMax)) < 4 && w.xMin >= first.xMin && w.xMin < until)
            end = std::max(end, w.xMax);
    return end;
}

}  // namespace

// The longest values the site dialog takes, in wide capitals, with a two-digit day and month:
// every footer text stays in its box, none runs into its neighbour or across the frame.
TEST_F(ExhibitTest, TitleBlockTextsKeepToTheirBoxesForTheLongestValues)
{
    CompanyName = std::string(20, 'W');
    AuthorName = std::string(15, 'W');
    SiteName = std::string(20, 'W');
    ProposalNumber = std::string(20, 'W');
    // A two-digit day and month give the widest date, 12/10/2026.
    ProposalDate = EncodeDate(2026, 12, 10);
    ExhibitId = std::string(10, 'W');
    SelectedAzimuthId = FindPatternRecord("RuxC3X", false);
    PrintOption = poGraph;
    const std::string summary = File("longest-summary.pdf"), graph = File("longest-graph.pdf");
    {
        TPdfPrinter printer(summary);
        PrintSystemExhibitDocument(printer);
    }
    {
        TPdfPrinter printer(graph);
        PrintPatternExhibit(true, printer);
    }
    for (const std::string& file : {summary, graph}) {
        SCOPED_TRACE(file);
        const std::vector<TPdfWord> words = PdfWords(file);
        const TPdfWord* company = LastWord(words, "Company:");
        const TPdfWord* date = LastWord(words, "Date:");
        const TPdfWord* site = LastWord(words, "Site:");
        const TPdfWord* author = LastWord(words, "Author:");
        const TPdfWord* proposal = LastWord(words, "Proposal");
        const TPdfWord* exhibit = LastWord(words, "Exhibit:");
        ASSERT_TRUE(company && date && site && author && proposal && exhibit) << PdfText(file);
        // Company and Date start at 410 and 658 of the 800-unit page; the frame is at 765.
        const double unit = (date->xMin - company->xMin) / (658 - 410);
        const double frame = company->xMin + (765 - 410) * unit;
        // Company's line must end before Date begins, and Site's before Author's. The right-hand
        // entries, and Proposal and Exhibit, must end inside the frame.
        EXPECT_LE(LineEnd(words, *company, date->xMin), date->xMin);
        EXPECT_LE(LineEnd(words, *date), frame);
        EXPECT_LE(LineEnd(words, *site, author->xMin), author->xMin);
        EXPECT_LE(LineEnd(words, *author), frame);
        EXPECT_LE(LineEnd(words, *proposal), frame);
        EXPECT_LE(LineEnd(words, *exhibit), frame);
        // No text runs into another anywhere on the page.
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size(); ++j) {
                const TPdfWord &a = words[i], &b = words[j];
                // (Lines set close share a little of their boxes' leading: not an overlap.)
                const double lower = std::min(a.yMax - a.yMin, b.yMax - b.yMin);
                const bool rows = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin) > lower / 2;
                const bool columns = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin) > 1;
                EXPECT_FALSE(rows && columns) << a.text << " overlaps " << b.text;
            }
        // Whole, not cut.
        const std::string s = Squeezed(PdfText(file));
        // The full strings must appear, which shows that none of the longest values was cut.
        for (const std::string& want : {"Company: " + std::string(20, 'W'), "Site: " + std::string(20, 'W'),
                                       "Author: " + std::string(15, 'W'), std::string("Date: 12/10/2026"),
                                       "Proposal Number: " + std::string(20, 'W'), "Exhibit: " + std::string(10, 'W')})
            EXPECT_NE(s.find(want), std::string::npos) << want << "\n" << s;
    }
}

// The summary's " Transmitter Power " caption stands 45 units above its "kW:" row, and the
// printed polar graph's ring labels have the angle labels' size (spacing div 2).
TEST_F(ExhibitTest, PrintedCaptionAndRingLabelsWhereAndAsLargeAsDrawn)
{
    Sys().SetPower(10.0f);
    const std::string summary = File("caption.pdf"), graph = File("rings.pdf");
    {
        TPdfPrinter printer(summary);
        PrintSystemExhibitDocument(printer);
    }
    {
        const std::vector<TPdfWord> words = PdfWords(summary);
        const TPdfWord* caption = LastWord(words, "Transmitter");
        ASSERT_NE(caption, nullptr);
        const TPdfWord* kw = nullptr;  // the first "kW:" below the caption, in its box
        for (const TPdfWord& w : words)
            if (w.text == "kW:" && w.yMin > caption->yMin && w.xMin < caption->xMax && (!kw || w.yMin < kw->yMin)) kw = &w;
        ASSERT_NE(kw, nullptr);
        // The site labels "Company:" and "Channel:" are centred on 195 and 223.
        const TPdfWord* company = nullptr;
        const TPdfWord* channel = nullptr;
        for (const TPdfWord& w : words) {
            if (w.text == "Company:" && !company) company = &w;
            if (w.text == "Channel:" && !channel) channel = &w;
        }
        ASSERT_TRUE(company && channel);
        // The centres of "Company:" and "Channel:" are 28 logical units apart (223 − 195).
        // Dividing their difference in PDF units by 28 gives the scale. Halving the sum
        // differences turns them into centre differences.
        const double unit = ((channel->yMin + channel->yMax) - (company->yMin + company->yMax)) / 2 / 28;
        const double apart = ((kw->yMin + kw->yMax) - (caption->yMin + caption->yMax)) / 2 / unit;
        // The rows are expected 45 logical units apart (670 − 625), with 3 units allowed for font
        // metrics.
        EXPECT_NEAR(apart, 670 - 625, 3);
    }

    SelectedAzimuthId = FindPatternRecord("RuxC3X", false);
    AzimuthPlotInDb = false;
    PrintOption = poGraph;
    {
        TPdfPrinter printer(graph);
        PrintPatternExhibit(true, printer);
    }
    const std::vector<TPdfWord> words = PdfWords(graph);
    const TPdfWord* angle = LastWord(words, "120");
    const TPdfWord* ring = LastWord(words, "0.5");
    ASSERT_TRUE(angle && ring) << PdfText(graph);
    // The ring label "0.5" must be as tall as the angle label "120", within half a unit.
    EXPECT_NEAR(ring->yMax - ring->yMin, angle->yMax - angle->yMin, 0.5);
}

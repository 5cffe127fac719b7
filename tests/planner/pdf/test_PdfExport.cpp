/*
 * Tests PDF export. The azimuth, elevation and system exhibit pages are drawn onto an 800 × 905
 * image, and MakePdfFile turns that image into a PDF. To do that it writes a GIF and an HTML page
 * into a private temporary folder and runs htmldoc on them. Page content is checked through a
 * recording canvas, which logs each text and image draw with its points, or through pinned pixel
 * hashes. Export runs the real converter through TRecordingRunner, which logs the arguments and
 * working folder before passing the call on. Failure cases use shell scripts, a missing program,
 * too many colours and tiny mounted file systems. Each requires the chosen file unchanged and no
 * temporaries left behind.
 */
#include "tests/planner/engine/SampleDesign.h"
#include "tests/planner/engine/SyntheticPatterns.h"
#include "planner/exhibits/Exhibits.h"
#include "planner/exhibits/PDFUnit.h"
#include "planner/engine/PatternPlots.h"
#include "planner/pdf/PdfExport.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/runtime/NumText.h"

#include "support/PopplerTools.h"
#include "support/ScratchMount.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <stdlib.h>
#include <string_view>

using namespace mwtest;
namespace fs = std::filesystem;

namespace {

enum class TPage { Azimuth, Elevation, System };

// Returns the bare file names as a set, so a folder's contents compare in one check regardless of
// listing order.
std::set<std::string> Listing(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

void WriteText(const fs::path& file, const std::string& text)
{
    // Binary mode writes the text exactly as given.
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// A runner that records what it was asked to run, then runs it for real.
struct TRecordingRunner {
    int calls = 0;
    std::string workDir;
    std::vector<std::string> args;
    TProcessRunner Runner()
    {
        // The lambda captures this, so the runner must outlive the converter that holds it. Each
        // call overwrites workDir and args, which keeps those of the last call.
        return [this](const std::string& program, const std::vector<std::string>& a, const std::string& dir, int timeout) {
            ++calls;
            workDir = dir;
            args = a;
            return RunHiddenProcess(program, a, dir, timeout);
        };
    }
};

class PdfExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseSampleTitleBlock();
        AzimuthPdfText = {"1.96", "2.93", "Horizontal", "Relative Field", "0"};
        ElevationPdfText = {"9.14", "9.61", "7.5", "8.75", "6.3", "0.5", "Relative Field"};
    }
    void TearDown() override
    {
        SelectedAzimuthId = SelectedElevationId = 0;
        ExhibitId = std::string(10, ' ');
        ShowVerticalPattern = false;
    }
    // The page as the wizard hands it over: 800 x 905, the plot drawn by the page first.
    static void DrawPage(TBitmap& image, TPage page)
    {
        // Plot pages draw the plot first and the exhibit page over it. The system page has no
        // plot, so it is filled white first.
        image.SetSize(800, 905);
        switch (page) {
        case TPage::Azimuth:
            SelectedAzimuthId = kNorthAzimuthId;
            DrawAzimuthPdfPlot(image);
            DrawAzimuthExhibitPage(image.Canvas());
            break;
        case TPage::Elevation:
            SelectedElevationId = kLinearElevationId;
            DrawElevationPdfPlot(image);
            DrawElevationExhibitPage(image.Canvas());
            break;
        case TPage::System:
            image.Canvas().Brush.Color = clWhite;
            image.Canvas().Brush.Style = bsSolid;
            image.Canvas().FillRect(Rect(0, 0, 800, 905));
            DrawSystemExhibitPage(image.Canvas());
            break;
        }
    }
    // The exhibit page alone, without a plot.
    static void DrawExhibitPage(TCanvas& c, TPage page)
    {
        if (page == TPage::Azimuth) DrawAzimuthExhibitPage(c);
        else if (page == TPage::Elevation) DrawElevationExhibitPage(c);
        else DrawSystemExhibitPage(c);
    }
    static std::vector<std::string> Texts(const TRecordingCanvas& c)
    {
        std::vector<std::string> t;
        for (const auto& r : c.Records())
            if (r.Kind == TDrawKind::TextOut || r.Kind == TDrawKind::TextRect) t.push_back(r.Text);
        return t;
    }
    static bool HasText(const TRecordingCanvas& c, const std::string& text)
    {
        const auto t = Texts(c);
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    // The system page exported to chosen with the temporaries under tempRoot (as TMPDIR) and
    // the converter's calls recorded in runner; the messages the user is shown go to errors.
    static bool ExportWithTemporariesIn(const fs::path& tempRoot, const fs::path& chosen, TRecordingRunner& runner,
                                        std::vector<std::string>& errors)
    {
        // TMPDIR is saved and afterwards put back, or unset if it was absent, so the redirection
        // does not outlast this export.
        const char* was = std::getenv("TMPDIR");
        const std::string keep = was ? was : "";
        setenv("TMPDIR", tempRoot.c_str(), 1);
        // An empty folder lets the converter find htmldoc on its own. Run is then replaced by the
        // recorder.
        TPdfConverter converter = HtmlDocConverter("");
        converter.Run = runner.Runner();
        TBitmap image;
        DrawPage(image, TPage::System);
        const bool made = MakePdfFile(image, chosen.string(), converter, [&](const std::string& e) { errors.push_back(e); });
        if (was) setenv("TMPDIR", keep.c_str(), 1);
        else unsetenv("TMPDIR");
        return made;
    }
    TempDir dir;
};

}  // namespace

// --- The pages ---------------------------------------------------------------------------------

TEST_F(PdfExportTest, PagesCarryTheirDataBlockAndTitleBlock)
{
    struct Case {
        const char* name;
        TPage page;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"azimuth", TPage::Azimuth,
         {"Gain:", "1.96", "(2.93 dB)", "Polarization:", "Horizontal", "Channel:", "32", "Rotation Angle:", "0 degrees"}},
        {"elevation", TPage::Elevation,
         {"Directivity:", "Numeric", "dBd", "9.14", "9.61", "7.5", "8.75", "Beam Tilt:", "0.5", "6.3 degrees"}},
        {"system", TPage::System,
         {"Signal Polarization", "Effective Radiated Power (ERP)", "NTSC Peak + 10% Aural", "Efficiency(%):",
          "Antenna Type:", "Company:  Acme Broadcasting"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap image(800, 905, pf24bit);
        TRecordingCanvas canvas(&image.Canvas());
        DrawExhibitPage(canvas, c.page);
        for (const auto& want : c.texts) EXPECT_TRUE(HasText(canvas, want)) << want;
        EXPECT_TRUE(HasText(canvas, "Exhibit: E-7       "));
        EXPECT_TRUE(HasText(canvas, "BELVOR CORPORATION"));
        // The logo, and on the system page both runs of line, are stretched into their boxes.
        EXPECT_EQ(canvas.Count(TDrawKind::Image), c.page == TPage::System ? 3u : 1u);
        // Everything stays inside (45, 20) - (765, 900).
        for (const auto& r : canvas.Records())
            for (const TPoint& p : r.Points) {
                EXPECT_GE(p.X, 45);
                EXPECT_LE(p.X, 765);
                EXPECT_GE(p.Y, 20);
                EXPECT_LE(p.Y, 900);
            }
    }
}

TEST_F(PdfExportTest, PageVariants)
{
    // No exhibit identifier: no box and no caption on any page.
    ExhibitId = std::string(10, ' ');
    for (TPage page : {TPage::Azimuth, TPage::Elevation, TPage::System}) {
        TRecordingCanvas canvas;
        DrawExhibitPage(canvas, page);
        for (const auto& t : Texts(canvas)) EXPECT_EQ(t.find("Exhibit:"), std::string::npos) << t;
    }
    // The vertical pattern named on the azimuth page.
    Ant().HAzSuffix = "C3";
    Ant().VAzSuffix = "V7";
    ShowVerticalPattern = true;
    {
        TRecordingCanvas canvas;
        DrawAzimuthExhibitPage(canvas);
        // The prefix depends on the design's family, so the expected name is built the same way.
        const std::string prefix = Sys().Family != 0 ? "Rux-" : "Zek-";
        EXPECT_TRUE(HasText(canvas, prefix + "V7"));
        EXPECT_FALSE(HasText(canvas, prefix + "C3"));
    }
    // DTV: the average power, no aural note.
    Sys().SetStandard(1);
    {
        TRecordingCanvas canvas;
        DrawSystemExhibitPage(canvas);
        EXPECT_TRUE(HasText(canvas, "DTV Average"));
        for (const auto& t : Texts(canvas)) EXPECT_EQ(t.find("Aural"), std::string::npos) << t;
    }
    // The footer cuts long names one character earlier than the printed exhibit.
    CompanyName = "Northern Lights Broadcasting";
    {
        TRecordingCanvas canvas;
        DrawAzimuthExhibitPage(canvas);
        // The 28-character name keeps 20 characters: "Northern Lights Broa".
        EXPECT_TRUE(HasText(canvas, "Company: Northern Lights Broa"));
    }
}

// Where each page puts its captions, labels and title block, in image pixels. A text drawn
// at a point is found by its top left corner; a text right-aligned in a box by the box
// (bottom -1: the box's height is free).
TEST_F(PdfExportTest, PagesPlaceTheirTextsWhereTheLayoutPutsThem)
{
    struct Place {
        TPage page;
        const char* text;
        TRect box;  // TextOut: the point in Left, Top; Right -1
    };
    // at() marks a text drawn at a point. Right = −1 selects TextOut in the loop below.
    const auto at = [](int x, int y) { return Rect(x, y, -1, -1); };
    const Place places[] = {
        {TPage::Azimuth, "Exhibit: E-7       ", at(515, 28)},
        {TPage::Azimuth, "Gain:", Rect(505, 116, 580, -1)},
        {TPage::Azimuth, "1.96", Rect(581, 116, 625, 137)},
        {TPage::Azimuth, "(2.93 dB)", Rect(661, 116, 715, 134)},
        {TPage::Azimuth, "Polarization:", Rect(505, 134, 580, -1)},
        {TPage::Azimuth, "Horizontal", at(585, 134)},
        {TPage::Azimuth, "Rotation Angle:", Rect(505, 184, 580, -1)},
        {TPage::Azimuth, "0 degrees", at(585, 184)},
        {TPage::Azimuth, "BELVOR CORPORATION", at(145, 855)},
        {TPage::Azimuth, "Company: Acme Broadcasting", at(410, 855)},
        {TPage::Azimuth, "Site: Hilltop Ridge", at(410, 868)},
        {TPage::Azimuth, "Author: J. Smith", at(600, 868)},
        {TPage::Azimuth, "Proposal Number: P-4711", at(410, 881)},
        {TPage::Elevation, "Exhibit: E-7       ", at(515, 28)},
        {TPage::Elevation, "Directivity:", Rect(505, 116, 580, -1)},
        {TPage::Elevation, "Numeric", Rect(581, 116, 660, 137)},
        {TPage::Elevation, "dBd", Rect(661, 116, 715, 134)},
        {TPage::Elevation, "9.14", Rect(581, 134, 660, 150)},
        {TPage::Elevation, "9.61", Rect(661, 134, 715, 150)},
        {TPage::Elevation, "7.5", Rect(581, 150, 660, 167)},
        {TPage::Elevation, "8.75", Rect(661, 150, 715, 167)},
        {TPage::Elevation, "Beam Tilt:", Rect(505, 167, 580, -1)},
        {TPage::Elevation, "0.5", at(585, 167)},
        {TPage::Elevation, "6.3 degrees", at(585, 184)},
        {TPage::Elevation, "Channel:", Rect(505, 201, 580, -1)},
        {TPage::Elevation, "Relative Field", at(585, 220)},
        {TPage::Elevation, "Author: J. Smith", at(600, 868)},
        {TPage::System, "Exhibit: E-7       ", at(530, 58)},
        {TPage::System, "BELVOR CORPORATION", at(155, 859)},
        {TPage::System, "Company:  Acme Broadcasting", at(410, 859)},
        {TPage::System, "Author:  J. Smith", at(625, 872)},
        {TPage::System, "Site:  Hilltop Ridge", at(410, 872)},
        {TPage::System, "Proposal Number:  P-4711", at(410, 883)},
        {TPage::System, " Transmitter Power ", at(75, 615)},
        {TPage::System, "NTSC Peak + 10% Aural", at(85, 675)},
        {TPage::System, "Company:", at(55, 185)},
        {TPage::System, "Acme Broadcasting", at(180, 185)},
        {TPage::System, "Author:", at(55, 325)},
        {TPage::System, "J. Smith", at(180, 325)},
        {TPage::System, "Antenna Type:", at(55, 353)},
        {TPage::System, "Signal Polarization", at(520, 130)},
        {TPage::System, "Effective Radiated Power (ERP)", Rect(260, 160, 500, 180)},
        {TPage::System, "Horizontal", at(510, 160)},
        {TPage::System, "Vertical", at(612, 160)},
        {TPage::System, "Vertical / Horizontal ratio:", Rect(390, 260, 580, 280)},
        {TPage::System, "Antenna Power Gain", Rect(350, 300, 500, 320)},
        {TPage::System, "Antenna Input", Rect(390, 410, 500, 430)},
        {TPage::System, "Transmission Line Loss", Rect(300, 510, 500, 530)},
        {TPage::System, "Efficiency(%):", Rect(390, 620, 500, 640)},
    };
    for (TPage page : {TPage::Azimuth, TPage::Elevation, TPage::System}) {
        TRecordingCanvas canvas;
        DrawExhibitPage(canvas, page);
        for (const Place& p : places) {
            if (p.page != page) continue;
            SCOPED_TRACE(std::to_string(static_cast<int>(page)) + " " + p.text);
            // Only the first recorded draw with that text and kind is checked.
            const TDrawKind kind = p.box.Right < 0 ? TDrawKind::TextOut : TDrawKind::TextRect;
            const auto records = canvas.OfKind(kind);
            const auto r = std::find_if(records.begin(), records.end(), [&](const TDrawRecord& d) { return d.Text == p.text; });
            ASSERT_NE(r, records.end()) << "not drawn";
            ASSERT_FALSE(r->Points.empty());
            EXPECT_EQ(r->Points[0].X, p.box.Left);
            EXPECT_EQ(r->Points[0].Y, p.box.Top);
            if (kind == TDrawKind::TextRect) {
                ASSERT_GE(r->Points.size(), 2u);
                EXPECT_EQ(r->Points[1].X, p.box.Right);
                if (p.box.Bottom >= 0) {
                    EXPECT_EQ(r->Points[1].Y, p.box.Bottom);
                }
            }
        }
    }
    // A digital design's power box names its standard at its own place.
    {
        Sys().Standard = 1;
        TRecordingCanvas canvas;
        DrawExhibitPage(canvas, TPage::System);
        const auto records = canvas.OfKind(TDrawKind::TextOut);
        const auto r = std::find_if(records.begin(), records.end(), [](const TDrawRecord& d) { return d.Text == "DTV Average"; });
        ASSERT_NE(r, records.end()) << "not drawn";
        EXPECT_EQ(r->Points[0], Point(100, 675));
        // Standard goes back to 0 so that the caption loop below draws the sample design.
        Sys().Standard = 0;
    }
    // On the page image the identifier's caption is ink inside its box, below the box's top
    // line and above the frame; with no identifier that stretch stays white.
    const QRect caption(510, 29, 230, 18);  // (510, 29) - (739, 46)
    for (const char* id : {"E-7       ", "          "}) {
        SCOPED_TRACE(id);
        ExhibitId = id;
        for (TPage page : {TPage::Azimuth, TPage::Elevation}) {
            TBitmap image;
            DrawPage(image, page);
            const int ink = InkPixels(image.ToImage(), caption);
            // A non-blank first character means an identifier is set.
            if (*id != ' ') {
                EXPECT_GT(ink, 60) << "no caption in its box";
            } else {
                EXPECT_EQ(ink, 0);
            }
        }
    }
}

// Names in the title block are cut by characters: a name at its limit ends whole, whatever
// its characters' length in bytes, and a longer one loses whole characters.
// Every pixel of each page as drawn, with and without an exhibit identifier, pinned to a hash
// taken once: a change to how a page is drawn must leave its image as it was.
TEST_F(PdfExportTest, PagesAreDrawnPixelForPixelAsPinned)
{
    struct Case {
        TPage page;
        const char* id;
        uint64_t hash;
    } const cases[] = {
        {TPage::Azimuth, "E-7       ", 0x2f537d0ba1211c50},
        {TPage::Azimuth, "          ", 0xa8b131a985446b00},
        {TPage::Elevation, "E-7       ", 0x21d2b2a1b79db2ab},
        {TPage::Elevation, "          ", 0x7b3da38ee8fcb1fb},
        {TPage::System, "E-7       ", 0x7e1e1a37b2377c94},
        {TPage::System, "          ", 0x436a5dc7c6bb88fc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.page)) + " '" + c.id + "'");
        ExhibitId = c.id;
        TBitmap image;
        DrawPage(image, c.page);
        // Converting to ARGB32 fixes the byte layout being hashed.
        const QImage pixels = image.ToImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(pixels.size(), QSize(800, 905));
        const std::string_view bytes(reinterpret_cast<const char*>(pixels.constBits()),
                                     static_cast<std::size_t>(pixels.sizeInBytes()));
        EXPECT_EQ(Fnv1a(bytes), c.hash) << std::hex << "0x" << Fnv1a(bytes);
    }
}

TEST_F(PdfExportTest, TitleBlockNamesAreCutByCharacters)
{
    struct Case {
        const char* what;
        std::string company, author, site, proposal;
        std::vector<std::string> pattern, system;  // footer texts of the pattern pages, the system page
    };
    // Accented letters take two bytes in UTF-8, so a cut by bytes would split one. Limits: company
    // 20, author 15, site 20. "Télévision Québécois" is exactly 20 characters and stays whole.
    // "Émetteur Côte-Saint-Luc Québec" keeps 20 characters, "Émetteur Côte-Saint-". The author
    // keeps 15. The 22 é of the site keep 20.
    const Case cases[] = {
        {"at their limits",
         "T\u00e9l\u00e9vision Qu\u00e9b\u00e9cois",
         "J\u00e9r\u00f4me L\u00e9vesqu\u00e9",
         "ABCDEFGHIJKLMNOPQRS\u00e9",
         "N\u00b0 \u00c9mission 2026-\u00e9",
         {"Company: T\u00e9l\u00e9vision Qu\u00e9b\u00e9cois", "Author: J\u00e9r\u00f4me L\u00e9vesqu\u00e9",
          "Site: ABCDEFGHIJKLMNOPQRS\u00e9", "Proposal Number: N\u00b0 \u00c9mission 2026-\u00e9"},
         {"Company:  T\u00e9l\u00e9vision Qu\u00e9b\u00e9cois", "Author:  J\u00e9r\u00f4me L\u00e9vesqu\u00e9"}},
        {"longer than the footers take",
         "\u00c9metteur C\u00f4te-Saint-Luc Qu\u00e9bec", "\u00c9l\u00e9onore-Aur\u00e9lie Brais",
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "",
         {"Company: \u00c9metteur C\u00f4te-Saint-", "Author: \u00c9l\u00e9onore-Aur\u00e9li",
          "Site: \u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
         {"Company:  \u00c9metteur C\u00f4te-Saint-", "Author:  \u00c9l\u00e9onore-Aur\u00e9li"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompanyName = c.company;
        AuthorName = c.author;
        SiteName = c.site;
        ProposalNumber = c.proposal;
        for (TPage page : {TPage::Azimuth, TPage::Elevation, TPage::System}) {
            TRecordingCanvas canvas;
            DrawExhibitPage(canvas, page);
            for (const auto& want : page == TPage::System ? c.system : c.pattern)
                EXPECT_TRUE(HasText(canvas, want)) << want;
            for (const auto& t : Texts(canvas))
                EXPECT_EQ(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())).toStdString(), t)
                    << "not whole UTF-8";
        }
    }
}

// A power or gain of nothing has no level: each of its dB figures is "---" (and no other
// figure is), never the 0 dB that would read as 1 kW or a gain of 1.
TEST_F(PdfExportTest, SystemPagePrintsNoLevelForNothing)
{
    struct Case {
        const char* what;
        float tpo;
        float vSplit;
        size_t dashes;
    };
    const Case cases[] = {
        {"10 kW, both polarizations", 10, 0.4f, 0},
        {"no vertical share: its ERP and its gain", 10, 0, 2},
        {"no power: TPO, both ERPs, antenna input", 0, 0.4f, 4},
        {"neither", 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The title block is set up again for each case before the power and the elliptical split
        // are changed.
        UseSampleTitleBlock();
        Sys().SetPower(c.tpo);
        TAntObj& ant = Ant();
        ant.Elliptical = 1;
        ant.SetHElevationGain(20);
        ant.SetVElevationGain(18);
        ant.HSplit = 0.6f;
        ant.VSplit = c.vSplit;
        TRecordingCanvas canvas;
        DrawSystemExhibitPage(canvas);
        const auto t = Texts(canvas);
        EXPECT_EQ(static_cast<size_t>(std::count(t.begin(), t.end(), "---")), c.dashes);
    }
}

// --- Files and names ----------------------------------------------------------------------------

TEST(PdfExportNames, HtmlPageNamesItsImage)
{
    struct Case {
        const char* base;
        const char* src;
    };
    const Case cases[] = {
        {"report.v2", "~report.v2.gif"},
        {"my report", "~my report.gif"},
        {"R&D \"draft\" <1>", "~R&amp;D &quot;draft&quot; &lt;1&gt;.gif"},
        {"50% o'clock", "~50%25 o&#39;clock.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const std::string html = PdfHtmlText(c.base);
        EXPECT_NE(html.find(std::string("<img src=\"") + c.src + "\" alt=\"image\" border=\"0\">\n"), std::string::npos)
            << html;
    }
    // The image is "~" plus the base name plus ".gif", centred on a white page.
    EXPECT_EQ(PdfHtmlText("p"),
              "<html>\n<head>\n  <title>Untitled</title>\n</head>\n\n\n<body bgcolor=\"white\">\n<center>\n"
              "<img src=\"~p.gif\" alt=\"image\" border=\"0\">\n</center>\n</body>\n</html>\n");
}

TEST(PdfExportNames, ConverterFoundInTheProgramFolderFirst)
{
    TempDir dir;
    // An empty folder searches PATH. The test needs htmldoc installed.
    const std::string onPath = FindHtmlDoc("");
    ASSERT_FALSE(onPath.empty()) << "htmldoc is not installed (scripts/setup)";
    EXPECT_EQ(FindHtmlDoc(dir.path().string()), onPath);
    const fs::path beside = dir.path() / "htmldoc";
    WriteText(beside, "#!/bin/sh\n");
    // A file in the folder that cannot run is passed over. Once it is executable, the program
    // folder wins, with or without a trailing slash.
    EXPECT_EQ(FindHtmlDoc(dir.path().string()), onPath) << "a file that cannot run is passed over";
    fs::permissions(beside, fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(FindHtmlDoc(dir.path().string() + "/"), beside.string());
}

// --- Through the real converter --------------------------------------------------------------------

TEST_F(PdfExportTest, EachExhibitBecomesAOnePagePdfOfItsImage)
{
    const TPage pages[] = {TPage::Azimuth, TPage::Elevation, TPage::System};
    for (TPage page : pages) {
        SCOPED_TRACE(static_cast<int>(page));
        TempDir out;
        // The chosen name has a second dot and a blank; a file named like the old cut at the
        // first dot must stay as it is, the chosen one is replaced.
        const fs::path chosen = out.path() / "my report.v2.pdf";
        const fs::path neighbour = out.path() / "my report.pdf";
        WriteText(chosen, "old pdf");
        WriteText(neighbour, "keep me");
        TBitmap image;
        DrawPage(image, page);
        TRecordingRunner runner;
        TPdfConverter converter = HtmlDocConverter("");
        converter.Run = runner.Runner();
        std::vector<std::string> errors;
        ASSERT_TRUE(MakePdfFile(image, chosen.string(), converter, [&](const std::string& e) { errors.push_back(e); }));
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(runner.calls, 1);
        // Only the chosen file, now replaced, and its neighbour remain.
        EXPECT_EQ(Listing(out.path()), (std::set<std::string>{"my report.v2.pdf", "my report.pdf"}));
        EXPECT_EQ(ReadFileText(neighbour), "keep me");
        EXPECT_FALSE(fs::exists(runner.workDir)) << "temporaries left in " << runner.workDir;
        const fs::path work(runner.workDir);
        // The converter writes ~exhibit.pdf in the private work folder from ~exhibit.html. That
        // folder is gone after the export.
        EXPECT_EQ(runner.args, (std::vector<std::string>{"--webpage", "--top", "1", "--bottom", ".25in", "--left", ".5in",
                                                         "--right", ".5in", "--header", ".", "--footer", ".", "-f",
                                                         (work / "~exhibit.pdf").string(), "-t", "pdf12",
                                                         (work / "~exhibit.html").string()}));

        EXPECT_EQ(PdfPageCount(chosen.string()), 1);
        // One image, of the page's size.
        const std::string list = RunCommand("pdfimages -list " + Quoted(chosen.string()) + " 2>/dev/null");
        // Matches the first data row of "pdfimages -list": page 1, then the image number, the type
        // "image", then the width and height.
        const std::regex row(R"(^\s*1\s+\d+\s+image\s+(\d+)\s+(\d+)\s)", std::regex::multiline);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(list, m, row)) << list;
        EXPECT_EQ(m[1].str(), "800");
        EXPECT_EQ(m[2].str(), "905");
        EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 3) << list;  // two header lines, one image
        const QImage shown = PdfPageImage(chosen.string(), 1, 40, out.path());
        ASSERT_FALSE(shown.isNull());
        EXPECT_GT(InkPixels(shown, shown.rect()), 1500) << "the page came out blank";
        // MW_KEEP_PDF=<folder> keeps the PDF files for a look.
        if (const char* keep = std::getenv("MW_KEEP_PDF"))
            fs::copy_file(chosen, fs::path(keep) / ("exhibit" + std::to_string(static_cast<int>(page)) + ".pdf"),
                          fs::copy_options::overwrite_existing);
    }
}

// The temporaries' names do not grow with the chosen one: a name of 255 bytes, the most the
// file system takes, in letters or in two-byte characters, still gives a PDF that poppler
// reads, and nothing else is left.
TEST_F(PdfExportTest, AnyNameTheFileSystemTakesGivesAPdf)
{
    // Each é is two bytes, so the loop stops at 250 bytes (125 characters). Adding "x.pdf" makes
    // 255 bytes, as 251 letters plus ".pdf" does.
    std::string accented;
    while (accented.size() + 2 <= 251) accented += "\u00e9";
    const std::string names[] = {std::string(251, 'x') + ".pdf", accented + "x.pdf", "Qu\u00e9bec.v2.pdf"};
    for (const std::string& name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        TempDir out;
        const fs::path chosen = out.path() / name;
        TBitmap image;
        DrawPage(image, TPage::System);
        TRecordingRunner runner;
        TPdfConverter converter = HtmlDocConverter("");
        converter.Run = runner.Runner();
        std::vector<std::string> errors;
        EXPECT_TRUE(MakePdfFile(image, chosen.string(), converter, [&](const std::string& e) { errors.push_back(e); }));
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        // Only the chosen file remains in its folder.
        EXPECT_EQ(Listing(out.path()), std::set<std::string>{name});
        EXPECT_EQ(runner.calls, 1);
        EXPECT_FALSE(fs::exists(runner.workDir)) << "temporaries left in " << runner.workDir;
        EXPECT_EQ(PdfPageCount(chosen.string()), 1);
        int status = -1;
        RunCommand("pdftotext " + Quoted(chosen.string()) + " - >/dev/null 2>&1", &status);
        EXPECT_EQ(status, 0) << "pdftotext could not read it";
    }
}

// --- Failures --------------------------------------------------------------------------------------

TEST_F(PdfExportTest, FailingConverterLeavesNothingBehind)
{
    struct Case {
        const char* name;
        const char* script;  // body of a shell script standing in for the converter; "" = none
        int timeoutMs;
    };
    // $15 is the PDF the converter is asked to write.
    const Case cases[] = {
        {"exits 1 after a partial PDF", "printf '%%PDF-1.2 partial' > \"${15}\"; exit 1", 60000},
        {"exits 0 without a PDF", "exit 0", 60000},
        {"exits 0 with an empty PDF", ": > \"${15}\"", 60000},
        {"crashes", "printf '%%PDF' > \"${15}\"; kill -SEGV $$", 60000},
        {"runs past the time limit", "printf '%%PDF' > \"${15}\"; exec sleep 30", 300},
        {"cannot be started", nullptr, 60000},
        {"not installed", "", 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tools, out;
        const fs::path chosen = out.path() / "report.pdf";
        WriteText(chosen, "the user's own file");
        TPdfConverter converter;
        converter.TimeoutMs = c.timeoutMs;
        // A null script points Program at a file that does not exist. An empty one leaves Program
        // as the converter's default.
        if (!c.script) {
            converter.Program = (tools.path() / "no-such-converter").string();
        } else if (*c.script) {
            const fs::path script = tools.path() / "htmldoc";
            WriteText(script, std::string("#!/bin/sh\n") + c.script + "\n");
            fs::permissions(script, fs::perms::owner_all);
            converter.Program = script.string();
        }
        TRecordingRunner runner;
        converter.Run = runner.Runner();
        TBitmap image;
        DrawPage(image, TPage::System);
        std::vector<std::string> errors;
        EXPECT_FALSE(MakePdfFile(image, chosen.string(), converter, [&](const std::string& e) { errors.push_back(e); }));
        // Every failure shows the user the same single message.
        EXPECT_EQ(errors, std::vector<std::string>{kPdfFailedText});
        EXPECT_EQ(Listing(out.path()), std::set<std::string>{"report.pdf"});
        EXPECT_EQ(ReadFileText(chosen), "the user's own file");
        // Whenever the converter was started, its work folder must be gone afterwards.
        if (runner.calls) {
            EXPECT_FALSE(fs::exists(runner.workDir)) << "temporaries left in " << runner.workDir;
        }
    }
}

TEST_F(PdfExportTest, ImageThatCannotBeWrittenStartsNoConverter)
{
    // 257 colours: more than a GIF holds.
    TBitmap image(257, 1, pf24bit);
    // Red takes the low 8 bits and green the 9th bit, so x = 256 gives (0, 1, 7), a colour
    // distinct from x = 0. That makes 257 distinct colours.
    for (int x = 0; x < 257; ++x) image.Canvas().SetPixel(x, 0, RGB(x & 0xFF, x >> 8, 7));
    TRecordingRunner runner;
    TPdfConverter converter = HtmlDocConverter("");
    converter.Run = runner.Runner();
    const fs::path chosen = dir.path() / "report.pdf";
    std::vector<std::string> errors;
    EXPECT_FALSE(MakePdfFile(image, chosen.string(), converter, [&](const std::string& e) { errors.push_back(e); }));
    EXPECT_EQ(errors, std::vector<std::string>{"Unable to create PDF file.\r\rUnable to create image file."});
    // The image fails before any converter call, and nothing is left in the folder.
    EXPECT_EQ(runner.calls, 0);
    EXPECT_TRUE(Listing(dir.path()).empty());
}

// The image is written but its HTML page cannot be (the temporary folder's file system has
// no room for another file): the user is told, the converter is not started, and the chosen
// file and the temporary folder are as they were.
TEST_F(PdfExportTest, HtmlPageThatCannotBeWrittenStillStartsTheConverterAndKeepsTheChosenFile)
{
    // Its own folder, the temporary folder and the image: room for nothing more.
    mwtest::ScratchMount temp(4 << 20, 3);
    // The scratch file system needs root to mount. Without it the test is skipped.
    if (!temp.Mounted()) GTEST_SKIP() << "needs root for a file system of its own";
    TRecordingRunner runner;
    const fs::path chosen = dir.path() / "report.pdf";
    WriteText(chosen, "the user's own file");
    std::vector<std::string> errors;
    EXPECT_FALSE(ExportWithTemporariesIn(temp.path(), chosen, runner, errors));
    const std::vector<std::string> told{"Unable to create HTML file for PDF", "Unable to create PDF file."};
    EXPECT_EQ(errors, told);
    EXPECT_EQ(runner.calls, 1) << "the converter is started even without its page";
    EXPECT_EQ(ReadFileText(chosen), "the user's own file");
    EXPECT_TRUE(Listing(temp.path()).empty()) << "temporaries left";
}

// The temporary folder's file system refuses the export's first steps: the user is told the
// export's text with the system's reason after it, and no converter is started.
TEST_F(PdfExportTest, TemporariesThatCannotBeMadeSayWhy)
{
    struct Case {
        const char* what;
        // With 1 inode, only the mount's own folder fits and the private folder cannot be made.
        // With 2, the folder is made but the image is not.
        size_t inodes;        // the scratch file system's own folder included
        std::string pattern;  // the whole message
    };
    const std::vector<Case> cases = {
        {"no room for the private folder", 1, "Unable to create PDF file\\.\r\rUnable to create image file\\. .*No space left on device"},
        {"no room for the image", 2,
         "Unable to create PDF file\\.\r\rUnable to create image file\\. Cannot create file \".*/mastwise-pdf-[^/]+/~exhibit\\.gif\"\\. "
         "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mwtest::ScratchMount temp(4 << 20, c.inodes);
        if (!temp.Mounted()) GTEST_SKIP() << "needs root for a file system of its own";
        TRecordingRunner runner;
        std::vector<std::string> errors;
        EXPECT_FALSE(ExportWithTemporariesIn(temp.path(), dir.path() / "report.pdf", runner, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(std::regex_match(errors[0], std::regex(c.pattern))) << errors[0];
        EXPECT_EQ(runner.calls, 0);
        EXPECT_TRUE(Listing(dir.path()).empty());
    }
}

TEST(ExhibitPictures, CompiledInWithTheirSizesAndFewColours)
{
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {{"REDBELVOR", 540, 168}, {"TLINE_H", 960, 80}, {"TLINE_V", 90, 1050}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap* b = ExhibitBitmap(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Width(), c.width);
        EXPECT_EQ(b->Height(), c.height);
        // The same pointer on a second call shows the bitmap is read once and kept.
        EXPECT_EQ(ExhibitBitmap(c.name), b) << "read once";
        const QImage img = b->ToImage();
        std::set<QRgb> colours;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y));
        EXPECT_GE(colours.size(), 2u);
        EXPECT_LE(colours.size(), 16u) << "a page drawn with it must stay within a GIF's colours";
    }
    // An unknown name gives null.
    EXPECT_EQ(ExhibitBitmap("NOSUCH"), nullptr);
}

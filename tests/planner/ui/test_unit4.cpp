/*
 * Tests wizard page 4 (Tfrm4), where a transmission line is chosen: the table of catalog lines
 * usable on the station's channel with their loss and power ratings, the length spins and their
 * limits, the customer-defined line and its dialog, revisits after the design changes, the aural
 * spin, line-utility mode and the report list. Expected rows come from the engine's line functions
 * through ExpectedLines, so the page is checked against the engine rather than against fixed
 * numbers. Page4 opens the wizard at page 4 and keeps it in w until TearDown. LineReport installs
 * the report services so printing opens an RPX viewer, whose recorded pages DrawnTexts parses into
 * positioned texts.
 */
#include "ModalScript.h"
#include "WizardAtPage.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"
#include "support/ScriptedUi.h"
#include "planner/engine/LineTable.h"
#include "planner/engine/ProjLib.h"
#include "planner/ui/CustTLin.h"
#include "planner/ui/MainState.h"
#include "planner/ui/PlannerServices.h"
#include "planner/ui/Wizard.h"
#include "planner/ui/unit4.h"
#include "planner/ui/Rprtfrm.h"
#include "report/generate/ReportServices.h"
#include "report/output/RpxDevice.h"
#include "report/output/qt/RpxPainterDevice.h"
#include "report/ui/RpxViewer.h"
#include "support/TestFiles.h"
#include "ui_RpxViewer.h"
#include "support/WaitFor.h"
#include "support/UserInput.h"

#include <QFocusEvent>
#include <QImage>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <vector>

namespace {

// Catalog and channel rows are '|'-separated string-table entries; Field reads one, Number
// converts it to double.
std::string Field(int32_t id, int k) { return GetDelimitedField(k, LoadStr(id), '|'); }
double Number(int32_t id, int k) { return static_cast<double>(StrToFloat(Field(id, k))); }
// Grid cell at column c, row r, parsed as a number.
double Cell(const TImpGrid* g, int c, int r) { return static_cast<double>(StrToFloat(g->Cells(c, r))); }

// One catalog line as the table must list it: the engine's row, which the engine's own tests
// check against published lines and figures worked by hand.
struct TExpectedLine {
    // String-table id of the catalog row.
    int32_t id;
    TLineFigures figures;
    // Kept unrounded so the test can compare it with the row's field 7 to spot lines held at that
    // limit.
    double rating;  // before the table's rounding
};

// Rows for a channel, in the order the page must list them: blocks taken in this base order, rows
// in id order within each block.
std::vector<TExpectedLine> ExpectedLines(double lowEdge, double highEdge, double f, double feet, bool ntsc)
{
    std::vector<TExpectedLine> lines;
    for (int32_t base : {16000, 17000, 18000, 15000, 14000}) {
        // Each block's base entry holds its row count; rows run from base + 1 to base + count.
        const int32_t count = StrToInt(LoadStr(base));
        for (int32_t id = base + 1; id <= base + count; ++id) {
            // Field 2 is the lowest and field 3 the highest usable frequency; a line is kept only
            // if it covers the whole channel, so a line up to 580 MHz is dropped for 578-584 MHz.
            if (Number(id, 2) > lowEdge || Number(id, 3) < highEdge) continue;
            const TLineRow line = ReadLineRow(LoadStr(id), LineLawOfBlock(base));
            // Each block has its own law; figures are worked at the calculation frequency over the
            // given length, with peak figures only for NTSC.
            lines.push_back({id, LineFiguresAt(line, f, feet, ntsc), LineAverageRating(line, f)});
        }
    }
    return lines;
}

class Page4 : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateProjectObjects();
        ResetMainState();
        ResetUnit4State();
    }
    void TearDown() override
    {
        // The wizard and its page go first, then the unit's state is reset.
        w.reset();
        ResetUnit4State();
    }

    // Opens a real wizard limited to pages first..last at page 4 and returns its page form; the
    // form lives as long as w does.
    Tfrm4& Open(int first = 4, int last = 4)
    {
        WizardFirstPage = first;
        WizardLastPage = last;
        w = OpenWizardAt(4);   // on the screen, for the user's clicks
        auto* f = dynamic_cast<Tfrm4*>(w->nb->GetPageForm(4));
        EXPECT_NE(f, nullptr);
        return *f;
    }
    // The station on a channel of the plan, as page 1 leaves it.
    static void Channel(int channel, int standard)
    {
        TSysObj& sys = Sys();
        sys.SetChannel(channel);
        sys.LowFreq = static_cast<float>(Number(kChannelTable + channel - 1, 1));
        sys.HighFreq = static_cast<float>(Number(kChannelTable + channel - 1, 2));
        sys.CenterFreq = (sys.LowFreq + sys.HighFreq) / 2;
        sys.SetStandard(static_cast<uint8_t>(standard));
    }
    // The user picks a row of the table: a click on it.
    static void Pick(Tfrm4& f, int row) { mwtest::ClickCell(f.SG1, row, 2); }
    // The line object describes grid row r.
    static void ExpectLineIsRow(const Tfrm4& f, int r)
    {
        const TTLineObj& line = TLine();
        EXPECT_EQ(line.SelectedRow, r);
        EXPECT_EQ(line.LineName, f.SG1->Cells(0, r));
        EXPECT_EQ(line.LinePartNumber, f.SG1->Cells(1, r));
        EXPECT_FLOAT_EQ(line.TotalLoss, static_cast<float>(Cell(f.SG1, 3, r)));
        // Vertical loss is the dB/100 ft figure times the vertical length over 100: 0.5 dB/100 ft
        // over 1000 ft gives 5 dB.
        EXPECT_FLOAT_EQ(line.VerticalLoss, static_cast<float>(Cell(f.SG1, 2, r) * line.VerticalLength * 0.01));
        EXPECT_FLOAT_EQ(line.DTVRating, static_cast<float>(Cell(f.SG1, 4, r)));
        // The NTSC rating is not stored separately but derived from the DTV average rating.
        EXPECT_FLOAT_EQ(line.NTSCRating, NtscPeakFromAverage(line.DTVRating));
    }

    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
    // The wizard stays open across Open and the test's clicks; reset here or in TearDown closes
    // it.
    std::unique_ptr<TfrmWizard> w;
};

}  // namespace

TEST_F(Page4, TheTableListsTheLinesOfTheChannelUnderTheirLaws)
{
    struct Case {
        int channel;
        int standard;
        double f;          // the calculation frequency
        bool hasWaveguide, hasRigid, hasCappedCable;
    };
    // NTSC uses the visual carrier, so channel 32 (578-584) calculates at 579.25; DTV uses
    // midband, 581.
    const Case cases[] = {
        {32, 0, 579.25, true, true, false},  // the visual carrier
        {32, 1, 581.0, true, true, false},   // midband
        {14, 0, 471.25, true, true, false},  // waveguides down to the band edge
        {2, 0, 55.25, false, true, true},    // low band: cables at their heat limit
        {9, 1, 189.0, false, true, false},
        {60, 1, 749.0, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel) + (c.standard ? " DTV" : " NTSC"));
        CreateProjectObjects();
        Channel(c.channel, c.standard);
        // Marks page 4 as unvisited so the wizard's first visit rebuilds the table for the new
        // channel.
        Page4Fresh = true;
        Tfrm4& f = Open();
        EXPECT_FLOAT_EQ(CalcFrequency, static_cast<float>(c.f));
        const TSysObj& sys = Sys();
        // 1100 feet is the default total run the page starts with, the same figure the report list
        // shows.
        const auto lines = ExpectedLines(sys.LowFreq, sys.HighFreq, c.f, 1100, c.standard == 0);
        // Row 0 is always the customer line, so the grid has one row more than the catalog gives.
        ASSERT_EQ(f.SG1->RowCount(), 1 + static_cast<int>(lines.size()));
        EXPECT_EQ(f.SG1->Cells(0, 0), "Customer Defined Transmission Line");
        bool waveguide = false, rigid = false, capped = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& e = lines[i];
            const int r = static_cast<int>(i) + 1;
            SCOPED_TRACE(Field(e.id, 1));
            EXPECT_EQ(f.SG1->Cells(0, r), Field(e.id, 0));
            EXPECT_EQ(f.SG1->Cells(1, r), Field(e.id, 1));
            // Over 1100 feet; the peak column empty for DTV.
            EXPECT_EQ(f.SG1->Cells(2, r), e.figures.AttenuationText);
            EXPECT_EQ(f.SG1->Cells(3, r), e.figures.TotalLossText);
            EXPECT_EQ(f.SG1->Cells(4, r), e.figures.AverageText);
            EXPECT_EQ(f.SG1->Cells(5, r), e.figures.PeakText);
            // Blocks told apart by id: 16000-18000 waveguides, above 18000 rigid line, below 16000
            // cables; a cable whose rating equals its field 7 is held at that cap.
            waveguide |= e.id > 16000 && e.id < 18000;
            rigid |= e.id > 18000;
            capped |= e.id < 16000 && e.rating == Number(e.id, 7);
        }
        EXPECT_EQ(waveguide, c.hasWaveguide);
        EXPECT_EQ(rigid, c.hasRigid);
        EXPECT_EQ(capped, c.hasCappedCable);
        // Peak heading, aural label and aural spin show only for NTSC, since DTV rows leave the
        // peak column empty.
        EXPECT_EQ(f.Label6->isVisibleTo(f.AutoNBPanel), c.standard == 0) << "the peak heading";
        EXPECT_EQ(f.Label14->isVisibleTo(f.AutoNBPanel), c.standard == 0);
        EXPECT_EQ(f.SpinButton3->isVisibleTo(f.AutoNBPanel), c.standard == 0);
        // A fresh page takes the first catalog line.
        ExpectLineIsRow(f, 1);
    }
}

TEST_F(Page4, EdgesOfTheTable)
{
    // Channel 32 is 578-584 MHz: a line usable up to 553 or 580 MHz is not listed; one from
    // 470 MHz is.
    Tfrm4& f = Open();
    // The default design is channel 32 NTSC, shown with its band edges.
    EXPECT_EQ(f.Label10->Caption(), "Ch 32 (578-584 MHz)");
    EXPECT_EQ(f.Label16->Caption(), "Attenuation calculated at video peak of sync.");
    EXPECT_EQ(f.Label14->Caption(), "Peak Power at 10% aural");
    TStringList parts;
    for (int r = 0; r < f.SG1->RowCount(); ++r) parts.Add(f.SG1->Cells(1, r));
    EXPECT_LT(parts.IndexOf("CWG-200"), 0) << "470-553 MHz";
    EXPECT_GE(parts.IndexOf("WR1800"), 0) << "470-620 MHz";
    EXPECT_LT(parts.IndexOf("WR2100"), 0) << "470-530 MHz";
    // The blocks in their order: circular, rectangular waveguide, rigid line, air, foam.
    EXPECT_LT(parts.IndexOf("CWG-150"), parts.IndexOf("WR1800"));
    EXPECT_LT(parts.IndexOf("WR1800"), parts.IndexOf("RL50-158"));
    EXPECT_LT(parts.IndexOf("RL50-158"), parts.IndexOf("AC50-158"));
    EXPECT_LT(parts.IndexOf("AC50-158"), parts.IndexOf("FC50-012"));

    // The customer line of 0.5 dB/100 ft over 1100 ft loses 5.5 dB.
    CustomLine.Attenuation = 0.5f;
    f.UpdateTable();
    EXPECT_EQ(f.SG1->Cells(2, 0), "0.5");
    EXPECT_EQ(f.SG1->Cells(3, 0), "5.5");
    EXPECT_EQ(f.SG1->Cells(4, 0), "60");
    EXPECT_EQ(f.SG1->Cells(5, 0), "85.7");
}

TEST_F(Page4, TheSpinsKeepTheLengthsInsideTheirLimits)
{
    struct Case {
        const char* what;
        bool vertical, up;
        int start;  // the length as typed, before the spin
        int expected;
    };
    // Vertical steps 50 within 50..2500 feet, horizontal 10 within 0..500; a length typed outside
    // its range is brought to the nearer limit whichever arrow is clicked, so 640 spun down gives
    // 500.
    const Case cases[] = {
        {"vertical down", true, false, 1000, 950},
        {"vertical down to the minimum", true, false, 70, 50},
        {"vertical at the minimum", true, false, 50, 50},
        {"vertical typed below the minimum", true, false, 20, 50},
        {"vertical up to the maximum", true, true, 2480, 2500},
        {"vertical at the maximum", true, true, 2500, 2500},
        {"vertical typed beyond the maximum", true, true, 3000, 2500},
        {"horizontal down", false, false, 100, 90},
        {"horizontal down to nothing", false, false, 5, 0},
        {"horizontal at nothing", false, false, 0, 0},
        {"horizontal up to the maximum", false, true, 495, 500},
        {"horizontal typed beyond the maximum", false, true, 640, 500},
        {"horizontal typed beyond, spun down", false, false, 640, 500},
    };
    Tfrm4& f = Open();
    // Row 3 is picked so the checks follow a catalog row, not the customer line.
    Pick(f, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TNuvNumericEdit* edit = c.vertical ? f.NumEdit4 : f.NumEdit5;
        TSpinButton* spin = c.vertical ? f.SpinButton1 : f.SpinButton2;
        // Typed, and the arrow clicked at once (the arrows take no focus: the field is not left).
        mwtest::TypeInto(edit, QString::number(c.start));
        ASSERT_EQ(edit->Value(), c.start);
        mwtest::ClickArrow(spin, c.up);
        const TTLineObj& line = TLine();
        EXPECT_EQ(edit->Value(), c.expected);
        EXPECT_EQ(c.vertical ? line.VerticalLength : line.HorizontalLength, c.expected);
        EXPECT_EQ(line.TotalRunLength, line.VerticalLength + line.HorizontalLength);
        EXPECT_EQ(f.NumEdit6->Value(), line.TotalRunLength);
        // The total-loss cell tracks the run: length over 100 times the row's dB/100 ft, general
        // format with 3 digits.
        EXPECT_EQ(f.SG1->Cells(3, 3),
                  FloatToStrF(line.TotalRunLength * 0.01 * Cell(f.SG1, 2, 3), TFloatFormat::ffGeneral, 3, 4));
        ExpectLineIsRow(f, 3);
    }
}

TEST_F(Page4, ALengthLeftOutsideItsLimitsIsReportedAndReset)
{
    struct Case {
        bool vertical;
        int typed;
        const char* message;
        int fallback;
    };
    // Each length falls back to a fixed default, 1000 feet vertical and 100 horizontal, not to the
    // previous value.
    const Case cases[] = {
        {true, 20, "Valid vertical transmission line lengths are from 50 to 2,500 feet", 1000},
        {true, 2600, "Valid vertical transmission line lengths are from 50 to 2,500 feet", 1000},
        {false, 520, "Valid horizontal transmission line lengths are from 0 to 500 feet", 100},
    };
    Tfrm4& f = Open();
    w->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TNuvNumericEdit* edit = c.vertical ? f.NumEdit4 : f.NumEdit5;
        TNuvNumericEdit* other = c.vertical ? f.NumEdit5 : f.NumEdit4;
        mwtest::TypeInto(edit, QString::number(c.typed));
        ASSERT_EQ(edit->Value(), c.typed);
        // Queued after typing: the check runs only when the field is left, not while typing.
        ui.ExpectMessage(IDOK, c.message);
        mwtest::PressKey(Qt::Key_Tab);  // the user leaves the field
        EXPECT_TRUE(ui.AllUsed()) << "leaving the field reported nothing";
        EXPECT_EQ(edit->Value(), c.fallback);
        EXPECT_EQ(c.vertical ? TLine().VerticalLength : TLine().HorizontalLength, c.fallback);
        // The total is rebuilt from the fallback and the other field's current value.
        EXPECT_EQ(TLine().TotalRunLength, static_cast<int>(c.fallback + other->Value()));
    }
}

TEST_F(Page4, TheCustomerLineDialog)
{
    // Ways of ending the dialog; RefusedThenOk tries OK twice with a zero value before a valid
    // one.
    enum Act { Ok, CancelButton, CloseBox, RefusedThenOk };
    struct Case {
        const char* what;
        Act act;
        bool taken;
    };
    // The description is cut to 35 characters.
    const std::string kCut = "Tower run of 3 in. foam, ~ spliced ";
    const Case cases[] = {
        {"OK", Ok, true},
        {"Cancel", CancelButton, false},
        {"close box", CloseBox, false},
        {"nothing, then OK", RefusedThenOk, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CustomLine.Description = "My line";
        CustomLine.Attenuation = 0.25f;
        CustomLine.MaxPower = 30.0f;
        // Each case starts from a fresh page so the previous case's accepted values do not carry
        // into the table.
        Page4Fresh = true;
        Tfrm4& f = Open();
        Pick(f, 0);
        ExpectLineIsRow(f, 0);
        bool opened = false;
        // Two refusals, in the order of the refused clicks: power first, then attenuation.
        if (c.act == RefusedThenOk) {
            ui.ExpectMessage(IDOK, "maximum average power");
            ui.ExpectMessage(IDOK, "attenuation");
        }
        // Registers what to do once the dialog opens modally; the double click below opens it and
        // this runs inside its modal loop.
        WhenModal<TFrmCustTLine>([&](TFrmCustTLine& d) {
            opened = true;
            EXPECT_EQ(d.Caption(), "Customer Defined Transmission Line Parameters");
            // It opens with the line as it is now.
            EXPECT_EQ(d.Edit1->Text(), "My line");
            EXPECT_DOUBLE_EQ(d.NumEdit1->Value(), 30.0);
            EXPECT_DOUBLE_EQ(d.NumEdit2->Value(), 0.25);
            mwtest::TypeInto(d.Edit1, "Tower run of 3 in. foam, ~ spliced twice, to the building");  // 57 characters
            mwtest::TypeInto(d.NumEdit1, "44.5");
            mwtest::TypeInto(d.NumEdit2, "0.375");
            ASSERT_DOUBLE_EQ(d.NumEdit1->Value(), 44.5);
            ASSERT_DOUBLE_EQ(d.NumEdit2->Value(), 0.375);
            switch (c.act) {
            case Ok: mwtest::Click(d.BitBtn1); break;
            case CancelButton: mwtest::Click(d.BitBtn2); break;
            case CloseBox: mwtest::CloseBox(&d); break;
            case RefusedThenOk:
                // A power of 0 is refused and the dialog stays open for another try.
                mwtest::TypeInto(d.NumEdit1, "0");
                mwtest::Click(d.BitBtn1);
                EXPECT_TRUE(d.isVisible()) << "no power: refused";
                mwtest::TypeInto(d.NumEdit1, "44.5");
                mwtest::TypeInto(d.NumEdit2, "0");
                mwtest::Click(d.BitBtn1);
                EXPECT_TRUE(d.isVisible()) << "no attenuation: refused";
                mwtest::TypeInto(d.NumEdit2, "0.375");
                mwtest::Click(d.BitBtn1);
                break;
            }
        });
        // A double click on row 0 opens the customer-line dialog.
        mwtest::DoubleClickCell(f.SG1, 0, 0);
        EXPECT_TRUE(opened);
        if (c.taken) {
            EXPECT_EQ(CustomLine.Description.str(), kCut);
            EXPECT_FLOAT_EQ(CustomLine.MaxPower, 44.5f);
            EXPECT_FLOAT_EQ(CustomLine.Attenuation, 0.375f);
        } else {
            EXPECT_EQ(CustomLine.Description.str(), "My line");
            EXPECT_FLOAT_EQ(CustomLine.MaxPower, 30.0f);
            EXPECT_FLOAT_EQ(CustomLine.Attenuation, 0.25f);
        }
        EXPECT_EQ(f.SG1->Cells(0, 0), c.taken ? kCut : "My line");
        EXPECT_EQ(f.SG1->Cells(2, 0), c.taken ? "0.375" : "0.25");
        // Total loss over 1100 feet: 0.375 * 11 = 4.125 shown as "4.13", 0.25 * 11 = 2.75.
        EXPECT_EQ(f.SG1->Cells(3, 0), c.taken ? "4.13" : "2.75");
        // Column 4 in the table's format whichever way the row was written.
        EXPECT_EQ(f.SG1->Cells(4, 0), c.taken ? "44.5" : "30");
        EXPECT_EQ(f.SG1->Cells(5, 0), c.taken ? "63.6" : "42.9");
        ExpectLineIsRow(f, 0);
        // Closes this case's wizard so the next Open starts a new one.
        w.reset();
    }

    // Any other row: no dialog.
    Tfrm4& f = Open();
    Pick(f, 2);
    // A double click on row 2 must open no dialog; the check below scans every top-level widget
    // for one.
    mwtest::DoubleClickCell(f.SG1, 2, 0);
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<TFrmCustTLine*>(top), nullptr);
    ExpectLineIsRow(f, 2);
    // The page's hint shows only while row 0 is selected.
    EXPECT_TRUE(f.SG1->toolTip().isEmpty()) << "the hint belongs to the first row";
    Pick(f, 0);
    EXPECT_FALSE(f.SG1->toolTip().isEmpty());
}

TEST_F(Page4, ARevisitChoosesTheRowAgainForTheChannelAndLengthsOfNow)
{
    struct Case {
        const char* what;
        int pick;
        int channel, standard;
        int vertical, horizontal;
        // -1 stands for the last row, whose index depends on the new table's length.
        int expectedRow;  // -1: the last row
    };
    const Case cases[] = {
        {"same row, other lengths", 4, 32, 0, 600, 40, 4},
        {"other service", 4, 32, 1, 1000, 100, 4},
        {"a shorter table", -1, 69, 0, 1000, 100, -1},
        {"the customer line", 0, 60, 1, 250, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateProjectObjects();
        Page4Fresh = true;
        // Pages 1 to 5 are enabled so Back and Next can move across the wizard.
        Tfrm4& f = Open(1, 5);
        ASSERT_GT(f.SG1->RowCount(), c.pick);
        const int rowsBefore = f.SG1->RowCount();
        Pick(f, c.pick < 0 ? rowsBefore - 1 : c.pick);
        // Back to page 1 and on to page 4 again, with the design changed meanwhile.
        for (int page = 3; page >= 1; --page) {
            mwtest::Click(w->BitBtnBack);
            ASSERT_EQ(w->nb->GetPageIndex(), page);
        }
        Channel(c.channel, c.standard);
        TTLineObj& line = TLine();
        line.SetVerticalLength(c.vertical);
        line.SetHorizontalLength(c.horizontal);
        // The total run is set together with the two lengths, as page 1 would leave it.
        line.TotalRunLength = c.vertical + c.horizontal;
        // Forward again; page 4's revisit must choose the row again for the new channel and
        // lengths.
        for (int page = 2; page <= 4; ++page) {
            mwtest::Click(w->BitBtnNext);
            ASSERT_EQ(w->nb->GetPageIndex(), page);
        }
        ASSERT_EQ(Sys().ChannelNumber, c.channel) << "the pages on the way kept the design as it was changed";
        ASSERT_EQ(TLine().VerticalLength, c.vertical);
        // The same page form is reused; a revisit does not build a new page.
        ASSERT_EQ(w->nb->GetPageForm(4), &f);
        const int row = c.expectedRow < 0 ? f.SG1->RowCount() - 1 : c.expectedRow;
        if (c.pick < 0) {
            EXPECT_LT(f.SG1->RowCount(), rowsBefore) << "the table must have become shorter";
        }
        EXPECT_EQ(f.SG1->currentRow(), row);
        ExpectLineIsRow(f, row);
        EXPECT_EQ(f.NumEdit6->Value(), c.vertical + c.horizontal);
        EXPECT_EQ(line.TotalLoss, static_cast<float>(Cell(f.SG1, 3, row)));
        w.reset();
    }
}

TEST_F(Page4, TheAuralSpinStaysBetweenFiveAndTwentyPercent)
{
    Tfrm4& f = Open();
    // The engine's peak for row 2 at the aural percentage of now.
    const auto peak = [] { return ExpectedLines(Sys().LowFreq, Sys().HighFreq, CalcFrequency, 1100, true).at(1).figures.PeakText; };
    Pick(f, 2);
    // Fourteen clicks up end at the 20 % limit; the twenty clicks down below end at the 5 % limit.
    for (int i = 0; i < 14; ++i) mwtest::ClickArrow(f.SpinButton3, true);
    EXPECT_FLOAT_EQ(Sys().AuralPercent, 20.0f);
    EXPECT_EQ(f.Label14->Caption(), "Peak Power at 20% aural");
    EXPECT_EQ(f.SG1->Cells(5, 2), peak()) << "peak at 20 %";
    ExpectLineIsRow(f, 2);
    for (int i = 0; i < 20; ++i) mwtest::ClickArrow(f.SpinButton3, false);
    EXPECT_FLOAT_EQ(Sys().AuralPercent, 5.0f);
    EXPECT_EQ(f.Label14->Caption(), "Peak Power at 5% aural");
    EXPECT_EQ(f.SG1->Cells(5, 2), peak()) << "peak at 5 %";
    ExpectLineIsRow(f, 2);
}

TEST_F(Page4, LineUtilityModeChoosesChannelAndService)
{
    LineUtilityMode = true;
    Tfrm4& f = Open();
    EXPECT_FALSE(f.Label8->isVisibleTo(f.AutoNBPanel));
    EXPECT_TRUE(f.TV->isVisibleTo(f.AutoNBPanel));
    EXPECT_TRUE(f.RadioGroup2->isVisibleTo(f.AutoNBPanel));
    ASSERT_EQ(f.TV->Items().Count(), 68);
    // The page starts at channel 32 and NTSC; picking item 34 below gives channel 36.
    EXPECT_EQ(f.TV->ItemIndex(), 30);
    EXPECT_EQ(f.RadioGroup2->ItemIndex(), 0);

    // Channel 36, then digital.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    mwtest::PickItem(f.TV, 34);
    const TSysObj& sys = Sys();
    EXPECT_EQ(sys.GetChannel(), 36);
    EXPECT_FLOAT_EQ(sys.LowFreq, 602.0f);
    EXPECT_FLOAT_EQ(sys.HighFreq, 608.0f);
    EXPECT_FLOAT_EQ(sys.CenterFreq, 605.0f);
    // NTSC calculates at the visual carrier: 603.25 for 602-608.
    EXPECT_FLOAT_EQ(CalcFrequency, 603.25f);
    EXPECT_EQ(f.Label10->Caption(), "Ch 36 (602-608 MHz)");
    EXPECT_EQ(f.SG1->RowCount(), 1 + static_cast<int>(ExpectedLines(602, 608, 603.25, 1100, true).size()));
    ExpectLineIsRow(f, 1);

    mwtest::ClickButton(f.RadioGroup2, QString::fromStdString(f.RadioGroup2->Items()[1]));
    EXPECT_EQ(sys.Standard, 1);
    // Switching to DTV sets the maximum ERP to 1000 and moves the calculation to midband, 605.
    EXPECT_FLOAT_EQ(sys.MaxERP, 1000.0f);
    EXPECT_FLOAT_EQ(CalcFrequency, 605.0f);
    EXPECT_FALSE(f.Label6->isVisibleTo(f.AutoNBPanel));
    EXPECT_EQ(f.Label16->Caption(), "Attenuation calculated at midband frequency.");
    for (int r = 0; r < f.SG1->RowCount(); ++r) EXPECT_EQ(f.SG1->Cells(5, r), "");
    ExpectLineIsRow(f, 1);
    // For DTV the report list carries an empty aural line and the midband note.
    const TStringList list = f.BuildLineReportList();
    EXPECT_EQ(list[2], "") << "no aural line for DTV";
    EXPECT_EQ(list[3], "Attenuation calculated at midband frequency.");

    // Page mode shows none of it.
    LineUtilityMode = false;
    // Mode cleared and the page shown again: the channel and service controls must hide and the
    // station label return.
    f.PageShown();
    EXPECT_TRUE(f.Label8->isVisibleTo(f.AutoNBPanel));
    EXPECT_FALSE(f.TV->isVisibleTo(f.AutoNBPanel));
    EXPECT_FALSE(f.RadioGroup2->isVisibleTo(f.AutoNBPanel));
}

TEST_F(Page4, TheReportListMarksEveryRowWithALineOfItsOwn)
{
    CustomLine.Description = "~ tilde line ~";
    std::vector<std::string> handed;
    PrintLineTable = [&](const TStrings& lines) {
        for (int i = 0; i < lines.Count(); ++i) handed.push_back(lines[i]);
    };
    Tfrm4& f = Open();
    const TStringList list = f.BuildLineReportList();
    const int rows = f.SG1->RowCount();
    // Four header lines, then for each grid row a "~" marker followed by its six cells: 4 + 7 *
    // rows entries.
    ASSERT_EQ(list.Count(), 4 + 7 * rows);
    EXPECT_EQ(list[0], "Ch 32 (578-584 MHz)");
    EXPECT_EQ(list[1], "1100");
    EXPECT_EQ(list[2], "Peak Power at 10% aural");
    EXPECT_EQ(list[3], "Attenuation calculated at video peak of sync.");
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(list[4 + 7 * r], "~");
        for (int c = 0; c < 6; ++c) EXPECT_EQ(list[5 + 7 * r + c], f.SG1->Cells(c, r));
    }
    // Row 0's description keeps its tildes; only the marker entries are exactly "~".
    EXPECT_EQ(list[5], "~ tilde line ~") << "a description is never a marker";

    ASSERT_TRUE(f.BitBtn1->isEnabled());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    mwtest::Click(f.BitBtn1);
    ASSERT_EQ(handed.size(), static_cast<std::size_t>(list.Count()));
    EXPECT_EQ(handed.back(), list[list.Count() - 1]);
    // Printing shows the hourglass first and ends on the default cursor.
    EXPECT_EQ(ui.CursorLog().front(), crHourGlass);
    EXPECT_EQ(ui.Cursor(), crDefault);

    // Without the report window the command stays off.
    PrintLineTable = nullptr;
    Page4Fresh = true;
    Tfrm4& again = Open();
    EXPECT_FALSE(again.BitBtn1->isEnabled());
}

TEST_F(Page4, GrabsOfThePageAndTheDialog)
{
    const QByteArray keep = qgetenv("MW_KEEP_GRAB");
    // Samples every second pixel; a window with more than 40 distinct colours is taken as drawn.
    // MW_KEEP_GRAB names a directory where the grabs are saved as PNG files.
    auto check = [&keep](QWidget& wnd, const char* name) {
        SCOPED_TRACE(name);
        const QImage img = wnd.grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) colours.insert(img.pixel(x, y));
        EXPECT_GT(colours.size(), 40) << "the window looks empty";
        if (!keep.isEmpty()) img.save(QString::fromLocal8Bit(keep) + "/" + name + ".png");
    };
    Tfrm4& f = Open();
    w->show();
    Pick(f, 3);
    check(*w, "page4-ntsc");
    LineUtilityMode = true;
    // DTV in line-utility mode, so the second grab shows the mode's controls and the DTV table.
    Sys().SetStandard(1);
    f.PageShown();
    check(*w, "page4-utility-dtv");
    TFrmCustTLine d;
    d.show();
    check(d, "custtline");
}

namespace {

// The texts a recorded page draws, as (y, x, text), in drawing order.
struct TDrawnText {
    // Position of the text as recorded by the device, in page units.
    int x, y;
    std::string text;
};
// Plays one page into a recording device and keeps only the text calls, taking x, y and the quoted
// string; other calls are ignored.
std::vector<TDrawnText> DrawnTexts(TRpxRpxFile& doc, int page)
{
    TRpxRecordingDevice dev;
    doc.PlayPage(dev, page);
    static const std::regex text(R"(^text (-?\d+),(-?\d+) '([^']*)')");
    std::vector<TDrawnText> texts;
    for (const auto& c : dev.Calls) {
        std::smatch m;
        if (std::regex_search(c, m, text)) texts.push_back({std::stoi(m[1].str()), std::stoi(m[2].str()), m[3].str()});
    }
    return texts;
}
// Every recorded call of one page, for comparing two documents call by call.
std::vector<std::string> PlayedCalls(TRpxRpxFile& doc, int page)
{
    TRpxRecordingDevice dev;
    doc.PlayPage(dev, page);
    return dev.Calls;
}

// The first visible top-level viewer, or null when none is shown.
TRpxViewer* OpenViewer()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<TRpxViewer*>(w); v && v->isVisible()) return v;
    return nullptr;
}

class LineReport : public Page4 {
protected:
    void SetUp() override
    {
        Page4::SetUp();
        // Real report services: the Qt measuring device, report windows and message processing, so
        // printing builds and shows a viewer.
        InstallReportServices({.MeasuringDevice = NewRpxQtMeasuringDevice, .ReportWindows = NewReportWindows, .ProcessMessages = ProcessReportMessages});
        // The page's print button goes to TfrmRprt::PrintOnce, which opens the report in the
        // viewer.
        InstallPlannerServices({.PrintLineTable = TfrmRprt::PrintOnce});
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TRpxViewer*>(w)) w->close();
        // Deferred deletes are flushed so the closed viewers are destroyed before the report
        // services are removed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallReportServices({});
        Page4::TearDown();
    }
};

}  // namespace

TEST_F(LineReport, PrintShowsTheTableInTheViewerAndItSavesAndReopens)
{
    CustomLine.Description = "Custom ~ line";
    Tfrm4& f = Open();
    w->show();
    const TStringList list = f.BuildLineReportList();
    const int rows = f.SG1->RowCount();
    ASSERT_GT(rows, 3);
    ASSERT_TRUE(f.BitBtn1->isEnabled());
    mwtest::Click(f.BitBtn1);
    EXPECT_EQ(ui.Cursor(), crDefault) << "the wait cursor is restored";

    TRpxViewer* viewer = OpenViewer();
    ASSERT_NE(viewer, nullptr) << "the report opens in the viewer";
    // Generation must have finished before the document's pages are read.
    EXPECT_FALSE(viewer->Generating());
    if (const QByteArray keep = qgetenv("MW_KEEP_GRAB"); !keep.isEmpty()) {
        viewer->resize(900, 1000);
        QCoreApplication::processEvents();
        viewer->grab().save(QString::fromLocal8Bit(keep) + "/line-report.png");
    }
    const std::shared_ptr<TRpxRpxFile> doc = viewer->ActivePreview()->Document();
    ASSERT_TRUE(doc);
    ASSERT_GE(doc->PageCount(), 1);

    // Every page starts with the four header lines and the column captions; below them, at
    // the left edge, a spacer row (an empty group label) comes ahead of every detail row (a
    // page may end between the two). A description too long for its column wraps onto the
    // lines below it.
    std::vector<std::string> descriptions;
    int wrapped = 0;
    // Carried across pages, since a page may end between a spacer and its detail row.
    bool spacerNext = true;
    std::vector<int> firstPageRows;  // y of the detail rows of page 1
    for (int p = 1; p <= doc->PageCount(); ++p) {
        SCOPED_TRACE(p);
        const auto texts = DrawnTexts(*doc, p);
        std::vector<std::string> all;
        for (const auto& t : texts) all.push_back(t.text);
        ASSERT_GE(all.size(), 11u);
        EXPECT_EQ(all[0], "Channel: " + list[0]);
        EXPECT_EQ(all[1], "Total Length (feet): 1100");
        EXPECT_EQ(all[2], list[2]);
        EXPECT_EQ(all[3], list[3]);
        for (const char* caption : {"Transmission Line Description", "Part Number", "Attenuation", "dB/100 feet",
                                    "total (dB)", "Average Power (kw)", "Peak Power (kw)"})
            EXPECT_NE(std::find(all.begin(), all.end(), caption), all.end()) << caption;
        // The last caption of that text on the page; everything at or above this y is header.
        int captionsY = 0;
        for (const auto& t : texts)
            if (t.text == "Transmission Line Description") captionsY = t.y;
        int spacerY = 0;  // none on this page yet
        int lineY = 0;    // the last description line on this page
        for (const auto& t : texts) {
            // Only the body texts in the leftmost column, at the x of the page's first text, are
            // read.
            if (t.y <= captionsY || t.x != texts[0].x) continue;
            // Expecting a spacer but finding non-empty text less than 20 units below the last
            // description line means the description wrapped; it is joined to that description.
            if (spacerNext && !t.text.empty() && lineY > 0 && t.y > lineY && t.y - lineY < 20) {
                descriptions.back() += " " + t.text;
                lineY = t.y;
                ++wrapped;
                continue;
            }
            if (spacerNext) {
                EXPECT_EQ(t.text, "") << "a spacer row ahead of each detail row, at y " << t.y;
                spacerY = t.y;
            } else {
                if (spacerY > 0) {
                    // Each detail row sits 8 units below its spacer on the same page.
                    EXPECT_EQ(t.y - spacerY, 8) << t.text;
                }
                descriptions.push_back(t.text);
                lineY = t.y;
                if (p == 1) firstPageRows.push_back(t.y);
            }
            spacerNext = !spacerNext;
        }
    }
    EXPECT_TRUE(spacerNext) << "the report ends with a detail row";
    ASSERT_EQ(descriptions.size(), static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) EXPECT_EQ(descriptions[static_cast<size_t>(r)], f.SG1->Cells(0, r));
    EXPECT_EQ(descriptions[0], "Custom ~ line") << "a description with a tilde prints in its column";
    EXPECT_GT(wrapped, 0) << "the catalog's long descriptions wrap in their column";
    ASSERT_GE(firstPageRows.size(), 2u);

    // The part number of the second row in its own column, on the first row's line.
    const auto texts = DrawnTexts(*doc, 1);
    bool partNumber = false;
    for (const auto& t : texts)
        if (t.y == firstPageRows[1] && t.text == f.SG1->Cells(1, 1)) partNumber = true;
    EXPECT_TRUE(partNumber);

    // Save as .rpx through the File menu; the file opens with the same pages.
    mwtest::TempDir dir;
    const std::string file = dir.File("line.rpx");
    // The scripted save dialog answers with this path.
    ui.ExpectSave(file);
    QMenuBar* bar = viewer->menuBar();
    QMenu* menu = viewer->Form().File1;
    mwtest::Click(bar, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(mwtest::WaitFor([&] { return menu->isVisible(); }, "the File menu to open"));
    // With the File menu open, S picks its save entry; the menu closing shows the command ran.
    mwtest::PressKey(Qt::Key_S);
    ASSERT_TRUE(mwtest::WaitFor([&] { return !menu->isVisible(); }, "the File menu to close"));
    auto again = std::make_shared<TRpxRpxFile>();
    again->LoadFromFile(file);
    ASSERT_EQ(again->PageCount(), doc->PageCount());
    // The reopened file must replay every page with the same calls as the document on screen.
    for (int p = 1; p <= doc->PageCount(); ++p) EXPECT_EQ(PlayedCalls(*again, p), PlayedCalls(*doc, p)) << p;
}

TEST_F(LineReport, ShortAndEmptyListsEndTheData)
{
    TStringList list;
    for (const char* header : {"Ch 7", "500", "", "Attenuation calculated at midband frequency."}) list.Add(header);
    {
        // The form is destroyed when this block ends; the viewer it opened stays up.
        TfrmRprt empty;
        empty.PrintLineTable(list);
    }
    TRpxViewer* viewer = OpenViewer();
    ASSERT_NE(viewer, nullptr);
    auto texts = DrawnTexts(*viewer->ActivePreview()->Document(), 1);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "Channel: Ch 7");
    // An empty third header line is drawn as an empty text, keeping the later headers at their
    // indices.
    EXPECT_EQ(texts[2].text, "");
    EXPECT_EQ(texts[3].text, "Attenuation calculated at midband frequency.");
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A last row cut short: the run still ends.
    for (const char* line : {"~", "Cut line", "PN-1"}) list.Add(line);
    TfrmRprt cut;
    cut.PrintLineTable(list);
    viewer = OpenViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->Generating());
}

TEST_F(LineReport, ARowWhoseDescriptionWrapsAcrossThePageEndKeepsEveryColumn)
{
    // Rows whose descriptions wrap onto several lines, enough of them for several pages, so
    // that rows cross the page end at every line of their description.
    TStringList list;
    for (const char* header : {"Ch 7", "500", "Peak", "Attenuation calculated at midband frequency."}) list.Add(header);
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 60; ++r) {
        std::string desc = "Row" + std::to_string(r);
        // Rows differ in their number of extra words (3 to 7), so their descriptions wrap onto
        // different numbers of lines and cross page ends at different lines.
        for (int w = 0; w < 3 + r % 5; ++w) desc += " rigid" + std::to_string(r) + "x" + std::to_string(w) + " coaxial";
        rows.push_back({desc, "PN-" + std::to_string(r), std::to_string(r) + ".25", std::to_string(r) + ".5",
                        std::to_string(r) + ".75", std::to_string(r) + ".125"});
        list.Add("~");
        for (const auto& cell : rows.back()) list.Add(cell);
    }
    TfrmRprt report;
    report.PrintLineTable(list);
    TRpxViewer* viewer = OpenViewer();
    ASSERT_NE(viewer, nullptr);
    const auto doc = viewer->ActivePreview()->Document();
    ASSERT_GE(doc->PageCount(), 3);

    // Each column's texts below the captions, in page order, joined: the cells in row order.
    std::map<int, std::string> columns;
    int continued = 0;   // pages that begin with the rest of a description
    for (int p = 1; p <= doc->PageCount(); ++p) {
        const auto texts = DrawnTexts(*doc, p);
        int captionsY = 0;
        for (const auto& t : texts)
            if (t.text == "Transmission Line Description") captionsY = t.y;
        ASSERT_GT(captionsY, 0) << p;
        bool first = true;
        for (const auto& t : texts) {
            // Header, captions and empty spacer texts are skipped; only cell texts remain.
            if (t.y <= captionsY || t.text.empty()) continue;
            // A page whose first body text does not start with "Row" begins with the rest of a
            // description from the page before.
            if (first && t.text.rfind("Row", 0) != 0) ++continued;
            first = false;
            // Texts grouped by x; the map's ascending order puts the columns left to right, which
            // pairs the k-th column with each row's k-th cell below.
            std::string& c = columns[t.x];
            c += (c.empty() ? "" : " ") + t.text;
        }
    }
    EXPECT_GT(continued, 0) << "a description crosses a page end";
    ASSERT_EQ(columns.size(), 6u);
    size_t k = 0;
    for (const auto& [x, text] : columns) {
        SCOPED_TRACE(x);
        std::string expected;
        for (const auto& row : rows) expected += (expected.empty() ? "" : " ") + row[k];
        // Joining a column's wrapped pieces with spaces must give the cells in row order, so
        // nothing is lost or repeated at a page end.
        EXPECT_EQ(text, expected);
        ++k;
    }
}

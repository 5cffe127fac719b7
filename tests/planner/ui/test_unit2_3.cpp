/*
 * Drives the azimuth page Tfrm2 and the elevation page Tfrm3 through GoogleTest and QTest, and
 * checks what each page shows and writes into the shared antenna and system objects against
 * catalog rows read from the string table. SetUp rebuilds the project objects and the page
 * globals, a test then sets a design with Design, and calls PageShown (the page's entry step)
 * before any clicks or typing go through the mwtest helpers. Plots are checked by grabbing the
 * widget and reading pixel colours at points computed from the same pattern record the page uses.
 * Messages the pages raise reach ShowMessage through the installed PlotMessage hook, where
 * ScriptedUi matches them against the ExpectMessage calls queued beforehand.
 */
#include "WizardAtPage.h"
#include "planner/engine/ElevationTable.h"
#include "planner/exhibits/PatternFiles.h"
#include "planner/engine/PatternPlots.h"
#include "planner/engine/PatternRecord.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/MainState.h"
#include "planner/ui/PlannerServices.h"
#include "platform/ui/Dialogs.h"
#include "planner/ui/Wizard.h"
#include "planner/ui/unit2.h"
#include "planner/ui/unit3.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"
#include "support/ScriptedUi.h"
#include "support/UserInput.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace {

// Catalog rows are string-table entries with '|' between fields; these helpers read a row, one
// field of it, or a field as a float, so every expectation comes from the data the pages
// themselves read.
std::string Row(int32_t id) { return LoadStr(id); }
std::string FieldOf(int32_t id, int k) { return GetDelimitedField(k, Row(id), '|'); }
float NumberOf(int32_t id, int k) { return static_cast<float>(StrToFloat(FieldOf(id, k))); }
// Rounds under the current floating-point rounding mode (ties to even by default); used to turn
// plot coordinates into whole pixels the same way for every expected point.
int Rnd(double v) { return static_cast<int>(std::nearbyint(v)); }

class Pages : public ::testing::Test {
protected:
    // Pages keep their state in globals and shared objects that outlive a test, so each one is
    // reset here; fresh flags set to true make the next PageShown behave as a first visit.
    void SetUp() override
    {
        CreateProjectObjects();
        Page2Fresh = Page3Fresh = true;
        SelectedAzimuthId = SelectedElevationId = 0;
        AzimuthRotation = 0;
        // Index 20 is where every catalog row's own tilt lands:
        // PageThreeHorizonSampleAndTiltLimits sees index 20 at tilt 0.75 for one row and at tilt
        // 0.5 for another.
        BeamTiltIndex = 20;
        ShowVerticalPattern = false;
        AzimuthPlotInDb = false;
        ElevationPlotMode = 0;
        PrintOption = 0;
        // Routes plot messages to ShowMessage so the scripted UI can meet them; TearDown installs
        // an empty set so no later test inherits the hook.
        InstallPlannerServices({.PlotMessage = ShowMessage});
    }
    void TearDown() override
    {
        InstallPlannerServices({});
    }

    static void Design(uint8_t family, uint8_t elliptical, uint8_t powerClass = 2, uint8_t standard = 0)
    {
        Sys().Family = family;
        Sys().PowerClass = powerClass;
        Sys().Standard = standard;
        Ant().Elliptical = elliptical;
        // An elliptical design is all vertical percent and a horizontal one none; no test here
        // uses a value in between.
        Ant().VerticalPercent = elliptical ? 100 : 0;
    }

    // The widget as shown on the screen.
    static QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Grab converts to RGB32 so pixel() gives comparable values whatever format the widget paints
    // in; At then turns one pixel into a TColor for comparison with clRed, clBlue or clWhite.
    static TColor At(const QImage& img, TPoint p) { return FromQRgb(img.pixel(p.X, p.Y)); }

    // Where page 2's plot draws sample k of the selected record (relative field).
    static TPoint PolarPoint(const TImage* image, int k, int rotation)
    {
        const TPatternRecord rec(SelectedAzimuthId, kAzimuthSamples);
        // Scale per grid step: a 440-pixel-high image gives (440 - 40) / 20 = 20; the point is
        // then placed around the image centre from sample k's value, k and the rotation.
        const int s = (image->height() - 40) / 20;
        return AzimuthFieldPoint(image->width() / 2, image->height() / 2, s, rec.V(k), k, rotation);
    }

    // Where page 3's near-range plot draws quarter-degree point n (relative field).
    static TPoint NearPoint(const TImage* image, int n)
    {
        const TPatternRecord rec(SelectedElevationId, kElevationSamples);
        // The near-range plot area is inset 50 left, 35 top, 25 right and 40 bottom.
        const TRect r = Rect(50, 35, image->width() - 25, image->height() - 40);
        const double v = NearRangeValue(rec, BeamTiltIndex, n);
        // Fifteen units across, a quarter each: with a 300-pixel-wide area point n sits 5n pixels
        // from the left, so n = 60 reaches the right edge; a value of 1000 reaches the top, since
        // 0.001 * 1000 covers the whole height.
        return {r.Left + Rnd(r.Width() / 15.0 * 0.25 * n), r.Bottom - Rnd(r.Height() * 0.001 * v)};
    }

    // On the screen, for the user's clicks.
    static void ShowOnScreen(QWidget& page)
    {
        page.show();
        // Clicks only land once the window is mapped; waiting for the expose event keeps the
        // following input from going nowhere.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    // The user clicks entry `index` of a radio group.
    static void ClickEntry(TRadioGroup* group, int index)
    {
        // A radio entry is found by its caption, so the click goes through the button's own text
        // rather than the group's index.
        mwtest::ClickButton(group, QString::fromStdString(group->Items()[index]));
    }

    ScriptedUi scripted;
    // The fixture's ScriptedUi; tests queue expected messages and answers on these services before
    // the action that raises them.
    TScriptedUiServices& ui = scripted.services;
};

// One design to walk through both pages: the list bases of page 2, the list lengths it must show,
// and the list base of page 3.
struct FamilyCase {
    uint8_t family;
    uint8_t elliptical;
    uint8_t powerClass;
    // String-table bases; the first catalog row of a list is base + 1, as the test reads it.
    int32_t hCatalog, vCatalog;  // page 2
    int hRows, vRows;
    int32_t elevationCatalog;    // page 3
};

// Family 3 carries zeros because it shows typed panels instead of catalog lists and its branches
// never read these fields.
const FamilyCase kFamilies[] = {
    {0, 0, 1, 3100, 4000, 12, 1, 9000},
    {0, 1, 0, 3200, 4000, 7, 1, 9000},
    {1, 1, 2, 5000, 6000, 14, 12, 10000},
    {2, 0, 2, 7000, 8000, 5, 4, 11000},
    {3, 1, 2, 0, 0, 0, 0, 0},
};

TEST_F(Pages, EveryFamilyThroughPagesTwoAndThree)
{
    for (const auto& c : kFamilies) {
        SCOPED_TRACE("family " + std::to_string(c.family) + (c.elliptical ? " elliptical" : " horizontal"));
        // Each family starts from fresh objects, because the previous iteration wrote its choices
        // into the shared antenna.
        CreateProjectObjects();
        Page2Fresh = Page3Fresh = true;
        Design(c.family, c.elliptical, c.powerClass);

        Tfrm2 p2;
        p2.show();
        // PageShown after show clears the fresh flag and fills lists, fields and plots for the
        // current design.
        p2.PageShown();
        EXPECT_EQ(p2.TabSet1->TabCount(), c.elliptical ? 2 : 1);
        EXPECT_FALSE(Page2Fresh);
        const TAntObj& ant = Ant();
        // Family 3: the list is disabled and notebook panel 1 shows the model's default names and
        // gains for the user to edit.
        if (c.family == 3) {
            EXPECT_FALSE(p2.HPolAz->isEnabled());
            EXPECT_EQ(p2.Notebook1->currentWidget()->windowTitle(), "Panel 1");
            // The defaults the panels show are the model's.
            EXPECT_EQ(ant.HAzName, "Omni directional");
            EXPECT_FLOAT_EQ(ant.HAzGain, 1.0f);
            EXPECT_EQ(ant.VAzName, "Omni directional");
            EXPECT_FLOAT_EQ(ant.VAzGain, 1.0f);
            EXPECT_EQ(p2.Edit1->Text(), "1");
        } else {
            EXPECT_EQ(p2.HCatalog(), c.hCatalog);
            ASSERT_EQ(p2.HPolAz->Items().Count(), c.hRows);
            EXPECT_EQ(p2.VPolAz->Items().Count(), c.vRows);
            // A fresh page selects index 0, so the first catalog row (base + 1) must have been
            // copied into the antenna fields.
            const int32_t row = c.hCatalog + 1;
            EXPECT_EQ(ant.HAzIndex, 0);
            EXPECT_EQ(ant.HAzName, FieldOf(row, 0));
            EXPECT_EQ(ant.HAzSuffix, FieldOf(row, 4));
            EXPECT_FLOAT_EQ(ant.HAzGain, NumberOf(row, 1));
            EXPECT_EQ(ant.HAzDegrees, StrToInt(FieldOf(row, 3)));
            EXPECT_EQ(SelectedAzimuthId, FindPatternRecord(FieldOf(row, 2), false));
            EXPECT_NE(SelectedAzimuthId, 0);
            EXPECT_EQ(std::string(ExhibitPatternType), FieldOf(row, 2));
            // The gain field shows the antenna gain in general format with precision 3 and 4
            // digits, the same conversion the test applies.
            EXPECT_EQ(p2.Edit1->Text(), FloatToStrF(ant.HAzGain, TFloatFormat::ffGeneral, 3, 4));
            // The plot: the red trace through the computed points of the pattern.
            const QImage img = Grab(p2.Image1);
            for (int k : {0, 45, 90, 200, 300}) EXPECT_EQ(At(img, PolarPoint(p2.Image1, k, 0)), clRed) << "azimuth " << k;
            // A corner pixel stays white, so the red hits are the trace and not a red background.
            EXPECT_EQ(At(img, {2, 2}), clWhite);
            // The exhibit's plot is drawn as well, at its own size.
            EXPECT_EQ(p2.PDFImage->Picture().Width(), 800);
            EXPECT_EQ(p2.PDFImage->Picture().Height(), 905);
            const TPatternRecord rec(SelectedAzimuthId, kAzimuthSamples);
            // The test expects sample 0 on the exhibit bitmap straight above x = 400, 0.27 pixel
            // per unit of record value up from y = 502; a value of 100 lands at y = 475.
            EXPECT_EQ(p2.PDFImage->Picture().Canvas().Pixels(400, 502 - Rnd(rec.V(0) * 0.01 * 27)), clRed);
            if (c.elliptical) {
                // The vertical tab: the vertical pattern and its fields.
                mwtest::ClickTab(p2.TabSet1, 1);
                EXPECT_TRUE(ShowVerticalPattern);
                EXPECT_EQ(p2.Edit4->Text(), "Vertical");
                // For family 0 the vertical row follows the horizontal choice, and the first
                // horizontal row maps to 4001 (see ZekVerticalRowFollowsTheHorizontalPattern).
                const int32_t vrow = c.family == 0 ? 4001 : c.vCatalog + 1;
                EXPECT_EQ(ant.VAzName, FieldOf(vrow, 0));
                EXPECT_FLOAT_EQ(ant.VAzGain, NumberOf(vrow, 1));
                EXPECT_EQ(ant.VAzSuffix, FieldOf(vrow, 4));
                EXPECT_EQ(ant.VAzDegrees, StrToInt(FieldOf(vrow, 3)));
                // Showing the vertical tab moves the selected azimuth record to the vertical
                // pattern's record.
                EXPECT_EQ(SelectedAzimuthId, FindPatternRecord(FieldOf(vrow, 2), false));
                const QImage v = Grab(p2.Image2);
                for (int k : {0, 120, 240}) EXPECT_EQ(At(v, PolarPoint(p2.Image2, k, 0)), clRed) << "azimuth " << k;
                mwtest::ClickTab(p2.TabSet1, 0);
                EXPECT_FALSE(ShowVerticalPattern);
            }
        }

        Tfrm3 p3;
        p3.show();
        p3.PageShown();
        // Page 3 clears its own fresh flag independently of page 2.
        EXPECT_FALSE(Page3Fresh);
        // Family 3 on page 3: no catalog list or plot, gains default to 20 with list names "20
        // Gain", and the second gain field stays visible for this elliptical design.
        if (c.family == 3) {
            EXPECT_FALSE(p3.HPolEl->isEnabled());
            EXPECT_TRUE(p3.Image1->isHidden());
            EXPECT_FLOAT_EQ(ant.HElGain, 20.0f);
            EXPECT_EQ(ant.HElListName, "20 Gain");
            EXPECT_FLOAT_EQ(ant.VElGain, 20.0f);
            EXPECT_EQ(ant.VElListName, "20 Gain");
            EXPECT_FALSE(p3.FSpinEdit2->isHidden());
            continue;
        }
        const int32_t row = c.elevationCatalog + 1;
        EXPECT_EQ(p3.Catalog(), c.elevationCatalog);
        // Family 0 has no tilt steps, so its spin is disabled; the others can step the tilt.
        EXPECT_EQ(p3.SpinButton1->isEnabled(), c.family != 0);
        EXPECT_EQ(ant.ElevationIndex, 0);
        // The antenna starts at the row's catalog tilt (field 7) and the beam-tilt index stays 20.
        EXPECT_FLOAT_EQ(ant.CatalogTilt, NumberOf(row, 7));
        EXPECT_FLOAT_EQ(ant.TiltAngle, ant.CatalogTilt);
        EXPECT_EQ(BeamTiltIndex, 20);
        EXPECT_EQ(SelectedElevationId, FindPatternRecord(FieldOf(row, 5), true));
        EXPECT_NE(SelectedElevationId, 0);
        EXPECT_FLOAT_EQ(ant.HElGain, NumberOf(row, 2));
        EXPECT_FLOAT_EQ(ant.VElGain, NumberOf(row, 4));
        EXPECT_FLOAT_EQ(ant.BeamWidth, NumberOf(row, 6));
        EXPECT_EQ(ant.HElListName, FieldOf(row, 0));
        // Tilt in quarter degrees for the '#' token of the name templates: 0.75 gives "3", 1.75
        // gives "7".
        const std::string quarters = IntToStr(std::lround(ant.CatalogTilt * 4));
        // A horizontal Zek antenna carries the power-class letter in its model name.
        std::string htemplate = FieldOf(row, 1);
        if (c.family == 0 && !c.elliptical && c.powerClass == 1)
            htemplate = htemplate.substr(0, 3) + ReplaceToken(htemplate.substr(3), "L", "M");
        EXPECT_EQ(ant.HElName, ReplaceToken(htemplate, "#", quarters));
        if (c.elliptical) { EXPECT_EQ(ant.VElName, ReplaceToken(FieldOf(row, 3), "#", quarters)); }
        // Power column: for family 0, horizontal class 0 gives 10, elliptical class 0 gives 11,
        // horizontal class 1 or more gives 12, elliptical class 1 or more gives 13; every other
        // family reads 10.
        const int power = c.family == 0 ? 10 + c.elliptical + 2 * std::min<int>(c.powerClass, 1) : 10;
        EXPECT_FLOAT_EQ(ant.MaxInputPower, NumberOf(row, power));
        // The plot: the blue trace through the computed near-range points.
        const QImage img = Grab(p3.Image1);
        for (int n : {0, 17, 30, 44, 60}) EXPECT_EQ(At(img, NearPoint(p3.Image1, n)), clBlue) << "point " << n;
        // Full range in dB on the screen and on the exhibit image.
        ClickEntry(p3.RadioGroup1, 1);
        ClickEntry(p3.RadioGroup2, 1);
        EXPECT_EQ(ElevationPlotMode, 3);
        const TPatternRecord rec(SelectedElevationId, kElevationSamples);
        // Level in dB of the field at the current tilt index, with the record value scaled by
        // 1/1000.
        const double level = *FieldLevelDb(rec.V(BeamTiltIndex) / 1000.0);
        // On the exhibit bitmap the point sits at x = 100, 17.5 pixels per dB below y = 100: a
        // level of -10 dB lands at y = 275.
        EXPECT_EQ(p3.PDFImage->Picture().Canvas().Pixels(100, 100 - Rnd(700 * 0.025 * level)), clBlue);
        ClickEntry(p3.RadioGroup1, 0);
        ClickEntry(p3.RadioGroup2, 0);
        EXPECT_EQ(ElevationPlotMode, 0);
    }
}

TEST_F(Pages, PageTwoRevisitsRotationAndDescriptions)
{
    Design(1, 1);
    Tfrm2 p2;
    p2.PageShown();
    ShowOnScreen(p2);
    // Revisits refill the lists instead of adding to them.
    for (int visit = 0; visit < 3; ++visit) p2.PageShown();
    ASSERT_EQ(p2.VPolAz->Items().Count(), 12);
    ASSERT_EQ(p2.HPolAz->Items().Count(), 14);
    mwtest::ClickTab(p2.TabSet1, 1);   // the vertical pattern's list lies under the horizontal one
    mwtest::ClickItem(p2.VPolAz, 11);
    // Row 6012 is the vertical base 6000 plus index 11 plus 1.
    EXPECT_EQ(Ant().VAzName, FieldOf(6012, 0));
    EXPECT_EQ(Ant().VAzIndex, 11);
    // A revisit keeps the choice.
    mwtest::ClickTab(p2.TabSet1, 0);
    mwtest::ClickItem(p2.HPolAz, 3);
    p2.PageShown();
    EXPECT_EQ(p2.HPolAz->ItemIndex(), 3);
    // Row 5004 is the horizontal base 5000 plus index 3 plus 1.
    EXPECT_EQ(Ant().HAzName, FieldOf(5004, 0));
    EXPECT_EQ(p2.VPolAz->ItemIndex(), 11);

    // Rotation by the spin: down from 0 shows -1 and stores 359, up from 359 shows 360 and
    // stores 0; the plot follows at once.
    p2.show();
    mwtest::ClickArrow(p2.SpinButton1, false);
    EXPECT_EQ(p2.Edit3->Text(), "-1");
    EXPECT_EQ(Ant().HRotation, 359);
    EXPECT_EQ(AzimuthRotation, 359);
    mwtest::ClickArrow(p2.SpinButton1, true);
    EXPECT_EQ(p2.Edit3->Text(), "360");
    EXPECT_EQ(Ant().HRotation, 0);
    mwtest::TypeInto(p2.Edit3, "90");
    mwtest::PressKey(Qt::Key_Tab);   // the entry ends when the field is left
    ASSERT_FALSE(p2.Edit3->hasFocus());
    EXPECT_EQ(Ant().HRotation, 90);
    const QImage img = Grab(p2.Image1);
    // The rotation passed to PolarPoint is the stored 90, so each sample must appear turned by it.
    for (int k : {0, 30, 180}) EXPECT_EQ(At(img, PolarPoint(p2.Image1, k, 90)), clRed) << "azimuth " << k;
    // A rotation that is no number is reported, and the field and plot go back to what they
    // showed when the field was entered.
    ui.ExpectMessage(IDOK, "is not a valid integer");
    mwtest::TypeInto(p2.Edit3, "5-");
    EXPECT_EQ(Ant().HRotation, 90);
    EXPECT_EQ(p2.Edit3->Text(), "90");
    // Print option and plot type.
    ClickEntry(p2.RadioGroup2, 2);
    EXPECT_EQ(PrintOption, 2);
    // The print option survives a revisit; PageShown does not reset it.
    p2.PageShown();
    EXPECT_EQ(PrintOption, 2);
    ClickEntry(p2.RadioGroup1, 1);
    EXPECT_TRUE(AzimuthPlotInDb);

    // Another make: typed descriptions are stored as they are typed.
    Design(3, 1);
    p2.PageShown();
    mwtest::TypeInto(p2.Edit6, "Panel array");
    EXPECT_EQ(Ant().HAzName, "Panel array");
    mwtest::TypeInto(p2.FSpinEdit1, "2.5");
    EXPECT_FLOAT_EQ(Ant().HAzGain, 2.5f);
    mwtest::ClickTab(p2.TabSet1, 1);
    EXPECT_EQ(p2.Notebook1->currentWidget()->windowTitle(), "Panel 2");
    mwtest::TypeInto(p2.Edit8, "Slot");
    EXPECT_EQ(Ant().VAzName, "Slot");
    // A revisit must not overwrite the typed description and gain with defaults.
    p2.PageShown();
    EXPECT_EQ(p2.Edit6->Text(), "Panel array");
    EXPECT_FLOAT_EQ(p2.FSpinEdit1->Value(), 2.5f);
}

TEST_F(Pages, ZekVerticalRowFollowsTheHorizontalPattern)
{
    Design(0, 1, 0);
    Tfrm2 p2;
    p2.PageShown();
    ShowOnScreen(p2);
    // Horizontal choice h and the one vertical row the list must then hold.
    struct Case { int h; int32_t vrow; };
    for (const auto& c : {Case{0, 4001}, Case{4, 4001}, Case{5, 4002}, Case{6, 4003}}) {
        SCOPED_TRACE(c.h);
        // Back to tab 0 each time, because the vertical list lies under the horizontal one.
        mwtest::ClickTab(p2.TabSet1, 0);
        mwtest::ClickItem(p2.HPolAz, c.h);
        ASSERT_EQ(p2.VPolAz->Items().Count(), 1);
        EXPECT_EQ(p2.VPolAz->Items()[0], FieldOf(c.vrow, 0));
        mwtest::ClickTab(p2.TabSet1, 1);
        mwtest::ClickItem(p2.VPolAz, 0);
        EXPECT_EQ(Ant().VAzName, FieldOf(c.vrow, 0));
        EXPECT_EQ(SelectedAzimuthId, FindPatternRecord(FieldOf(c.vrow, 2), false));
    }
}

TEST_F(Pages, PageThreeHorizonSampleAndTiltLimits)
{
    Design(1, 0);
    Tfrm3 p3;
    p3.PageShown();
    ShowOnScreen(p3);
    mwtest::ClickItem(p3.HPolEl, 1);  // catalog tilt 0.75, limits 0.00 .. 1.75
    // Index 1 of the family 1 catalog: base 10000 + 1 + 1.
    const int32_t row = 10002;
    ASSERT_FLOAT_EQ(Ant().CatalogTilt, 0.75f);
    ASSERT_FLOAT_EQ(MaximumTilt, NumberOf(row, 8));
    ASSERT_FLOAT_EQ(MinimumTilt, NumberOf(row, 9));
    const TPatternRecord rec(SelectedElevationId, kElevationSamples);
    // Horizon gain in dB: the record value over 1000 squared as a power ratio, plus the horizontal
    // gain in dB.
    auto horizonDb = [&](int k) {
        const float e = rec.V(k) / 1000.0f;
        return RatioToDb(e * e) + Ant().HElGainDb;
    };
    // At index 20 the horizon is sample 40; in every step below the horizon sample is the tilt
    // index plus 20.
    EXPECT_NEAR(Ant().HorizonGainDb, horizonDb(40), 1e-4);
    EXPECT_EQ(p3.Edit5->Text(), FloatToStrF(Ant().HorizonGainDb, TFloatFormat::ffGeneral, 3, 4));

    struct Step { bool up; float tilt; int index; int horizon; const char* hint; };
    // Each 0.25-degree step changes the index by one the other way: index = 20 - (tilt - 0.75) *
    // 4, so 1.75 gives 16 and 0 gives 23; a click past a limit leaves tilt and index and sets the
    // hint.
    const Step steps[] = {
        {false, 0.5f, 21, 41, ""},  {false, 0.25f, 22, 42, ""}, {false, 0.0f, 23, 43, ""},
        {false, 0.0f, 23, 43, "Minimum"}, {true, 0.25f, 22, 42, ""}, {true, 0.5f, 21, 41, ""},
        {true, 0.75f, 20, 40, ""},  {true, 1.0f, 19, 39, ""},   {true, 1.25f, 18, 38, ""},
        {true, 1.5f, 17, 37, ""},   {true, 1.75f, 16, 36, ""},  {true, 1.75f, 16, 36, "Maximum"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.up ? "up to " : "down to ") + std::to_string(s.tilt));
        if (s.up) mwtest::ClickArrow(p3.SpinButton1, true);
        else mwtest::ClickArrow(p3.SpinButton1, false);
        EXPECT_FLOAT_EQ(Ant().TiltAngle, s.tilt);
        // The tilt field shows fixed notation with 2 decimals, so 0.5 reads "0.50".
        EXPECT_EQ(p3.NumEdit1->Text(), FloatToStrF(s.tilt, TFloatFormat::ffFixed, 15, 2));
        EXPECT_EQ(BeamTiltIndex, s.index);
        EXPECT_NEAR(Ant().HorizonGainDb, horizonDb(s.horizon), 1e-4);
        if (*s.hint) {
            EXPECT_NE(p3.TiltHint().find(std::string(s.hint) + " beam tilt"), std::string::npos) << p3.TiltHint();
        } else {
            EXPECT_EQ(p3.TiltHint(), "");
        }
    }
    EXPECT_EQ(Ant().HElName, ReplaceToken(FieldOf(row, 1), "#", "7"));

    // A revisit keeps the user's tilt; a tilt beyond this row's limits is brought within them.
    p3.PageShown();
    EXPECT_FLOAT_EQ(Ant().TiltAngle, 1.75f);
    EXPECT_EQ(BeamTiltIndex, 16);
    // Set directly, beyond this row's maximum of 1.75; the next visit clamps it back.
    Ant().TiltAngle = 9.0f;
    p3.PageShown();
    EXPECT_FLOAT_EQ(Ant().TiltAngle, 1.75f);
    // Choosing a row starts from its own tilt.
    mwtest::ClickItem(p3.HPolEl, 0);
    EXPECT_FLOAT_EQ(Ant().TiltAngle, 0.5f);
    EXPECT_EQ(BeamTiltIndex, 20);

    // Family 0 has no tilt steps.
    Design(0, 0, 1);
    p3.PageShown();
    EXPECT_FALSE(p3.SpinButton1->isEnabled());
    const float tilt = Ant().TiltAngle;
    mwtest::ClickArrow(p3.SpinButton1, true);
    // The disabled spin ignores the click, so the tilt stays as it was.
    EXPECT_FLOAT_EQ(Ant().TiltAngle, tilt);
}

TEST_F(Pages, PageThreeClampsIndexesAndReadsNothingWithoutARow)
{
    Design(1, 0, 2, 1);  // DTV
    Tfrm3 p3;
    p3.PageShown();
    ShowOnScreen(p3);
    // Index 40 of family 1 is row 10000 + 40 + 1 = 10041.
    mwtest::ClickItem(p3.HPolEl, 40);
    EXPECT_EQ(Ant().ElevationIndex, 40);
    // DTV: the row's NTSC rating as an average power.
    EXPECT_NEAR(Ant().MaxInputPower, NumberOf(10041, 10) * 0.7f, 1e-3);
    ClickEntry(p3.RadioGroup3, 1);
    EXPECT_EQ(PrintOption, 1);

    // The same index on the VHF catalog (12 rows) is brought within it.
    Design(2, 0);
    p3.PageShown();
    EXPECT_EQ(p3.HPolEl->ItemIndex(), 11);
    EXPECT_EQ(Ant().ElevationIndex, 11);
    EXPECT_EQ(Ant().HElListName, FieldOf(11012, 0));
    EXPECT_EQ(PrintOption, 1);

    // No row selected: nothing is read or written.
    const std::string name = Ant().HElName;
    const int32_t id = SelectedElevationId;
    // A Ctrl+click on the selected row takes the selection away.
    p3.HPolEl->scrollToItem(p3.HPolEl->item(11));
    mwtest::ClickWith(p3.HPolEl->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      p3.HPolEl->visualItemRect(p3.HPolEl->item(11)).center());
    ASSERT_EQ(p3.HPolEl->ItemIndex(), -1);
    EXPECT_EQ(Ant().ElevationIndex, 11);
    EXPECT_EQ(Ant().HElName, name);
    EXPECT_EQ(SelectedElevationId, id);

    // Another make: the panel shows the model's gains and writes what it shows.
    const float previous = Ant().HElGain;
    Design(3, 0);
    p3.PageShown();
    EXPECT_FLOAT_EQ(p3.FSpinEdit1->Value(), previous);
    EXPECT_FLOAT_EQ(Ant().HElGain, previous);
    // The list name is the gain as text followed by " Gain".
    EXPECT_EQ(Ant().HElListName, SingleToStr(previous) + " Gain");
    // Hidden because this design is horizontal only; the elliptical family 3 in the first test
    // shows it.
    EXPECT_TRUE(p3.FSpinEdit2->isHidden());
    mwtest::TypeInto(p3.FSpinEdit1, "12.5");
    EXPECT_FLOAT_EQ(Ant().HElGain, 12.5f);
    EXPECT_EQ(Ant().HElListName, "12.5 Gain");
    p3.PageShown();
    EXPECT_FLOAT_EQ(p3.FSpinEdit1->Value(), 12.5f);
}

TEST_F(Pages, AnotherMakeKeepsNoCatalogPatternFromAnEarlierChoice)
{
    // A catalog antenna first, then (back on page 1) another make: neither the exhibits nor
    // the pattern files may go on showing the catalog patterns chosen before.
    auto blank = [](TImage* image) {
        // Samples every third pixel both ways and returns false at the first one that is not
        // white.
        TBitmap& b = image->Picture();
        for (int y = 0; y < b.Height(); y += 3)
            for (int x = 0; x < b.Width(); x += 3)
                if (b.Canvas().Pixels(x, y) != clWhite) return false;
        return true;
    };
    Design(1, 1);
    Tfrm2 p2;
    p2.PageShown();
    ShowOnScreen(p2);
    Tfrm3 p3;
    p3.PageShown();
    // Both pages must have chosen catalog records and drawn exhibits before the make changes, or
    // the later checks would pass trivially.
    ASSERT_NE(SelectedAzimuthId, 0);
    ASSERT_NE(SelectedElevationId, 0);
    ASSERT_FALSE(blank(p2.PDFImage));
    ASSERT_FALSE(blank(p3.PDFImage));

    Design(3, 1);
    p2.PageShown();
    p3.PageShown();
    // Another make clears both selected record ids; the pattern text builders then throw instead
    // of using stale records.
    EXPECT_EQ(SelectedAzimuthId, 0);
    EXPECT_EQ(SelectedElevationId, 0);
    EXPECT_TRUE(blank(p2.PDFImage)) << "the exhibit image still holds the catalog plot";
    EXPECT_TRUE(blank(p3.PDFImage)) << "the exhibit image still holds the catalog plot";
    EXPECT_THROW(AzimuthPatternText(), Exception);
    EXPECT_THROW(ElevationPatternText(), Exception);
}

TEST_F(Pages, NoPatternDataIsReported)
{
    Design(1, 0);
    Tfrm2 p2;
    p2.PageShown();
    ShowOnScreen(p2);
    // A catalog code without a record: the message, once for the screen plot and once for the
    // exhibit image.
    SelectedAzimuthId = 0;
    ui.ExpectMessage(IDOK, "Azimuth pattern data is not available");
    ui.ExpectMessage(IDOK, "Azimuth pattern data is not available");
    mwtest::TypeInto(p2.Edit3, "5");
}

TEST_F(Pages, TheWizardShowsPagesTwoAndThree)
{
    Design(1, 0);
    // Page 1 marked visited and the wizard limited to pages 2 and 3, opened at page 2.
    Page1Visited = true;
    WizardFirstPage = 2;
    WizardLastPage = 3;
    auto w = OpenWizardAt(2);
    ASSERT_NE(w, nullptr);
    auto* p2 = dynamic_cast<Tfrm2*>(w->nb->GetPageForm(2));
    ASSERT_NE(p2, nullptr);
    // The page's panel must be hosted inside the wizard's page 2, not left in the form's own
    // window.
    EXPECT_EQ(p2->AutoNBPanel->parentWidget(), w->nb->PageObject(2));
    EXPECT_EQ(Ant().HAzName, FieldOf(5001, 0));
    // Next must move to page 3 and run its first visit, which selects row 10001.
    mwtest::Click(w->BitBtnNext);
    ASSERT_EQ(w->nb->GetPageIndex(), 3);
    auto* p3 = dynamic_cast<Tfrm3*>(w->nb->GetPageForm(3));
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(Ant().HElListName, FieldOf(10001, 0));
}

}  // namespace

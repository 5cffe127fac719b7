// The comparison window driven as a user drives it: clicks on list rows, buttons and radio
// items, keys typed into the rotation fields, the close box; offscreen.
#include "ModalScript.h"
#include "planner/controls/FSpin.h"
#include "planner/engine/PatternPlots.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/ProjObj.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/AutoNb.h"
#include "planner/ui/AzPtrns.h"
#include "planner/ui/ExhibitPrinting.h"
#include "planner/ui/Main.h"
#include "planner/ui/PlannerServices.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "planner/ui/Wizard.h"
#include "platform/printing/Printers.h"
#include "platform/runtime/StrTable.h"
#include "platform/ui/ExtCtrls.h"
#include "support/ScriptedUi.h"

#include "support/PopplerTools.h"
#include "support/UserInput.h"

#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

using namespace mwtest;
namespace fs = std::filesystem;
using Slot = AzPtrns::Display;

namespace {

// The three slot states as bytes, so an expected row of slots can be written as {I, P, E, E} (slot
// 1 to slot 4) and compared whole with States().
constexpr uint8_t E = Slot::dsEmpty, P = Slot::dsPreviewed, I = Slot::dsIncluded;

// Block 5000's rows as the catalog holds them.
struct TRow {
    std::string name, code;
    double gain;
};
// Entry block + 1 + row is read, so row 0 of block 5000 is entry 5001. The record is split on '|':
// the name is field 0, the gain field 1 and the code field 2. std::stod throws on a gain that is
// not a number, which fails the test instead of yielding zero.
TRow CatalogRow(int32_t block, int row)
{
    const std::string s = LoadStr(block + 1 + row);
    return {GetDelimitedField(0, s, '|'), GetDelimitedField(2, s, '|'), std::stod(GetDelimitedField(1, s, '|'))};
}

// Sample k of a pattern record read straight from the string table.
int Sample(const std::string& code, int k)
{
    // The record is found by its pattern code. The first 6 characters are skipped and each sample
    // takes 4 characters, so sample k starts at 6 + 4k: sample 0 is characters 6 to 9, and sample
    // 359 ends at character 1446.
    const std::string rec = LoadStr(FindAzimuthRecord(code));
    return std::stoi(rec.substr(6 + 4 * static_cast<size_t>(k), 4));
}

// The pattern file as a reader expects it: angle, tab, field, tab, dB, CR LF.
std::string ExpectedPatternFile(const std::string& code, int rotation)
{
    std::string out;
    char line[64];
    // Angle k takes the stored sample at k − rotation. 360 is added before the second modulo
    // because C++ % keeps the sign. For rotation 90 and k = 0: (−90 % 360 + 360) % 360 = 270.
    // Rotation 360 gives the same file as rotation 0.
    for (int k = 0; k < 360; ++k) {
        const int v = Sample(code, ((k - rotation) % 360 + 360) % 360);
        // Samples are thousandths of the field, so 1000 is 1.000 and 0 dB, and 500 is 0.500 and
        // −6.02 dB. A sample of zero or less has no logarithm, so its dB column is written as
        // "---".
        const double e = v / 1000.0;
        if (v > 0) std::snprintf(line, sizeof line, "%d\t%6.3f\t%6.2f\r\n", k, e, 20 * std::log10(e));
        else std::snprintf(line, sizeof line, "%d\t%6.3f\t---\r\n", k, e);
        out += line;
    }
    return out;
}

// A gain in the data fields: 15 characters, 2 decimals.
std::string Field15(double v)
{
    // %15.2f right-aligns the value in 15 characters with two decimals, so 7.5 becomes eleven
    // blanks followed by "7.50".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%15.2f", v);
    return buf;
}

// Only the RGB value is compared. QColor::rgb() reports the colour as opaque, so alpha never makes
// two colours differ.
bool IsColor(const QColor& c, TColor want) { return c.rgb() == ToQColor(want).rgb(); }

class AzPatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The project objects and planner services are installed before TAzPats is constructed and
        // shown, so the window finds them when it is made.
        CreateProjectObjects();
        InstallPlannerServices({.SystemPrinter = true,
                                .ExhibitBusy = ShowExhibitHourGlass,
                                .WizardExhibits = PrinterExhibits(),
                                .PlotMessage = ShowMessage});
        CompanyName = "Comparison Test Co";
        SiteName = "Hill 7";
        w = std::make_unique<TAzPats>();
        Show();
    }
    void TearDown() override
    {
        // The window goes first. The two design globals that some tests set are then put back to
        // 0, so the next test starts from the same design.
        w.reset();
        AzimuthRotation = 0;
        SelectedAzimuthId = 0;
    }
    void Show()
    {
        // Clicks and typed keys are sent to the active window, so Show waits until this window is
        // active, not just visible.
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    void ClickRow(TListBox* list, int row)
    {
        // The row is scrolled into view first, because visualItemRect gives a usable rectangle
        // only for a visible item. The click goes to the viewport, which receives the list's mouse
        // events.
        list->scrollToItem(list->item(row));
        const QRect r = list->visualItemRect(list->item(row));
        mwtest::Click(list->viewport(), r.center());
    }
    void Click(QWidget* button) { mwtest::Click(button); }
    static QList<TRadioButton*> Items(TRadioGroup* g)
    {
        // Only direct children are taken. The tests rely on findChildren returning them in item
        // order, so index i is radio item i.
        return g->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly);
    }
    void ClickItem(TRadioGroup* g, int i)
    {
        TRadioButton* b = Items(g)[i];
        // The click point sits 6 pixels in from the button's left edge, at half its height. That
        // point is inside the button whatever the label's length.
        mwtest::Click(b, QPoint(6, b->height() / 2));
    }
    // Types a rotation into slot n's spin edit.
    void TypeRotation(int n, const char* text)
    {
        // The click gives the edit the focus. End then three Backspaces clear up to three
        // characters, enough for any rotation from 0 to 360. The new text is then typed into an
        // empty field, so "999" typed over "10" reads 999.
        TFSpinEdit* e = w->SpinEdit(n);
        mwtest::Click(e, QPoint(6, e->height() / 2));
        mwtest::PressKey(Qt::Key_End);
        for (int i = 0; i < 3; ++i) mwtest::PressKey(Qt::Key_Backspace);
        mwtest::TypeKeys(text);
    }
    // Preview row `row` and include it.
    void Include(int row)
    {
        // The click previews the row in a free slot, and '>' moves that preview into the selected
        // list.
        ClickRow(w->AzPatList, row);
        Click(w->IncludeBtn);
    }
    std::array<uint8_t, 4> States() const
    {
        // Slots are numbered 1 to 4 on the window and 0 to 3 in the array.
        return {w->Slot(1).GetState(), w->Slot(2).GetState(), w->Slot(3).GetState(), w->Slot(4).GetState()};
    }
    // "&Print" with the PDF test printer in force and OK in the print dialog; the file printed.
    std::string PrintThroughPdfPrinter(const std::string& leaf)
    {
        // The PDF printer is in force only while the scope lives, and the scope ends on return, so
        // the print must finish inside the click. ExpectPrint(true) makes the scripted print
        // dialog answer OK. The file name is returned even if nothing was written.
        const std::string file = dir.File(leaf);
        TPdfPrinter pdf(file);
        TPrinterScope in(pdf);
        ui.ExpectPrint(true);
        Click(w->Button1);
        return file;
    }
    std::string Line(int k) const { return ToStd(w->SelList->item(k)->text()); }
    // The tests treat layer 0 as the grid and layers 1 to 4 as the slots' traces.
    QImage Layer(int n) const { return w->SlotImage(n)->Picture().ToImage(); }
    // Pixels of a colour on a layer.
    int Pixels(int n, TColor color) const
    {
        // Each pixel is counted only on an exact RGB match, so blended edge shades of the colour
        // are left out.
        const QImage img = Layer(n);
        int count = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (IsColor(img.pixelColor(x, y), color)) ++count;
        return count;
    }

    // Answers queued through ui (ExpectPrint, ExpectSave, ExpectMessage and the cancels) are given
    // to the program's dialogs in order. The file dialogs shown are recorded for the tests to
    // inspect.
    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
    std::unique_ptr<TAzPats> w;
    TempDir dir;
};

}  // namespace

TEST_F(AzPatsTest, LayoutAndFirstShowing)
{
    EXPECT_EQ(w->Caption(), "Azimuth Patterns");
    EXPECT_EQ(w->size(), QSize(622, 482));
    EXPECT_EQ(w->RadioGroup3->Caption(), " Antenna Type ");
    EXPECT_EQ(w->RadioGroup3->Items().Count(), 6);
    EXPECT_EQ(w->RadioGroup3->ItemIndex(), 2);
    EXPECT_EQ(w->RadioGroup1->Caption(), " Plot Type ");
    EXPECT_EQ(w->RadioGroup2->Items()[2], "Print to Disk (single pattern only)");
    EXPECT_EQ(ToStd(w->IncludeBtn->toolTip()), "Add to \"Selected\" list.");
    EXPECT_EQ(ToStd(w->ExcAllBtn->toolTip()), "Remove ALL from \"Selected\" list.");
    EXPECT_FALSE(w->ExcludeBtn->isEnabled());
    EXPECT_FALSE(w->ExcAllBtn->isEnabled());
    EXPECT_EQ(w->SelList->count(), 4);
    // The pattern list holds one row per record after the block's first id. With a last id of
    // 5012, block 5000 gives 12 rows.
    const int rows = LastRecordId(5000) - 5000;
    ASSERT_EQ(w->AzPatList->count(), rows);
    EXPECT_EQ(ToStd(w->AzPatList->item(1)->text()), CatalogRow(5000, 1).name);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(w->SpinEdit(n)->isEnabled());
    // In integer division 335 / 21 is 15 pixels. This is the ring spacing of the field plot, as
    // opposed to the decibel plot.
    EXPECT_EQ(PolarRingSpacing, 335 / 21);
    EXPECT_FALSE(AzimuthPlotInDb);

    // The antenna type chooses the block and the polarization of what is previewed next.
    ClickItem(w->RadioGroup3, 1);
    // Antenna type item 1 reloads the list from block 8000. The first preview then goes to slot 1
    // as vertical, with that row's gain shown in Edit1 and the polarization in Edit4.
    EXPECT_EQ(w->AzPatList->count(), LastRecordId(8000) - 8000);
    ClickRow(w->AzPatList, 0);
    const TRow vhfv = CatalogRow(8000, 0);
    EXPECT_EQ(w->Slot(1).GetCode(), vhfv.code);
    EXPECT_EQ(w->Slot(1).GetPolarization(), "Vertical");
    EXPECT_EQ(w->Edit1->Text(), Field15(vhfv.gain));
    EXPECT_EQ(w->Edit4->Text(), "Vertical");
}

TEST_F(AzPatsTest, StateMachine)
{
    // One user action and the window state expected after it. spins holds one enable flag per
    // slot, written as 0 or 1.
    struct Step {
        const char* what;
        std::function<void()> act;
        int count;
        std::array<uint8_t, 4> states;
        std::array<bool, 4> spins;
        bool singleOptions;  // "Print Data" and "Print to Disk" enabled
        bool listEnabled;
    };
    const Step steps[] = {
        {"preview row 0", [&] { ClickRow(w->AzPatList, 0); }, 0, {P, E, E, E}, {0, 0, 0, 0}, true, true},
        {"include it", [&] { Click(w->IncludeBtn); }, 1, {I, E, E, E}, {1, 0, 0, 0}, true, true},
        {"> with no preview", [&] { Click(w->IncludeBtn); }, 1, {I, E, E, E}, {1, 0, 0, 0}, true, true},
        {"preview row 1", [&] { ClickRow(w->AzPatList, 1); }, 1, {I, P, E, E}, {1, 0, 0, 0}, true, true},
        {"another preview replaces it", [&] { ClickRow(w->AzPatList, 2); }, 1, {I, P, E, E}, {1, 0, 0, 0}, true, true},
        {"include it", [&] { Click(w->IncludeBtn); }, 2, {I, I, E, E}, {1, 1, 0, 0}, false, true},
        {"preview row 3", [&] { ClickRow(w->AzPatList, 3); }, 2, {I, I, P, E}, {1, 1, 0, 0}, false, true},
        {"entering the selected list drops it", [&] { ClickRow(w->SelList, 0); }, 2, {I, I, E, E}, {1, 1, 0, 0},
         false, true},
        {"include row 3", [&] { Include(3); }, 3, {I, I, I, E}, {1, 1, 1, 0}, false, true},
        {"include row 4", [&] { Include(4); }, 4, {I, I, I, I}, {1, 1, 1, 1}, false, false},
        {"the full list takes no click", [&] { ClickRow(w->AzPatList, 5); }, 4, {I, I, I, I}, {1, 1, 1, 1}, false,
         false},
        {"exclude line 1", [&] {
             ClickRow(w->SelList, 1);
             Click(w->ExcludeBtn);
         }, 3, {I, E, I, I}, {1, 0, 1, 1}, false, true},
        {"preview fills the free slot", [&] { ClickRow(w->AzPatList, 6); }, 3, {I, P, I, I}, {1, 0, 1, 1}, false, true},
        {"<< keeps the preview", [&] { Click(w->ExcAllBtn); }, 0, {E, P, E, E}, {0, 0, 0, 0}, true, true},
        {"the next preview replaces it", [&] { ClickRow(w->AzPatList, 7); }, 0, {P, E, E, E}, {0, 0, 0, 0}, true,
         true},
        {"include", [&] { Click(w->IncludeBtn); }, 1, {I, E, E, E}, {1, 0, 0, 0}, true, true},
        {"exclude the only one", [&] {
             ClickRow(w->SelList, 0);
             Click(w->ExcludeBtn);
         }, 0, {E, E, E, E}, {0, 0, 0, 0}, true, true},
    };
    for (const Step& s : steps) {
        // The same checks run after every step, so each failure is tagged with the step's name.
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(w->SelectedCount(), s.count);
        EXPECT_EQ(States(), s.states);
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(w->SpinEdit(n)->isEnabled(), s.spins[n - 1]) << "spin " << n;
        const auto items = Items(w->RadioGroup2);
        // From the table, Print Data and Print to Disk are enabled only while at most one pattern
        // is included. A count of 2 or more turns them off.
        EXPECT_EQ(items[1]->isEnabled(), s.singleOptions);
        EXPECT_EQ(items[2]->isEnabled(), s.singleOptions);
        // Print Graph and the PDF option stay enabled at every step.
        EXPECT_TRUE(items[0]->isEnabled() && items[3]->isEnabled());
        EXPECT_EQ(w->AzPatList->isEnabled(), s.listEnabled);
        EXPECT_EQ(w->IncludeBtn->isEnabled(), s.listEnabled);
        // '<<' is enabled exactly when at least one pattern is included.
        EXPECT_EQ(w->ExcAllBtn->isEnabled(), s.count != 0);
        int previews = 0;
        for (int n = 1; n <= 4; ++n) {
            // The bool adds 1 for a slot in the preview state and 0 otherwise.
            previews += w->Slot(n).GetState() == P;
            // An empty slot shows nothing; a filled one its colour.
            EXPECT_EQ(Pixels(n, TAzPats::SlotColor(n)) > 0, w->Slot(n).GetState() != E) << "layer " << n;
        }
        // At no step may more than one slot hold a preview.
        EXPECT_LE(previews, 1);
    }
}

TEST_F(AzPatsTest, LinesNameTheirPatternsAndTheFieldsShowTheGain)
{
    // Two patterns of the same row can be compared; the lines name what was previewed.
    const TRow r0 = CatalogRow(5000, 0), r1 = CatalogRow(5000, 1);
    // The same row is included twice, filling slots 1 and 2 with one pattern.
    Include(1);
    Include(1);
    EXPECT_EQ(Line(0), r1.name);
    EXPECT_EQ(Line(1), r1.name);
    // A preview taken before the antenna type changed keeps its own name.
    ClickRow(w->AzPatList, 0);
    // Antenna type item 0 reloads the list, but the preview already in slot 3 keeps row 0 of block
    // 5000 when it is included.
    ClickItem(w->RadioGroup3, 0);
    Click(w->IncludeBtn);
    EXPECT_EQ(Line(2), r0.name);
    EXPECT_EQ(w->Slot(3).GetCode(), r0.code);

    // A selected line shows its slot's data; an empty line shows none.
    ClickRow(w->SelList, 1);
    // Edit2 is 10·log10 of the gain in the same 15-character form: a gain of 2.0 shows as 3.01.
    // Clicking in the selected list also clears the pattern list's selection, so its ItemIndex is
    // −1.
    EXPECT_EQ(w->Edit1->Text(), Field15(r1.gain));
    EXPECT_EQ(w->Edit2->Text(), Field15(10 * std::log10(r1.gain)));
    EXPECT_EQ(w->Edit4->Text(), "Horizontal");
    EXPECT_TRUE(w->ExcludeBtn->isEnabled());
    EXPECT_EQ(w->AzPatList->ItemIndex(), -1);
    ClickRow(w->SelList, 3);
    EXPECT_EQ(w->Edit1->Text(), "");
    EXPECT_EQ(w->Edit2->Text(), "");
    EXPECT_EQ(w->Edit4->Text(), "");
}

TEST_F(AzPatsTest, ExcludingLineTwoEmptiesSlotThreeAndResetsOnlyItsSpin)
{
    for (int row : {0, 1, 2}) Include(row);
    TypeRotation(1, "10");
    TypeRotation(2, "20");
    TypeRotation(3, "30");
    ASSERT_EQ(w->Slot(3).GetRotation(), 30);
    ClickRow(w->SelList, 2);
    Click(w->ExcludeBtn);
    EXPECT_EQ(States(), (std::array<uint8_t, 4>{I, I, E, E}));
    // Only the excluded slot's spin goes back to "0" and is disabled. The rotations of slots 1 and
    // 2 are left as they were.
    EXPECT_EQ(w->SpinEdit(3)->Text(), "0");
    EXPECT_FALSE(w->SpinEdit(3)->isEnabled());
    EXPECT_EQ(w->SpinEdit(1)->Text(), "10");
    EXPECT_EQ(w->SpinEdit(2)->Text(), "20");
    EXPECT_EQ(w->Slot(1).GetRotation(), 10);
    EXPECT_EQ(w->Slot(2).GetRotation(), 20);
    EXPECT_EQ(Line(2), "");
    EXPECT_EQ(Pixels(3, TAzPats::SlotColor(3)), 0);
    EXPECT_EQ(w->Edit1->Text(), "");
    EXPECT_FALSE(w->ExcludeBtn->isEnabled());
    // A rotation typed past the limit counts as 360.
    TypeRotation(1, "999");
    EXPECT_EQ(w->Slot(1).GetRotation(), 360);
}

TEST_F(AzPatsTest, RotationRedrawsOnlyItsLayer)
{
    Include(0);
    Include(1);  // a cardioid, so a rotation moves it
    const std::string code = w->Slot(2).GetCode();
    const QImage grid = Layer(0), first = Layer(1), second = Layer(2);
    // Red is counted on layer 2 before the rotation, when the trace is drawn with the wide pen.
    const int widePen = Pixels(2, clRed);
    TypeRotation(2, "90");
    // The layers are compared only after mwtest::ServeQueued returns true; otherwise the test
    // stops here.
    ASSERT_TRUE(mwtest::ServeQueued());
    EXPECT_EQ(w->Slot(2).GetRotation(), 90);
    EXPECT_TRUE(Layer(0) == grid);
    EXPECT_TRUE(Layer(1) == first);
    EXPECT_FALSE(Layer(2) == second);
    // Redrawn with the thin pen.
    EXPECT_LT(Pixels(2, clRed), widePen * 3 / 4);

    // On screen: the rotated trace in red at its computed points, the old one gone.
    const QImage screen = w->grab().toImage();
    // grab() captures the whole window, while the computed points are within the slot image, so
    // the image's origin is mapped into window coordinates.
    const QPoint at = w->SlotImage(2)->mapTo(w.get(), QPoint(0, 0));
    // The centre is (167, 170): 335 / 2 across and 3 lower down. The ring spacing is 15.
    const int s = PolarRingSpacing, cx = 335 / 2, cy = 335 / 2 + 3;
    ASSERT_EQ(s, 335 / 21);
    std::vector<TPoint> now;
    // The expected point for each angle, with the slot's rotation of 90.
    for (int k = 0; k <= 359; ++k) now.push_back(AzimuthFieldPoint(cx, cy, s, Sample(code, k), k, 90));
    for (int k : {0, 45, 90, 135, 200, 300}) {
        SCOPED_TRACE(k);
        const TPoint p = now[k];
        EXPECT_TRUE(IsColor(screen.pixelColor(at.x() + p.X, at.y() + p.Y), clRed));
    }
    // Every 10 degrees the unrotated point must no longer be red, unless it lies within 3 pixels
    // of a new point, where the new trace may cover it. At least six such points must be checked,
    // so the check cannot pass with nothing tested.
    int checked = 0;
    for (int k = 0; k < 360; k += 10) {
        const TPoint old = AzimuthFieldPoint(cx, cy, s, Sample(code, k), k, 0);
        bool nearNew = false;
        for (const TPoint& p : now) nearNew = nearNew || (std::abs(p.X - old.X) <= 3 && std::abs(p.Y - old.Y) <= 3);
        if (nearNew) continue;
        ++checked;
        EXPECT_FALSE(IsColor(screen.pixelColor(at.x() + old.X, at.y() + old.Y), clRed)) << "angle " << k;
    }
    EXPECT_GT(checked, 5);

    // The decibel plot draws every slot again with the wide pen, rotations kept.
    ClickItem(w->RadioGroup1, 1);
    EXPECT_TRUE(AzimuthPlotInDb);
    // In the decibel plot the ring spacing becomes 335 / 17 = 19. The point is checked on layer 2
    // itself, in image coordinates, so no offset is added.
    EXPECT_EQ(PolarRingSpacing, 335 / 17);
    EXPECT_EQ(w->Slot(2).GetRotation(), 90);
    const TPoint db = AzimuthDbPoint(cx, cy, PolarRingSpacing, Sample(code, 0), 0, 90);
    EXPECT_TRUE(IsColor(Layer(2).pixelColor(db.X, db.Y), clRed));
}

TEST_F(AzPatsTest, ClosingClearsAndShowingStartsAfresh)
{
    // Before the close, the antenna type, plot type, an included slot with rotation 45 and a
    // preview are all changed. This shows the close clears each of them.
    ClickItem(w->RadioGroup3, 4);
    ClickItem(w->RadioGroup1, 1);
    Include(0);
    TypeRotation(1, "45");
    ClickRow(w->AzPatList, 1);  // left as a preview
    w->close();                 // the close box
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->SelectedCount(), 0);
    EXPECT_EQ(w->Slot(1).GetState(), E);
    EXPECT_EQ(Line(0), "");
    EXPECT_EQ(w->SpinEdit(1)->Text(), "0");

    // The flag is set while the window is hidden. Showing must reset it, put antenna type back to
    // item 2 (block 5000) and the plot back to field.
    AzimuthPlotInDb = true;
    Show();
    EXPECT_FALSE(AzimuthPlotInDb);
    EXPECT_EQ(w->RadioGroup3->ItemIndex(), 2);
    EXPECT_EQ(w->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(w->AzPatList->count(), LastRecordId(5000) - 5000);
    EXPECT_EQ(States(), (std::array<uint8_t, 4>{E, E, E, E}));
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(Pixels(n, TAzPats::SlotColor(n)), 0) << "layer " << n;
    ClickRow(w->AzPatList, 0);
    EXPECT_EQ(w->Slot(1).GetPolarization(), "Horizontal");
    EXPECT_EQ(w->Slot(1).GetCode(), CatalogRow(5000, 0).code);

    // "&Close" closes as well, and "<<" runs.
    Click(w->IncludeBtn);
    // The preview is included first, so a count of 0 after "&Close" shows that the close cleared
    // the list as '<<' does.
    Click(w->Button2);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->SelectedCount(), 0);
}

TEST_F(AzPatsTest, PrintedPageShowsTheIncludedPatternsOnly)
{
    const TRow a = CatalogRow(5000, 1);
    Include(1);
    ClickItem(w->RadioGroup3, 3);  // UHF V-Pol
    Include(0);
    // Antenna type item 3 loads block 6000 and item 0 loads block 7000, so the three rows come
    // from three blocks.
    const TRow b = CatalogRow(6000, 0);
    ClickItem(w->RadioGroup3, 0);
    const TRow previewed = CatalogRow(7000, 0);
    ClickRow(w->AzPatList, 0);  // not on the printed page
    // Item 0 of the print options is Print Graph, which prints the comparison page.
    ASSERT_EQ(w->RadioGroup2->ItemIndex(), 0);

    const std::string file = PrintThroughPdfPrinter("comparison.pdf");
    const std::string text = PdfText(file);
    EXPECT_EQ(PdfPageCount(file), 1);
    for (const std::string& want :
         {std::string("Pattern Type"), std::string("Legend"), FormatPatternCode(a.code), FormatPatternCode(b.code),
          ComparisonGainText(a.gain), ComparisonGainText(b.gain), std::string("BELVOR CORPORATION")})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    // The preview is on screen but must not be on the printed page.
    EXPECT_EQ(text.find(FormatPatternCode(previewed.code)), std::string::npos);
    // The screen grid is back.
    EXPECT_EQ(PolarRingSpacing, 335 / 21);

    // A cancelled print dialog prints nothing.
    fs::remove(file);
    // The file is removed first, so whether it exists afterwards shows whether the cancelled print
    // wrote anything.
    ui.ExpectPrint(false);
    Click(w->Button1);
    EXPECT_FALSE(fs::exists(file));
}

// A single-pattern option chosen with one pattern included gives way to Print Graph once a
// second is included: Print prints the comparison of both, not the first slot's page or file.
TEST_F(AzPatsTest, TwoIncludedPatternsPrintTheComparison)
{
    for (int option : {1, 2}) {
        SCOPED_TRACE(option);
        // '<<' clears what the previous pass included, so each pass starts with an empty
        // selection.
        Click(w->ExcAllBtn);
        const TRow a = CatalogRow(5000, 1), b = CatalogRow(5000, 2);
        Include(1);
        ClickItem(w->RadioGroup2, option);
        ASSERT_EQ(w->RadioGroup2->ItemIndex(), option);
        Include(2);
        // Including a second pattern moves the print choice back to item 0.
        EXPECT_TRUE(Items(w->RadioGroup2)[0]->isChecked()) << "Print Graph is chosen";

        const std::string file = PrintThroughPdfPrinter("both" + std::to_string(option) + ".pdf");
        const std::string text = PdfText(file);
        for (const std::string& want : {std::string("Legend"), FormatPatternCode(a.code), FormatPatternCode(b.code)})
            EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
        // "Type: " heads a single pattern's page, so it must be absent here.
        EXPECT_EQ(text.find("Type: "), std::string::npos) << "a single pattern's page\n" << text;
    }
}

TEST_F(AzPatsTest, DataPageUsesTheSlotsOwnRotation)
{
    // The design's rotation differs from the slot's.
    AzimuthRotation = 30;
    Include(1);
    Include(2);
    // Slot 1 leaves; slot 2, the one included, is the single pattern.
    ClickRow(w->SelList, 0);
    Click(w->ExcludeBtn);
    const std::string code = w->Slot(2).GetCode();
    TypeRotation(2, "90");
    ClickItem(w->RadioGroup2, 1);
    ASSERT_EQ(w->RadioGroup2->ItemIndex(), 1);

    const std::string text = PdfText(PrintThroughPdfPrinter("data.pdf"));
    // Angle 0 holds the stored sample 270, angle 90 the stored sample 0.
    auto row = [&](int angle) {
        // Angle 1 takes stored sample 271, in the same way as the angles named in the comment
        // above.
        const double e = Sample(code, ((angle - 90) % 360 + 360) % 360) / 1000.0;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d %.3f %.2f", angle, e, 20 * std::log10(e));
        return std::string(buf);
    };
    std::string flat;  // the text with runs of blanks made one
    // Leading whitespace is dropped while flat is empty. Any run of blanks, tabs or newlines
    // becomes a single space.
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!flat.empty() && flat.back() != ' ') flat += ' ';
        } else {
            flat += c;
        }
    }
    // pdftotext gives one blank for the two after the type.
    EXPECT_NE(flat.find("Type: " + FormatPatternCode(code) + " Gain: " + ComparisonGainText(w->Slot(2).GetGain())),
              std::string::npos)
        << flat.substr(0, 200);
    for (int angle : {0, 90, 1})
        EXPECT_NE(flat.find(" " + row(angle) + " "), std::string::npos) << row(angle) << "\n" << flat.substr(0, 400);
    // Printing leaves the screen grid spacing of 15.
    EXPECT_EQ(PolarRingSpacing, 335 / 21);
}

TEST_F(AzPatsTest, PrintToDiskWritesExactlyTheChosenFile)
{
    // The design's rotation and selected pattern are set to other values. The expected file comes
    // only from slot 1's code and the typed rotation.
    AzimuthRotation = 45;
    SelectedAzimuthId = FindAzimuthRecord(CatalogRow(5000, 0).code);
    Include(1);
    const std::string code = w->Slot(1).GetCode();
    ClickItem(w->RadioGroup2, 2);
    std::string atZero;
    for (const char* rotation : {"0", "90", "360"}) {
        SCOPED_TRACE(rotation);
        TypeRotation(1, rotation);
        // A name with two dots, so a name cut at the first dot would show up in the folder
        // listing.
        const fs::path chosen = dir.path() / ("r" + std::string(rotation) + ".txt.bak");
        ui.ExpectSave(chosen.string());
        Click(w->Button1);
        // The save dialog offers the slot's pattern code as the file name.
        EXPECT_EQ(ui.Shown().back().FileName, code);
        EXPECT_EQ(ui.Shown().back().Filter,
                  "Pattern files (*.pat)|*.PAT|Data files (*.dat)|*.DAT|Text files (*.txt)|*.TXT|All files (*.*)|*.*");
        const std::string bytes = ReadFileText(chosen);
        // Each file must match the expected text for its rotation. By the modulo, rotation 360
        // must give the same bytes as rotation 0.
        EXPECT_EQ(bytes, ExpectedPatternFile(code, std::atoi(rotation)));
        if (atZero.empty()) {
            atZero = bytes;
        } else if (std::string(rotation) == "360") {
            EXPECT_EQ(bytes, atZero);
        }
    }
    // The first line of the file is for angle 0.
    EXPECT_EQ(atZero.substr(0, 2), "0\t");
    // Only the chosen files: no name cut at a dot, no scratch file left.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"r0.txt.bak", "r90.txt.bak", "r360.txt.bak"}));

    // A folder that is not there: an error box, and nothing written.
    ui.ExpectSave((dir.path() / "missing" / "p.pat").string());
    ui.ExpectMessage(mrOk, "p.pat");
    Click(w->Button1);
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

// Print to Disk onto a file that exists asks first: No leaves the file as it was, Yes replaces it.
TEST_F(AzPatsTest, PrintToDiskAsksBeforeReplacingAFile)
{
    SelectedAzimuthId = FindAzimuthRecord(CatalogRow(5000, 0).code);
    Include(1);
    const std::string code = w->Slot(1).GetCode();
    ClickItem(w->RadioGroup2, 2);
    const fs::path chosen = dir.path() / "kept.pat";
    {
        // The temporary stream is closed at the end of this block, so the file is complete before
        // the dialog runs.
        std::ofstream(chosen) << "older work";
    }
    ui.ExpectSave(chosen.string());
    ui.ExpectMessage(IDNO, "kept.pat already exists.");
    // After No, another save dialog is expected and answered with cancel.
    ui.ExpectSaveCancel();
    Click(w->Button1);
    EXPECT_EQ(ReadFileText(chosen), "older work");

    ui.ExpectSave(chosen.string());
    ui.ExpectMessage(IDYES, "kept.pat already exists.");
    Click(w->Button1);
    // After Yes the old text is replaced by the pattern file at rotation 0.
    EXPECT_EQ(ReadFileText(chosen), ExpectedPatternFile(code, 0));
}

TEST_F(AzPatsTest, SinglePatternCommandsWithoutAPatternSaySo)
{
    for (int option : {1, 2}) {
        SCOPED_TRACE(option);
        // With nothing included, either single-pattern option must show the message and do nothing
        // more.
        ClickItem(w->RadioGroup2, option);
        ui.ExpectMessage(mrOk, "Azimuth pattern data is not available");
        Click(w->Button1);
    }
}

TEST_F(AzPatsTest, PdfPageThroughHtmldoc)
{
    Include(1);
    ClickRow(w->AzPatList, 2);  // previewed: on the PDF page all the same
    // Item 3 is the PDF option. Unlike the print, it includes the preview on its page.
    ClickItem(w->RadioGroup2, 3);
    const fs::path chosen = dir.path() / "compare.v2.pdf";
    ui.ExpectSave(chosen.string());
    Click(w->Button1);
    EXPECT_EQ(ui.Shown().back().Filter, "PDF Files   (*.pdf)|*.pdf");
    ASSERT_TRUE(fs::exists(chosen));
    EXPECT_EQ(PdfPageCount(chosen.string()), 1);
    const std::string list = RunCommand("pdfimages -list " + Quoted(chosen.string()) + " 2>/dev/null");
    // pdfimages must list one 800 × 905 image, the size of the drawn page.
    EXPECT_NE(list.find(" image     800   905 "), std::string::npos) << list;
    // The image in the PDF is the page drawn, pixel for pixel.
    RunCommand("pdfimages -png " + Quoted(chosen.string()) + " " + Quoted((dir.path() / "img").string()));
    const QImage inPdf(QString::fromStdString((dir.path() / "img-000.png").string()));
    // Both images are converted to RGB32, so only the pixels are compared and not the storage
    // format.
    const QImage drawn = w->PDFImage->Picture().ToImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(inPdf.size(), drawn.size());
    EXPECT_TRUE(inPdf.convertToFormat(QImage::Format_RGB32) == drawn);
    // Legend swatches: slot 1 (included) blue in the first row, slot 2 (previewed) red in the second.
    EXPECT_TRUE(IsColor(inPdf.pixelColor(418, 92), clBlue));
    EXPECT_TRUE(IsColor(inPdf.pixelColor(418, 108), clRed));
    EXPECT_GT(InkPixels(inPdf, QRect(100, 92, 90, 28)), 20);   // the two codes
    EXPECT_GT(InkPixels(inPdf, QRect(145, 855, 240, 40)), 50); // maker lines
    EXPECT_GT(InkPixels(inPdf, QRect(410, 855, 300, 40)), 50); // title block
    // pdftotext finds the picture's page and no stray text on it.
    EXPECT_EQ(Trim(PdfText(chosen.string())), "");
    EXPECT_EQ(PolarRingSpacing, 335 / 21);
}

TEST_F(AzPatsTest, MainWindowOpensItAndTheNotebookKnowsIt)
{
    // The test's window is closed here because the main window opens it again modally.
    w->close();
    TFrmMain main;
    main.show();
    // The button stays disabled until Link hands the main window a comparison window.
    EXPECT_FALSE(main.sbForm2->isEnabled());
    TMainWindowLinks links;
    links.AzPats = w.get();
    main.Link(links);
    ASSERT_TRUE(main.sbForm2->isEnabled());
    bool shown = false;
    // The modal window runs its own loop inside the click, so the action is set up before the
    // click. It checks the list and closes the window with "&Close".
    WhenModal<TAzPats>([&](TAzPats& f) {
        shown = true;
        EXPECT_EQ(f.AzPatList->count(), LastRecordId(5000) - 5000);
        Click(f.Button2);
    });
    Click(main.sbForm2);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(w->isVisible());

    // The wizard pages are registered so that the class can be found by name. The form it makes is
    // owned by the unique_ptr and must carry an AutoNBPanel child.
    RegisterWizardPages();
    const TFormClass make = FindFormClass("TAzPats");
    ASSERT_TRUE(make);
    std::unique_ptr<TForm> page(make(nullptr));
    EXPECT_NE(dynamic_cast<TAzPats*>(page.get()), nullptr);
    EXPECT_NE(page->findChild<QWidget*>("AutoNBPanel"), nullptr);
}

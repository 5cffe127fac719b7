/*
 * Tests how the preview sizes its page box from the zoom, how it keeps zooms in range, how it
 * paints a page, and how the progress meter fills. The box size is the paper size times 96 screen
 * pixels per inch times the zoom: a Letter page of 8.5 by 11 inches is 816 by 1056 at 100 %. Zooms
 * are chosen through the zoom box with the keyboard, as a user chooses them.
 */
#include "ViewerFixture.h"

#include "ui_RpxViewer.h"

#include <QComboBox>
#include <QScrollBar>

using namespace mwtest;

namespace {

// Picks a zoom entry as a user does: the zoom box focused, arrow keys to the entry.
void ChooseZoom(QComboBox* box, int index)
{
    // Home moves to the first entry and each Down key moves one entry further, so index presses
    // reach the entry wanted.
    mwtest::FocusZoomBox(box);
    mwtest::PressKey(Qt::Key_Home);
    for (int i = 0; i < index; ++i) mwtest::PressKey(Qt::Key_Down);
    ASSERT_EQ(box->currentIndex(), index);
}

}  // namespace

TEST_F(ViewerTest, PageBoxFollowsTheChosenZoom)
{
    // The sizes checked below hold only at 96 pixels per inch.
    ASSERT_EQ(TRpxPreview::ScreenPixelsPerInch(), 96);
    viewer->SetDocument(RecordedDocument(2));
    auto* preview = viewer->ActivePreview();
    EXPECT_EQ(preview->PageBox()->size(), QSize(816, 1056));   // 100 % at start
    struct {
        int index, zoom;
        QSize box;
    } const cases[] = {
        {0, 200, {1632, 2112}}, {4, 50, {408, 528}}, {2, 100, {816, 1056}}, {6, 10, {82, 106}},
    };
    for (const auto& c : cases) {
        ChooseZoom(viewer->Form().ZoomValues, c.index);
        EXPECT_EQ(preview->Zoom(), c.zoom) << c.index;
        EXPECT_EQ(preview->PageBox()->size(), c.box) << c.index;
    }
}

TEST_F(ViewerTest, PageWidthFitsTheControlAndRefitsOnResize)
{
    viewer->SetDocument(RecordedDocument(1));
    auto* preview = viewer->ActivePreview();
    // With both scroll bars always shown, the viewport's width does not change when the zoom
    // changes, so the fitted zoom does not shift.
    preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Settle();
    viewer->resize(viewer->width() + 850 - preview->viewport()->width(), viewer->height());
    Settle();
    ASSERT_EQ(preview->viewport()->width(), 850);
    // Page width: 850 x 100 / 816 is 104.2, so 104, less 2 gives 102; the box is 816 x 1.02 = 832
    // wide.
    ChooseZoom(viewer->Form().ZoomValues, 7);
    EXPECT_EQ(preview->Zoom(), 102);
    EXPECT_EQ(preview->PageBox()->width(), 832);

    viewer->resize(viewer->width() + 200, viewer->height());
    Settle();
    const int w = preview->viewport()->width();
    ASSERT_EQ(w, 1050);
    EXPECT_EQ(preview->Zoom(), 127);   // 1050 x 100 / 816, less 2

    ChooseZoom(viewer->Form().ZoomValues, 8);   // page height
    const int h = preview->viewport()->height();
    EXPECT_EQ(preview->Zoom(), static_cast<int>(std::lround(h * 100.0 / (11 * 96))) - 2);
    ChooseZoom(viewer->Form().ZoomValues, 9);   // whole page: the narrower fit
    // The whole-page fit takes the page width fit when the viewport is taller than the page in
    // proportion, and the page height fit otherwise.
    const bool tall = double(h) / w > 11 / 8.5;
    EXPECT_EQ(preview->Zoom(), static_cast<int>(std::lround(tall ? w * 100.0 / 816 : h * 100.0 / 1056)) - 2);
}

TEST(RpxPreview, ZoomsStayPositiveAndZeroPaperDividesNothing)
{
    TRpxPreview preview;
    preview.resize(400, 300);
    auto doc = RecordedDocument(1);
    preview.ShowDocument(doc);
    // A negative zoom is clamped to 1, and a control of 5 by 5 pixels or paper of zero width and
    // length must still leave a zoom of at least 1 and a box width that is not negative.
    preview.SetZoom(-40);
    EXPECT_EQ(preview.Zoom(), 1);
    preview.resize(5, 5);
    preview.SetZoomIndex(7);
    EXPECT_GE(preview.Zoom(), 1);

    TRpxPrinterSetup flat;
    flat.PaperWidth = 0;
    flat.PaperLength = 0;
    preview.SetPrinterSetup(flat);
    preview.SetZoomIndex(9);
    EXPECT_GE(preview.Zoom(), 1);
    preview.SetZoomIndex(2);
    EXPECT_GE(preview.PageBox()->width(), 0);
}

TEST(RpxPreview, PaintsThePageThroughThePlayer)
{
    TRpxPreview preview;
    preview.resize(900, 1100);
    preview.ShowDocument(RecordedDocument(2));
    preview.GoToPage(2);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // At 100 % the text drawn at (96, 96) lies an inch in from the corner; pixels darker than gray
    // 100 are counted in a band from there, and a pixel far from the text must be pure white.
    const QImage shot = preview.PageBox()->grab().toImage();
    // The text of page 2 sits an inch in from the corner: dark pixels there, white elsewhere.
    int dark = 0;
    for (int y = 96; y < 130; ++y)
        for (int x = 96; x < 400; ++x) dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50);
    EXPECT_EQ(shot.pixel(700, 900), qRgb(255, 255, 255));
}

TEST(RpxMeter, FillsByProgressAndShowsThePercentage)
{
    struct {
        int min, max, progress;
        double fraction;
        const char* text;
    } const cases[] = {
        {0, 100, 0, 0, "0.0%"}, {0, 100, 42, 0.42, "42.0%"}, {0, 100, 150, 1, "100.0%"},
        {10, 20, 15, 0.5, "50.0%"}, {20, 20, 30, 0, "0.0%"}, {0, 100, -5, 0, "0.0%"},
    };
    // The fraction is (progress - min) / (max - min), kept between 0 and 1: 15 between 10 and 20
    // gives 0.5, 150 gives 1, -5 gives 0, and min equal to max gives 0. The text shows the
    // percentage with one decimal.
    for (const auto& c : cases) {
        TRpxMeter m;
        m.SetMin(c.min);
        m.SetMax(c.max);
        m.SetProgress(c.progress);
        EXPECT_DOUBLE_EQ(m.Fraction(), c.fraction) << c.progress;
        EXPECT_EQ(m.Text().toStdString(), c.text);
    }
    TRpxMeter m;
    m.resize(100, 20);
    m.SetMeterColor(Qt::yellow);
    m.SetProgress(50);
    const QImage img = m.grab().toImage();
    // At 50 % on a 100-pixel meter, x = 10 lies in the filled part and x = 90 in the empty one.
    EXPECT_EQ(QColor(img.pixel(10, 3)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(img.pixel(90, 3)), QColor(Qt::white));
}

/*
 * Tests the compiled-in planner pictures. Named animations must load as four frames of a given
 * screen size, each unlike the one before, and unknown names must give empty results. The
 * tutorial's GIF slides, the presenter photo and the antenna pictures must come out at the sizes
 * asked for. A real main window is then built, shown and clicked to check which pictures exist at
 * construction and which only after the tutorial opens.
 */
#include "gif/control/GIFImage.h"
#include "planner/resources/PlannerPictures.h"
#include "planner/resources/glyphs/AntennaPictures.h"
#include "planner/resources/glyphs/Pictures.h"
#include "planner/ui/Main.h"
#include "support/UserInput.h"

#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts distinct pixel values by putting every pixel into a set, so an empty image gives 0.
int Colours(const QImage& img)
{
    QSet<QRgb> c;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) c.insert(img.pixel(x, y));
    return static_cast<int>(c.size());
}

}  // namespace

TEST(PlannerPictures, AnimationsHoldFourDistinctFrames)
{
    struct Case {
        const char* name;
        QSize screen;
    };
    // Each case pairs an animation name with the size every one of its frames must have.
    for (const Case& c : {Case{"Showcase", {400, 330}}, Case{"BeamTilt", {350, 350}}}) {
        SCOPED_TRACE(c.name);
        const std::vector<QImage> frames = LoadPlannerAnimation(c.name);
        ASSERT_EQ(frames.size(), 4u);
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].size(), c.screen);
            // Only neighbouring frames are compared, so a frame repeating a non-adjacent one still
            // passes.
            if (i > 0) {
                EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i + 1 << " repeats the one before";
            }
        }
    }
    EXPECT_TRUE(LoadPlannerAnimation("NoSuchPicture").empty());
    EXPECT_EQ(LoadPlannerPicture("NoSuchPicture"), nullptr);
}

TEST(PlannerPictures, WindowsShowTheCompiledInPictures)
{
    // Tutorial slides at the sizes the tutorial's pages give them, as the GIF control shows them.
    GIFImage::TGIFImage slides;
    ASSERT_TRUE(slides.LoadGIFBytes(PlannerPictureBytes("BeamTilt")));
    ASSERT_EQ(slides.FrameCount(), 4);
    for (int f = 1; f <= 4; ++f) {
        SCOPED_TRACE(f);
        // Frames are numbered from 1 here: frame 2 is landscape 350x175, the other three portrait
        // 175x350.
        const QSize size = f == 2 ? QSize(350, 175) : QSize(175, 350);
        slides.SetCurrentFrame(f);
        EXPECT_EQ(QSize(slides.Frame(f).Width, slides.Frame(f).Height), size);
        // Only the frame's own area at the canvas's top-left is checked, and more than 8 distinct
        // colours counts as a slide with content.
        EXPECT_GT(Colours(slides.CanvasImage().copy(QRect(QPoint(0, 0), size))), 8) << "an empty slide";
    }
    EXPECT_TRUE(PlannerPictureBytes("NoSuchPicture").empty());
    EXPECT_EQ(PresenterPhoto({72, 90}).size(), QSize(72, 90));
    // Page 1's pictures at their place, and shrunk with their shape kept for page 5's.
    for (TAntennaPicture p : {TAntennaPicture::SideMountedHighPower, TAntennaPicture::TopMounted,
                              TAntennaPicture::SideMountedLowPower, TAntennaPicture::OtherMake}) {
        EXPECT_EQ(AntennaPicture(p, {100, 336}).size(), QSize(100, 336));
        // In the 82x152 box the height must fill 152 while the width may fall below 82 to keep the
        // picture's shape.
        const QPixmap small = AntennaPicture(p, {82, 152});
        EXPECT_EQ(small.height(), 152);
        EXPECT_LE(small.width(), 82);
    }

    TFrmMain main;
    // GIFImage1 already holds its four frames once the window is constructed, before it is shown
    // or clicked.
    EXPECT_EQ(main.GIFImage1->FrameCount(), 4);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The tutorial's slides and the presenter's photo are made when the tutorial first opens.
    mwtest::Click(main.SpeedButton1);
    ASSERT_NE(main.BeamTilt, nullptr);
    EXPECT_EQ(main.BeamTilt->FrameCount(), 4);
    EXPECT_FALSE(main.Image5->pixmap().isNull());
}

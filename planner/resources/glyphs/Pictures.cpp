/*
 * Loads the compiled-in "Presenter" still as a pixmap of the asked size, or an empty pixmap when
 * the picture cannot be loaded.
 */
#include "planner/resources/glyphs/Pictures.h"

#include "planner/resources/PlannerPictures.h"

QPixmap PresenterPhoto(QSize size)
{
    const std::unique_ptr<TBitmap> photo = LoadPlannerPicture("Presenter");
    if (!photo) return {};
    const QImage img = photo->ToImage();
    // The image is scaled only when its size differs, and it is stretched to fill the size without
    // keeping the aspect ratio.
    return QPixmap::fromImage(img.size() == size ? img : img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

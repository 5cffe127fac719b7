/*
 * Shows a GIF held as raw bytes and animates it on a logical screen. Loading copies the bytes into
 * data_, and ParseGIF reads them into file_. Frames other than the first are decoded only when
 * first needed. RenderFrame paints a frame onto canvas_ and clears mask_ where it paints, and
 * DisposeFrame undoes a frame by its disposal method, using saved_ for method 3. Each timer tick
 * runs StepAnimation, which disposes the previous frame, renders the current one and sets the next
 * interval. PaintTo draws the canvas, or the canvas with the mask as alpha, or frame 1 straight
 * from its indices while canvasPending_ holds.
 */
#include "gif/control/GIFImage.h"

#include "platform/runtime/ByteIO.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace GIFImage {

namespace {

// Opaque black in ARGB. It fills the screen's uncovered parts and any area a disposal-2 frame
// leaves behind.
constexpr QRgb kBlack = 0xFF000000;

// Saturates at INT_MAX, because OnProgress takes int counts.
int ClampInt(size_t v) { return static_cast<int>(std::min<size_t>(v, INT_MAX)); }

QRgb TableColor(const TColorTable& t, uint8_t index)
{
    // The table holds RGB triples, so index 255 reads bytes 765 to 767.
    const size_t at = static_cast<size_t>(index) * 3;
    return qRgb(t[at], t[at + 1], t[at + 2]);
}

QRect FrameRect(const TGIFFrame& f) { return QRect(f.Left, f.Top, f.Width, f.Height); }

using TFrameColors = std::array<QRgb, 256>;

// Looks up all 256 indices once, so each pixel afterwards costs a single array read. Any uint8_t
// pixel value falls inside the array.
TFrameColors FrameColors(const TGIFFrame& f)
{
    TFrameColors colors;
    for (int i = 0; i < 256; ++i) colors[static_cast<size_t>(i)] = TableColor(f.Table, static_cast<uint8_t>(i));
    return colors;
}

// Rows top .. top + rows - 1 of a frame, every pixel looked up in its colours, onto an RGB32
// image with the first row's left end at `at`.
void CopyRows(const TGIFFrame& f, const TFrameColors& colors, int top, int rows, QImage& onto, QPoint at)
{
    for (int y = 0; y < rows; ++y) {
        // scanLine gives the row start of the destination; the x offset puts the frame's left edge
        // at at.x().
        QRgb* line = reinterpret_cast<QRgb*>(onto.scanLine(at.y() + y)) + at.x();
        // Frame pixels are one byte each in rows of f.Width, starting at the frame's own row top +
        // y.
        const uint8_t* px = f.Pixels.data() + static_cast<size_t>(top + y) * static_cast<size_t>(f.Width);
        for (int x = 0; x < f.Width; ++x) line[x] = colors[px[x]];
    }
}

// The colours a frame uses: 2^bits of its table (entries past the file's table are black).
std::vector<TColor> FramePalette(const TGIFFrame& f)
{
    // At least 2 entries, even for a PaletteBits of 0. For example, PaletteBits 3 gives 8 colours
    // from table bytes 0 to 23.
    std::vector<TColor> palette(size_t{1} << std::max(f.PaletteBits, 1));
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = RGB(f.Table[i * 3], f.Table[i * 3 + 1], f.Table[i * 3 + 2]);
    return palette;
}

// Copies a rectangle of a byte-per-pixel plane of the given width.
std::vector<uint8_t> CopyPlane(const std::vector<uint8_t>& plane, int planeWidth, const QRect& r)
{
    // The output is row-major with a stride of r.width(), the layout DisposeFrame copies back
    // from.
    std::vector<uint8_t> out(static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()));
    for (int y = 0; y < r.height(); ++y)
        std::copy_n(plane.begin() + static_cast<ptrdiff_t>((r.top() + y) * planeWidth + r.left()), r.width(),
                    out.begin() + static_cast<ptrdiff_t>(y * r.width()));
    return out;
}

// QRect's bottom() is top + height - 1, so the loop runs over exactly height() rows.
void FillPlane(std::vector<uint8_t>& plane, int planeWidth, const QRect& r, uint8_t value)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(plane.begin() + static_cast<ptrdiff_t>(y * planeWidth + r.left()), r.width(), value);
}

}  // namespace

// The timer stays off until UpdateTimer or SetAnimate enables it, and every tick runs
// StepAnimation.
TGIFImage::TGIFImage(QWidget* parent) : QWidget(parent), timer_(std::make_unique<TTimerEx>())
{
    resize(105, 105);
    setMouseTracking(true);
    timer_->SetEnabled(false);
    timer_->SetOnTimer([this](QObject*) { StepAnimation(); });
}

TGIFImage::~TGIFImage()
{
    timer_.reset();  // no tick may reach a half-destroyed control
}

// --- Loading --------------------------------------------------------------------------------

bool TGIFImage::LoadGIFStream(TStream& stream)
{
    // Always reads from position 0, whatever the stream's current position. A negative size is
    // treated as empty.
    std::vector<uint8_t> bytes;
    try {
        stream.SetPosition(0);
        bytes.resize(static_cast<size_t>(std::max<int64_t>(stream.Size(), 0)));
        if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    } catch (...) {
        // Set before ClearPicture, which leaves lastError_ untouched, so the caller sees geParse.
        lastError_ = geParse;
        ClearPicture();
        return false;
    }
    return LoadGIFBytes(bytes);
}

bool TGIFImage::LoadGIFBytes(std::span<const uint8_t> bytes)
{
    // ParseGIF works on data_, so the bytes must be in place before it runs.
    data_.assign(bytes.begin(), bytes.end());
    bool ok = false;
    try {
        ok = ParseGIF();
    } catch (...) {
        ok = false;  // damaged data, or aborted through OnProgress
    }
    if (!ok) {
        // lastError_ keeps whatever ParseGIF or DoLoadProgress left: geParse, geNoData or
        // geAborted.
        ClearPicture();
        return false;
    }
    lastError_ = geNone;
    return true;
}

bool TGIFImage::ParseGIF()
{
    // Any early return below leaves this value, unless a more specific one replaces it.
    lastError_ = geParse;
    // ClearFrames empties data_, so the new bytes are moved out and back to survive it.
    std::vector<uint8_t> working = std::move(data_);
    ClearFrames();
    data_ = std::move(working);
    if (data_.empty()) {
        lastError_ = geNoData;
        return false;
    }
    TGIFReadOptions options;
    options.FirstImageOnly = firstImageOnly_;
    // Frames after the first are decoded when first shown, unless someone watches the load.
    options.DecodeAll = static_cast<bool>(OnProgress);
    // The callback records the reader's position for DoLoadProgress, which may throw EAbort.
    // LoadGIFBytes catches that exception.
    if (OnProgress)
        options.Progress = [this](size_t position, size_t) {
            workingPosition_ = position;
            DoLoadProgress();
        };
    // Fills file_ (frames, screen size, loop count) from data_.
    const TGIFReadResult result = ReadGIF(data_, options, file_);
    if (result == TGIFReadResult::NoData) lastError_ = geNoData;
    if (result != TGIFReadResult::Ok) return false;

    // Black where the first frame leaves the screen uncovered or shows it through, or where it
    // keeps the screen beneath it to restore; a first frame that paints every pixel is the
    // screen until another changes it.
    const TGIFFrame& first = file_.Frames.front();
    // For example, a 400 x 330 screen whose only frame sits at 0,0, is 400 x 330, opaque and has
    // disposal 1 leaves canvasPending_ true, and no canvas is made.
    canvasPending_ = !first.Transparent && first.Disposal != 3 &&
                     FrameRect(first) == QRect(0, 0, file_.ScreenWidth, file_.ScreenHeight);
    if (!canvasPending_) {
        canvas_ = QImage(file_.ScreenWidth, file_.ScreenHeight, QImage::Format_RGB32);
        canvas_.fill(kBlack);
    }
    if (autoSize_) resize(file_.ScreenWidth, file_.ScreenHeight);
    empty_ = false;
    // Starts with every screen pixel transparent (1); each painted pixel clears its byte to 0.
    if (file_.AnyTransparent) mask_.assign(static_cast<size_t>(file_.ScreenWidth) * file_.ScreenHeight, 1);
    // One slot per frame, filled only when a disposal-3 frame is rendered.
    saved_.assign(file_.Frames.size(), {});
    displayDirty_ = true;
    UpdateOpaque();

    // The timer is still off here, so the first tick comes at once when paintEvent's UpdateTimer
    // turns it on. StepAnimation then sets the real interval.
    timer_->SetInterval(1);
    DoChanging();
    // ClearFrames set currentFrame_ to 1. firstStep_ then makes the first tick skip re-rendering
    // this frame.
    RenderFrame(currentFrame_);
    DoChange();
    lastError_ = geNone;
    update();
    return true;
}

void TGIFImage::ClearFrames()
{
    // Resets playback to frame 1 and the first loop. canvas_ and display_ are left for ParseGIF or
    // ClearPicture to replace.
    empty_ = true;
    canvasPending_ = false;
    timer_->SetEnabled(false);
    file_ = TGIFFile{};
    mask_.clear();  // sized for this picture's screen; the next one makes its own if it needs one
    saved_.clear();
    data_.clear();
    workingPosition_ = 0;
    currentFrame_ = 1;
    loopsPlayed_ = 1;
    firstStep_ = true;
    keepProcessing_ = true;
}

void TGIFImage::ClearPicture()
{
    ClearFrames();
    // With the images gone and empty_ set, PaintTo draws at most the background colour.
    canvas_ = QImage();
    mask_.clear();
    display_ = QImage();
    displayDirty_ = true;
    UpdateOpaque();
    update();
}

void TGIFImage::ReadData(TStream& stream)
{
    // The length is stored little-endian, so the raw four bytes are reinterpreted in host order.
    int32_t length = 0;
    stream.ReadBuffer(&length, 4);
    length = static_cast<int32_t>(LoadLE32(reinterpret_cast<const uint8_t*>(&length)));
    if (length <= 0) return;
    // Refuses a length longer than the bytes left, before any allocation.
    if (length > stream.Size() - stream.Position()) throw EReadError("GIF data is shorter than its length");
    data_.resize(static_cast<size_t>(length));
    stream.ReadBuffer(data_.data(), length);
}

void TGIFImage::WriteData(TStream& stream) const
{
    if (data_.empty()) return;
    uint8_t length[4];
    // Length and data share the same INT32_MAX cap, so the stored count always matches the bytes
    // written.
    StoreLE32(length, static_cast<uint32_t>(std::min<size_t>(data_.size(), INT32_MAX)));
    stream.WriteBuffer(length, 4);
    stream.WriteBuffer(data_.data(), static_cast<int64_t>(std::min<size_t>(data_.size(), INT32_MAX)));
}

void TGIFImage::Loaded()
{
    if (data_.empty()) return;
    // Copied, because LoadGIFBytes reassigns data_ from the span it is given.
    const std::vector<uint8_t> bytes = data_;
    LoadGIFBytes(bytes);
}

void TGIFImage::Assign(const TGIFImage* source)
{
    // Otherwise the source's bytes are copied and parsed again, so this control builds its own
    // frames and canvas.
    if (source == this) return;
    if (source && !source->empty_ && !source->data_.empty()) {
        const std::vector<uint8_t> bytes = source->data_;
        LoadGIFBytes(bytes);
    } else {
        ClearPicture();
    }
}

void TGIFImage::AssignTo(TBitmap& dest)
{
    // With no picture, the destination gets an empty bitmap.
    if (empty_ || file_.Frames.empty()) {
        dest.Assign(TBitmap());
        return;
    }
    TGIFFrame& f = file_.Frames.front();
    // Frame 1's pixels are needed as colour indices, not composed colours. Transparency and other
    // frames play no part.
    EnsureDecoded(f);
    TBitmap bitmap(f.Width, f.Height, pf8bit);
    bitmap.SetPalette(FramePalette(f));
    for (int y = 0; y < f.Height; ++y)
        std::copy_n(f.Pixels.begin() + static_cast<ptrdiff_t>(y) * f.Width, f.Width, bitmap.ScanLine(y));
    dest.Assign(bitmap);
}

std::vector<TColor> TGIFImage::GetPalette()
{
    if (empty_ || file_.Frames.empty() || !visible_) return {};
    // currentFrame_ is clamped into 1..FrameCount, then made 0-based.
    return FramePalette(file_.Frames[static_cast<size_t>(std::clamp(currentFrame_, 1, FrameCount()) - 1)]);
}

void TGIFImage::DoLoadProgress()
{
    if (!OnProgress) return;
    // A floor of 1 avoids dividing by zero. The percentage rounds to nearest: 333 of 1000 gives
    // (33300 + 500) / 1000 = 33.
    const size_t size = std::max<size_t>(data_.size(), 1);
    const int percent = static_cast<int>((100 * static_cast<uint64_t>(workingPosition_) + size / 2) / size);
    // The handler sees the current flag and may set it false. ClearFrames resets it to true for
    // each load.
    bool keep = keepProcessing_;
    OnProgress(this, ClampInt(workingPosition_), ClampInt(data_.size()), percent, keep);
    keepProcessing_ = keep;
    if (!keep) {
        lastError_ = geAborted;
        // Unwinds through ReadGIF to the catch in LoadGIFBytes, which clears the picture while
        // lastError_ stays geAborted.
        throw EAbort();
    }
}

// --- Composition ----------------------------------------------------------------------------

void TGIFImage::EnsureDecoded(TGIFFrame& frame)
{
    // Decodes from data_, so data_ must keep the loaded bytes for as long as frames are shown.
    if (!frame.Decoded) DecodeFrame(data_, frame);
}

const QImage& TGIFImage::CanvasImage() const
{
    EnsureCanvas();
    return canvas_;
}

// Puts frame 1 on a canvas of its own once something is to change the screen.
void TGIFImage::EnsureCanvas() const
{
    // const so CanvasImage can be const; canvas_ and canvasPending_ are mutable for this.
    if (!canvasPending_) return;
    canvasPending_ = false;
    const TGIFFrame& f = file_.Frames.front();
    // No black fill is needed: pending is only ever set when frame 1 covers the whole screen, so
    // CopyRows writes every pixel.
    QImage canvas(file_.ScreenWidth, file_.ScreenHeight, QImage::Format_RGB32);
    CopyRows(f, FrameColors(f), 0, f.Height, canvas, QPoint(f.Left, f.Top));
    canvas_ = std::move(canvas);
}

void TGIFImage::RenderFrame(int index)
{
    if (index < 1 || index > FrameCount()) return;
    TGIFFrame& f = file_.Frames[static_cast<size_t>(index - 1)];
    EnsureDecoded(f);
    const QRect r = FrameRect(f);
    // Frame 1 is drawn from its indices while pending, so no canvas is made here.
    if (canvasPending_ && index == 1) {  // frame 1 is the screen: only its mask changes
        if (!mask_.empty()) FillPlane(mask_, file_.ScreenWidth, r, 0);
        displayDirty_ = true;
        return;
    }
    EnsureCanvas();
    if (canvas_.isNull()) return;
    const int sw = canvas_.width();
    // Disposal 3 keeps the area under the frame, and its mask, before painting, so DisposeFrame
    // can put them back.
    if (f.Disposal == 3) {
        TSaved& s = saved_[static_cast<size_t>(index - 1)];
        s.canvas = canvas_.copy(r);
        if (!mask_.empty()) s.mask = CopyPlane(mask_, sw, r);
    }
    const TFrameColors colors = FrameColors(f);
    // An opaque frame replaces its whole rectangle and clears that part of the mask.
    if (!f.Transparent) {
        CopyRows(f, colors, 0, f.Height, canvas_, r.topLeft());
        if (!mask_.empty()) FillPlane(mask_, sw, r, 0);
        displayDirty_ = true;
        return;
    }
    // The frame's fields in locals: the mask's bytes may alias anything, which would have
    // them read again for every pixel.
    const int width = f.Width;
    const uint8_t transparentIndex = f.TransparentIndex;
    // Source rows use the frame's width, while destination and mask rows use the screen's.
    for (int y = 0; y < f.Height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(canvas_.scanLine(f.Top + y)) + f.Left;
        const uint8_t* px = f.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        uint8_t* mask = mask_.empty() ? nullptr : mask_.data() + static_cast<size_t>(f.Top + y) * sw + f.Left;
        for (int x = 0; x < width; ++x) {
            const uint8_t value = px[x];
            if (value == transparentIndex) continue;  // the canvas shows through
            line[x] = colors[value];
            if (mask) mask[x] = 0;
        }
    }
    displayDirty_ = true;
}

void TGIFImage::DisposeFrame(int index)
{
    EnsureCanvas();
    // EnsureCanvas comes first, so a disposal acts on a real canvas rather than the pending frame
    // 1.
    if (index < 1 || index > FrameCount() || canvas_.isNull()) return;
    const TGIFFrame& f = file_.Frames[static_cast<size_t>(index - 1)];
    const QRect r = FrameRect(f);
    // Disposal 2 blanks the area to black and marks it transparent. Other methods than 2 and 3
    // leave the canvas as the frame left it.
    if (f.Disposal == 2) {
        if (!mask_.empty()) FillPlane(mask_, canvas_.width(), r, 1);
        QPainter p(&canvas_);
        p.fillRect(r, QColor(kBlack));
    } else if (f.Disposal == 3) {
        const TSaved& s = saved_[static_cast<size_t>(index - 1)];
        // Restores only what RenderFrame saved. Source mode makes the saved pixels replace the
        // canvas instead of blending with it.
        if (!s.canvas.isNull()) {
            QPainter p(&canvas_);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(r.topLeft(), s.canvas);
        }
        // The saved mask is stored with the rectangle's width as stride, so it is copied back row
        // by row into screen-width rows.
        if (!mask_.empty() && !s.mask.empty())
            for (int y = 0; y < r.height(); ++y)
                std::copy_n(s.mask.begin() + static_cast<ptrdiff_t>(y * r.width()), r.width(),
                            mask_.begin() + static_cast<ptrdiff_t>((r.top() + y) * canvas_.width() + r.left()));
    }
    displayDirty_ = true;
}

// --- Animation ------------------------------------------------------------------------------

void TGIFImage::SetIntervalFrom(int index)
{
    if (index < 1 || index > FrameCount()) return;
    // The delay has a floor of 50 and is scaled by 100 / speed_: a delay of 80 at speed 200 gives
    // 40. The interval is at least 1, and 64-bit maths keeps delay * 100 from overflowing.
    const int delay = std::max(file_.Frames[static_cast<size_t>(index - 1)].Delay, 50);
    timer_->SetInterval(static_cast<uint32_t>(std::max(static_cast<int>(static_cast<int64_t>(delay) * 100 / speed_), 1)));
}

void TGIFImage::StepAnimation()
{
    if (empty_ || !animate_) return;
    const int count = FrameCount();
    // currentFrame_ starts at 0 and may be left past the last frame by a finished loop; both
    // restart at frame 1.
    if (currentFrame_ < 1 || currentFrame_ > count) currentFrame_ = 1;
    DoChanging();
    if (firstStep_) {
        firstStep_ = false;  // frame 1 is on the canvas already
    } else {
        // Undoes the frame shown before this one. From frame 1 that is the last frame: with 4
        // frames, frame 4 is disposed.
        DisposeFrame(currentFrame_ == 1 ? count : currentFrame_ - 1);
        RenderFrame(currentFrame_);
        if (isVisible()) repaint();
    }
    SetIntervalFrom(currentFrame_);
    // Between ticks, currentFrame_ names the next frame to show, not the one on screen.
    const bool wrapped = ++currentFrame_ > count;
    // A finite loop count ends playback. With LoopCount 2, the first wrap makes loopsPlayed_ 2 and
    // the timer stays on; the second makes it 3 and stops it. currentFrame_ stays past the end
    // until the next start.
    if (!loop_ && file_.LoopCount > 0 && wrapped) {
        // The picture keeps its last frame; the next start goes back to frame 1.
        ++loopsPlayed_;
        timer_->SetEnabled(file_.LoopCount >= loopsPlayed_);
    } else if (wrapped || currentFrame_ <= 0) {
        currentFrame_ = 1;
    }
    DoChange();
    // Raised after OnChange, once per pass through the frames.
    if (wrapped) CallEvent(OnWrapAnimation, this);
}

void TGIFImage::UpdateTimer()
{
    // A LoopCount of 0 plays forever.
    const bool loopsLeft = loop_ || file_.LoopCount == 0 || file_.LoopCount >= loopsPlayed_;
    timer_->SetEnabled(animate_ && FrameCount() > 1 && !empty_ && loopsLeft);
}

void TGIFImage::SetAnimate(bool value)
{
    if (value == animate_) return;
    animate_ = value;
    // Each start or stop begins the loop count again.
    loopsPlayed_ = 1;
    if (value && FrameCount() > 1) SetIntervalFrom(std::clamp(currentFrame_, 1, FrameCount()));
    timer_->SetEnabled(animate_ && FrameCount() > 1 && !empty_);
    // currentFrame_ is one ahead of the frame shown, so currentFrame_ - 1 is disposed before frame
    // 1 is rendered again.
    if (!value && currentFrame_ >= 2) {
        DisposeFrame(currentFrame_ - 1);
        currentFrame_ = 1;
        RenderFrame(1);
        update();
    }
}

void TGIFImage::SetLoop(bool value)
{
    if (value == loop_) return;
    loop_ = value;
    // Turning Loop on after a finite animation has ended restarts it from frame 1.
    if (value && file_.LoopCount > 0 && file_.LoopCount < loopsPlayed_) {
        currentFrame_ = 1;
        loopsPlayed_ = 1;
        timer_->SetEnabled(animate_ && FrameCount() > 1 && !empty_);
    }
}

void TGIFImage::SetSpeed(int value)
{
    speed_ = std::max(value, 1);
    // The next tick comes at once, and its SetIntervalFrom computes the interval with the new
    // speed.
    if (animate_) timer_->SetInterval(1);  // the next step applies it
}

void TGIFImage::SetCurrentFrame(int frame)
{
    if (frame < 1 || frame > FrameCount()) {
        lastError_ = geFrameIndex;
        return;
    }
    DoChanging();
    // The chosen frame is composed over whatever disposing currentFrame_ leaves.
    DisposeFrame(currentFrame_);
    currentFrame_ = frame;
    RenderFrame(frame);
    if (isVisible()) repaint();
    DoChange();
}

void TGIFImage::SetAutoSize(bool value)
{
    if (value == autoSize_) return;
    autoSize_ = value;
    if (value && !empty_) {
        resize(file_.ScreenWidth, file_.ScreenHeight);
        update();
    }
}

void TGIFImage::SetFlag(bool& flag, bool value)
{
    flag = value;
    update();
}

void TGIFImage::SetFlag(TColor& field, TColor value)
{
    field = value;
    update();
}

void TGIFImage::DoChanging() { CallEvent(OnChanging, this); }
void TGIFImage::DoChange() { CallEvent(OnChange, this); }

// --- Painting -------------------------------------------------------------------------------

bool TGIFImage::Stretching() const
{
    // A control exactly the screen's size draws unscaled, even with Stretch set.
    return (stretch_ || stretchRatio_) && size() != QSize(file_.ScreenWidth, file_.ScreenHeight);
}

QRect TGIFImage::GetDestRect() const
{
    const int w = file_.ScreenWidth, h = file_.ScreenHeight;
    const int W = width(), H = height();
    if (Stretching()) {
        // Stretch fills the client area. A zero-size screen falls back to the same.
        if (stretch_ || !stretchRatio_ || w == 0 || h == 0) return rect();
        const float kx = static_cast<float>(W) / static_cast<float>(w);
        const float ky = static_cast<float>(H) / static_cast<float>(h);
        const auto round = [](float v) { return static_cast<int>(std::nearbyint(v)); };  // halves to even
        // The smaller factor fits the screen inside the control. For a 200 x 200 control and a 100
        // x 50 screen, kx 2 is smaller; margin (200 - 100) / 2 = 50 gives rows 50 to 149.
        if (kx <= ky) {
            const float margin = (static_cast<float>(H) - static_cast<float>(h) * kx) / 2;
            const int top = round(margin), bottom = round(static_cast<float>(H) - margin);
            return QRect(QPoint(0, top), QPoint(W - 1, bottom - 1));
        }
        const float margin = (static_cast<float>(W) - static_cast<float>(w) * ky) / 2;
        const int left = round(margin), right = round(static_cast<float>(W) - margin);
        return QRect(QPoint(left, 0), QPoint(right - 1, H - 1));
    }
    if (tile_) return rect();
    if (center_) return QRect((W - w) / 2, (H - h) / 2, w, h);
    return QRect(0, 0, w, h);
}

void TGIFImage::UpdateOpaque()
{
    const bool frame1Transparent = !file_.Frames.empty() && file_.Frames.front().Transparent;
    // True only when the destination covers the whole client area.
    const bool covers = GetDestRect().intersected(rect()) == rect();
    const bool opaque = visible_ && (opaque_ || (!empty_ && !frame1Transparent)) && covers;
    // Tells Qt the widget paints every pixel itself, so its background is not erased first.
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

const QImage& TGIFImage::DisplayImage()
{
    // display_ is reused until a load, render or dispose sets displayDirty_.
    if (!displayDirty_) return display_;
    EnsureCanvas();
    // Pixels the mask marks become 0: fully transparent black.
    display_ = canvas_.convertToFormat(QImage::Format_ARGB32);
    if (!mask_.empty()) {
        for (int y = 0; y < display_.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(display_.scanLine(y));
            const uint8_t* m = mask_.data() + static_cast<size_t>(y) * display_.width();
            for (int x = 0; x < display_.width(); ++x)
                if (m[x]) line[x] = 0;
        }
    }
    displayDirty_ = false;
    return display_;
}

void TGIFImage::PaintTo(QPainter& p)
{
    if (!visible_) return;
    // The background colour goes down first, so transparent parts show it.
    if (opaque_) p.fillRect(rect(), ToQColor(color_));
    if (empty_) return;
    // Stretched or tiled painting needs a scalable image, so it falls through to building the
    // canvas.
    if (canvasPending_ && !Stretching() && !tile_) {
        // Frame 1 from its own colour indices, a band of rows at a time: the same pixels the
        // canvas would give, in a few pages of memory.
        const TGIFFrame& f = file_.Frames.front();
        const TFrameColors colors = FrameColors(f);
        constexpr int kBand = 32;
        // The last band may hold fewer rows; the source rectangle limits each draw to the rows
        // filled.
        QImage band(f.Width, std::min(kBand, f.Height), QImage::Format_RGB32);
        const QPoint at = GetDestRect().topLeft();
        for (int top = 0; top < f.Height; top += kBand) {
            const int rows = std::min(kBand, f.Height - top);
            CopyRows(f, colors, top, rows, band, QPoint(0, 0));
            p.drawImage(at + QPoint(0, top), band, QRect(0, 0, f.Width, rows));
        }
        return;
    }
    EnsureCanvas();
    if (canvas_.isNull()) return;
    // The masked image is used only when frame 1 is transparent; otherwise the canvas is drawn as
    // it is.
    const bool transparent = file_.Frames.front().Transparent;
    const QImage& image = transparent ? DisplayImage() : canvas_;
    const int w = canvas_.width(), h = canvas_.height();
    if (Stretching()) {
        p.drawImage(GetDestRect(), image);
    } else if (tile_) {
        // The inclusive bounds cover a partial tile at the right and bottom: width 250 and w 100
        // draw columns 0 to 2.
        for (int col = 0; col <= width() / w; ++col)
            for (int row = 0; row <= height() / h; ++row) p.drawImage(QPoint(w * col, h * row), image);
    } else {
        p.drawImage(GetDestRect().topLeft(), image);
    }
}

void TGIFImage::paintEvent(QPaintEvent*)
{
    // Opaqueness is recomputed before painting. The timer is re-evaluated after, which is where a
    // freshly loaded animation starts.
    UpdateOpaque();
    QPainter p(this);
    PaintTo(p);
    UpdateTimer();
}

void TGIFImage::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // Without a mask, or when the screen is scaled or repeated, no pixel can be looked up.
    if (empty_ || !file_.AnyTransparent || Stretching() || tile_ || mask_.empty()) {
        mouseOverTransparent_ = false;
        return;
    }
    QPoint at = event->position().toPoint();
    // Uncentred, the screen sits at the control's origin, so no offset is needed.
    if (center_) at -= GetDestRect().topLeft();
    if (!QRect(0, 0, file_.ScreenWidth, file_.ScreenHeight).contains(at)) {
        // Points outside the logical screen count as transparent.
        mouseOverTransparent_ = true;
        return;
    }
    // The mask holds 1 where nothing has painted the pixel.
    mouseOverTransparent_ = mask_[static_cast<size_t>(at.y()) * file_.ScreenWidth + at.x()] != 0;
}

}  // namespace GIFImage

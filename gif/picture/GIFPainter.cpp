/*
 * Plays a GIF picture's frames onto a canvas, either on the caller's thread inside Paint or on the
 * painter's own thread. TGIFImage::Paint builds a TGIFPainter that writes itself into the caller's
 * painter variable and joins the picture's painter list. Play then loops over the frames: Look
 * reads each frame's facts through Gui, PrepareNext and WaitFrame pace the frames using
 * PainterWait, and PaintFrame draws each one through Gui, using buffers captured at construction
 * when frames restore the background or the previous picture. End unlinks a painter from its
 * picture and is guarded so it can run more than once, and threaded painters sit in LivePainters
 * so that quitting the application stops them. On the picture's side, Draw may paint into a cached
 * bitmap and waits until the first frame is in it.
 */
#include "gif/picture/GIFPainter.h"

#include "gif/picture/GIFRenderPool.h"

#include "platform/runtime/SysUtils.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

namespace GIFImg {

namespace {

// Null until SetPainterClock stores a clock; Clock then falls back to SteadyClock.
std::atomic<TClock*> painterClock{nullptr};

TClock& Clock()
{
    TClock* c = painterClock.load();
    return c ? *c : SteadyClock();
}

// Set once the application starts quitting: waits for painters end, painters stop.
std::atomic<bool> quitting{false};

// Where a threaded painter's failure goes (GUI thread).
std::mutex failureHandlerLock;
// Reached only while failureHandlerLock is held, both for setting and for copying the handler.
TPainterFailureHandler& FailureHandler()
{
    static TPainterFailureHandler handler;
    return handler;
}

void ReportFailure(std::exception_ptr failure)
{
    // The handler is copied under the lock and called after the lock is released, so a handler
    // that calls SetPainterFailureHandler does not block on the same non-recursive mutex.
    TPainterFailureHandler handler;
    {
        std::lock_guard g(failureHandlerLock);
        handler = FailureHandler();
    }
    if (handler) {
        handler(failure);
        return;
    }
    // With no handler set, the failure is only logged; failure_ holds nothing but Exceptions,
    // because Execute catches no other type.
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        qWarning("GIF painter stopped: %s", e.Message().c_str());
    }
}

// The threaded painters alive (GUI thread only), so that quitting can end them.
std::set<TGIFPainter*>& LivePainters()
{
    static std::set<TGIFPainter*> painters;
    return painters;
}

// GUI thread: stops every threaded painter and the render pool when the application quits.
void WatchQuit()
{
    // The connection is made once; if no QCoreApplication exists yet, the next threaded painter's
    // constructor tries again.
    static bool watching = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (watching || !app) return;
    watching = true;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        // Set first, so synchronous WaitFrame loops terminate and Draw's wait for a first frame
        // also ends.
        quitting = true;
        const auto running = [] {
            return std::any_of(LivePainters().begin(), LivePainters().end(), [](TGIFPainter* p) { return p->Started(); });
        };
        for (TGIFPainter* p : LivePainters()) p->Stop();
        // The renderer is freed only after no live painter reports Started any more.
        threads::SynchronizeUntil([&] { return !running(); });
        TRenderer::Free();
    });
}

TColor PainterBackground(TGIFImage& image)
{
    // Precedence: an explicit DrawBackgroundColor, then clWindow when the global color map is
    // empty, then the picture's own background color.
    if (image.DrawBackgroundColor != clNone) return image.DrawBackgroundColor;
    if (image.GlobalColorMap().Count() == 0) return ColorToRGB(clWindow);
    return image.BackgroundColor();
}

// The pixels of canvas under rect, into a new bitmap of rect's size.
std::unique_ptr<TBitmap> Snapshot(TCanvas& canvas, const TRect& rect, TColor brush)
{
    // The bitmap is filled with brush first, and the copy then overwrites it with the canvas
    // pixels under rect.
    auto b = std::make_unique<TBitmap>(rect.Width(), rect.Height(), pf32bit);
    b->Canvas().Brush.Color = brush;
    b->Canvas().Brush.Style = bsSolid;
    b->Canvas().FillRect(Rect(0, 0, rect.Width(), rect.Height()));
    b->Canvas().CopyRect(Rect(0, 0, rect.Width(), rect.Height()), canvas, rect);
    return b;
}

}  // namespace

int PainterFrameDelay(int gceDelay, bool hasGce, bool async)
{
    // Result is in GIF delay units. A frame without a graphic control extension, or with delay 0,
    // gets the default delay. Otherwise the minimum is applied, and only synchronous painters are
    // also capped at the maximum.
    if (!hasGce || gceDelay <= 0) return GIFDefaultDelay.load();
    int delay = std::max(gceDelay, GIFMinimumDelay.load());
    if (!async) delay = std::min(delay, GIFMaximumDelay.load());
    return delay;
}

// Converts delay units to milliseconds, subtracts the overrun of the previous wait, and scales by
// animationSpeed as a percentage. Example: unit 10, delay 5, overrun 3, speed 100 gives scaled
// (50-3)*100=4700 and wait (4700+50)/100=47; at speed 200 it gives (4700+100)/200=24.
int64_t PainterWait(int delayUnits, int animationSpeed, int64_t overrunMs, bool async)
{
    const int64_t unit = GIFDelayUnit.load();
    const int64_t longest = int64_t(GIFMaximumDelay.load()) * unit;
    // A speed of zero or less means no timed wait: threaded painters get -1, which WaitWake takes
    // as waiting until woken, and synchronous painters get the longest delay.
    if (animationSpeed <= 0) return async ? -1 : longest;
    // Rounded to the nearest millisecond, halves away from zero.
    const int64_t scaled = (int64_t(delayUnits) * unit - overrunMs) * 100;
    const int64_t half = animationSpeed / 2;
    const int64_t wait = (scaled >= 0 ? scaled + half : scaled - half) / animationSpeed;
    // A result outside the int32 range falls back to the longest delay.
    if (wait > std::numeric_limits<int32_t>::max() || wait < std::numeric_limits<int32_t>::min()) return longest;
    return wait;
}

void SetPainterClock(TClock* clock) { painterClock = clock; }

void SetPainterFailureHandler(TPainterFailureHandler handler)
{
    std::lock_guard g(failureHandlerLock);
    FailureHandler() = std::move(handler);
}

// --- The painter -------------------------------------------------------------------------------

// What the painter needs to know of a frame, read on the GUI thread.
struct TGIFPainter::TStep {
    // Stays false, and the other fields keep their defaults, when the index is past the last frame
    // or Gui skipped the read.
    bool exists = false;
    bool empty = true;
    int loops = -1;  // the frame's loop extension's count; -1 without one
    int disposal = -1;  // -1 without a graphic control extension
    // The delay that comes after this frame, in delay units, as returned by PainterFrameDelay.
    int nextDelay = 0;
};

// The painter frees itself when its thread ends, and OnTerminate runs End. The constructor scans
// every frame's disposal to choose its buffers before any frame is painted, so the snapshots hold
// what the canvas showed beforehand.
TGIFPainter::TGIFPainter(TGIFPainter** painterVar, TGIFPaintOptions options, const TRect& rect, TCanvas& canvas,
                         TGIFImage& image)
    : TThread(true), image_(&image), canvas_(&canvas), rect_(rect), options_(options),
      animationSpeed_(image.AnimationSpeed), painterVar_(painterVar)
{
    FreeOnTerminate = true;
    OnTerminate = [this](TThread*) { End(); };
    if (painterVar_) *painterVar_ = this;
    onPaintStart_ = image.OnPaintStart;
    onPaintFrame_ = image.OnPaintFrame;
    onPaintLoop_ = image.OnPaintLoop;
    onPaintEnd_ = image.OnPaintEnd;
    backgroundColor_ = ColorToRGB(PainterBackground(image));

    // Clear-on-loop counts as restoring the background, because PaintBuffered then calls
    // RestoreBackground on frame 0.
    bool restoreBackground = options_ & PaintOption(doClearOnLoop);
    bool restorePrevious = false;
    for (int i = 0; i < image.Images().Count(); ++i)
        if (const TGIFGraphicControlExtension* gce = image.Images().Items(i)->GraphicControlExtension()) {
            restoreBackground |= gce->Disposal() == 2;
            restorePrevious |= gce->Disposal() == 3;
        }
    // Transparent restores copy these original pixels back rather than filling with
    // backgroundColor_.
    if (restoreBackground && (options_ & PaintOption(doTransparent)))
        background_ = Snapshot(canvas, rect, backgroundColor_);
    if (restoreBackground || restorePrevious) {
        backupBuffer_ = Snapshot(canvas, rect, backgroundColor_);
        frameBuffer_ = std::make_unique<TBitmap>(rect.Width(), rect.Height(), pf32bit);
        frameBuffer_->Canvas().Brush.Color = backgroundColor_;
    }
    // Kept so that PaintFrame can detect, through expired(), that the canvas has gone.
    if (options_ & PaintOption(doValidateCanvas)) canvasLife_ = canvas.Lifetime();
    if (Async()) {
        WatchQuit();
        LivePainters().insert(this);
    }
}

TGIFPainter::~TGIFPainter()
{
    // End guards itself with ended_, so running it here after OnTerminate already ran it is
    // harmless.
    Stop();
    // A threaded painter is freed once its thread ended; a synchronous one never started one.
    Join();
    End();
    LivePainters().erase(this);
    // Freed on the GUI thread, a threaded painter's failure goes to the program's handler (a
    // synchronous painter's reaches the caller of Paint).
    if (failure_ && Async()) ReportFailure(failure_);
}

void TGIFPainter::Stop()
{
    Terminate();
    Wake();
}

void TGIFPainter::Wake()
{
    {
        // woken_ is set under the lock, so a Wake that arrives before WaitWake starts waiting is
        // not lost.
        std::lock_guard g(wakeLock_);
        woken_ = true;
    }
    wakeCv_.notify_all();
}

bool TGIFPainter::WaitWake(int64_t ms)
{
    std::unique_lock lock(wakeLock_);
    const auto wake = [this] { return woken_ || Terminated(); };
    TClock& clock = Clock();
    // A negative ms means no deadline: the wait lasts until Wake or Terminate.
    const uint64_t deadline = ms < 0 ? TClock::kNoDeadline : clock.NowMs() + static_cast<uint64_t>(ms);
    const bool woke = clock.WaitUntil(lock, wakeCv_, deadline, wake);
    // Cleared after each wait, so one Wake ends only one wait.
    woken_ = false;
    return woke;
}

// Runs fn only while the picture is attached and, unless whenStopped is set, only while the
// painter is not terminated. Returns true only if the picture is still attached after fn and the
// painter still runs; a failed Synchronize terminates the painter.
bool TGIFPainter::Gui(const std::function<void()>& fn, bool whenStopped)
{
    bool alive = false;  // the picture is still there after fn (read on the GUI thread)
    const auto skip = [this, whenStopped] { return Terminated() && !whenStopped; };
    const auto run = [this, &fn, &alive, &skip] {
        if (!image_ || skip()) return;
        fn();
        // Read after fn, because fn can detach the picture (End or DetachPainters set image_ to
        // null).
        alive = image_ != nullptr;
    };
    if (!Async()) {
        run();
    } else if (!threads::Synchronize(this, run, skip)) {
        Terminate();
    }
    return alive && !Terminated();
}

void TGIFPainter::Fire(const std::function<void(TGIFObject*)>& event)
{
    if (event) Gui([&] { event(this); });
}

bool TGIFPainter::Look(int index, TStep& step)
{
    return Gui([&] {
        TGIFImageList& frames = image_->Images();
        step.exists = index < frames.Count();
        if (!step.exists) return;
        TGIFSubImage& frame = *frames.Items(index);
        step.empty = frame.Empty();
        TGIFExtensionList& extensions = frame.Extensions();
        for (int i = 0; i < extensions.Count(); ++i) {
            TGIFExtension* e = extensions.Items(i);
            // The first loop extension in the list gives the count; for disposal, the last graphic
            // control extension wins.
            if (auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(e); loop && step.loops < 0) step.loops = loop->Loops;
            if (auto* gce = dynamic_cast<TGIFGraphicControlExtension*>(e)) step.disposal = gce->Disposal();
        }
        const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
        step.nextDelay = PainterFrameDelay(gce ? gce->Delay() : 0, gce != nullptr, Async());
    });
}

// Only Exceptions are caught; the failure is kept for the destructor or RunAndFree and the thread
// is told to stop.
void TGIFPainter::Execute()
{
    try {
        Play();
    } catch (const Exception&) {
        failure_ = std::current_exception();
        Terminate();
    }
}

void TGIFPainter::Play()
{
    const bool async = Async();
    const bool animate = options_ & PaintOption(doAnimate);
    const bool loop = options_ & PaintOption(doLoop);
    const bool continuously = options_ & PaintOption(doLoopContinuously);
    TClock& clock = Clock();

    activeImage_ = 0;
    Fire(onPaintStart_);
    bool painted = false;  // this thread's copy of the frame-painted flag
    // One pass by default, so a GIF without a loop extension plays once.
    int loops = 1;
    int loopStart = 0;
    bool loopSeen = false;
    // A threaded painter shows its first frame without waiting; a synchronous one first prepares
    // the frame and waits one delay unit while processing events.
    int delay = async ? 0 : 1;
    previousDisposal_ = 1;
    uint64_t timeBase = clock.NowMs();
    int64_t previousTarget = 0;

    while ((loops != 0 || continuously) && !Terminated()) {
        activeImage_ = loopStart;
        if (painted) Fire(onPaintLoop_);
        while (!Terminated()) {
            TStep step;
            if (!Look(activeImage_, step) || !step.exists || step.empty) break;
            if (delay <= 0) {
                std::this_thread::yield();
            } else {
                PrepareNext();
                const uint64_t now = clock.NowMs();
                // Measures how far the last wait overshot its target, so that the next wait is
                // shortened and the timing does not drift. Example: a 100 ms target that took 112
                // ms gives an overrun of 12, and at speed 100 the next wait is 12 ms shorter.
                const int64_t overrun = static_cast<int64_t>(now - timeBase) - previousTarget;
                const int64_t wait = PainterWait(delay, animationSpeed_, overrun, async);
                // With a speed of zero or less, previousTarget stays 0.
                if (animationSpeed_ > 0) previousTarget = int64_t(delay) * GIFDelayUnit;
                timeBase = now;
                WaitFrame(wait);
            }
            if (Terminated()) break;
            Fire(onPaintFrame_);
            if (Terminated()) break;

            if (step.loops >= 0 && !loopSeen) {
                loopSeen = true;
                loops = step.loops;
                // For a threaded painter, an infinite count (0) or continuous looping becomes -1.
                // The decrement below only touches positive counts, so the outer loop never runs
                // out.
                if (async && (loops == 0 || continuously)) loops = -1;
                // Later passes restart at the frame that carried the loop extension.
                loopStart = activeImage_;
            }
            // A frame without a graphic control extension is treated as disposal 1.
            const int disposal = step.disposal >= 0 ? step.disposal : 1;
            if (!Gui([&] { PaintFrame(disposal); })) break;
            painted = true;
            previousDisposal_ = disposal;
            if (!animate || Terminated()) break;
            delay = step.nextDelay;
            ++activeImage_;
        }
        if (loops > 0) --loops;
        // Without both doAnimate and doLoop, only one pass is played.
        if (!(animate && loop)) break;
    }
    activeImage_ = -1;
    // Told however the painter ended, unless its picture has left it.
    if (onPaintEnd_) Gui([this] { onPaintEnd_(this); }, true);
}

// The synchronous path runs on the caller's thread. The painter is deleted before the stored
// failure is rethrown, so the failure reaches Paint's caller and is not reported by the
// destructor.
void TGIFPainter::RunAndFree()
{
    try {
        Execute();
    } catch (...) {
        delete this;
        throw;
    }
    const std::exception_ptr failure = failure_;
    delete this;
    if (failure) std::rethrow_exception(failure);
}

void TGIFPainter::WaitFrame(int64_t ms)
{
    if (Async()) {
        // A threaded painter waits only for a positive ms, or waits until woken when the speed is
        // zero or less. A non-positive wait at a positive speed moves straight on.
        if (ms > 0 || animationSpeed_ <= 0) WaitWake(ms > 0 ? ms : -1);
        return;
    }
    // Synchronous: short sleeps, letting the program's messages run between them.
    TClock& clock = Clock();
    // Waits at least 1 ms in slices of at most 100 ms, measuring the time really spent; for
    // example, 250 ms becomes slices of about 100, 100 and 50 ms, with events processed after
    // each.
    int64_t rest = std::max<int64_t>(ms, 1);
    std::mutex m;
    std::condition_variable cv;
    while (rest > 0 && !Terminated()) {
        const uint64_t before = clock.NowMs();
        {
            std::unique_lock lock(m);
            clock.WaitUntil(lock, cv, before + static_cast<uint64_t>(std::min<int64_t>(rest, 100)),
                            [this] { return Terminated(); });
        }
        rest -= static_cast<int64_t>(clock.NowMs() - before);
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        if (quitting) Terminate();
    }
}

void TGIFPainter::PrepareNext()
{
    // A threaded, animating painter with a non-negative speed asks the render pool to work only if
    // some frame from the current one onwards is not yet rendered. Otherwise, the current frame's
    // Bitmap is requested on the GUI thread before the wait.
    if (Async() && (options_ & PaintOption(doAnimate)) && animationSpeed_ >= 0) {
        bool needed = false;
        if (!Gui([&] { needed = NeedsRender(); })) return;
        if (needed) TRenderer::Instance().Render(*this);
        return;
    }
    Gui([&] {
        if (activeImage_ >= image_->Images().Count()) return;
        TGIFSubImage& frame = *image_->Images().Items(activeImage_);
        if (!frame.Empty()) frame.Bitmap();
    });
}

bool TGIFPainter::NeedsRender()
{
    if (!image_) return false;
    TGIFImageList& frames = image_->Images();
    // The scan starts at the current frame, or at 0 once activeImage_ is -1.
    for (int i = std::max(activeImage_.load(), 0); i < frames.Count(); ++i)
        if (!frames.Items(i)->Empty() && !frames.Items(i)->Rendered()) return true;
    return false;
}

void TGIFPainter::RenderAhead()
{
    if (!image_) return;
    TGIFImageList& frames = image_->Images();
    // Renders at most one frame per call: the first frame, from the current one on, that is not
    // empty and not yet rendered.
    for (int i = std::max(activeImage_.load(), 0); i < frames.Count(); ++i)
        if (!frames.Items(i)->Empty() && !frames.Items(i)->Rendered()) {
            frames.Items(i)->Bitmap();
            return;
        }
}

// --- Painting (GUI thread) ---------------------------------------------------------------------

void TGIFPainter::PaintFrame(int disposal)
{
    // Nothing is painted past the last frame.
    if (activeImage_ >= image_->Images().Count()) return;
    if ((options_ & PaintOption(doValidateCanvas)) && canvasLife_.expired()) {
        Terminate();  // the canvas has gone
        return;
    }
    TGIFSubImage& frame = *image_->Images().Items(activeImage_);
    if (backupBuffer_)
        PaintBuffered(frame, disposal);
    else
        PaintDirect(frame);
    framePainted_ = true;
    // A bitmap's canvas reports the change when it lets go of its pixels.
    canvas_->Release();
}

void TGIFPainter::PaintDirect(TGIFSubImage& frame)
{
    frame.Draw(*canvas_, rect_, options_ & PaintOption(doTile), options_ & PaintOption(doTransparent));
}

// The buffers hold the destination rectangle from their own 0,0.
void TGIFPainter::PaintBuffered(TGIFSubImage& frame, int disposal)
{
    const TRect full = ::Rect(0, 0, rect_.Width(), rect_.Height());
    // On each pass with doClearOnLoop, frame 0's area is restored before frame 0 is drawn.
    const bool clearFirst = (options_ & PaintOption(doClearOnLoop)) && activeImage_ == 0;
    TCanvas* target = nullptr;
    bool copy = false;
    TRect targetRect = full;
    switch (disposal) {
    case 0:
    case 1:
    case 2:
        target = &backupBuffer_->Canvas();
        copy = true;
        break;
    case 3:
        if (previousDisposal_ <= 1) {
            target = canvas_;  // the backup keeps the picture as it was before this frame
            targetRect = rect_;
        } else {
            frameBuffer_->Canvas().CopyRect(full, backupBuffer_->Canvas(), full);
            target = &frameBuffer_->Canvas();
            copy = true;
        }
        break;
    default:
        break;
    }
    if (clearFirst) RestoreBackground(frame);
    if (target) {
        frame.Draw(*target, targetRect, options_ & PaintOption(doTile), options_ & PaintOption(doTransparent));
        if (copy) canvas_->CopyRect(rect_, *target, full);
    }
    // The restore follows the copy to the canvas, so this frame stays visible while the next frame
    // starts from the cleared area.
    if (disposal == 2) RestoreBackground(frame);
}

void TGIFPainter::RestoreBackground(TGIFSubImage& frame)
{
    TCanvas& backup = backupBuffer_->Canvas();
    const TRect full = ::Rect(0, 0, rect_.Width(), rect_.Height());
    const bool tile = options_ & PaintOption(doTile);
    // Clamped to 1 so that the tile steps stay positive and the loops end even for a zero-size
    // picture.
    const int sw = std::max(image_->Width(), 1);
    const int sh = std::max(image_->Height(), 1);
    // Repeats the frame's rectangle at picture-size steps from its offset. Example: a 100x80
    // picture, a frame at 10,5 and a 250x160 area give x at 10, 110, 210 and y at 5, 85.
    const auto eachTile = [&](const std::function<void(const TRect&)>& fn) {
        for (int x = frame.Left(); x < full.Right; x += sw)
            for (int y = frame.Top(); y < full.Bottom; y += sh) fn(Bounds(x, y, frame.Width(), frame.Height()));
    };
    if (options_ & PaintOption(doTransparent)) {
        // Without a snapshot, which the constructor takes only when something restores the
        // background, transparent restores do nothing.
        if (!background_) return;
        const auto restore = [&](const TRect& r) { backup.CopyRect(r, background_->Canvas(), r); };
        if (tile)
            eachTile(restore);
        else
            restore(frame.ScaleRect(full));
        return;
    }
    backup.Brush.Color = backgroundColor_;
    backup.Brush.Style = bsSolid;
    const auto fill = [&](const TRect& r) { backup.FillRect(r); };
    // Fills tile by tile only when the frame is smaller than the picture in both dimensions;
    // otherwise the frame's scaled rectangle is filled once.
    if (tile && frame.Width() < image_->Width() && frame.Height() < image_->Height())
        eachTile(fill);
    else
        fill(frame.ScaleRect(full));
}

// The painter's end: off the picture's list and its painter variable, buffers gone.
void TGIFPainter::End()
{
    // Reached from OnTerminate and from the destructor; the flag makes the second call do nothing.
    if (ended_) return;
    ended_ = true;
    if (image_) {
        auto& list = image_->painters_.LockList();
        list.remove(this);
        // The variable is cleared only if it still names this painter, so a newer painter stored
        // there is kept.
        if (painterVar_ && *painterVar_ == this) *painterVar_ = nullptr;
        image_->painters_.UnlockList();
        image_ = nullptr;
    }
    backupBuffer_.reset();
    frameBuffer_.reset();
    background_.reset();
    LivePainters().erase(this);
}

// --- The picture's side ------------------------------------------------------------------------

TGIFPainter* TGIFImage::Paint(TGIFPainter*& painter, TCanvas& canvas, TGIFPaintOptions options, const TRect& rect)
{
    painter = nullptr;
    // The caller's variable is cleared first; an empty picture or an empty rectangle yields no
    // painter.
    if (Empty() || rect.Width() <= 0 || rect.Height() <= 0) return nullptr;
    // A single-frame picture is never painted on a thread.
    if (images_.Count() == 1) options &= static_cast<TGIFPaintOptions>(~PaintOption(doAsync));
    auto* p = new TGIFPainter(&painter, options, rect, canvas, *this);
    painters_.Add(p);
    if (options & PaintOption(doAsync)) {
        p->SetPriority(static_cast<TThreadPriority>(std::clamp(ThreadPriority, 0, 6)));
        // The threaded painter is returned unstarted, and the caller must Start it, as Draw does.
        // A synchronous Paint runs to the end, returns nullptr, and passes on any failure.
        return p;
    }
    p->RunAndFree();
    return nullptr;
}

// A painter made by Paint and never started would never end: it is freed (its End clears
// the caller's painter variable).
void TGIFImage::StopOwnPainter()
{
    // Loops because painter_ may name a newer painter once the old one has ended. Synchronous
    // painters, and the case with no painter, stop after one pass.
    for (;;) {
        painters_.LockList();
        TGIFPainter* p = painter_;
        if (p) p->Stop();
        painters_.UnlockList();
        if (!p || !p->Async()) break;
        if (!p->Started()) {
            delete p;
            break;
        }
        // Its end, run on this thread, clears painter_.
        threads::SynchronizeUntil([&] { return painter_ != p; });
    }
}

void TGIFImage::DropBitmap()
{
    StopOwnPainter();
    bitmap_.reset();
}

// Unstarted threaded painters are stopped and deleted; started ones are stopped, and the GUI
// thread is pumped until none remains, before the cached bitmap goes.
void TGIFImage::StopDraw()
{
    // Threaded painters leave the list in their end, which runs on this thread.
    const auto running = [this] {
        auto& list = painters_.LockList();
        const bool any = std::any_of(list.begin(), list.end(), [](TGIFPainter* p) { return p->Async() && p->Started(); });
        painters_.UnlockList();
        return any;
    };
    for (;;) {
        auto& list = painters_.LockList();
        std::vector<TGIFPainter*> idle;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            (*it)->Stop();
            if ((*it)->Async() && !(*it)->Started()) idle.push_back(*it);
        }
        for (TGIFPainter* p : idle) delete p;
        painters_.UnlockList();
        if (!running()) break;
        threads::SynchronizeUntil([&] { return !running(); });
    }
    bitmap_.reset();
}

// Painters keep running but lose their picture, so Gui returns false and Play ends. Their End then
// has no list to leave and no variable to clear.
void TGIFImage::DetachPainters()
{
    auto& list = painters_.LockList();
    for (TGIFPainter* p : list) {
        p->image_ = nullptr;
        p->painterVar_ = nullptr;
    }
    list.clear();
    painter_ = nullptr;
    painters_.UnlockList();
}

void TGIFImage::DrawCached(TCanvas& canvas, const TRect& rect)
{
    if (!bitmap_) return;
    // Tiles the cached bitmap at the picture's size across rect, with each step clamped to at
    // least 1.
    if (DrawOptions & PaintOption(doTile)) {
        const int w = std::max(Width(), 1);
        const int h = std::max(Height(), 1);
        for (int x = rect.Left; x < rect.Right; x += w)
            for (int y = rect.Top; y < rect.Bottom; y += h) bitmap_->Draw(canvas, Bounds(x, y, w, h));
    } else {
        bitmap_->Draw(canvas, rect);
    }
}

void TGIFImage::Draw(TCanvas& canvas, const TRect& rect)
{
    // drawing_ blocks re-entry while a draw is in progress, for instance through the event
    // processing or the Changed calls made during a draw.
    if (drawing_ || Empty()) return;
    drawing_ = true;
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{drawing_};

    const bool tile = DrawOptions & PaintOption(doTile);
    const bool transparent = DrawOptions & PaintOption(doTransparent);
    // A single frame, or drawing without animation, paints only the first frame directly.
    if (images_.Count() == 1 || !(DrawOptions & PaintOption(doAnimate))) {
        images_.First()->Draw(canvas, rect, tile, transparent);
        return;
    }
    const bool direct = DrawOptions & PaintOption(doDirectDraw);
    if (!direct && bitmap_) {
        DrawCached(canvas, rect);
        return;
    }
    painters_.LockList();
    struct TUnlock {
        TThreadList<TGIFPainter*>& list;
        ~TUnlock() { list.UnlockList(); }
    } unlock{painters_};
    // A painter already painting this canvas and rectangle is left alone.
    if (painter_ && painterCanvas_ == &canvas && painterRect_ == rect) return;
    if (painter_) DropBitmap();

    TCanvas* target = &canvas;
    TRect targetRect = rect;
    if (!direct) {
        auto b = std::make_unique<TBitmap>(Width(), Height(), pf32bit);
        b->Canvas().CopyRect(::Rect(0, 0, Width(), Height()), canvas, rect);
        b->Canvas().Release();
        // Each change to the cached bitmap is passed on as a change of the picture.
        b->OnChange = [this](TGraphic&) { Changed(); };
        bitmap_ = std::move(b);
        target = &bitmap_->Canvas();
        targetRect = ::Rect(0, 0, Width(), Height());
    }
    painterCanvas_ = &canvas;
    painterRect_ = rect;
    TGIFPainter* started = Paint(painter_, *target, DrawOptions, targetRect);
    if (started) started->Start();
    if (direct) return;
    // The first frame is in the bitmap once the painter painted it (or ended).
    threads::SynchronizeUntil([&] { return !painter_ || painter_ != started || painter_->FramePainted() || quitting; });
    DrawCached(canvas, rect);
}

} // namespace GIFImg

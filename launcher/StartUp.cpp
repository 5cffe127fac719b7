/*
 * Runs the program's start-up: a one-time registration of the GIF picture, the icon clipboard
 * format, the cursors and the not-implemented notice, then the splash, then the main form and the
 * About box. A screenshot request ends start-up early, before any main form exists.
 */
#include "launcher/StartUp.h"

#include "launcher/QVConst.h"
#include "launcher/Usplash.h"
#include "launcher/about.h"
#include "launcher/graphics/ClipIcon.h"
#include "launcher/graphics/GfxUtils.h"
#include "launcher/graphics/QvGIF.h"
#include "launcher/uMain.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StartupProbe.h"

#include <QEventLoop>
#include <QTimer>

#include <mutex>
#include <optional>

namespace {

// Serves the window system for ms milliseconds.
void ServeFor(int ms)
{
    // A nested event loop ended by a single-shot timer lets the window system paint and handle
    // events during the wait instead of blocking it.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

void RegisterLauncherUnits()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QvGIF::RegisterGIFImage();
        RegisterIconClipboardFormat();
        RegisterQvCursors();
        // What the graphics library does not implement is told in an information box.
        SetNotImplementedNotice([](const std::string& text) {
            // The default cursor is set before the modal box opens.
            SetScreenCursor(crDefault);
            MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
        });
    });
}

bool StartTasklander(const std::function<void(int ms)>& wait)
{
    RegisterLauncherUnits();
    auto splash = std::make_unique<TfSplash>();
    splash->ShowAndPaint();
    Application->SetTitle("Tasklander - For Telecommunications System Planning");

    // The requested delay, skipped when 0 or less, runs with the splash up; false tells the caller
    // that no main form was made.
    if (const std::optional<TScreenshotRequest> shot = ScreenshotRequested()) {
        if (shot->Ms > 0) ServeFor(shot->Ms);
        SaveScreen(shot->File);
        return false;
    }

    if (wait) wait(500);
    else ServeFor(500);
    Application->CreateForm(frmMainForm);
    InstallFirstPaintProbe(frmMainForm);
    Application->CreateForm(frmAbout);
    // Hidden before reset destroys it.
    splash->hide();
    splash.reset();
    return true;
}

/*
 * Runs the report viewer window: two TRpxPreview panes and a tool bar, menus and load meter.
 * active_ is the pane that every paging, zoom, open, save and print command acts on, and
 * UpdateStatus refreshes the meter, page number and caption after each command. A report run
 * reaches the window through TRpxViewerLink: GenerationStarted hands over the document and shows
 * the window, and GenerationEnded leaves the generating state. While the run generates, Stop and
 * closing call the one-shot OnAbort. busy_ holds bit 1 while generating and bit 2 while printing;
 * RpxShowViewerModal runs a viewer in a local event loop until it is destroyed.
 */
#include "report/ui/RpxViewer.h"

#include "report/ui/RpxDialogs.h"
#include "ui_RpxViewer.h"

#include "platform/runtime/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "report/ui/ViewerGlyphs.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

const char* const kRpxReporterVersion = "1.20";

namespace {

std::string ExceptionText(const std::exception& e) { return e.what(); }

}  // namespace

TRpxViewer::TRpxViewer(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::RpxViewer>())
{
    ui_->setupUi(this);
    // With WA_DeleteOnClose, closing the window frees it. TRpxViewerLink and RpxShowViewerModal
    // hold it only through QPointer and the destroyed signal, so both notice when it goes.
    setAttribute(Qt::WA_DeleteOnClose);
    // The left preview starts active and framed. Throughout, a Box frame marks the active preview
    // and NoFrame the other (see SelectPreview).
    active_ = ui_->LeftPreview;
    // CursorPosition is the divider drag marker; it is shown only between a press and a release on
    // the divider.
    ui_->CursorPosition->hide();
    ui_->LeftPreview->setFrameShape(QFrame::Box);
    ui_->RightPreview->setFrameShape(QFrame::NoFrame);

    const std::pair<QToolButton*, TViewerGlyph> glyphs[] = {
        {ui_->sendprinter, TViewerGlyph::Printer}, {ui_->btnClose, TViewerGlyph::Close},
        {ui_->firstpage, TViewerGlyph::First}, {ui_->PreviousPage, TViewerGlyph::Previous},
        {ui_->NextPage, TViewerGlyph::Next}, {ui_->LastPage, TViewerGlyph::Last}, {ui_->Stop, TViewerGlyph::Stop}};
    for (auto [button, glyph] : glyphs) button->setIcon(ViewerGlyph(glyph));
    // Stop is enabled only while generating; SetGenerating toggles it.
    ui_->Stop->setEnabled(false);
    ui_->LoadMeter->SetMeterColor(Qt::yellow);
    ui_->LoadMeter->SetBackGroundColor(Qt::white);
    // Index 2 matches TRpxPreview's initial zoomIndex_ of 2, so the combo and the previews agree
    // before any change.
    ui_->ZoomValues->setCurrentIndex(2);

    const auto print = Handler(this, &TRpxViewer::sendprinterClick);
    const TNotifyEvent quit = [this](QObject*) { this->close(); };
    // go turns a TRpxPreview paging member into a handler. Navigate resolves active_ when the
    // handler is clicked, not when it is bound, so each button follows whichever preview is
    // selected.
    const auto go = [this](void (TRpxPreview::*move)()) { return [this, move](QObject*) { Navigate(move); }; };
    Bind(ui_->sendprinter, &QToolButton::clicked, this, print);
    Bind(ui_->Print1, this, print);
    Bind(ui_->btnClose, &QToolButton::clicked, this, quit);
    Bind(ui_->Exit1, this, quit);
    Bind(ui_->firstpage, &QToolButton::clicked, this, go(&TRpxPreview::FirstPage));
    Bind(ui_->FirstPage1, this, go(&TRpxPreview::FirstPage));
    Bind(ui_->PreviousPage, &QToolButton::clicked, this, go(&TRpxPreview::PriorPage));
    Bind(ui_->PriorPage1, this, go(&TRpxPreview::PriorPage));
    Bind(ui_->NextPage, &QToolButton::clicked, this, go(&TRpxPreview::NextPage));
    Bind(ui_->NextPage1, this, go(&TRpxPreview::NextPage));
    Bind(ui_->LastPage, &QToolButton::clicked, this, go(&TRpxPreview::LastPage));
    Bind(ui_->LastPage1, this, go(&TRpxPreview::LastPage));
    Bind(ui_->GotoPage1, this, Handler(this, &TRpxViewer::GotoPage1Click));
    Bind(ui_->Stop, &QToolButton::clicked, this, Handler(this, &TRpxViewer::StopClick));
    Bind(ui_->Open1, this, Handler(this, &TRpxViewer::Open1Click));
    Bind(ui_->Close1, this, Handler(this, &TRpxViewer::Close1Click));
    Bind(ui_->Save1, this, Handler(this, &TRpxViewer::Save1Click));
    Bind(ui_->PrintSetup1, this, Handler(this, &TRpxViewer::PrintSetup1Click));
    Bind(ui_->Synchronized, this, Handler(this, &TRpxViewer::SynchronizedClick));
    Bind(ui_->TwoPages, this, Handler(this, &TRpxViewer::TwoPagesClick));
    connect(ui_->ViewToolbar, &QAction::toggled, ui_->ToolBar, &QWidget::setVisible);
    connect(ui_->ZoomValues, &QComboBox::activated, this, &TRpxViewer::ZoomValuesChange);
    for (TRpxPreview* p : {ui_->LeftPreview, ui_->RightPreview}) {
        connect(p, &TRpxPreview::Clicked, this, &TRpxViewer::SelectPreview);
        connect(p, &TRpxPreview::HorzScrolled, this, &TRpxViewer::SyncScroll);
        connect(p, &TRpxPreview::VertScrolled, this, &TRpxViewer::SyncScroll);
    }
    // Filters on these widgets do three things. A right click on the print button prints
    // everything, a Ctrl + left click on the tool bar shows the version, and the divider's mouse
    // events drive the resize drag.
    ui_->sendprinter->installEventFilter(this);
    ui_->ToolBar->installEventFilter(this);
    ui_->Divider->installEventFilter(this);
    // Sets the menus and status for the start state: busy_ 0, no document.
    UpdateMenus();
    UpdateStatus();
}

TRpxViewer::~TRpxViewer() = default;

TRpxPreview* TRpxViewer::LeftPreview() const { return ui_->LeftPreview; }
TRpxPreview* TRpxViewer::RightPreview() const { return ui_->RightPreview; }

void TRpxViewer::SetDocument(std::shared_ptr<TRpxRpxFile> document)
{
    ui_->LoadMeter->SetProgress(0);
    SetGenerating(true);
    // Asks UpdateStatus to repaint the page box once, after a second page exists or the meter
    // reaches 100.
    firstPaintPending_ = true;
    // A null document still resets the meter and enters the generating state; the active preview
    // then keeps what it already shows.
    if (document) {
        active_->ShowDocument(document);
        active_->SetPrinterSetup(*document->PrinterSetup);
    }
    UpdateStatus();
}

void TRpxViewer::SetGenerating(bool on)
{
    generating_ = on;
    ui_->Stop->setEnabled(on);
    SetBusy(1, on);
}

void TRpxViewer::SetBusy(int bit, bool on)
{
    // Only the given bit changes. For example, busy_ 3 with bit 2 cleared gives 1, so a print
    // ending during generation leaves the generating lock in place.
    busy_ = on ? busy_ | bit : busy_ & ~bit;
    UpdateMenus();
}

void TRpxViewer::UpdateMenus()
{
    // Any busy bit locks the File menu, its title action and each of its items. Only bit 2,
    // printing, disables the tool bar, so Stop stays usable while a report generates.
    ui_->File1->setEnabled(busy_ == 0);
    ui_->File1->menuAction()->setEnabled(busy_ == 0);
    for (QAction* a : ui_->File1->actions()) a->setEnabled(busy_ == 0);
    ui_->ToolBar->setEnabled((busy_ & 2) == 0);
}

void TRpxViewer::UpdateStatus()
{
    const auto& doc = active_->Document();
    // Progress is a float. Clamping to ±1e6 before lround keeps the int conversion in range; for
    // example, 42.6 becomes 43. With no document the meter shows 0.
    const int progress = doc ? static_cast<int>(std::lround(std::clamp(doc->Progress, -1e6f, 1e6f))) : 0;
    ui_->LoadMeter->SetProgress(progress);
    ui_->PageNum->setText(QString("Page: %1/%2").arg(active_->CurrentPage()).arg(active_->PageCount()));
    // The one deferred repaint happens as soon as there is more than one page or loading reaches
    // 100; the flag then stays clear until the next SetDocument.
    if (firstPaintPending_ && (active_->PageCount() > 1 || ui_->LoadMeter->Progress() >= 100)) {
        active_->PageBox()->update();
        firstPaintPending_ = false;
    }
    const std::string title = active_->GetTitle();
    setWindowTitle(title.empty() ? QString("RpxViewer") : QString::fromStdString(title));
    // Reaching 100 ends the generating state, which disables Stop and clears busy bit 1.
    if (ui_->LoadMeter->Progress() >= 100 && generating_) SetGenerating(false);
}

void TRpxViewer::SelectPreview(TRpxPreview* preview)
{
    active_ = preview;
    for (TRpxPreview* p : {ui_->LeftPreview, ui_->RightPreview})
        p->setFrameShape(p == preview ? QFrame::Box : QFrame::NoFrame);
    UpdateStatus();
    // Each preview keeps its own zoom index, so the combo is set to the newly active one's.
    ui_->ZoomValues->setCurrentIndex(preview->ZoomIndex());
}

// Runs the paging member on the active preview. GoToPage ignores numbers outside 1..page count, so
// paging past an edge changes nothing but the status refresh.
void TRpxViewer::Navigate(void (TRpxPreview::*move)())
{
    (active_->*move)();
    UpdateStatus();
}

void TRpxViewer::GotoPage1Click()
{
    TRpxGotoPage dialog(this);
    // A cancelled dialog still refreshes the status.
    if (RpxAsk(dialog) == QDialog::Accepted) active_->GoToPage(dialog.Page());
    UpdateStatus();
}

void TRpxViewer::ZoomValuesChange(int index)
{
    active_->SetZoomIndex(index);
    // The other preview copies the index, not the percent, so for the fit indexes 7 to 9 each
    // preview works out its own zoom.
    if (ui_->Synchronized->isChecked()) {
        TRpxPreview* other = active_ == ui_->LeftPreview ? ui_->RightPreview : ui_->LeftPreview;
        other->SetZoomIndex(active_->ZoomIndex());
    }
}

void TRpxViewer::SynchronizedClick()
{
    // The action toggles its own check.
    if (ui_->Synchronized->isChecked()) {
        TRpxPreview* other = active_ == ui_->LeftPreview ? ui_->RightPreview : ui_->LeftPreview;
        other->SetZoom(active_->Zoom());
    }
}

void TRpxViewer::SyncScroll(TRpxPreview* from)
{
    // Scroll positions are mirrored only when both Synchronized and TwoPages are checked.
    if (!ui_->Synchronized->isChecked() || !ui_->TwoPages->isChecked()) return;
    TRpxPreview* other = from == ui_->LeftPreview ? ui_->RightPreview : ui_->LeftPreview;
    other->horizontalScrollBar()->setValue(from->horizontalScrollBar()->value());
    other->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
}

void TRpxViewer::TwoPagesClick()
{
    const bool on = ui_->TwoPages->isChecked();
    if (on) {
        // The right preview takes the left's document only when it shows none, so a document
        // already opened on the right is kept. Its printer setup is taken from the left each time
        // two pages are switched on.
        if (!ui_->RightPreview->Document() && ui_->LeftPreview->Document())
            ui_->RightPreview->ShowDocument(ui_->LeftPreview->Document());
        ui_->RightPreview->SetPrinterSetup(ui_->LeftPreview->GetPrinterSetup());
    } else if (active_ == ui_->RightPreview) {
        SelectPreview(ui_->LeftPreview);
    }
    // Right-aligned at a width of its own; the left preview takes the rest.
    ui_->RightPreview->setFixedWidth(width() / 2);
    ui_->RightPreview->setVisible(on);
    ui_->Divider->setVisible(on);
}

bool TRpxViewer::DividerEvent(QEvent* event)
{
    auto* area = ui_->PreviewArea;
    auto* marker = ui_->CursorPosition;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A press only shows a 3-pixel marker at the cursor, in PreviewArea coordinates and over
        // the full height. The previews change width only on release.
        dragging_ = true;
        const QPoint at = ui_->Divider->mapTo(area, static_cast<QMouseEvent*>(event)->pos());
        marker->setGeometry(at.x(), 0, 3, area->height());
        marker->show();
        marker->raise();
        return true;
    }
    case QEvent::MouseMove: {
        if (!dragging_) return false;
        const QPoint at = ui_->Divider->mapTo(area, static_cast<QMouseEvent*>(event)->pos());
        // The marker stays between 20 and width − 24; in an area 600 wide, x 700 gives 576.
        // max(20, …) keeps the range valid in an area narrower than 44.
        marker->move(std::clamp(at.x(), 20, std::max(20, area->width() - 24)), 0);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!dragging_) return false;
        dragging_ = false;
        marker->hide();
        // The right preview takes the width right of the marker, floored at 0; the left one takes
        // the rest.
        ui_->RightPreview->setFixedWidth(std::max(area->width() - marker->x(), 0));
        // Re-applying each preview's own zoom index makes the fit indexes recompute for the new
        // widths.
        for (TRpxPreview* p : {ui_->LeftPreview, ui_->RightPreview}) p->SetZoomIndex(p->ZoomIndex());
        return true;
    }
    default: return false;
    }
}

void TRpxViewer::ShowError(const std::string& text) { MessageDlg(text, TMsgDlgType::mtError, mbOK); }

void TRpxViewer::Open1Click()
{
    TOpenDialog dialog;
    dialog.DefaultExt = "Rpx";
    dialog.FileName = "RpxFile.rpx";
    dialog.Filter = "Rpx File (*.rpx)|*.rpx|All Files (*.*)|*.*";
    if (!dialog.Execute()) return;
    TRpxPreview* other = active_ == ui_->LeftPreview ? ui_->RightPreview : ui_->LeftPreview;
    // Only a document shared with the other preview is let go of before opening, so the other
    // preview keeps showing it.
    if (active_->Document() && active_->Document() == other->Document()) active_->CloseDocument();
    try {
        active_->OpenFile(dialog.FileName);
    } catch (const ERpxNotReport& e) {
        ShowError(e.Message());
    } catch (const EReadError& e) {
        ShowError(dialog.FileName + " is damaged and cannot be shown: " + ExceptionText(e));
    } catch (const std::exception& e) {
        ShowError(dialog.FileName + " could not be opened: " + ExceptionText(e));
    }
    UpdateStatus();
}

void TRpxViewer::Close1Click()
{
    // The document lives on while the other preview shows it.
    active_->CloseDocument();
    UpdateStatus();
}

void TRpxViewer::Save1Click()
{
    TSaveDialog dialog;
    dialog.DefaultExt = "Rpx";
    dialog.FileName = "RpxFile.rpx";
    dialog.Filter = "Rpx File (*.rpx)|*.rpx|All Files (*.*)|*.*";
    dialog.OverwritePrompt = true;
    // The document's own file name, when it has one, replaces the default suggestion.
    if (const auto& doc = active_->Document(); doc && !doc->FileName.empty()) dialog.FileName = doc->FileName;
    if (!dialog.Execute()) return;
    try {
        active_->SaveFile(dialog.FileName);
    } catch (const std::exception& e) {
        ShowError(dialog.FileName + " could not be saved: " + ExceptionText(e));
    }
}

void TRpxViewer::PrintSetup1Click()
{
    auto& setup = active_->GetPrinterSetup();
    // Pushing the setup to the printer before the system dialog, and reading it back after,
    // carries changes made in the dialog into the active preview's setup.
    setup.ApplyToPrinter();
    RpxPrinterSetupDialog();
    setup.ReadFromPrinter();
}

void TRpxViewer::PrintWithStatus(int first, int last, bool userSetup)
{
    // Bit 2 disables the tool bar and the File menu until PrintPages has returned.
    SetBusy(2, true);
    TRpxPreviewStatus status(*active_, this);
    status.show();
    active_->UserSetup = userSetup;
    // status lives only in this call. The lambda captures it by reference, which the preview
    // forgets after the print.
    active_->PrintProgress = [&status](TRpxPrinter& p) { status.ShowPage(p); };
    try {
        active_->PrintPages(first, last);
    } catch (const std::exception& e) {
        // Even a failing print reaches the line that clears busy bit 2.
        ShowError(ExceptionText(e));
    }
    SetBusy(2, false);
}

void TRpxViewer::sendprinterClick()
{
    if (active_->PrintingNow()) {
        ShowError("Printing in progress.");
        return;
    }
    auto& setup = active_->GetPrinterSetup();
    // kept is a copy of the setup before the destination dialog. Comparing it with the setup
    // afterwards tells whether the dialog changed anything, and that becomes UserSetup.
    TRpxPrinterSetup kept;
    kept.Assign(setup);
    setup.ApplyToPrinter();
    TRpxPrintDestination dialog(active_, setup, this);
    // A cancelled dialog returns before any busy bit is set.
    if (RpxAsk(dialog) != QDialog::Accepted) return;
    PrintWithStatus(dialog.RangeStart(), dialog.RangeEnd(), !kept.SameAs(setup));
}

void TRpxViewer::PrintAll()
{
    if (active_->PrintingNow()) {
        ShowError("Printing in progress.");
        return;
    }
    // 0, 0 prints from the first page to the last, and the setup is not marked as user-made.
    PrintWithStatus(0, 0, false);
}

void TRpxViewer::CallAbort()
{
    if (!OnAbort) return;
    // OnAbort is moved out and cleared before the call, so it runs at most once even if the abort
    // re-enters through StopClick or closing.
    auto abort = std::move(OnAbort);
    OnAbort = nullptr;
    try {
        // An exception from the run's abort is shown in a message box instead of being passed on.
        abort(*this);
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
}

void TRpxViewer::StopClick()
{
    CallAbort();
    // Generating ends even when no OnAbort was set.
    SetGenerating(false);
}

void TRpxViewer::closeEvent(QCloseEvent* event)
{
    // Both previews are checked, so a print running on either pane blocks closing.
    if (active_->PrintingNow() || ui_->RightPreview->PrintingNow() || ui_->LeftPreview->PrintingNow()) {
        // The print's own loop holds the document: it must end first.
        ShowError("Printing in progress.");
        event->ignore();
        return;
    }
    // Only a run still generating is aborted; OnAbort is cleared either way.
    if (generating_) CallAbort();
    OnAbort = nullptr;
    SetGenerating(false);
    event->accept();
}

bool TRpxViewer::eventFilter(QObject* watched, QEvent* event)
{
    // Divider events that DividerEvent does not handle go to the base filter.
    if (watched == ui_->Divider) return DividerEvent(event) || QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        // A right click on the enabled print button prints every page at once, skipping the
        // destination dialog.
        if (watched == ui_->sendprinter && me->button() == Qt::RightButton && ui_->sendprinter->isEnabled()) {
            PrintAll();
            return true;
        }
        if (watched == ui_->ToolBar && me->button() == Qt::LeftButton && (me->modifiers() & Qt::ControlModifier)) {
            MessageDlg(std::string("Rpx Reporter Version ") + kRpxReporterVersion, TMsgDlgType::mtInformation, mbOK);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- The output's viewer ---------------------------------------------------------------------

struct TRpxViewerLink::TImpl {
    // QPointer turns null once the viewer deletes itself on close.
    QPointer<TRpxViewer> viewer;
};

TRpxViewerLink::TRpxViewerLink(TRpxViewer* viewer) : impl_(std::make_shared<TImpl>())
{
    impl_->viewer = viewer;
}

TRpxViewer* TRpxViewerLink::Viewer() const { return impl_->viewer.data(); }

void TRpxViewerLink::GenerationStarted(std::shared_ptr<TRpxRpxFile> document)
{
    // Each call goes through the QPointer, so after the user closes the viewer these calls do
    // nothing.
    if (TRpxViewer* v = Viewer()) {
        v->SetDocument(std::move(document));
        v->show();
    }
}

void TRpxViewerLink::GenerationEnded()
{
    if (TRpxViewer* v = Viewer()) {
        v->SetGenerating(false);
        v->UpdateStatus();
        // Repaints the active page once generation has ended.
        v->ActivePreview()->PageBox()->update();
    }
}

std::shared_ptr<TRpxOutputViewer> NewRpxViewerLink()
{
    // The viewer has no parent, and the link holds only a QPointer. WA_DeleteOnClose is what frees
    // it.
    return std::make_shared<TRpxViewerLink>(new TRpxViewer);
}

std::function<void(TRpxViewer& viewer)> RpxModalViewerAnswerer;

void RpxShowViewerModal(TRpxViewer& viewer)
{
    // A set answerer replaces the whole modal run.
    if (RpxModalViewerAnswerer) {
        RpxModalViewerAnswerer(viewer);
        return;
    }
    // alive checks that show() did not already destroy the viewer. If it had, destroyed would have
    // fired before the loop could quit, and exec would never return.
    QPointer<TRpxViewer> alive(&viewer);
    QEventLoop loop;
    // The loop ends when the viewer is destroyed, which WA_DeleteOnClose makes closing do.
    QObject::connect(&viewer, &QObject::destroyed, &loop, &QEventLoop::quit);
    viewer.setWindowModality(Qt::ApplicationModal);
    viewer.show();
    if (alive) loop.exec();
}

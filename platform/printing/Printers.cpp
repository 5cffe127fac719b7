/*
 * Converts papers between Qt page sizes and TPrinterPaper, whose sizes are in tenths of
 * millimetres. TPrinter runs a document's life over a paged paint device that a subclass supplies.
 * BeginDoc applies the format, calls Prepare and opens a painter and canvas. NewPage advances the
 * page. EndDoc finishes the device, closes the document and calls Deliver, while Abort discards
 * it. TPdfPrinter paints into an in-memory buffer and saves the file only on delivery. The printer
 * in force is, in order, a TPrinterScope's printer, an installed printer, or one a factory makes
 * on first use; TPrintJob opens a document and aborts it unless Finish is called.
 */
#include "platform/printing/Printers.h"

#include "platform/printing/QtPaper.h"

#include "platform/runtime/FileSave.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <exception>
#include <optional>

// --- Papers -----------------------------------------------------------------

QPageSize QtPageSize(const TPrinterPaper& paper)
{
    // Width and Length are in tenths of a millimetre, so 2100 becomes 210 mm; FuzzyMatch lets Qt
    // snap the size to a nearby standard paper.
    return QPageSize(QSizeF(paper.Width / 10.0, paper.Length / 10.0), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

TPrinterPaper QtPaper(const QPageSize& size, int16_t number)
{
    // Millimetres keep the exact size of papers defined in millimetres or inches.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Rounds to the nearest tenth: a Letter width of 215.9 mm becomes 2159.
    const auto tenths = [](double v) { return static_cast<int32_t>(std::lround(v * 10.0)); };
    return {number, size.name().toStdString(), tenths(mm.width()), tenths(mm.height())};
}

// --- TPrinter ----------------------------------------------------------------

struct TPrinter::TDoc {
    QPainter painter;
    std::unique_ptr<TCanvas> canvas;
};

TPrinter::TPrinter() = default;

TPrinter::~TPrinter()
{
    // A document still open when the printer goes is never delivered.
    if (printing_) {
        // Destructors must not throw, so whatever the subclass's abort throws is dropped.
        try {
            Abort();
        } catch (...) {
        }
    }
}

void TPrinter::SetOrientation(TPrinterOrientation o)
{
    if (printing_) throw EPrinter("Printing in progress");
    orientation_ = o;
    // Keeps format_ in step so that SaveFormat and the next BeginDoc see the new orientation.
    format_.Orientation = o;
    ApplyOrientation(o);
}

void TPrinter::SetPageFormat(const TPrinterPageFormat& format)
{
    format_.Merge(format);
    if (format.Orientation) orientation_ = *format.Orientation;
    // Receives the whole merged format, plus whether a document is open, so a subclass can tell a
    // change made mid-document.
    ApplyPageFormat(format_, printing_);
}

void TPrinter::ApplyPageFormat(const TPrinterPageFormat&, bool) { ApplyOrientation(orientation_); }

TPrinter::TSavedFormat TPrinter::SaveFormat() { return {format_, orientation_, SaveDevice()}; }

void TPrinter::RestoreFormat(const TSavedFormat& saved)
{
    if (printing_) throw EPrinter("Printing in progress");
    format_ = saved.format;
    orientation_ = saved.orientation;
    RestoreDevice(saved.device.get());
}

void TPrinter::RestoreDevice(const TSavedDevice*) { ApplyOrientation(orientation_); }

// Only records the format the device already reports; unlike SetPageFormat it applies nothing to
// the device.
void TPrinter::NoteDeviceFormat(const TPrinterPageFormat& format)
{
    format_.Merge(format);
    if (format.Orientation) orientation_ = *format.Orientation;
}

int TPrinter::PageWidth() { return Device().width(); }
int TPrinter::PageHeight() { return Device().height(); }
int TPrinter::Resolution() { return Device().logicalDpiY(); }

// Both rects are in device pixels at Resolution() dpi: the whole sheet, and the area inside the
// layout's margins.
QRect TPrinter::SheetRect() { return Device().pageLayout().fullRectPixels(Resolution()); }
QRect TPrinter::PrintableRect() { return Device().pageLayout().paintRectPixels(Resolution()); }

QPainter* TPrinter::DocumentPainter() { return printing_ && doc_ ? &doc_->painter : nullptr; }

TCanvas& TPrinter::Canvas()
{
    if (!printing_ || !doc_) throw EPrinter("Printer is not currently printing");
    return *doc_->canvas;
}

std::string TPrinter::PrinterName() const
{
    // An index out of range falls back to the first name, and to an empty string when there are no
    // printers at all.
    const auto names = Printers();
    const int i = PrinterIndex();
    if (i >= 0 && i < static_cast<int>(names.size())) return names[static_cast<size_t>(i)];
    return names.empty() ? std::string() : names.front();
}

void TPrinter::BeginDoc()
{
    if (printing_) throw EPrinter("Printing in progress");
    aborted_ = false;
    pageNumber_ = 0;
    format_.Orientation = orientation_;
    // The format goes to the device before Prepare; for the PDF printer, Prepare's new writer
    // takes its layout from that state.
    ApplyPageFormat(format_, false);
    Prepare();
    auto doc = std::make_unique<TDoc>();
    QPagedPaintDevice& device = Device();
    // If the painter fails, the device is discarded and printing_ stays false, so no document
    // counts as open.
    if (!doc->painter.begin(&device)) {
        Discard();
        throw EPrinter("Unable to start printing on " + PrinterName());
    }
    doc->canvas = std::make_unique<TCanvas>(doc->painter);
    // The font is sized from the device's DPI, so 10 points comes out at that size on paper.
    doc->canvas->Font.PixelsPerInch = device.logicalDpiY();
    doc->canvas->Font.SetSize(10);
    doc_ = std::move(doc);
    printing_ = true;
    pageNumber_ = 1;
}

void TPrinter::Close()
{
    // The canvas is released before the painter ends, because the canvas was built on that
    // painter.
    printing_ = false;
    if (doc_) {
        doc_->canvas.reset();
        if (doc_->painter.isActive()) doc_->painter.end();
        doc_.reset();
    }
}

void TPrinter::EndDoc()
{
    if (!printing_) throw EPrinter("Printer is not currently printing");
    // Deliver runs only after the painter has ended, which completes a PDF; if Deliver throws, the
    // document is already closed.
    FinishDevice();
    Close();
    Deliver();
}

void TPrinter::Abort()
{
    // Does nothing when no document is open, so destructors can call it freely.
    if (!printing_) return;
    aborted_ = true;
    AbortDevice();
    Close();
    Discard();
}

void TPrinter::NewPage()
{
    if (!printing_ || !doc_) throw EPrinter("Printer is not currently printing");
    // The page number goes up only when the device has actually started a new page.
    if (!Device().newPage()) throw EPrinter("Unable to start a new page on " + PrinterName());
    ++pageNumber_;
}

// --- The PDF printer ---------------------------------------------------------

struct TPdfPrinter::TImpl {
    int dpi = 300;
    TPrinterOrientation orientation = TPrinterOrientation::poPortrait;
    std::optional<TPrinterPaper> paper;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QPdfWriter> writer;

    void Make()
    {
        // The old writer goes first, while the buffer it writes into still exists.
        writer.reset();
        buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(buffer.get());
        writer->setResolution(dpi);
        writer->setCreator(QCoreApplication::applicationName());  // the program's name, set by its start-up
        Layout();
    }
    void Layout()
    {
        const auto o = orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait;
        const QPageSize size =
            paper && paper->Width > 0 && paper->Length > 0 ? QtPageSize(*paper) : QPageSize(QPageSize::Letter);
        // Quarter-inch margins on every side; Letter is used when no paper is set or its size is
        // not positive.
        writer->setPageLayout(QPageLayout(size, o, QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    }
};

TPdfPrinter::TPdfPrinter(std::string fileName, int dpi) : impl_(std::make_unique<TImpl>()), fileName_(std::move(fileName))
{
    impl_->dpi = dpi > 0 ? dpi : 300;
    impl_->Make();
}

TPdfPrinter::~TPdfPrinter()
{
    if (Printing()) {
        try {
            Abort();
        } catch (...) {
        }
    }
}

QPagedPaintDevice& TPdfPrinter::Device() { return *impl_->writer; }

void TPdfPrinter::ApplyOrientation(TPrinterOrientation o)
{
    impl_->orientation = o;
    impl_->Layout();
}

void TPdfPrinter::ApplyPageFormat(const TPrinterPageFormat& format, bool)
{
    // A PDF page takes any sheet; the rest of the format means nothing to a file.
    if (format.Paper) impl_->paper = format.Paper;
    if (format.Orientation) impl_->orientation = *format.Orientation;
    impl_->Layout();
}

namespace {
struct TPdfSavedDevice : TPrinter::TSavedDevice {
    TPrinterOrientation orientation = TPrinterOrientation::poPortrait;
    std::optional<TPrinterPaper> paper;
};
}  // namespace

std::shared_ptr<const TPrinter::TSavedDevice> TPdfPrinter::SaveDevice()
{
    auto saved = std::make_shared<TPdfSavedDevice>();
    saved->orientation = impl_->orientation;
    saved->paper = impl_->paper;
    return saved;
}

void TPdfPrinter::RestoreDevice(const TSavedDevice* saved)
{
    const auto* pdf = dynamic_cast<const TPdfSavedDevice*>(saved);
    // A snapshot taken from another kind of printer falls back to the base restore, which only
    // reapplies the orientation.
    if (!pdf) return TPrinter::RestoreDevice(saved);
    impl_->orientation = pdf->orientation;
    impl_->paper = pdf->paper;
    impl_->Layout();
}

void TPdfPrinter::Prepare()
{
    // A fresh document in memory for every job.
    impl_->Make();
    // The title is set after Make, because Make replaces the writer.
    impl_->writer->setTitle(QString::fromStdString(Title));
}

void TPdfPrinter::Deliver()
{
    // The writer finishes the file when the painter ends; it is complete in the buffer now.
    const QByteArray data = impl_->buffer->data();
    // A fresh writer is made before the empty check, so the printer is ready for the next job even
    // when this one throws.
    impl_->Make();
    if (data.isEmpty()) throw EPrinter("The PDF document is empty");
    // Replaces an earlier document only once the new one is complete (EFCreateError,
    // EWriteError); a short file is never left behind.
    SaveFileAtomically(fileName_, data.constData(), data.size());
}

void TPdfPrinter::Discard() { impl_->Make(); }

// --- The printer in force ----------------------------------------------------

namespace {
std::unique_ptr<TPrinter>& Installed()
{
    static std::unique_ptr<TPrinter> printer;
    return printer;
}
std::function<std::unique_ptr<TPrinter>()>& Factory()
{
    static std::function<std::unique_ptr<TPrinter>()> make;
    return make;
}
TPrinter* current = nullptr;
}  // namespace

TPrinter& Printer()
{
    if (current) return *current;
    // The factory runs at most until it returns a printer, which is then kept; a scope's printer
    // always comes first.
    if (!Installed() && Factory()) Installed() = Factory()();
    if (Installed()) return *Installed();
    throw EPrinter("There is no default printer currently selected");
}

// A factory counts as an installed printer even before it has made one.
bool PrinterInstalled() { return current != nullptr || Installed() != nullptr || static_cast<bool>(Factory()); }

void InstallPrinter(std::unique_ptr<TPrinter> printer) { Installed() = std::move(printer); }

void InstallPrinterFactory(std::function<std::unique_ptr<TPrinter>()> make)
{
    // Dropping the installed printer makes the next Printer() call build one from the new factory.
    Installed().reset();
    Factory() = std::move(make);
}

// Scopes nest: each one restores the printer that was in force before it, so they must end in
// reverse order.
TPrinterScope::TPrinterScope(TPrinter& printer) : previous_(current) { current = &printer; }
TPrinterScope::~TPrinterScope() { current = previous_; }

// --- One document ------------------------------------------------------------

TPrintJob::TPrintJob(TPrinter& printer) : printer_(printer) { printer_.BeginDoc(); }

TPrintJob::~TPrintJob()
{
    // A job that ends without Finish aborts its document.
    if (!done_) {
        try {
            printer_.Abort();
        } catch (...) {
        }
    }
}

void TPrintJob::Finish()
{
    // done_ is set before EndDoc, so the destructor will not abort the job even when EndDoc
    // throws.
    done_ = true;
    printer_.EndDoc();
}

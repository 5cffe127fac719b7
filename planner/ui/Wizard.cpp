/*
 * Runs the new design's wizard: a notebook of page forms moved through by Next, Back and Cancel.
 * Pages 2, 3 and 5 also print or export exhibits. Printing and PDF export go through the hooks in
 * WizardExhibits; a missing print hook disables the print button. PDF exports draw the exhibit on
 * the page's image and hand it to the converter. An application-wide key filter gives the window a
 * Ctrl+J shortcut that shows the antenna's power split.
 */
#include "planner/ui/Wizard.h"

#include "platform/runtime/NumText.h"
#include "platform/runtime/SysUtils.h"
#include "platform/ui/StdCtrls.h"
#include "planner/controls/NuvNumericEdit.h"
#include "planner/exhibits/Exhibits.h"
#include "planner/exhibits/PDFUnit.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/AzPtrns.h"
#include "planner/ui/MainState.h"
#include "planner/ui/frmPrinterOption.h"
#include "planner/ui/unit1.h"
#include "planner/ui/unit2.h"
#include "planner/ui/unit3.h"
#include "planner/ui/unit4.h"
#include "planner/ui/unit5.h"
#include "planner/ui/unit8.h"

#include <QCoreApplication>
#include <QKeyEvent>

// The print and export hooks. When the dialog or converter hook is empty, the default is used
// instead; when a print hook is empty, printing is skipped.
TWizardExhibits WizardExhibits;

// Clearing every hook also disables the print button until new hooks are set.
void ResetWizardState() { WizardExhibits = {}; }

namespace {

// Next's caption is also its state: BitBtnNextClick compares it with these exact texts.
const char* const kNext = "&Next";
const char* const kFinish = "&Finish";
const char* const kPatternFilter =
    "Pattern files (*.pat)|*.PAT|Data files (*.dat)|*.DAT|Text files (*.txt)|*.TXT|All files (*.*)|*.*";

// Both print hooks must be set; with either one missing, the print button is disabled and its
// click returns at once.
bool ExhibitsInstalled() { return WizardExhibits.PrintPatternExhibit && WizardExhibits.PrintSystemExhibit; }

// A control of a page form by name. The form's panel lives in the notebook page, so the page
// is searched, not the form.
template <class T>
T* PageControl(const TAutoNotebook* nb, int page, const char* name)
{
    // A page with no form gives null, and so does the search.
    QWidget* w = nb->PageObject(page);
    return w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

std::string EditText(const TAutoNotebook* nb, int page, const char* name)
{
    const TEdit* e = PageControl<TEdit>(nb, page, name);
    // A missing edit gives empty text, so the PDF shows a blank field rather than failing.
    return e ? e->Text() : std::string();
}

// The plot-type texts of the PDF pages, by the page's plot-type group.
std::string PlotTypeText(const TAutoNotebook* nb, int page)
{
    const TRadioGroup* g = PageControl<TRadioGroup>(nb, page, "RadioGroup1");
    // Item 1 means decibel; any other index, or a page without the group, gives "Relative Field".
    return g && g->ItemIndex() == 1 ? "Decibel" : "Relative Field";
}

}  // namespace

bool RunPrintDialog(TPrintDialog& dialog)
{
    return WizardExhibits.ExecutePrintDialog ? WizardExhibits.ExecutePrintDialog(dialog) : dialog.Execute();
}

void MakeExhibitPdf(TBitmap& page, const std::string& fileName)
{
    // With no converter hook, the HTML converter is built on the program folder.
    const TPdfConverter converter =
        WizardExhibits.PdfConverter ? WizardExhibits.PdfConverter() : HtmlDocConverter(ProgramFolder);
    std::vector<std::string> errors;
    {
        // Errors are collected inside the busy scope and shown only after it closes, so no message
        // box appears while busy.
        TExhibitBusy busy;
        MakePdfFile(page, fileName, converter, [&](const std::string& e) { errors.push_back(e); });
    }
    for (const std::string& e : errors) MessageDlg(e, TMsgDlgType::mtError, mbOK);
}

// Page forms are made by class name, so each must be registered before a notebook reads its pages.
// This runs at start-up and again in every wizard's constructor.
void RegisterWizardPages()
{
    RegisterFormClass<Tfrm1>("Tfrm1");
    RegisterFormClass<Tfrm2>("Tfrm2");
    RegisterFormClass<Tfrm3>("Tfrm3");
    RegisterFormClass<Tfrm4>("Tfrm4");
    RegisterFormClass<Tfrm5>("Tfrm5");
    RegisterFormClass<Tfrm8>("Tfrm8");
    RegisterFormClass<TAzPats>("TAzPats");
}

std::unique_ptr<TForm> CreateDesignWizard(int firstPage)
{
    auto wizard = CreateFormOnce<TfrmWizard>();
    wizard->nb->ActivatePage(firstPage);
    return wizard;
}

TfrmWizard::TfrmWizard(QWidget* owner) : TForm(owner)
{
    // The page classes must be known before the notebook reads its captions.
    RegisterWizardPages();
    setupUi(this);
    SaveDialog1.DefaultExt = "PAT";
    SaveDialog1.OverwritePrompt = true;
    SaveDialog2.Filter = "PDF File   (*.pdf)|*.pdf|All Files  (*.*)|*.*";
    SaveDialog2.DefaultExt = "pdf";
    SaveDialog2.OverwritePrompt = true;
    BitBtnNext->OnClick = Handler(this, &TfrmWizard::BitBtnNextClick);
    BitBtnBack->OnClick = Handler(this, &TfrmWizard::BitBtnBackClick);
    BitBtnCancel->OnClick = Handler(this, &TfrmWizard::BitBtnCancelClick);
    btnPrint->OnClick = Handler(this, &TfrmWizard::btnPrintClick);
    nb->OnPageChanged = Handler(this, &TfrmWizard::nbPageChanged);
    setFixedSize(size());
    nb->Loaded();
    UpdatePrintButton();
    // An application-wide filter sees key presses sent to any child control; the destructor
    // removes it again.
    QCoreApplication::instance()->installEventFilter(this);
}

TfrmWizard::~TfrmWizard()
{
    // The application object may already be gone when the wizard is destroyed.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

// --- Navigation ------------------------------------------------------------------------

void TfrmWizard::BitBtnNextClick(QObject*)
{
    // "&Next" moves one page on, "&Finish" closes with OK, and any other caption tells every page
    // to update.
    const std::string caption = BitBtnNext->Caption();
    if (caption == kNext) {
        nb->ActivatePage(nb->GetPageIndex() + 1);
    } else if (caption == kFinish) {
        Close();
        SetModalResult(mrOk);
    } else {
        nb->NotifyAllPages();
    }
}

void TfrmWizard::BitBtnBackClick(QObject*)
{
    // Only nbPageChanged sets Finish, so stepping back from the last page must restore Next here.
    BitBtnNext->SetCaption(kNext);
    nb->ActivatePage(nb->GetPageIndex() - 1);
}

void TfrmWizard::BitBtnCancelClick(QObject*)
{
    if (MessageDlg("You are about to cancel a new system design. Are you sure?", TMsgDlgType::mtConfirmation,
                   mbYes | mbNo) == mrYes) {
        SetModalResult(mrCancel);
        // Pages are told to cancel only after the user confirms.
        nb->CancelAllPages();
    } else {
        // mrNone keeps the dialog open.
        SetModalResult(mrNone);
    }
}

void TfrmWizard::nbPageChanged(QObject*)
{
    const int page = nb->GetPageIndex();
    if (page == WizardLastPage) BitBtnNext->SetCaption(kFinish);
    // Back stays disabled on the first page.
    BitBtnBack->setEnabled(WizardFirstPage < page);
    UpdatePrintButton();
}

void TfrmWizard::UpdatePrintButton()
{
    const int page = nb->GetPageIndex();
    // The button shows on pages 2, 3, 5 and 8, but works only while both print hooks are set.
    btnPrint->setVisible(page == 2 || page == 3 || page == 5 || page == 8);
    btnPrint->setEnabled(ExhibitsInstalled());
}

// --- Printing ----------------------------------------------------------------------------

void TfrmWizard::btnPrintClick(QObject*)
{
    if (!ExhibitsInstalled()) return;
    // Page 2 is the azimuth pattern, page 3 the elevation pattern, page 5 the system exhibit.
    switch (nb->GetPageIndex()) {
    case 2:
    case 3:
        if (PrintOption == poPdf) {
            PatternPdf(nb->GetPageIndex());
            return;
        }
        // Option 2 writes a pattern file (see PrintPattern), which needs no exhibit identifier.
        if (PrintOption != 2 && !ShowExhibitIdentifierDialog()) return;
        if (nb->GetPageIndex() == 2)
            Print2Click(btnPrint);
        else
            Print3Click(btnPrint);
        break;
    case 5:
        // With no printer-option dialog, the system exhibit goes straight to the printer.
        if (PrinterOption) {
            // Closed by its close box rather than OK: the user cancelled.
            if (PrinterOption->ShowModal() != mrOk) return;
            // Item 1 of the dialog chooses a PDF instead of the printer.
            if (PrinterOption->RadioGroup1->ItemIndex() == 1) {
                SystemPdf();
                return;
            }
        }
        if (!ShowExhibitIdentifierDialog()) return;
        Print0Click(btnPrint);
        break;
    default: break;
    }
}

void TfrmWizard::Print0Click(QObject*)
{
    if (RunPrintDialog(PrintDialog1) && WizardExhibits.PrintSystemExhibit) WizardExhibits.PrintSystemExhibit();
}

void TfrmWizard::Print2Click(QObject*) { PrintPattern(true); }
void TfrmWizard::Print3Click(QObject*) { PrintPattern(false); }

void TfrmWizard::PrintPattern(bool azimuth)
{
    // The pattern type is stored first, because the file name offered below is built from it.
    if (azimuth)
        StoreAzimuthPatternType();
    else
        StoreElevationPatternType();
    SaveDialog1.FileName = ExhibitPatternType;
    // Option 2 saves to a file, starting in the folder last used for this pattern kind.
    if (PrintOption == 2) {
        std::string& folder = azimuth ? AzimuthSaveFolder : ElevationSaveFolder;
        SaveDialog1.InitialDir = folder;
        SaveDialog1.Filter = kPatternFilter;
        if (!SaveDialog1.Execute()) return;
        // The file is written under exactly the name chosen; its folder is where the next
        // file of this kind is offered.
        PatternFileName = SaveDialog1.FileName;
        folder = ExtractFilePath(PatternFileName);
    } else if (!RunPrintDialog(PrintDialog1)) {
        return;
    }
    // The same hook serves both the file and the printer; azimuth tells it which pattern.
    if (WizardExhibits.PrintPatternExhibit) WizardExhibits.PrintPatternExhibit(azimuth);
}

// --- PDF -----------------------------------------------------------------------------------

TImage* TfrmWizard::PageImage(int page) const { return PageControl<TImage>(nb, page, "PDFImage"); }

void TfrmWizard::PatternPdf(int page)
{
    // Without the page's image, or if the save dialog is cancelled, nothing is exported.
    TImage* image = PageImage(page);
    if (!image || !SaveDialog2.Execute()) return;
    if (page == 2) {
        // The fields are read by control name, and the names do not follow the field order: Edit4
        // is polarization, Edit3 rotation.
        AzimuthPdfText.NumericGain = EditText(nb, page, "Edit1");
        AzimuthPdfText.PowerGainDb = EditText(nb, page, "Edit2");
        AzimuthPdfText.Polarization = EditText(nb, page, "Edit4");
        AzimuthPdfText.RotationAngle = EditText(nb, page, "Edit3");
        AzimuthPdfText.PlotType = PlotTypeText(nb, page);
    } else {
        ElevationPdfText.MainLobeGain = EditText(nb, page, "Edit1");
        ElevationPdfText.MainLobeGainDb = EditText(nb, page, "Edit2");
        ElevationPdfText.HorizontalGain = EditText(nb, page, "Edit4");
        ElevationPdfText.HorizontalGainDb = EditText(nb, page, "Edit5");
        ElevationPdfText.BeamWidthText = EditText(nb, page, "Edit3");
        ElevationPdfText.PlotType = PlotTypeText(nb, page);
        const TNuvNumericEdit* tilt = PageControl<TNuvNumericEdit>(nb, page, "NumEdit1");
        ElevationPdfText.BeamTiltText = tilt ? tilt->Text() : std::string();
    }
    MakePdf(image, SaveDialog2.FileName);
}

void TfrmWizard::SystemPdf()
{
    TImage* image = PageImage(5);
    if (!image || !SaveDialog2.Execute()) return;
    // MakePdf skips the identifier dialog on page 5, so the system export asks for it here.
    if (!ShowExhibitIdentifierDialog()) return;
    TBitmap& page = image->Picture();
    // The system page's image is painted white in full and redrawn, so nothing of an earlier
    // export remains on it.
    page.Canvas().Brush.Color = clWhite;
    page.Canvas().Brush.Style = bsSolid;
    page.Canvas().FillRect(Rect(0, 0, page.Width(), page.Height()));
    DrawSystemExhibitPage(page.Canvas());
    MakePdf(image, SaveDialog2.FileName);
}

void TfrmWizard::MakePdf(TImage* Image, const std::string& FileName)
{
    const int page = nb->GetPageIndex();
    // Page 5 has already asked for the identifier in SystemPdf.
    if (page != 5 && !ShowExhibitIdentifierDialog()) return;
    // The exhibit goes on a copy: the page's image keeps only its plot, so a later export
    // (another exhibit identifier, say) does not draw over this one.
    TBitmap exhibit;
    exhibit.Assign(Image->Picture());
    // Page 5 adds nothing here: SystemPdf already drew its exhibit.
    if (page == 2) DrawAzimuthExhibitPage(exhibit.Canvas());
    else if (page == 3) DrawElevationExhibitPage(exhibit.Canvas());
    MakeExhibitPdf(exhibit, FileName);
}

// --- Keys --------------------------------------------------------------------------------

void TfrmWizard::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    // Only character keys: Qt's special keys share their low byte with letters.
    const int low = Key & 0xFF;
    // For example, Ctrl+J gives 0x4A, whose low byte is 74, and passes. A special key with the
    // same low byte is stopped by the first test.
    if (Key >= 0x01000000 || !(Shift & Qt::ControlModifier) || (low != 74 && low != 106)) return;
    const TAntObj& ant = Ant();
    // Each split is shown as a percentage to 4 significant digits, so a split of 0.5 shows as
    // "50%".
    ShowMessage("The antenna's internal power split is as follows:\r\n\r\n  Horizontal = " +
                FloatToStrF(ant.HSplit * 100.0, TFloatFormat::ffGeneral, 4, 2) + "%" + "\r\n" + "  Vertical = " +
                FloatToStrF(ant.VSplit * 100.0, TFloatFormat::ffGeneral, 4, 2) + "%" + "\r\n");
    // A zeroed key marks the press as handled, which tells eventFilter to swallow the event.
    Key = 0;
}

bool TfrmWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only key presses on widgets inside this window are handled; all other events pass on.
    if (!widget || widget->window() != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    int code = key->key();
    // The key code is a copy, so FormKeyDown can zero it to report that it handled the key.
    Guarded([&] { FormKeyDown(this, code, key->modifiers()); });
    return code == 0;
}

/*
 * Builds the main window and routes its commands. The constructor sets up the form, its colours,
 * pictures and handlers, and FormCreate fills the shared state from MainState.h; with no links
 * yet, UpdateCommands leaves every linked command disabled. Link later supplies the factories and
 * start-up windows, re-runs UpdateCommands and ties the recorder's activity to the status panel.
 * New design, the step buttons and the line utility all set WizardFirstPage and WizardLastPage
 * before building the wizard through links_. A cancelled new design and the line utility both put
 * the shared design state back afterwards, and every macro command goes through links_.Vantrel1.
 */
#include "planner/ui/Main.h"

#include "platform/runtime/StrTable.h"
#include "planner/engine/ProjObj.h"
#include "planner/resources/PlannerPictures.h"
#include "planner/resources/glyphs/Pictures.h"
#include "planner/ui/DemoFolders.h"
#include "planner/ui/LOM.h"
#include "planner/ui/MainState.h"
#include "planner/ui/ToolGlyphs.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

MW_USE_STRING_TABLE(Planner);

namespace {

// Shared by the record and play dialogs, as description and pattern joined by a bar.
const char* const kMacroFilter = "Macro files (*.mcr)|*.MCR";

// One page of the beam-tilt tutorial: slide, slide size, presenter shown, memo paragraphs
// (string numbers, 0 after the last), Back enabled. A constant table: no constructor at
// start-up.
struct TTutorialPage {
    // Passed to BeamTilt->SetCurrentFrame; pages 2 and 3 share frame 2 and differ only in their
    // paragraphs.
    int frame;
    // Size the slide control is resized to: 175x350 on the presenter pages of the table below,
    // 350x175 on the others.
    int width, height;
    // Shows or hides Image5, Label1 and Label2 together.
    bool presenter;
    // Unused slots are zero from aggregate initialisation, so ShowTutorialPage stops at the first
    // 0; for example, page 1 reads 19001 and 19002 and then stops.
    int paragraphs[4];
    // Enables bbBack; it is false only on page 1, which matches bbBackClick's own guard at step 1.
    bool back;
};

// Indexed by page minus 1 for pages 1 to 5, the range TutorialStep moves through.
constexpr TTutorialPage kTutorial[5] = {
    {1, 175, 350, true, {19001, 19002}, false},
    {2, 350, 175, false, {19003, 19004}, true},
    {2, 350, 175, false, {19005, 19006}, true},
    {3, 175, 350, true, {19007, 19008, 19009, 19010}, true},
    {4, 175, 350, true, {19011, 19012}, true},
};

// A panel in one colour, its bevel shaded from that colour.
void Colour(QWidget* panel, QColor colour)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    // lighter(115) raises the brightness by 15 percent and lighter(107) by 7 percent; darker(150)
    // divides it by 1.5 and darker(300) by 3, so the bevel follows any base colour.
    p.setColor(QPalette::Light, colour.lighter(115));
    p.setColor(QPalette::Midlight, colour.lighter(107));
    p.setColor(QPalette::Dark, colour.darker(150));
    p.setColor(QPalette::Shadow, colour.darker(300));
    panel->setPalette(p);
}

// Changes one role on a copy of the widget's palette, so every other role keeps the colour it
// already had.
void SetColour(QWidget* w, QPalette::ColorRole role, QColor colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

// Only the weight changes; the family and size stay as the widget's font had them.
void Embolden(QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

}  // namespace

// The order matters: setupUi must create the controls before they are coloured, drawn and bound,
// and FormCreate calls UpdateCommands on those buttons.
TFrmMain::TFrmMain(QWidget* owner) : TForm(owner), Ui::FrmMain(), Ui::FrmMainTutorial()
{
    Ui::FrmMain::setupUi(this);
    ColourPanels();
    DrawPictures();
    BindEvents();
    FormCreate();
    FixBorder();
}

void TFrmMain::FormCreate()
{
    // Stores the executable's folder with a trailing delimiter so file names can be appended
    // directly; for example, PlayBuiltInDemo builds ProgramFolder + "Data/hpntsc.dms".
    ProgramFolder = IncludeTrailingPathDelimiter(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    // No design exists yet, so steps 1 to 5, the list of materials and save stay off until a
    // wizard run ends with OK.
    EnableDesignSteps(false);
    // The design objects live for the whole run; a second main window (tests) shares them.
    if (!SysObj) CreateProjectObjects();
    Application->SetHintPause(100);
    // The same starting value that MainState.cpp gives; the speed is passed to the recorder on
    // each play.
    MacroPlaySpeed = 5;
    UpdateCommands();
}

// The step column's navy headings, the mode panel's yellow and the showcase's bold caption on
// the panel's own colour, set through palettes and fonts (a style sheet would cost the first
// paint a style of its own and a second polish of each control).
void TFrmMain::ColourPanels()
{
    // Both step-column headings get the navy colour, white text and a bold font.
    for (TPanel* heading : {Panel7, Panel8}) {
        Colour(heading, QColor(0x00, 0x00, 0x80));
        SetColour(heading, QPalette::WindowText, Qt::white);
        Embolden(heading);
    }
    Colour(pnlMode, QColor(0xff, 0xff, 0x80));
    // A transparent base lets the panel's colour show behind the caption that GIFImage1Change
    // writes.
    SetColour(Edit1, QPalette::Base, Qt::transparent);
    Embolden(Edit1);
}

void TFrmMain::DrawPictures()
{
    // sbLOM2 and sbSave2 repeat the glyphs of sbLOM and sbSave, and EnableDesignSteps switches
    // each pair together.
    const std::pair<TSpeedButton*, TGlyph> tools[] = {
        {sbNew, TGlyph::New},           {sbOpen, TGlyph::Open},
        {sbLOM, TGlyph::ListOfMaterials}, {SpeedButton6, TGlyph::Exit},
        {sbSave, TGlyph::Save},         {MacroRecord, TGlyph::Record},
        {MacroStop, TGlyph::Stop},      {MacroPlay, TGlyph::Play},
        {sbForm4, TGlyph::LineUtility}, {sbForm2, TGlyph::AzimuthCompare},
        {SpeedButton1, TGlyph::Tutorial}, {SpeedButton2, TGlyph::Calculator},
        {sbLOM2, TGlyph::ListOfMaterials}, {sbSave2, TGlyph::Save},
    };
    for (const auto& [button, glyph] : tools) button->setIcon(ToolGlyph(glyph));
    TSpeedButton* const steps[] = {sb1, sb2, sb3, sb4, sb5, sb6, sb7};
    // Steps count from 1, so sb1 to sb7 get StepGlyph(1) to StepGlyph(7).
    for (int i = 0; i < 7; ++i) steps[i]->setIcon(StepGlyph(i + 1));
    // Shares the New glyph because it runs the same New1Click.
    BitBtnStart->setIcon(ToolGlyph(TGlyph::New));

    // The showcase animates by itself; the tutorial's slides are chosen by page. Properties
    // first, as a window resource sets them before its pictures load.
    GIFImage1->SetAnimate(true);
    GIFImage1->SetSpeed(10);
    GIFImage1->SetStretch(true);
    GIFImage1->SetAutoSize(true);
    GIFImage1->LoadGIFBytes(PlannerPictureBytes("Showcase"));
    // TutorialOpen compares the two panels' stacking order, so this raise is what makes it report
    // false at start.
    Panel4->raise();  // the tutorial starts behind the showcase
}

// The tutorial's slides, presenter and buttons, made when it first opens: hidden behind the
// showcase until then, nothing of them is drawn at start-up.
void TFrmMain::MakeTutorial()
{
    // BeamTilt is one of the tutorial's members and stays null until its setupUi runs, so it marks
    // whether the tutorial was already made; a second call does nothing.
    if (BeamTilt) return;
    // Built into Panel3, so raising or lowering that one panel shows or hides the whole tutorial.
    Ui::FrmMainTutorial::setupUi(Panel3);
    BeamTilt->LoadGIFBytes(PlannerPictureBytes("BeamTilt"));
    bbNext->OnClick = Handler(this, &TFrmMain::bbNextClick);
    bbBack->OnClick = Handler(this, &TFrmMain::bbBackClick);
    bbClose->SetKind(TBitBtnKind::bkCancel);
    bbClose->OnClick = Handler(this, &TFrmMain::bbCloseClick);
    // Made on a window already shown, the controls show themselves.
    for (QWidget* w : Panel3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->show();
}

// Each step button shares one handler with its label, and three controls open the list of
// materials; menu actions go through Bind and buttons through OnClick.
void TFrmMain::BindEvents()
{
    sbNew->OnClick = Handler(this, &TFrmMain::New1Click);
    BitBtnStart->OnClick = Handler(this, &TFrmMain::New1Click);
    Bind(New1, this, Handler(this, &TFrmMain::New1Click));
    sb1->OnClick = lbl1->OnClick = Handler(this, &TFrmMain::sb1Click);
    sb2->OnClick = lbl2->OnClick = Handler(this, &TFrmMain::sb2Click);
    sb3->OnClick = lbl3->OnClick = Handler(this, &TFrmMain::sb3Click);
    sb4->OnClick = lbl4->OnClick = Handler(this, &TFrmMain::sb4Click);
    sb5->OnClick = lbl5->OnClick = Handler(this, &TFrmMain::sb5Click);
    sb6->OnClick = lbl6->OnClick = Handler(this, &TFrmMain::sb6Click);
    sb7->OnClick = lbl7->OnClick = Handler(this, &TFrmMain::sb7Click);
    sbForm4->OnClick = Handler(this, &TFrmMain::sbForm4Click);
    sbForm2->OnClick = Handler(this, &TFrmMain::sbForm2Click);
    SpeedButton1->OnClick = Handler(this, &TFrmMain::SpeedButton1Click);
    SpeedButton2->OnClick = Handler(this, &TFrmMain::SpeedButton2Click);
    // Fires as the showcase changes frame, so the caption follows the animation.
    GIFImage1->OnChange = Handler(this, &TFrmMain::GIFImage1Change);
    sbLOM->OnClick = sbLOM2->OnClick = lblLOM->OnClick = Handler(this, &TFrmMain::sbLOMClick);
    SpeedButton6->OnClick = Handler(this, &TFrmMain::SpeedButton6Click);
    Bind(Exit1, this, Handler(this, &TFrmMain::Exit1Click));
    MacroRecord->OnClick = Handler(this, &TFrmMain::MacroRecordClick);
    MacroStop->OnClick = Handler(this, &TFrmMain::MacroStopClick);
    MacroPlay->OnClick = Handler(this, &TFrmMain::MacroPlayClick);
    MacroRecord->OnMouseMove = Handler(this, &TFrmMain::MacroRecordMouseMove);
    MacroStop->OnMouseMove = Handler(this, &TFrmMain::MacroStopMouseMove);
    MacroPlay->OnMouseMove = Handler(this, &TFrmMain::MacroPlayMouseMove);
    Bind(PlaybackSpeed1, this, Handler(this, &TFrmMain::PlaybackSpeed1Click));
    Bind(LoopPlayback1, this, Handler(this, &TFrmMain::LoopPlayback1Click));
    Bind(HPolNTSC1, this, Handler(this, &TFrmMain::HPolNTSC1Click));
    Bind(VPolNTSC1, this, Handler(this, &TFrmMain::VPolNTSC1Click));
    Bind(HPolDTV1, this, Handler(this, &TFrmMain::HPolDTV1Click));
    Bind(EPolDTV2, this, Handler(this, &TFrmMain::EPolDTV2Click));
    Bind(TxLineTable1, this, Handler(this, &TFrmMain::TxLineTable1Click));
    Bind(Myowndemos1, this, Handler(this, &TFrmMain::Myowndemos1Click));
}

// Replacing the links re-evaluates every command's enabled state, so the window can be linked
// again when more windows join.
void TFrmMain::Link(TMainWindowLinks links)
{
    links_ = std::move(links);
    UpdateCommands();
    // The status panel shows what the recorder does.
    if (links_.Vantrel1)
        links_.Vantrel1->SetActivityListener([panel = QPointer<TPanel>(pnlState)](TMacroActivity a) {
            if (!panel) return;
            // Any activity other than Recording and Playing shows Inactive.
            panel->SetCaption(a == TMacroActivity::Recording ? "Recording" : a == TMacroActivity::Playing ? "Playing" : "Inactive");
        });
}

// A command is enabled once the window it opens has joined the program.
void TFrmMain::UpdateCommands()
{
    // New design needs both creators, because RunNewDesign runs the site dialog and then the
    // wizard.
    const bool design = links_.CreateSysInfo && links_.CreateWizard;
    sbNew->setEnabled(design);
    BitBtnStart->setEnabled(design);
    New1->setEnabled(design);
    sbForm4->setEnabled(static_cast<bool>(links_.CreateWizard));
    sbForm2->setEnabled(links_.AzPats != nullptr);
    SpeedButton2->setEnabled(static_cast<bool>(links_.CreateBeamTiltCalc));
    // Recording, playing, loop mode and the built-in demos all need the recorder; the playback
    // speed command needs only its own window.
    const bool macros = links_.Vantrel1 != nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{MacroRecord, MacroStop, MacroPlay}) w->setEnabled(macros);
    for (QAction* a : {LoopPlayback1, HPolNTSC1, VPolNTSC1, HPolDTV1, EPolDTV2, TxLineTable1}) a->setEnabled(macros);
    PlaybackSpeed1->setEnabled(links_.PlaySpeed != nullptr);
    // Needs the same three links that Myowndemos1Click checks before it does anything.
    Myowndemos1->setEnabled(macros && links_.MyDemos && links_.StopDemo);
}

// --- Design steps --------------------------------------------------------------

void TFrmMain::EnableDesignSteps(bool enabled)
{
    // Steps 1 to 5 follow the flag, while 6, 7 and their labels stay disabled whatever is passed.
    for (TSpeedButton* b : {sb1, sb2, sb3, sb4, sb5}) b->setEnabled(enabled);
    sb6->setEnabled(false);
    sb7->setEnabled(false);
    for (TSpeedButton* b : {sbLOM, sbLOM2, sbSave, sbSave2}) b->setEnabled(enabled);
    // Our classes carry no meta-object of their own, so findChildren would match every QLabel.
    for (QLabel* q : findChildren<QLabel*>())
        if (auto* l = dynamic_cast<TLabel*>(q)) l->setEnabled(enabled);
    // Runs after the label sweep, so the presenter's labels stay enabled even when the steps are
    // disabled; before MakeTutorial they are null and skipped.
    for (TLabel* l : {Label1, Label2, Label3})
        if (l) l->setEnabled(true);  // the presenter's labels, once the tutorial is made
    // Set again because the sweep above would have changed them along with the other labels.
    lbl6->setEnabled(false);
    lbl7->setEnabled(false);
}

namespace {

// What Start New Design resets before its site dialog: given back when the dialog is
// cancelled, so the finished design stays as it was (the dialog stores the title block only
// when it closes with Next).
struct TDesignBeforeNew {
    // Default member initialisers take the snapshot when an instance is built, so declaring one
    // first in New1Click copies the state before any reset.
    TAntObj ant = Ant();
    TSysObj sys = Sys();
    bool lineUtility = LineUtilityMode;
    bool fresh2 = Page2Fresh, fresh3 = Page3Fresh, fresh4 = Page4Fresh;
    bool visited1 = Page1Visited, visited5 = Page5Visited;
    TCustomLine custom = CustomLine;
    std::string azFolder = AzimuthSaveFolder, elFolder = ElevationSaveFolder;

    // Writes back every value captured above, covering each field that New1Click resets.
    void Restore() const
    {
        Ant() = ant;
        Sys() = sys;
        LineUtilityMode = lineUtility;
        Page2Fresh = fresh2;
        Page3Fresh = fresh3;
        Page4Fresh = fresh4;
        Page1Visited = visited1;
        Page5Visited = visited5;
        CustomLine = custom;
        AzimuthSaveFolder = azFolder;
        ElevationSaveFolder = elFolder;
    }
};

}  // namespace

// Resets rotation, aural percent, page marks, the custom line and the save folders, then runs the
// dialogs with the steps off. If RunNewDesign returns false, the snapshot comes back and the steps
// return to their old state; for example, a finished design whose steps were enabled keeps them
// after Cancel.
void TFrmMain::New1Click(QObject*)
{
    const TDesignBeforeNew before;
    // Read before EnableDesignSteps(false) changes it.
    const bool steps = sb1->isEnabled();
    Ant().HRotation = 0;
    Ant().VRotation = 0;
    Sys().AuralPercent = 10.0f;
    LineUtilityMode = false;
    Page2Fresh = Page3Fresh = Page4Fresh = true;
    Page1Visited = Page5Visited = false;
    // A default TCustomLine brings back its default description, 0.15 dB per 100 feet and 60 kW.
    CustomLine = TCustomLine();
    // A new design saves its patterns in the program folder until something changes these folders.
    AzimuthSaveFolder = ProgramFolder;
    ElevationSaveFolder = ProgramFolder;
    EnableDesignSteps(false);
    // On true, RunDesignWizard has already set the steps from the wizard's result, so nothing is
    // restored.
    if (RunNewDesign()) return;
    before.Restore();
    EnableDesignSteps(steps);
}

bool TFrmMain::RunNewDesign()
{
    // Covers the full run of pages 1 to 5; StepClick sets both bounds to a single page.
    WizardFirstPage = 1;
    WizardLastPage = 5;
    if (!links_.CreateSysInfo) return false;
    auto sysInfo = links_.CreateSysInfo();
    // The dialog is held by unique_ptr and destroyed on return, so each new design gets a fresh
    // one.
    if (sysInfo->ShowModal() != mrOk) return false;
    RunDesignWizard();
    return true;
}

void TFrmMain::RunDesignWizard()
{
    if (!links_.CreateWizard) return;
    auto wizard = links_.CreateWizard(WizardFirstPage);
    // The steps are enabled only when the wizard closes with OK; any other result leaves them as
    // New1Click set them, disabled.
    EnableDesignSteps(wizard->ShowModal() == mrOk);
}

void TFrmMain::ShowWizardAtPage()
{
    if (!links_.CreateWizard) return;
    auto wizard = links_.CreateWizard(WizardFirstPage);
    // Unlike RunDesignWizard, the result is ignored and the steps keep their state.
    wizard->ShowModal();
}

void TFrmMain::StepClick(int page)
{
    // The first and last page both become the given page, for example 3 and 3 for sb3; the next
    // new design sets them back to 1 and 5.
    WizardFirstPage = WizardLastPage = page;
    ShowWizardAtPage();
}

void TFrmMain::sb1Click(QObject*) { StepClick(1); }
void TFrmMain::sb2Click(QObject*) { StepClick(2); }
void TFrmMain::sb3Click(QObject*) { StepClick(3); }
void TFrmMain::sb4Click(QObject*) { StepClick(4); }
void TFrmMain::sb5Click(QObject*) { StepClick(5); }
void TFrmMain::sb6Click(QObject*) {}
void TFrmMain::sb7Click(QObject*) {}

void TFrmMain::sbForm4Click(QObject*)
{
    // The utility works on a copy of the channel, service, line and runs: whatever it is set
    // to, the open design keeps its own, so its antenna and exhibits stay consistent.
    const TSysObj sys = Sys();
    const TTLineObj line = TLine();
    const TCustomLine custom = CustomLine;
    const bool fresh = Page4Fresh;
    // True only while the wizard is open; it is cleared before the copies are written back.
    LineUtilityMode = true;
    WizardFirstPage = WizardLastPage = 4;
    ShowWizardAtPage();
    LineUtilityMode = false;
    Sys() = sys;
    TLine() = line;
    CustomLine = custom;
    Page4Fresh = fresh;
}

void TFrmMain::sbForm2Click(QObject*)
{
    // A start-up window, shown again on each click rather than made per use.
    if (links_.AzPats) links_.AzPats->ShowModal();
}

void TFrmMain::SpeedButton2Click(QObject*)
{
    if (!links_.CreateBeamTiltCalc) return;
    // A new calculator for each click, destroyed when the handler returns.
    auto calc = links_.CreateBeamTiltCalc();
    calc->ShowModal();
}

void TFrmMain::sbLOMClick(QObject*)
{
    auto lom = CreateFormOnce<TfrmLOM>();
    lom->ShowModal();
}

void TFrmMain::SpeedButton6Click(QObject*) { Close(); }
void TFrmMain::Exit1Click(QObject*) { Close(); }

// --- Tutorial and showcase ---------------------------------------------------------

bool TFrmMain::TutorialOpen() const
{
    // Qt keeps siblings in stacking order, with raised widgets last, so Panel3 after Panel4 means
    // the tutorial lies in front.
    const auto& order = ClientArea->children();
    return order.indexOf(Panel3) > order.indexOf(Panel4);
}

void TFrmMain::ShowTutorialPage(int page)
{
    // The page must be 1 to 5, because kTutorial is indexed from 0.
    const TTutorialPage& p = kTutorial[page - 1];
    Memo1->Clear();
    BeamTilt->SetCurrentFrame(p.frame);
    BeamTilt->resize(p.width, p.height);
    Image5->setVisible(p.presenter);
    Label1->setVisible(p.presenter);
    Label2->setVisible(p.presenter);
    bbBack->setEnabled(p.back);
    // A "\r" line goes only between paragraphs, so page 4's four paragraphs get three separators.
    TStringList lines;
    for (int paragraph : p.paragraphs) {
        if (paragraph == 0) break;
        if (lines.Count() > 0) lines.Add("\r");
        lines.Add(LoadStr(paragraph));
    }
    Memo1->SetLines(lines);
}

void TFrmMain::SpeedButton1Click(QObject*)
{
    // Builds the tutorial on the first click only; later clicks just raise it and restart.
    MakeTutorial();
    // The presenter's photo is read when the tutorial first opens, not at start-up.
    if (Image5->pixmap().isNull()) Image5->setPixmap(PresenterPhoto(Image5->size()));
    // Each opening restarts at page 1 and resets the Next caption, even if the last session ended
    // on Finish.
    Panel3->raise();
    TutorialStep = 1;
    ShowTutorialPage(1);
    bbNext->SetCaption("Next");
}

void TFrmMain::bbNextClick(QObject*)
{
    // At step 5 the button reads Finish; clicking it hides the tutorial and clears the memo, and
    // TutorialStep stays at 5 until SpeedButton1Click sets it to 1.
    if (TutorialStep >= 5) {
        Panel3->lower();
        bbNext->SetCaption("Next");
        Memo1->Clear();
        return;
    }
    // The pre-increment shows the new step; for example, step 4 moves to 5 and the caption turns
    // to Finish.
    ShowTutorialPage(++TutorialStep);
    if (TutorialStep == 5) bbNext->SetCaption("Finish");
}

void TFrmMain::bbBackClick(QObject*)
{
    if (TutorialStep <= 1) return;
    // Leaving step 5 turns the caption back from Finish.
    if (TutorialStep == 5) bbNext->SetCaption("Next");
    ShowTutorialPage(--TutorialStep);
}

// Hides the tutorial without resetting the step, since reopening starts at page 1 anyway.
void TFrmMain::bbCloseClick(QObject*) { Panel3->lower(); }

void TFrmMain::GIFImage1Change(QObject*)
{
    static const char* const captions[] = {
        "Zek-series UHF Antenna",
        "Zorvan Elliptically Polarized UHF Antenna",
        "Zorvan Side Mounted UHF Antenna",
        "Zorvan VHF/UHF Stacked Antenna Array",
    };
    const int frame = GIFImage1->CurrentFrame();
    // Frames outside 1 to 4 leave the caption as it was.
    if (frame >= 1 && frame <= 4) Edit1->SetText(captions[frame - 1]);
}

// --- Demonstrations ------------------------------------------------------------------

void TFrmMain::MacroRecordClick(QObject*)
{
    if (!links_.Vantrel1) return;
    SaveDialog1.InitialDir = MacroFolder();
    SaveDialog1.DefaultExt = "mcr";
    SaveDialog1.Filter = kMacroFilter;
    // Asks before replacing an existing macro file.
    SaveDialog1.OverwritePrompt = true;
    // Cancel records nothing (and never overwrites the macro chosen last time).
    if (!SaveDialog1.Execute()) return;
    // The name is set before RecordMacro, so recording goes to the chosen file.
    links_.Vantrel1->SetMacroName(SaveDialog1.FileName);
    links_.Vantrel1->RecordMacro();
}

void TFrmMain::MacroStopClick(QObject*)
{
    if (links_.Vantrel1) links_.Vantrel1->StopMacro();
}

void TFrmMain::MacroPlayClick(QObject*)
{
    if (!links_.Vantrel1) return;
    OpenDialog1.InitialDir = MacroFolder();
    OpenDialog1.DefaultExt = "mcr";
    OpenDialog1.Filter = kMacroFilter;
    if (!OpenDialog1.Execute()) return;
    // Kept in DemoFileName, the same variable that Myowndemos1Click plays and records with.
    DemoFileName = OpenDialog1.FileName;
    links_.Vantrel1->SetMacroName(DemoFileName);
    // The current MacroPlaySpeed is passed on every play, so a changed value applies from the next
    // play.
    links_.Vantrel1->SetPlaySpeed(MacroPlaySpeed);
    links_.Vantrel1->PlayMacro();
}

// Each "\r\n" breaks the hint, giving three short lines beside the button.
void TFrmMain::MacroRecordMouseMove(QObject*) { MacroRecord->SetHint("Start\r\nrecording\r\na macro"); }
void TFrmMain::MacroStopMouseMove(QObject*) { MacroStop->SetHint("Stop\r\nrecording\r\na macro"); }
void TFrmMain::MacroPlayMouseMove(QObject*) { MacroPlay->SetHint("Play a\r\nrecorded\r\nmacro"); }

void TFrmMain::PlaybackSpeed1Click(QObject*)
{
    if (links_.PlaySpeed) links_.PlaySpeed->ShowModal();
}

void TFrmMain::LoopPlayback1Click(QObject*)
{
    // Qt ticks a checkable item before the handler runs; the new state is already there.
    if (links_.Vantrel1) links_.Vantrel1->SetLoopPlayback(LoopPlayback1->isChecked());
}

void TFrmMain::LoopWarning()
{
    ShowMessage("You are about to play a demonstration macro in continuous loop mode (great for trade show "
                "demonstrations).  If you need to BREAK OUT of the continuous loop press \r\n\r\n"
                "             Ctrl-Esc\r\n\r\nto discontinue the demonstration loop.");
}

// Demo files are looked up under ProgramFolder. The loop warning appears before play starts, and
// only when loop playback is on.
void TFrmMain::PlayBuiltInDemo(const char* file)
{
    if (!links_.Vantrel1) return;
    links_.Vantrel1->SetMacroName(ProgramFolder + file);
    links_.Vantrel1->SetPlaySpeed(MacroPlaySpeed);
    if (links_.Vantrel1->LoopPlayback()) LoopWarning();
    links_.Vantrel1->PlayMacro();
}

void TFrmMain::HPolNTSC1Click(QObject*) { PlayBuiltInDemo("Data/hpntsc.dms"); }
void TFrmMain::VPolNTSC1Click(QObject*) { PlayBuiltInDemo("Data/epntsc.dms"); }
void TFrmMain::HPolDTV1Click(QObject*) { PlayBuiltInDemo("Data/hpdtv.dms"); }
void TFrmMain::EPolDTV2Click(QObject*) { PlayBuiltInDemo("Data/epdtv.dms"); }
void TFrmMain::TxLineTable1Click(QObject*) { PlayBuiltInDemo("Data/txtable.dms"); }

// After the demo window closes, the two flags decide what happens with DemoFileName. When both are
// set, the demo plays first, then StopDemo is shown and recording starts.
void TFrmMain::Myowndemos1Click(QObject*)
{
    if (!links_.Vantrel1 || !links_.MyDemos || !links_.StopDemo) return;
    links_.MyDemos->ShowModal();
    if (PlayDemoFlag) {
        links_.Vantrel1->SetMacroName(DemoFileName);
        links_.Vantrel1->SetPlaySpeed(MacroPlaySpeed);
        if (links_.Vantrel1->LoopPlayback()) LoopWarning();
        links_.Vantrel1->PlayMacro();
    }
    if (RecordDemoFlag) {
        links_.Vantrel1->SetMacroName(DemoFileName);
        links_.StopDemo->ShowModal();
        links_.Vantrel1->RecordMacro();
    }
}

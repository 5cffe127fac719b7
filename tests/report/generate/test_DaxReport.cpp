/*
 * Drives complete report runs through ReportFixture and checks what each run leaves behind. Each
 * test sets up the fixture's report and page, hooks events that append to the shared trace vector
 * or count calls, calls Run, and then checks the trace, the captured page texts, the collected
 * error messages and flags such as Running and Stopped. Viewer and status-window entries such as
 * "viewer shown" and "status shown" land in the same ordered trace, so a test can compare report
 * events with window events by position. Handlers that replace the page's data events keep the
 * previous handler and call it, so the fixture's rows still advance.
 */
#include "ReportFixture.h"

#include "tests/report/core/FakePrinters.h"

#include <algorithm>
#include <cstdio>

namespace {

using Strings = std::vector<std::string>;

// Counts exact matches and returns 0 when s is absent; it is used for events a run may fire more
// than once.
size_t CountOf(const Strings& v, const std::string& s) { return static_cast<size_t>(std::count(v.begin(), v.end(), s)); }

} // namespace

class DaxRun : public ReportFixture {
protected:
    // Hooks the report, page, detail-band and first-detail-label events so that each appends a
    // named entry to trace. The prompt always answers yes. The detail band must already hold at
    // least one label, or front() is invalid.
    void TraceEvents()
    {
        report.OnPromptPrint = [this](TDaxReportPage&, bool& r) {
            trace.push_back("prompt");
            // Setting r to true lets the run go ahead; the dialog test below covers a refusal.
            r = true;
        };
        report.OnBeforePrint = [this](TDaxReport&) { trace.push_back("report before"); };
        report.OnAfterPrint = [this](TDaxReport&) { trace.push_back("report after"); };
        // The previous handler is copied into the lambda before the member is overwritten; calling
        // page.OnDataStart from inside would call the new handler again and recurse.
        auto start = page.OnDataStart;
        page.OnDataStart = [this, start](TDaxReportPage& p) {
            trace.push_back("data start");
            start(p);
        };
        auto skip = page.OnDataSkip;
        page.OnDataSkip = [this, skip](TDaxReportPage& p) {
            trace.push_back("skip");
            skip(p);
        };
        // Unlike start and skip, the finish and no-data handlers replace any previous handler
        // outright.
        page.OnDataFinish = [this](TDaxReportPage&) { trace.push_back("data finish"); };
        page.OnNoData = [this](TDaxReportPage&) { trace.push_back("no data"); };
        page.OnUpdateStatus = [this](TDaxReportPage&, TDaxStatus s) { trace.push_back("status " + std::to_string(s)); };
        page.Detail->OnBeforePrint = [this](TDaxBand&) { trace.push_back("detail before"); };
        page.Detail->OnAfterPrint = [this](TDaxBand&) { trace.push_back("detail after"); };
        TDaxLabel* l = page.Detail->Labels().front();
        l->OnBeforePrint = [this](TDaxLabel&) { trace.push_back("label before"); };
        l->OnAfterPrint = [this](TDaxLabel&) { trace.push_back("label after"); };
    }
};

TEST_F(DaxRun, EventOrderOfOnePass)
{
    Rows(2);
    report.Prompt = true;
    TraceEvents();
    report.Run();
    EXPECT_FALSE(report.Running);
    // The prompt comes before the report's OnBeforePrint, each detail band wraps its label's
    // events, a skip follows every detail, and data finish comes only after report after.
    EXPECT_EQ(trace, (Strings{"prompt", "report before", "data start", "viewer generating", "viewer shown", "status 0",
                              "status 4", "detail before", "label before", "label after", "detail after", "skip",
                              "detail before", "label before", "label after", "detail after", "skip", "viewer ended",
                              "status 1", "report after", "data finish"}));
}

TEST_F(DaxRun, TwoPassesRunTheDataTwiceAndFinishItOnce)
{
    Rows(1);
    page.TwoPass = true;
    TraceEvents();
    report.Run();
    // A two-pass run fires the report events and data start once per pass, but finishes the data
    // once, as the very last event.
    EXPECT_EQ(CountOf(trace, "report before"), 2u);
    EXPECT_EQ(CountOf(trace, "report after"), 2u);
    EXPECT_EQ(CountOf(trace, "data start"), 2u);
    EXPECT_EQ(CountOf(trace, "data finish"), 1u);
    EXPECT_EQ(trace.back(), "data finish");
    // The first pass measures on the null output with the status window up; the viewer
    // comes with the second.
    const auto shown = std::find(trace.begin(), trace.end(), "status shown");
    const auto viewer = std::find(trace.begin(), trace.end(), "viewer shown");
    ASSERT_NE(shown, trace.end());
    EXPECT_LT(shown, viewer);
    EXPECT_EQ(CountOf(trace, "viewer shown"), 1u);
    ASSERT_EQ(Pages().size(), 1u);
    // The application's status handler is back after the pass that replaced it.
    trace.clear();
    // Calling the member directly proves the handler restored after the pass is TraceEvents'
    // handler, not the one the pass installed.
    page.OnUpdateStatus(page, 4);
    EXPECT_EQ(trace, (Strings{"status 4"}));
}

TEST_F(DaxRun, PromptDecidesWhetherTheRunHappens)
{
    Rows(1);
    // With Prompt off no dialog appears and the run prints its page.
    report.Prompt = false;
    report.Run();
    EXPECT_EQ(CountOf(trace, "dialog"), 0u);
    EXPECT_EQ(Pages().size(), 1u);

    trace.clear();
    report.Prompt = true;
    // The dialog's refusal stops the run before OnBeforePrint, so "dialog" is the only trace
    // entry.
    windows->answer = false;
    report.OnBeforePrint = [this](TDaxReport&) { trace.push_back("report before"); };
    report.Run();
    EXPECT_EQ(trace, (Strings{"dialog"}));
    EXPECT_FALSE(report.Running);

    trace.clear();
    // A prompt handler that throws cancels the run, and nothing at all is traced, not even the
    // dialog.
    report.OnPromptPrint = [](TDaxReportPage&, bool&) { throw Exception("broken prompt"); };
    report.Run();
    EXPECT_EQ(trace, Strings{});
}

TEST_F(DaxRun, RunningReportIsNeverEnteredAgain)
{
    Rows(3);
    int nested = 0;
    report.OnBeforePrint = [&](TDaxReport& r) {
        ++nested;
        // PrepareRun refuses while a run is active, and the nested Run does nothing, so nested
        // stays at 1 and only one page is produced.
        EXPECT_FALSE(r.PrepareRun());
        r.Run();
    };
    report.Run();
    EXPECT_EQ(nested, 1);
    EXPECT_FALSE(report.Running);
    EXPECT_EQ(Pages().size(), 1u);
}

TEST_F(DaxRun, NoDataPrintsHeadersAndFootersUnlessNoDataQuit)
{
    // Rows is never called, so the run has no data: headers and footers still print, and no detail
    // event fires.
    TraceEvents();
    Top(Text(*page.Foot, "Total", "Total", 0, 0));
    auto& g = Group(page, "G", value, 20, 20);
    Top(Text(*g.Header, "GH", "GH", 0, 0));
    Top(Text(*g.Footer, "GF", "GF", 0, 0));
    report.Run();
    ASSERT_EQ(Pages().size(), 1u);
    EXPECT_EQ(Texts(Pages()[0]), (Strings{"Title", "GH", "GF", "Total", "End"}));
    EXPECT_EQ(CountOf(trace, "no data"), 1u);
    EXPECT_EQ(CountOf(trace, "detail before"), 0u);

    trace.clear();
    // The viewer is cleared so the check below can see whether this run created one.
    windows->viewer.reset();
    // With NoDataQuit the run ends after OnNoData: the report's after event still fires, but no
    // viewer appears.
    page.NoDataQuit = true;
    report.Run();
    EXPECT_EQ(CountOf(trace, "no data"), 1u);
    EXPECT_EQ(CountOf(trace, "report after"), 1u);
    EXPECT_EQ(windows->viewer, nullptr);
    EXPECT_FALSE(report.Running);

    // A no-data handler that raises quits the same way, its message reported.
    trace.clear();
    page.NoDataQuit = false;
    CaughtErrors errors;
    page.OnNoData = [](TDaxReportPage&) { throw Exception("nothing to print"); };
    report.Run();
    EXPECT_EQ(CountOf(trace, "report after"), 1u);
    EXPECT_EQ(windows->viewer, nullptr);
    EXPECT_EQ(errors.messages, Strings{"nothing to print"});
}

TEST_F(DaxRun, OnlyAVisiblePageFooterTakesRoom)
{
    // 12 detail rows of 20 pixels below the page header (y 68) and the report footer's 20
    // pixels end at y 328; the printable area ends at 336: they fit on one page only when the
    // page footer's 20 pixels are not kept free.
    Rows(12);
    // The same twelve rows give two pages with a visible page footer and one page without it.
    for (const bool footer : {true, false}) {
        SCOPED_TRACE(footer);
        page.PageFoot->Visible = footer;
        windows->viewer.reset();
        report.Run();
        EXPECT_EQ(Pages().size(), footer ? 2u : 1u);
    }
}

TEST_F(DaxRun, PageRangeTwoToThreeOfFive)
{
    // Rows 0–11 fill page 1, 12–23 page 2 and 24–35 page 3, so only those last two ranges print.
    Rows(60);   // 12 rows a page: five pages
    page.PageSetup.RangeStart = 2;
    page.PageSetup.RangeEnd = 3;
    int skips = 0;
    auto skip = page.OnDataSkip;
    page.OnDataSkip = [&](TDaxReportPage& p) {
        ++skips;
        skip(p);
    };
    report.Run();
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    // Page 2 opens with r12, and its second row sits at y 70; the twelfth row of page 3 sits at 70
    // + 11 × 20 = 290.
    EXPECT_EQ(pages[0][1], "r12@70");
    EXPECT_EQ(pages[0].back(), "End@318");
    EXPECT_EQ(pages[1][1], "r24@70");
    EXPECT_EQ(pages[1][12], "r35@290");
    EXPECT_EQ(pages[1].back(), "End@318");
    // The loop stops as soon as page 4 begins.
    EXPECT_EQ(skips, 36);
}

TEST_F(DaxRun, PercentDoneFollowsTheDataset)
{
    TDaxMemoryDataSet data(&page);
    data.AddField("N", ftInteger);
    for (int i = 0; i < 100; ++i) data.AppendRecord({int64_t{i}});
    TDaxDataSource source(&page);
    source.SetDataSet(&data);
    // Clearing the fixture's data events makes the page walk the dataset behind DataSource
    // instead.
    page.OnDataStart = nullptr;
    page.OnDataSkip = nullptr;
    page.DataSource = &source;
    std::vector<float> seen;
    page.Detail->OnBeforePrint = [&](TDaxBand&) { seen.push_back(page.PercentDone); };
    float atEnd = -1;
    page.Foot->OnBeforePrint = [&](TDaxBand&) { atEnd = page.PercentDone; };
    report.Run();
    ASSERT_EQ(seen.size(), 100u);
    // The percentage is record index over record count: record 50 of 100 gives 50.
    EXPECT_EQ(seen[50], 50.0f);
    EXPECT_EQ(atEnd, 99.0f);   // all skipped shows 99 until the pass is finished
    EXPECT_EQ(page.PercentDone, 100.0f);
    EXPECT_FALSE(data.Active());   // the run opened it and closes it again
}

TEST_F(DaxRun, TheRunClosesOnlyTheDatasetsItOpened)
{
    TDaxMemoryDataSet data(&page);
    data.AddField("N", ftInteger);
    data.AppendRecord({int64_t{1}});
    TDaxDataSource source(&page);
    source.SetDataSet(&data);
    page.OnDataStart = nullptr;
    page.OnDataSkip = nullptr;
    page.DataSource = &source;
    // The label shows the dataset's current field, so "n1" proves the single record was read.
    value->OnGetData = [&](TDaxVar& v) { v.SetAsString("n" + std::to_string(data.Fields(0).AsInteger())); };
    struct Case {
        bool openBefore, closeDataSources, openAfter;
    };
    // Each case is (open before, CloseDataSources, open after). A dataset the run opened is closed
    // only when CloseDataSources is set; a dataset that was already open stays open.
    for (const Case c : {Case{false, true, false}, Case{true, true, true}, Case{false, false, true}}) {
        SCOPED_TRACE(std::to_string(c.openBefore) + std::to_string(c.closeDataSources));
        data.SetActive(c.openBefore);
        page.CloseDataSources = c.closeDataSources;
        windows->viewer.reset();
        report.Run();
        EXPECT_EQ(Texts(Pages()[0]), (Strings{"Title", "n1", "End"}));
        EXPECT_EQ(data.Active(), c.openAfter);
    }
}

TEST_F(DaxRun, APrintConditionThatFailsRefusesTheBandWithoutAReport)
{
    Rows(2);
    CaughtErrors errors;
    page.Detail->OnPrintWhen = [this](TDaxBand&, bool& print) {
        // A throwing print condition drops the band for that row alone: r1 is missing, r0 prints,
        // and no error message is collected.
        if (row == 1) throw Exception("no condition");
        print = true;
    };
    report.Run();
    EXPECT_EQ(Texts(Pages()[0]), (Strings{"Title", "r0", "End"}));
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

TEST_F(DaxRun, MissingDataSourceIsReportedAsNoData)
{
    CaughtErrors errors;
    // With neither data events nor a DataSource, the run reports a message about the DataSource
    // property and still produces its single page.
    page.OnDataStart = nullptr;
    page.OnDataSkip = nullptr;
    report.Run();
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("The DataSource property"), std::string::npos);
    ASSERT_EQ(Pages().size(), 1u);
}

TEST_F(DaxRun, FailingStepIsReportedAndEndsTheRun)
{
    CaughtErrors errors;
    Rows(5);
    page.PageSetup.Destination = destFile;
    // The application's status handler must not see status 4 while the status window is up, and it
    // must be back once the run ends.
    page.OnUpdateStatus = [this](TDaxReportPage&, TDaxStatus s) { trace.push_back("app status " + std::to_string(s)); };
    value->OnGetData = [this](TDaxVar& v) {
        // The exception thrown while row 3's data is fetched ends the run, and its message is the
        // only one reported.
        if (row == 3) throw Exception("row 3 is broken");
        v.SetAsString(rows[static_cast<size_t>(row)]);
    };
    report.Run();
    EXPECT_FALSE(report.Running);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "row 3 is broken");
    EXPECT_EQ(CountOf(trace, "status shown"), 1u);
    EXPECT_EQ(CountOf(trace, "app status 4"), 0u);   // the status window had it during the pass
    trace.clear();
    page.OnUpdateStatus(page, 1);
    EXPECT_EQ(trace, (Strings{"app status 1"}));
}

TEST_F(DaxRun, FailingSkipEndsTheData)
{
    CaughtErrors errors;
    Rows(5);
    page.OnDataSkip = [this](TDaxReportPage&) {
        // The first skip moves to row 1, which prints. The second raises the count to 2 and
        // throws, which ends the data, so only r0 and r1 appear.
        if (++row == 2) throw Exception("skip failed");
    };
    report.Run();
    ASSERT_EQ(errors.messages, (Strings{"skip failed"}));
    EXPECT_EQ(Texts(Pages()[0]), (Strings{"Title", "r0", "r1", "End"}));
}

TEST_F(DaxRun, ClosingTheViewerStopsGeneration)
{
    Rows(40);
    page.Detail->OnAfterPrint = [this](TDaxBand&) {
        // The guard covers a missing viewer or one with no close callback; closing at row 5 sets
        // Stopped and clears page.Viewer.
        if (row == 5 && windows->viewer && windows->viewer->close) windows->viewer->close();
    };
    report.Run();
    EXPECT_FALSE(report.Running);
    EXPECT_TRUE(page.Stopped);
    EXPECT_EQ(page.Viewer, nullptr);
}

TEST_F(DaxRun, PrinterDestinationPlaysTheRecordedPages)
{
    // Records document and page boundaries in the given vector, while drawing goes to a recording
    // device that is never inspected here.
    struct FakePrinter : TRpxPrintDevice {
        explicit FakePrinter(Strings& t) : trace(t) {}
        void BeginDoc(const std::string&) override { printing = true; trace.push_back("begin doc"); }
        void StartPage() override { trace.push_back("start page"); }
        void EndPage() override { trace.push_back("end page"); }
        void EndDoc() override { printing = false; trace.push_back("end doc"); }
        void Abort() override { printing = false; }
        bool Printing() const override { return printing; }
        TRpxDevice& Device() override { return dev; }
        Strings& trace;
        bool printing = false;
        TRpxRecordingDevice dev;
    };
    Rows(14);
    page.PageSetup.Destination = destPrinter;
    report.SuppressStatus = true;
    std::vector<std::string> printed;
    // The factory hands the run the fake printer, so the recorded pages are played into it rather
    // than to a real device.
    report.PrintDeviceFactory = [&] { return std::make_unique<FakePrinter>(printed); };
    std::vector<int> progress;
    page.OnUpdateStatus = [&](TDaxReportPage& p, TDaxStatus s) {
        // Only status 2 updates are kept, recording PagesCounted to show that progress is reported
        // while printing.
        if (s == 2) progress.push_back(p.PagesCounted);
    };
    report.Run();
    // Fourteen rows at twelve per page give exactly two pages.
    EXPECT_EQ(CountOf(printed, "end page"), 2u);
    EXPECT_EQ(CountOf(printed, "end doc"), 1u);
    EXPECT_FALSE(progress.empty());
}

// The transmission-line report's data loop: a spacer sub band above the hidden detail band,
// both shown and hidden by the data-skip handler, which fills six variables from six lines.
TEST_F(DaxRun, TransmissionLineDataLoop)
{
    const char* names[] = {"Desc", "PartNum", "dbFeet", "Total", "AvgPeak", "Peak"};
    std::vector<TDaxExprVar*> vars;
    for (int i = 0; i < 6; ++i) {
        vars.push_back(&ExprVar(page, names[i], dtypeString));
        Top(VarLabel(*page.Detail, std::string("lbl") + names[i], *vars.back(), 70 * (i + 1), 0));
    }
    auto& sub = Band<TDaxSubBand>(page, "DetailBandSub", 10, page.Detail);
    sub.Above = true;
    auto& group = Top(Text(sub, "lblGroup", "**", 0, 0));
    auto& groupLabel = static_cast<TDaxTextLabel&>(group);
    Strings lines;
    for (int r = 0; r < 3; ++r) {
        lines.push_back("~");
        // Each record is a "~" line followed by six values, so the three records make 21 lines.
        for (int c = 0; c < 6; ++c) lines.push_back(std::string(names[c]) + std::to_string(r));
    }
    int index = 0;
    page.OnDataStart = [&](TDaxReportPage&) { index = -1; };
    page.OnDataSkip = [&](TDaxReportPage& p) {
        ++index;
        if (index >= static_cast<int>(lines.size())) {
            p.DataFinished = true;
            return;
        }
        try {
            // A "~" line shows the spacer sub band and hides the detail band.
            if (lines[static_cast<size_t>(index)].find('~') != std::string::npos) {
                groupLabel.Caption.clear();
                p.Detail->Visible = false;
                sub.Visible = true;
            } else {
                for (int c = 0; c < 6; ++c) vars[static_cast<size_t>(c)]->SetAsString(lines.at(static_cast<size_t>(index + c)));
                index += 5;
                groupLabel.Caption.clear();
                p.Detail->Visible = true;
                sub.Visible = false;
            }
        } catch (...) {
        }
    };
    // Both bands start hidden, so nothing from them prints until the first skip chooses one.
    page.Detail->Visible = false;
    sub.Visible = false;
    // Detaching the fixture's value label leaves only the six variable labels in the detail band.
    page.Detail->Labels().front()->SetParent(nullptr);   // the fixture's own value label
    report.Run();
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    // Spacer (10 pixels, an empty label) and row (20 pixels) alternate, starting with a spacer.
    EXPECT_EQ(pages[0], (Strings{"Title@50", "@70", "Desc0@80", "PartNum0@80", "dbFeet0@80", "Total0@80",
                                 "AvgPeak0@80", "Peak0@80", "@100", "Desc1@110", "PartNum1@110", "dbFeet1@110",
                                 "Total1@110", "AvgPeak1@110", "Peak1@110", "@130", "Desc2@140", "PartNum2@140",
                                 "dbFeet2@140", "Total2@140", "AvgPeak2@140", "Peak2@140", "End@318"}));
}

TEST_F(DaxRun, NewPageHandlerSeesEveryNewPageAndItsFailureIsSwallowed)
{
    CaughtErrors errors;
    Rows(30);   // three pages
    std::vector<int> numbers;
    // The handler fires only for pages after the first, and always receives the page's current
    // output.
    page.OnNewPage = [&](TDaxReportPage& p, TRpxOutput* out, int n) {
        numbers.push_back(n);
        EXPECT_EQ(out, p.Output);
        // The exception on page 2 is swallowed, since no message is collected, and page 3 still
        // runs the handler.
        if (n == 2) throw Exception("paper jam");
        p.PageSetup.SetOrientation(poLandscape);
    };
    report.Run();
    EXPECT_EQ(numbers, (std::vector<int>{2, 3}));
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(Pages().size(), 3u);
    EXPECT_EQ(page.PageSetup.Orientation(), poUseCurrent);   // the run's copy put back
}

TEST_F(DaxRun, AbortRequestedDiscardsThePass)
{
    Rows(30);
    page.TwoPass = true;
    TraceEvents();
    page.Detail->OnAfterPrint = [this](TDaxBand&) {
        // Requesting an abort mid-pass ends the first of two passes, so there is no second pass
        // and no viewer.
        if (row == 3) report.AbortRequested = true;
    };
    report.Run();
    EXPECT_FALSE(report.Running);
    // The aborted first pass ends the run: no second pass, no viewer.
    EXPECT_EQ(CountOf(trace, "report before"), 1u);
    EXPECT_EQ(CountOf(trace, "report after"), 1u);
    EXPECT_EQ(CountOf(trace, "data finish"), 1u);
    EXPECT_EQ(windows->viewer, nullptr);
}

TEST_F(DaxRun, AutoRunRunsWhenLoaded)
{
    Rows(1);
    report.AutoRun = true;
    // AutoRun takes effect when Loaded completes the load begun by BeginLoading.
    report.BeginLoading();
    report.Loaded();
    EXPECT_EQ(Pages().size(), 1u);
}

TEST_F(DaxRun, ModalPreviewShowsTheViewerAfterGeneration)
{
    Rows(2);
    page.PageSetup.PreviewSettings().ModalPreview = mpModal;
    report.Run();
    EXPECT_EQ(CountOf(trace, "status shown"), 1u);
    EXPECT_EQ(CountOf(trace, "viewer shown"), 0u);
    const auto ended = std::find(trace.begin(), trace.end(), "viewer ended");
    const auto modal = std::find(trace.begin(), trace.end(), "viewer modal");
    ASSERT_NE(modal, trace.end());
    // In modal mode the viewer opens only after generation has ended and is cleared afterwards;
    // the status window shows during generation.
    EXPECT_LT(ended, modal);
    EXPECT_EQ(page.Viewer, nullptr);
}

TEST_F(DaxRun, FileDestinationSavesTheRecordedReport)
{
    const std::string file = ::testing::TempDir() + "generate-file-destination.rpx";
    // Any file left by an earlier run is removed so the load below reads this run's output.
    std::remove(file.c_str());
    Rows(14);
    page.PageSetup.Destination = destFile;
    page.RpxFileName = file;
    report.Run();
    EXPECT_EQ(windows->viewer, nullptr);
    TRpxRpxFile saved;
    saved.LoadFromFile(file);
    ASSERT_EQ(saved.PageCount(), 2);
    TRpxRecordingDevice dev;
    // Page 2 holds rows 12 and 13, so the quoted text 'r13' must be among the drawing calls
    // recorded for that page.
    saved.PlayPage(dev, 2);
    EXPECT_TRUE(std::any_of(dev.Calls.begin(), dev.Calls.end(),
                            [](const std::string& c) { return c.find("'r13'") != std::string::npos; }));
    std::remove(file.c_str());
}

TEST_F(DaxRun, BusyPrinterAbandonsTheRunWithItsMessage)
{
    TFakePrinters printers;
    CaughtErrors errors;
    Rows(1);
    // A printer that is already printing aborts the run before OnBeforePrint, with the busy
    // message as its only error.
    printers.backend->printing = true;
    TraceEvents();
    report.Prompt = false;
    report.Run();
    EXPECT_EQ(errors.messages, (Strings{"The printer is busy, please wait."}));
    EXPECT_EQ(CountOf(trace, "report before"), 0u);
    EXPECT_FALSE(report.Running);

    // Once the printer is free the run goes through it: a custom page keeps its size.
    printers.backend->printing = false;
    page.PageSetup.SetSize(psCustom);
    page.PageSetup.SetHeight(4.0);
    report.Run();
    // The message count stays at 1, so the second run reported nothing, and the custom height of
    // 4.0 survives the run.
    EXPECT_TRUE(errors.messages.size() == 1u);
    EXPECT_EQ(Pages().size(), 1u);
    EXPECT_EQ(page.PageSetup.Height(), 4.0);
}

TEST_F(DaxRun, PageNumberCaption)
{
    struct Case {
        int n;
        const char* caption;
    };
    // The caption is "Page: " followed by the number, with 0 not treated specially.
    for (const Case c : {Case{1, "Page: 1"}, Case{12, "Page: 12"}, Case{0, "Page: 0"}}) {
        page.SetPageNumber(c.n);
        EXPECT_EQ(page.Caption, c.caption);
    }
}

TEST_F(DaxRun, FilterRangeAndRecordCountDecideWhatPrints)
{
    // Records 0 .. 5, walked by the application's events or from a dataset; the filter
    // rejects the records listed; a single-record range prints the dataset's current record.
    struct Case {
        const char* name;
        bool dataset;
        TDaxDataRange range;
        std::vector<int> rejected;
        int current;   // the dataset's record before the run (-1: closed)
        Strings printed;
    };
    const Case cases[] = {
        {"events, two rejected in a row", false, drAllRecords, {1, 2, 4}, -1, {"r0", "r3", "r5"}},
        {"events, the first and the last rejected", false, drAllRecords, {0, 5}, -1, {"r1", "r2", "r3", "r4"}},
        {"events, all rejected", false, drAllRecords, {0, 1, 2, 3, 4, 5}, -1, {}},
        {"dataset, two rejected in a row", true, drAllRecords, {1, 2, 4}, -1, {"r0", "r3", "r5"}},
        {"dataset, the first rejected", true, drAllRecords, {0}, -1, {"r1", "r2", "r3", "r4", "r5"}},
        {"dataset, one record", true, drSingleRecord, {}, -1, {"r0"}},
        {"dataset, the current record", true, drSingleRecord, {}, 3, {"r3"}},
        {"dataset, the current record rejected", true, drSingleRecord, {3}, 3, {}},
        {"dataset at its end: one detail all the same", true, drSingleRecord, {}, 6, {"r0"}},
    };
    Rows(6);
    TDaxMemoryDataSet data(&page);
    data.AddField("N", ftInteger);
    for (int i = 0; i < 6; ++i) data.AppendRecord({int64_t{i}});
    TDaxDataSource source(&page);
    source.SetDataSet(&data);
    const auto saveStart = page.OnDataStart;
    const auto saveSkip = page.OnDataSkip;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Names the record being printed: the dataset's field in dataset cases, the fixture's row
        // in event cases. Both the label and the filter use it.
        const auto current = [&] { return c.dataset ? data.Fields(0).AsInteger() : row; };
        value->OnGetData = [&](TDaxVar& v) { v.SetAsString("r" + std::to_string(current())); };
        page.OnDataFilter = [&](TDaxReportPage&, bool& accept) {
            accept = std::find(c.rejected.begin(), c.rejected.end(), current()) == c.rejected.end();
        };
        // Event cases keep the fixture's own walk; dataset cases clear the events and attach the
        // source.
        page.OnDataStart = c.dataset ? nullptr : saveStart;
        page.OnDataSkip = c.dataset ? nullptr : saveSkip;
        page.DataSource = c.dataset ? &source : nullptr;
        page.DataRange = c.range;
        // Each case starts from a closed dataset. A case with current ≥ 0 opens it and steps that
        // many records forward, and 6 steps past the last record.
        data.Close();
        if (c.current >= 0) {
            data.Open();
            for (int i = 0; i < c.current; ++i) data.Next();
        }
        windows->viewer.reset();
        report.Run();
        const auto pages = Pages();
        ASSERT_EQ(pages.size(), 1u);
        const Strings texts = Texts(pages[0]);
        // The first and last texts, the title and the end line, are dropped so only detail rows
        // are compared.
        EXPECT_EQ(Strings(texts.begin() + 1, texts.end() - 1), c.printed);
    }

    // Without the record count the progress stays at 0 while the dataset is walked.
    page.OnDataFilter = nullptr;
    page.DataRange = drAllRecords;
    value->OnGetData = [](TDaxVar& v) { v.SetAsString("n"); };
    data.Close();
    std::vector<float> seen;
    page.Detail->OnBeforePrint = [&](TDaxBand&) { seen.push_back(page.PercentDone); };
    for (const bool noCount : {false, true}) {
        SCOPED_TRACE(noCount ? "no record count" : "record count");
        page.NoRecordCount = noCount;
        seen.clear();
        report.Run();
        // With a record count, the value seen at record i is i × 100 / 6, so record 3 sees 50;
        // without a count every value stays 0.
        const std::vector<float> expected = noCount ? std::vector<float>(6, 0.0f)
                                                    : std::vector<float>{0.0f, 100.0f / 6, 200.0f / 6, 50.0f, 400.0f / 6, 500.0f / 6};
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], expected[i]) << i;
    }
}

// Rich text drawn into one rectangle of a report page, from a text of 10,000 and of 100,000
// paragraphs, at its start and in its middle: the cost of a rectangle must not grow with the
// text's length (only what the rectangle takes is laid out). Bound: a few milliseconds a
// rectangle at either length. Reading the text is timed apart (once per text).
// A recorded report whose pages carry one paragraph of 200,000 characters, a rectangle a page,
// played page after page as a viewer does: the paragraph is laid out once for the report, not
// once a rectangle. Bound: the whole report under 1 s.
#include "BenchQt.h"
#include "report/output/RpxFile.h"
#include "report/rtf/qt/RpxRtfDraw.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string LongText(int paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}";
    for (int i = 0; i < paragraphs; ++i)
        rtf += "\\fs20 Paragraph " + std::to_string(i) + " of a long text, with a few words to wrap\\par\n";
    return rtf + "}";
}

void BM_DrawOneRectangle(benchmark::State& state)
{
    const std::string rtf = LongText(static_cast<int>(state.range(0)));
    TRpxRtfDraw d;
    d.LoadFromBytes(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
    TRpxRecordingDevice dc;
    d.SetDC(&dc);
    d.ResolutionX = d.ResolutionY = 96;
    d.Rect = {0, 0, 768, 900};
    const int start = state.range(1) ? d.TextLengthOf() / 2 : 0;
    bool narrower = false;
    for (auto _ : state) {
        // A width other than last time's: the rectangle is laid out, not drawn again from the
        // layout the drawer kept.
        narrower = !narrower;
        d.Rect.Right = narrower ? 767 : 768;
        d.NextChar = start;
        d.Draw();
        benchmark::DoNotOptimize(d.NextChar);
    }
}
BENCHMARK(BM_DrawOneRectangle)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// One paragraph of words, 200,000 characters long (the longest a recorded page draws).
std::string OneLongParagraph()
{
    std::string words;
    for (int i = 0; words.size() < size_t(TRpxRtfDraw::kMaxParagraphLength) - 16; ++i)
        words += "word" + std::to_string(i % 97) + (i % 11 == 10 ? ", " : " ");
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20 " + words + "\\par}";
}

void BM_ReportOfOneLongParagraph(benchmark::State& state)
{
    RpxRichTextRenderer = DrawRpxRichText;
    const std::string rtf = OneLongParagraph();
    const std::vector<uint8_t> bytes(rtf.begin(), rtf.end());
    const TRpxRect rect{48, 48, 48 + 720, 48 + 300};   // a band of a page
    // Where each page's rectangle starts, as the report found it while it ran.
    std::vector<int32_t> firsts;
    {
        TRpxRtfDraw d;
        d.LoadFromBytes(bytes.data(), bytes.size());
        TRpxRecordingDevice dc;
        d.SetDC(&dc);
        d.ResolutionX = d.ResolutionY = 96;
        d.Rect = rect;
        while (d.NextChar < d.TextLengthOf()) {
            firsts.push_back(d.NextChar);
            d.Draw();
            if (d.NextChar <= firsts.back()) break;
        }
    }
    TRpxRpxFile doc;
    doc.BeginRecording();
    TRpxFont font;
    font.Name = "Arial";
    font.Size = 10;
    for (size_t page = 0; page < firsts.size(); ++page) {
        if (page > 0) doc.RecordNewPage();
        doc.RecordFont(font);
        doc.WriteCode(rcRichText);
        doc.WriteI32(firsts[page]);
        doc.WriteRect(rect);
        doc.WriteByte(0);
        doc.WriteI32(-1);
        doc.WriteI32(-1);
        doc.WriteBlob(bytes);
    }
    doc.EndRecording();
    int64_t texts = 0;
    for (auto _ : state) {
        // A new text each time round: nothing laid out in an earlier round is drawn again.
        RpxRichTextRenderer(*std::make_unique<TRpxRecordingDevice>(), TRpxRichText{});
        for (int page = 1; page <= static_cast<int>(firsts.size()); ++page) {
            TRpxRecordingDevice dc;
            doc.PlayPage(dc, page);
            texts += static_cast<int64_t>(dc.Count("text"));
        }
    }
    state.counters["pages"] = static_cast<double>(firsts.size());
    state.counters["texts"] = benchmark::Counter(static_cast<double>(texts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReportOfOneLongParagraph)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadText(benchmark::State& state)
{
    const std::string rtf = LongText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TRpxRtfDraw d;
        benchmark::DoNotOptimize(d.LoadFromBytes(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_ReadText)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksUnderQt(argc, argv); }

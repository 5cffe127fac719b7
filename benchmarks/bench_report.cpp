// The report output at scale: a 1,000-page text report (60 lines a page) recorded through the
// canvas into the record stream, then played back onto a page image at 100 % and 50 % zoom.
// Prints pages per second, the peak resident memory of the process and how much of the
// record stream stays in memory (the rest spills to the temporary file). Beside the player,
// Qt's QTextDocument draws the same text onto the same page images on the same one thread,
// drawing alone on both sides, and the ratio of the two medians per page drawn is printed: for
// 1,000 different pages, and for one page drawn again 1,000 times. For the different pages,
// QPainter::drawText also draws the same strings at the same places, shaping each as it draws
// it as the player does.
#include "BenchQt.h"
#include "report/output/RpxOutput.h"
#include "report/output/qt/RpxPainterDevice.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>
#include <memory>
#include <string>

namespace {

// Wall-clock seconds that one run of the work takes.
template <class Work>
double seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr int kPages = 1000;
constexpr int kLines = 60;

std::shared_ptr<TRpxRpxFile> RecordReport()
{
    TRpxOutput out;
    out.SetOutputMode(1);
    out.Title = "Transmission line report";
    out.BeginOutput();
    TRpxCanvas& c = out.Canvas();
    TRpxFont body;
    body.Name = "Arial";
    body.Size = 9;
    TRpxFont heading = body;
    heading.Bold = true;
    heading.Size = 12;
    c.SetPen(TRpxPen{});
    for (int page = 1; page <= kPages; ++page) {
        if (page > 1) out.AdvancePage();
        c.SetFont(heading);
        c.TextOut(72, 48, "Transmission line losses, page " + std::to_string(page));
        c.SetFont(body);
        for (int line = 0; line < kLines; ++line) {
            const int y = 96 + line * 15;
            c.TextOut(72, y, std::to_string(page * kLines + line) + "   1-5/8 in. rigid line   " +
                                 std::to_string(100 + line) + " ft   0.218 dB/100 ft");
            if (line % 10 == 9) {
                c.MoveTo(72, y + 13);
                c.LineTo(744, y + 13);
            }
        }
        out.Progress = 100.0f * page / kPages;
    }
    out.EndOutput();
    return out.Document;
}

void BM_RecordReport(benchmark::State& state)
{
    int64_t memoryPart = 0, total = 0;
    for (auto _ : state) {
        auto doc = RecordReport();
        memoryPart = doc->Stream->MemorySize();
        total = doc->Stream->Size();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["pages/s"] = benchmark::Counter(double(kPages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["stream_MB"] = double(total) / 1e6;
    state.counters["in_memory_KB"] = double(memoryPart) / 1e3;
    state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(BM_RecordReport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlayReport(benchmark::State& state)
{
    static const auto doc = RecordReport();
    const int zoom = int(state.range(0));
    doc->ZoomX = doc->ZoomY = zoom;
    TRpxImageDevice dev(816 * zoom / 100, 1056 * zoom / 100);
    for (auto _ : state) {
        for (int page = 1; page <= kPages; ++page) {
            dev.FillRect({0, 0, 816, 1056}, {rbsSolid, 0xFFFFFF});
            doc->PlayPage(dev, page);
        }
    }
    state.counters["pages/s"] = benchmark::Counter(double(kPages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(BM_PlayReport)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

// The text of a page of RecordReport, line by line (the heading first).
std::vector<std::string> PageLines(int page)
{
    std::vector<std::string> lines{"Transmission line losses, page " + std::to_string(page)};
    for (int line = 0; line < kLines; ++line)
        lines.push_back(std::to_string(page * kLines + line) + "   1-5/8 in. rigid line   " + std::to_string(100 + line) +
                        " ft   0.218 dB/100 ft");
    return lines;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each side draws the 1,000 pages' text onto an 816 x 1056 page image (96 pixels per inch,
// white, no antialiasing) on this one thread; five runs each, alternating, medians compared per
// page drawn. Drawing alone: the player decodes the recorded records of a page and draws them
// (reading the records is how it draws), each text on its opaque cell (the report's brush is
// white); Qt's QTextDocuments of the same lines (heading 12 pt bold, body 9 pt Arial) fill each
// line's text background white as well, built and laid out before the clock starts. What could
// not be made equal, printed beside the ratio: the documents' texts were shaped in their layout,
// before the clock, where the player shapes each string as it draws it; Qt places the lines by
// its own line spacing rather than at recorded positions; the player also draws the six rules of
// each page. QPainter::drawText, on an opaque white background, draws the same strings at the
// recorded places and shapes each as it draws it: the same work as the player's (its texts are
// left-aligned on their own cells: it draws them as drawText does, QPainter filling each cell as
// it goes, without measuring them first). The player is timed also keeping no shapes at all (it
// otherwise notes each text drawn, to keep the shapes of those drawn again).
void BM_PlayReportBesideQt(benchmark::State& state)
{
    static const auto doc = RecordReport();
    doc->ZoomX = doc->ZoomY = 100;
    QFont body("Arial");
    body.setPixelSize(12);   // 9 pt at 96 pixels per inch
    body.setStyleStrategy(QFont::NoAntialias);
    QFont heading = body;
    heading.setPixelSize(16);
    heading.setBold(true);
    std::vector<std::unique_ptr<QTextDocument>> texts;
    std::vector<std::vector<QString>> strings;   // for drawText
    for (int page = 1; page <= kPages; ++page) {
        auto text = std::make_unique<QTextDocument>();
        text->setUndoRedoEnabled(false);
        text->setDocumentMargin(72);
        QTextCursor cursor(text.get());
        const auto lines = PageLines(page);
        strings.emplace_back();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) cursor.insertBlock();
            QTextCharFormat format;
            format.setFont(i == 0 ? heading : body);
            format.setBackground(Qt::white);
            cursor.insertText(QString::fromStdString(lines[i]), format);
            strings.back().push_back(QString::fromStdString(lines[i]));
        }
        text->documentLayout()->documentSize();   // laid out now, not while drawing
        texts.push_back(std::move(text));
    }
    auto player = [&](int kept) {
        TRpxPainterDevice::SetShapedTextCacheSize(kept);
        const double s = seconds([&] {
            TRpxImageDevice dev(816, 1056);
            for (int page = 1; page <= kPages; ++page) {
                dev.FillRect({0, 0, 816, 1056}, {rbsSolid, 0xFFFFFF});
                doc->PlayPage(dev, page);
            }
            benchmark::DoNotOptimize(dev.Image());
        });
        TRpxPainterDevice::SetShapedTextCacheSize(TRpxPainterDevice::kShapedTextCacheSize);
        return s;
    };
    const int headingAscent = QFontMetrics(heading).ascent(), bodyAscent = QFontMetrics(body).ascent();
    std::vector<double> ours, noneKept, qt, drawText;
    for (auto _ : state) {
        for (int run = 0; run < 5; ++run) {
            ours.push_back(player(TRpxPainterDevice::kShapedTextCacheSize));
            noneKept.push_back(player(0));
            drawText.push_back(seconds([&] {
                QImage image(816, 1056, QImage::Format_RGB32);
                QPainter painter(&image);
                painter.setBackgroundMode(Qt::OpaqueMode);
                painter.setBackground(Qt::white);
                painter.setPen(Qt::black);
                for (const auto& page : strings) {
                    painter.fillRect(image.rect(), Qt::white);
                    painter.setFont(heading);
                    painter.drawText(72, 48 + headingAscent, page[0]);
                    painter.setFont(body);
                    for (int line = 0; line < kLines; ++line)
                        painter.drawText(72, 96 + line * 15 + bodyAscent, page[size_t(line) + 1]);
                }
                painter.end();
                benchmark::DoNotOptimize(image);
            }));
            qt.push_back(seconds([&] {
                QImage image(816, 1056, QImage::Format_RGB32);
                QPainter painter(&image);
                for (const auto& text : texts) {
                    painter.fillRect(image.rect(), Qt::white);
                    text->drawContents(&painter);
                }
                painter.end();
                benchmark::DoNotOptimize(image);
            }));
        }
    }
    const double perPageOurs = Median(ours) / kPages, perPageQt = Median(qt) / double(texts.size());
    state.counters["player_ms_per_page"] = perPageOurs * 1e3;
    state.counters["qt_ms_per_page"] = perPageQt * 1e3;
    state.counters["player_vs_qt"] = perPageOurs / perPageQt;
    state.counters["drawText_ms_per_page"] = Median(drawText) / kPages * 1e3;
    state.counters["player_vs_drawText"] = Median(ours) / Median(drawText);
    state.counters["no_shapes_kept_vs_qt"] = Median(noneKept) / kPages / perPageQt;
    state.SetLabel("drawing alone, per page, text on white cells; not equal with Qt's documents: their texts were shaped "
                   "before the clock (the player and drawText shape as they draw), Qt spaces lines itself, the player "
                   "also draws 6 rules a page");
}
BENCHMARK(BM_PlayReportBesideQt)->Unit(benchmark::kMillisecond)->Iterations(1);

// The preview drawing one page again (a repaint, a scroll): page 1 drawn 1,000 times by the
// player and by Qt's QTextDocument of the same lines, laid out once before the clock starts,
// as above. The player keeps the shapes of texts it draws again; it is timed also with that
// turned off, shaping every string as it draws it.
void BM_RepaintPageBesideQt(benchmark::State& state)
{
    constexpr int kRepaints = 1000;
    static const auto doc = RecordReport();
    doc->ZoomX = doc->ZoomY = 100;
    QFont body("Arial");
    body.setPixelSize(12);
    body.setStyleStrategy(QFont::NoAntialias);
    QFont heading = body;
    heading.setPixelSize(16);
    heading.setBold(true);
    QTextDocument text;
    text.setUndoRedoEnabled(false);
    text.setDocumentMargin(72);
    QTextCursor cursor(&text);
    const auto lines = PageLines(1);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) cursor.insertBlock();
        QTextCharFormat format;
        format.setFont(i == 0 ? heading : body);
        cursor.insertText(QString::fromStdString(lines[i]), format);
    }
    text.documentLayout()->documentSize();
    auto player = [&](int kept) {
        TRpxPainterDevice::SetShapedTextCacheSize(kept);
        const double s = seconds([&] {
            TRpxImageDevice dev(816, 1056);
            for (int i = 0; i < kRepaints; ++i) {
                dev.FillRect({0, 0, 816, 1056}, {rbsSolid, 0xFFFFFF});
                doc->PlayPage(dev, 1);
            }
            benchmark::DoNotOptimize(dev.Image());
        });
        TRpxPainterDevice::SetShapedTextCacheSize(TRpxPainterDevice::kShapedTextCacheSize);
        return s;
    };
    std::vector<double> kept, shapedEachTime, qt;
    for (auto _ : state) {
        for (int run = 0; run < 5; ++run) {
            kept.push_back(player(TRpxPainterDevice::kShapedTextCacheSize));
            shapedEachTime.push_back(player(0));
            qt.push_back(seconds([&] {
                QImage image(816, 1056, QImage::Format_RGB32);
                QPainter painter(&image);
                for (int i = 0; i < kRepaints; ++i) {
                    painter.fillRect(image.rect(), Qt::white);
                    text.drawContents(&painter);
                }
                painter.end();
                benchmark::DoNotOptimize(image);
            }));
        }
    }
    state.counters["player_ms_per_page"] = Median(kept) / kRepaints * 1e3;
    state.counters["qt_ms_per_page"] = Median(qt) / kRepaints * 1e3;
    state.counters["player_vs_qt"] = Median(kept) / Median(qt);
    state.counters["shaping_each_time_vs_qt"] = Median(shapedEachTime) / Median(qt);
    state.SetLabel("drawing alone, one page again; not equal: Qt spaces lines itself, the player also draws 6 rules a page");
}
BENCHMARK(BM_RepaintPageBesideQt)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return RunBenchmarksUnderQt(argc, argv); }

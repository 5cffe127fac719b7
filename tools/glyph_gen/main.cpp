// glyph_gen <output.cpp>: draws every tool glyph and step at scale 1, normal and disabled, with
// the program's own drawings (GlyphDrawings.h), and writes their pixels as the source of
// planner/ui/ToolGlyphPixels.h. Run by the build; the drawings need a GUI application, not a display.
#include "planner/ui/GlyphDrawings.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <string>

namespace {

// The count assumes the glyphs run from 0 up to TGlyph::Close with no gaps, since every value from
// 0 through Close is cast back to TGlyph and drawn.
constexpr int kToolGlyphCount = static_cast<int>(TGlyph::Close) + 1;

// One drawing's pixels as an initialiser list, eight to a line.
std::string Pixels(const QPixmap& drawing, int side)
{
    // Converting to premultiplied ARGB32 makes each pixel one 32-bit word that can be read
    // straight from the scan line, whatever format the drawing came in.
    const QImage image = drawing.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // This throws rather than returning an error so that main's catch stops the run with exit code
    // 1 before anything is written.
    if (image.width() != side || image.height() != side) throw std::runtime_error("a glyph drawn at the wrong size");
    std::string out = "{";
    char word[24];
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int i = y * side + x;
            // Every eighth pixel starts a new indented line, so a side of 16 gives 256 words on 32
            // lines; the u suffix keeps each literal unsigned.
            std::snprintf(word, sizeof word, "%s0x%08xu", i % 8 == 0 ? "\n     " : " ",
                          reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x]);
            out += word;
            // The comma after the last word is allowed before the closing brace of an initialiser
            // list.
            out += ',';
        }
    return out + "}";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: glyph_gen <output.cpp>\n");
        return 2;
    }
    // The platform is forced to offscreen without checking QT_QPA_PLATFORM, so the build never
    // needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::string src =
        "// Written by glyph_gen from the drawings of planner/ui/GlyphDrawings.cpp.\n"
        "#include \"planner/ui/ToolGlyphPixels.h\"\n\n"
        "namespace {\n\n";
    try {
        // The generated array is indexed by glyph, then 0 for normal and 1 for disabled, then by
        // pixel.
        src += "constexpr uint32_t kTools[" + std::to_string(kToolGlyphCount) + "][2][" +
               std::to_string(kToolGlyphSide * kToolGlyphSide) + "] = {\n";
        for (int g = 0; g < kToolGlyphCount; ++g)
            for (bool disabled : {false, true})
                src += std::string(disabled ? "" : " {") + Pixels(DrawToolGlyph(static_cast<TGlyph>(g), disabled, 1), kToolGlyphSide) +
                       (disabled ? "},\n" : ",");
        src += "};\n\nconstexpr uint32_t kSteps[" + std::to_string(kStepCount) + "][2][" +
               std::to_string(kStepGlyphSide * kStepGlyphSide) + "] = {\n";
        // Steps count from 1, so the generated StepGlyphPixels reads kSteps[step - 1].
        for (int step = 1; step <= kStepCount; ++step)
            for (bool disabled : {false, true})
                src += std::string(disabled ? "" : " {") + Pixels(DrawStepGlyph(step, disabled, 1), kStepGlyphSide) +
                       (disabled ? "},\n" : ",");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glyph_gen: %s\n", e.what());
        return 1;
    }
    // The generated lookups return nullptr for any glyph or step outside the drawn range.
    src += "};\n\n}  // namespace\n\n"
           "const uint32_t* ToolGlyphPixels(TGlyph glyph, bool disabled)\n{\n"
           "    const int g = static_cast<int>(glyph);\n"
           "    return g >= 0 && g < " + std::to_string(kToolGlyphCount) + " ? kTools[g][disabled ? 1 : 0] : nullptr;\n}\n\n"
           "const uint32_t* StepGlyphPixels(int step, bool disabled)\n{\n"
           "    return step >= 1 && step <= " + std::to_string(kStepCount) + " ? kSteps[step - 1][disabled ? 1 : 0] : nullptr;\n}\n";
    QFile out(QString::fromLocal8Bit(argv[1]));
    // A short write counts as a failure, the same as a file that cannot be opened.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(src.data(), static_cast<qint64>(src.size())) != static_cast<qint64>(src.size())) {
        std::fprintf(stderr, "glyph_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

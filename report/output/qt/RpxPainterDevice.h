// The report output's device over a QPainter (report/output/qt): images, printers and
// widgets all draw through it. Text and shapes are not antialiased, as on a printer's device.
#pragma once

#include "report/output/RpxDevice.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <array>
#include <memory>
#include <optional>

class TRpxPainterDevice : public TRpxDevice {
public:
    // Draws through painter (not owned), which must stay open while the device is used.
    TRpxPainterDevice(QPainter* painter, const TRpxDeviceInfo& info);

    TRpxDeviceInfo Info() const override { return info_; }
    TRpxSize TextExtent(std::string_view text) override;
    int TextHeight() override;
    int TextAscent() override;

    // Qt's font for a device font (the face mapped to an installed family); below
    // kSmoothTextPixels high it is drawn smoothed and unhinted.
    static QFont ToQFont(const TRpxLogFont& f);
    static constexpr int kSmoothTextPixels = 9;

    // A text is shaped once for measuring it and drawing it (placing a text right-aligned,
    // centred or moving the current position measures it, then draws it); a left-aligned text,
    // on its own opaque cell or on none, is not measured but drawn as drawText draws it. A text
    // drawn a second time keeps its shapes (its glyphs found and placed) and its width for
    // drawing and measuring again, the most recently drawn first, up to this many texts per
    // thread: a page drawn again (the preview repaints it) skips shaping. 0 keeps nothing and
    // measures and draws each text apart where it is measured, shaping it for each, as Qt's
    // font metrics and drawText do.
    static void SetShapedTextCacheSize(int texts);
    static constexpr int kShapedTextCacheSize = 4096;

protected:
    void DoText(int x, int y, std::string_view text, const TRpxRect* fill, const TRpxRect* clip) override;
    void DoTextOnCell(int x, int y, std::string_view text, const TRpxRect* clip) override;
    void DoLine(int x1, int y1, int x2, int y2) override;
    void DoShape(const ShapeArgs& a) override;
    void DoFill(const TRpxRect& r, const TRpxLogBrush& b) override;
    void DoPattern(const TRpxRect& r, const uint8_t rows[8]) override;
    void DoImage(const TRpxRect& dest, const TRpxImage& image) override;
    void SetPainter(QPainter* p) { painter_ = p; }
    void SetInfo(const TRpxDeviceInfo& info) { info_ = info; }

private:
    QPen CurrentPen() const;
    QBrush CurrentBrush() const;
    // Qt's font and metrics for the selected font, kept for the last few fonts selected (a
    // page sets few fonts, again on each page, and measures and draws many texts with each).
    struct TQtFont {
        TRpxLogFont Of;
        QFont Font;
        QFontMetrics Metrics{QFont()};
        size_t Hash = 0;          // of Font
        bool FillsCell = false;   // QPainter fills a text's cell as drawText fills its background
    };
    const TQtFont& CurrentQtFont();
    // Draws text with its baseline at (x, baseline) in the painter's current state.
    void DrawShapedText(const TQtFont& font, qreal x, int baseline, const QString& text);
    // Sets the painter's pen to the text colour unless it has it.
    void UseTextPen();
    // Gives the painter font unless it has it.
    void UseFont(const QFont& font);

    QPainter* painter_;
    TRpxDeviceInfo info_;
    std::array<std::optional<TQtFont>, 4> qtFonts_;
    size_t qtFont_ = 0;       // the one used last
    size_t oldestFont_ = 0;   // the one made first of those kept
    QPen textPen_;
    QBrush textBackground_{Qt::white};
    // The font last given to the painter and the painter's font it became.
    struct {
        QFont Set, Got;
    } painterFont_;
};

// A page image at a resolution: the screen-like device the preview and the tests draw on.
class TRpxImageDevice : public TRpxPainterDevice {
public:
    // width x height pixels at ppi, white.
    TRpxImageDevice(int width, int height, int ppiX = 96, int ppiY = 96);
    ~TRpxImageDevice() override;
    // Ends drawing and gives the image.
    const QImage& Image();

private:
    QImage image_;
    std::unique_ptr<QPainter> painter_;
};

// A device that measures with Qt's fonts: the RpxMeasuringDeviceFactory that makes memos
// measure as they draw.
std::unique_ptr<TRpxDevice> NewRpxQtMeasuringDevice();

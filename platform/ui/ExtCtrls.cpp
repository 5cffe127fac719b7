/*
 * Implements the panel, radio group and picture controls. A radio group keeps its captions,
 * rebuilds its buttons whenever the captions or column count change, and keeps ItemIndex in step
 * with the buttons' clicks. An image hands out a bitmap resized to the control (or the fixed size)
 * each time it is asked for, and paints that bitmap.
 */
#include "platform/ui/ExtCtrls.h"

#include <QGridLayout>
#include <QLayout>
#include <QPainter>
#include <QPalette>

TPanel::TPanel(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
}

void TPanel::SetColor(uint32_t bgr)
{
    QPalette p = palette();
    // The low byte is red and the third is blue: 0x0000FF gives pure red.
    p.setColor(QPalette::Window, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    setPalette(p);
}

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) { new QGridLayout(this); }

TStringList TRadioGroup::Items() const
{
    TStringList list;
    for (const auto& s : items_) list.Add(s);
    return list;
}

void TRadioGroup::SetItems(const TStrings& items)
{
    items_.clear();
    for (int i = 0; i < items.Count(); ++i) items_.push_back(items[i]);
    Rebuild();
}

void TRadioGroup::SetColumns(int columns)
{
    columns_ = columns < 1 ? 1 : columns;
    Rebuild();
}

void TRadioGroup::Rebuild()
{
    for (auto* b : buttons_) delete b;
    buttons_.clear();
    // A choice past the new item count is dropped to -1.
    const int keep = itemIndex_;
    itemIndex_ = -1;
    auto* grid = static_cast<QGridLayout*>(layout());
    const int n = static_cast<int>(items_.size());
    // Rows are rounded up and items fill a column before the next: 5 items in 2 columns give 3
    // rows, item 3 going to row 0, column 1. With no items the loop never divides by rows.
    const int rows = (n + columns_ - 1) / columns_;
    for (int i = 0; i < n; ++i) {
        auto* b = new TRadioButton(this);
        b->setText(ToQt(items_[i]));
        grid->addWidget(b, i % rows, i / rows);
        buttons_.push_back(b);
    }
    // Restore the choice quietly, then let the buttons report clicks.
    if (keep >= 0 && keep < n) {
        buttons_[keep]->setChecked(true);
        itemIndex_ = keep;
    }
    for (int i = 0; i < n; ++i) buttons_[i]->OnClick = [this, i](QObject*) { ButtonClicked(i); };
}

void TRadioGroup::ButtonClicked(int index)
{
    // Clicking the already checked button fires nothing.
    if (index == itemIndex_) return;
    itemIndex_ = index;
    CallEvent(OnClick, this);
}

void TRadioGroup::SetItemIndex(int index)
{
    const int n = static_cast<int>(buttons_.size());
    // With no buttons, n - 1 makes any index -1.
    if (index >= n) index = n - 1;
    if (index < -1) index = -1;
    if (index == itemIndex_) return;
    if (index < 0) {
        // Reached only with a checked button: itemIndex_ differs from -1 here. Auto-exclusive
        // buttons cannot be unchecked, so exclusivity is lifted for the moment.
        TRadioButton* b = buttons_[itemIndex_];
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
        itemIndex_ = -1;
        return;
    }
    buttons_[index]->setChecked(true);  // its click sets the index and fires OnClick
}

void CompactRadioGroup(TRadioGroup* group)
{
    if (QLayout* l = group->layout()) {
        l->setContentsMargins(6, 0, 6, 2);
        l->setSpacing(0);
    }
}

// --- TImage --------------------------------------------------------------------------------------

TImage::TImage(QWidget* parent) : QWidget(parent) {}

TBitmap& TImage::Picture()
{
    // Each side is at least 1, so a control not yet laid out still gets a drawable bitmap.
    const QSize want = fixedSize_.isValid() ? fixedSize_ : QSize(std::max(width(), 1), std::max(height(), 1));
    if (bitmap_.Width() != want.width() || bitmap_.Height() != want.height())
        bitmap_.SetSize(want.width(), want.height());
    return bitmap_;
}

// The bitmap takes the size when it is first drawn on: a hidden image costs nothing until
// something draws on it.
void TImage::SetPictureSize(int width, int height) { fixedSize_ = QSize(width, height); }

void TImage::paintEvent(QPaintEvent*)
{
    // Nothing is painted until something has drawn on the picture.
    if (bitmap_.Empty()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), bitmap_.ToImage());
}

/*
 * Qt widgets with event callbacks: a track bar, an image list, a list view, a tree view, a
 * splitter, a spin button and a tab set. The list view keeps items_ sorted and in step with the
 * rows of one model, which is shown either by a QListView or by a QTreeView in a stacked layout.
 * Both views share that model and one selection model. While rows are rebuilt, filling_ holds back
 * OnChange, and one OnChange follows. Drags carry the selected row's number under the view's drag
 * format; the tree view asks OnDragOver on each move and again at the drop. The tab set's
 * fromCode_ keeps tab changes made by code from reaching OnChange.
 */
#include "platform/ui/ComCtrls.h"

#include <QDragMoveEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <iterator>

// --- TTrackBar ----------------------------------------------------------------------------------

TTrackBar::TTrackBar(QWidget* parent) : TWinControl<QSlider>(parent)
{
    setOrientation(Qt::Horizontal);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    // Page step 1 makes a page key move the thumb one tick, like the arrow keys.
    setPageStep(1);
    // valueChanged also fires for values set by code, so OnChange runs then too.
    connect(this, &QSlider::valueChanged, this, [this] { CallEvent(OnChange, this); });
}

namespace {

// Drags carry the dragged item's row under the view's drag format.
class TItemModel : public QStandardItemModel {
public:
    explicit TItemModel(TListView* view) : QStandardItemModel(view), view_(view) {}
    QStringList mimeTypes() const override { return {ToQt(view_->DragFormat())}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        auto* data = new QMimeData;
        // Only the first index is used: dragging row 3 carries the bytes "3", and a drag with no
        // index carries empty data.
        data->setData(ToQt(view_->DragFormat()),
                      indexes.isEmpty() ? QByteArray() : QByteArray::number(indexes.first().row()));
        return data;
    }
    // Copy only, so a drop elsewhere never takes the item out of this view.
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    const TListView* view_;
};

// Both views get the same settings, so switching the view style does not change how editing,
// selection or dragging behave.
void SetUpView(QAbstractItemView* v)
{
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setDragDropMode(QAbstractItemView::DragOnly);
    v->setDefaultDropAction(Qt::CopyAction);
    v->setFrameShape(QFrame::StyledPanel);
}

}  // namespace

// --- TImageList ---------------------------------------------------------------------------------

int TImageList::Add(const QIcon& icon)
{
    icons_.push_back(icon);
    // The new icon's index is the count before it was added: the third icon gets 2.
    return Count() - 1;
}

QIcon TImageList::Icon(int index) const
{
    // An index out of range, such as -1, gives a null icon, so the item shows no picture.
    return index >= 0 && index < Count() ? icons_[index] : QIcon();
}

// --- TListView ----------------------------------------------------------------------------------

TListView::TListView(QWidget* parent)
    : QWidget(parent), model_(new TItemModel(this)), list_(new QListView(this)), report_(new QTreeView(this)),
      stack_(new QStackedLayout(this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(list_);
    stack_->addWidget(report_);
    list_->setModel(model_);
    report_->setModel(model_);
    // With one shared selection model, the selection survives a change of style, and reading
    // list_'s selection model is always right.
    report_->setSelectionModel(list_->selectionModel());
    SetUpView(list_);
    SetUpView(report_);
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    list_->setWordWrap(true);
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->setIconSize(QSize(16, 16));
    report_->header()->setSectionsClickable(false);
    report_->header()->setSectionsMovable(false);
    report_->header()->setStretchLastSection(false);

    // Filters go on the views and their viewports, but eventFilter acts only on key presses sent
    // to the views themselves.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(report_)}) {
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        connect(v, &QAbstractItemView::clicked, this, [this] { Fire(OnClick); });
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { Fire(OnDblClick); });
    }
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Clear and Add set filling_ while they remove rows, because removing rows changes the
        // selection.
        if (!filling_) Fire(OnChange);
    });
    SetViewStyle(TViewStyle::vsIcon);
}

TListView::~TListView() = default;

void TListView::FitFirstColumn()
{
    // The designed width is the least; a caption wider than that (the screen's font is not
    // the one the layout was designed with) widens the column so that names show whole.
    if (columns_.empty()) return;
    const QAbstractItemView* view = report_;
    // sizeHintForColumn is called through the base class, where it is public; the column never
    // gets narrower than its designed Width.
    report_->setColumnWidth(0, std::max(columns_.front().Width, view->sizeHintForColumn(0)));
}

void TListView::Clear()
{
    filling_ = true;
    // Removing every row drops the selection; the single OnChange below reports this.
    model_->removeRows(0, model_->rowCount());
    items_.clear();
    filling_ = false;
    FitFirstColumn();
    Fire(OnChange);
}

void TListView::Add(std::vector<TListItem> items)
{
    if (items.empty()) return;
    // Each item after those whose caption sorts before or with its own: the items already
    // shown, then the new ones in the order given, for equal captions.
    std::move(items.begin(), items.end(), std::back_inserter(items_));
    // Every row is rebuilt after a stable sort of all the items. For example, "Apple" already
    // shown, then "apple" and "Banana" added, gives Apple, apple, Banana. Any selection is lost.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TListItem& a, const TListItem& b) { return CompareText(a.Caption, b.Caption) < 0; });
    filling_ = true;
    model_->removeRows(0, model_->rowCount());
    for (const TListItem& item : items_) {
        QList<QStandardItem*> cells;
        auto* first = new QStandardItem(ToQt(item.Caption));
        // Icons are set only if large_ exists when Add runs; setting it later does not update rows
        // already built.
        if (large_) first->setData(large_->Icon(item.ImageIndex), Qt::DecorationRole);
        first->setDragEnabled(true);
        cells << first;
        for (const auto& s : item.SubItems) {
            auto* cell = new QStandardItem(ToQt(s));
            cell->setDragEnabled(true);
            cells << cell;
        }
        model_->appendRow(cells);
    }
    filling_ = false;
    FitFirstColumn();
    Fire(OnChange);
}

int TListView::SelectedIndex() const
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

const TListItem* TListView::Selected() const
{
    const int row = SelectedIndex();
    // SelectedIndex gives -1 when nothing is selected; the bounds check turns that into nullptr.
    return row >= 0 && row < Count() ? &items_[row] : nullptr;
}

void TListView::SetSelectedIndex(int row)
{
    QItemSelectionModel* sel = list_->selectionModel();
    if (row < 0 || row >= Count()) {
        sel->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    // The whole row is selected and made current, replacing any earlier selection.
    sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TListView::SetViewStyle(TViewStyle style)
{
    style_ = style;
    switch (style) {
    case TViewStyle::vsIcon:
        list_->setViewMode(QListView::IconMode);
        list_->setFlow(QListView::LeftToRight);
        // Without a large image list, icons are 32 by 32.
        list_->setIconSize(QSize(large_ ? large_->Width : 32, large_ ? large_->Height : 32));
        list_->setGridSize(QSize(96, 72));
        list_->setWrapping(true);
        stack_->setCurrentWidget(list_);
        break;
    case TViewStyle::vsSmallIcon:
    case TViewStyle::vsList:
        list_->setViewMode(QListView::ListMode);
        // vsList wraps top to bottom into columns; vsSmallIcon wraps left to right into rows.
        list_->setFlow(style == TViewStyle::vsList ? QListView::TopToBottom : QListView::LeftToRight);
        list_->setIconSize(QSize(16, 16));
        // An empty size removes the grid that icon mode set.
        list_->setGridSize(QSize());
        list_->setWrapping(true);
        stack_->setCurrentWidget(list_);
        break;
    case TViewStyle::vsReport:
        // Report style changes none of list_'s settings, so going back to a list style restores
        // them as they were.
        stack_->setCurrentWidget(report_);
        break;
    }
    // Icon mode may leave items at their icon-grid places; lay them out for the new mode.
    list_->doItemsLayout();
}

void TListView::SetColumns(const std::vector<TListColumn>& columns)
{
    QStringList labels;
    for (const auto& c : columns) labels << ToQt(c.Caption);
    // The column count is set before the labels, so each caption has a column; FitFirstColumn may
    // then widen column 0 beyond its Width.
    model_->setColumnCount(static_cast<int>(columns.size()));
    model_->setHorizontalHeaderLabels(labels);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) report_->setColumnWidth(i, columns[i].Width);
    columns_ = columns;
    FitFirstColumn();
}

void TListView::SetDragFormat(const std::string& format)
{
    dragFormat_ = format;
    // An empty format turns dragging off in both views.
    list_->setDragEnabled(!format.empty());
    report_->setDragEnabled(!format.empty());
}

QAbstractItemView* TListView::CurrentView() const
{
    return style_ == TViewStyle::vsReport ? static_cast<QAbstractItemView*>(report_) : list_;
}

QMimeData* TListView::DragData() const
{
    const int row = SelectedIndex();
    // The data comes from the same model code a drag uses, as a new QMimeData that the caller must
    // free.
    return model_->mimeData(row < 0 ? QModelIndexList() : QModelIndexList{model_->index(row, 0)});
}

bool TListView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && OnKeyDown && (watched == list_ || watched == report_)) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Handlers only ever see Key_Return for either Enter key.
        int key = k->key() == Qt::Key_Enter ? int(Qt::Key_Return) : k->key();  // the keypad's Enter is Enter too
        const int before = key;
        Guarded([&] { OnKeyDown(this, key); });
        // A handler consumes the key by setting it to 0; the event then stops here and the view
        // never sees it.
        if (key == 0 && before != 0) return true;  // the handler ate it
    }
    return QWidget::eventFilter(watched, event);
}

// --- TTreeView ----------------------------------------------------------------------------------

TTreeView::TTreeView(QWidget* parent) : TWinControl<QTreeWidget>(parent)
{
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // A null current item, as when the tree is cleared, does not reach OnChange.
        if (current && OnChange) Guarded([&] { OnChange(this, current); });
    });
}

int TTreeView::Level(const QTreeWidgetItem* node)
{
    int level = 0;
    // Counts ancestors: a top-level node is 0, its child 1; a null node gives 0.
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent()) ++level;
    return level;
}

bool TTreeView::AskDragOver(QDropEvent* e)
{
    bool accept = false;
    // Without an OnDragOver handler, accept stays false and every place refuses the drop.
    if (OnDragOver) Guarded([&] { OnDragOver(this, e->source(), e->mimeData(), e->position().toPoint(), accept); });
    return accept;
}

void TTreeView::dragEnterEvent(QDragEnterEvent* e)
{
    // Entering is always allowed; each move asks whether this place takes the drop.
    if (OnDragOver) e->acceptProposedAction();
    else e->ignore();
}

void TTreeView::dragMoveEvent(QDragMoveEvent* e)
{
    if (AskDragOver(e)) e->acceptProposedAction();
    else e->ignore();
}

void TTreeView::dropEvent(QDropEvent* e)
{
    // The drop asks again, so a place OnDragOver refuses never reaches OnDragDrop.
    if (!AskDragOver(e)) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    if (OnDragDrop) Guarded([&] { OnDragDrop(this, e->source(), e->mimeData(), e->position().toPoint()); });
}

// --- TSplitter ----------------------------------------------------------------------------------

namespace {

class TSplitterHandle : public QSplitterHandle {
public:
    TSplitterHandle(Qt::Orientation o, TSplitter* parent) : QSplitterHandle(o, parent), owner_(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The default handle is drawn first; OnPaint then draws over it inside the handle's rect.
        QSplitterHandle::paintEvent(e);
        if (!owner_->OnPaint) return;
        QPainter p(this);
        Guarded([&] { owner_->OnPaint(owner_, p, rect()); });
    }

private:
    TSplitter* owner_;
};

}  // namespace

TSplitter::TSplitter(QWidget* parent) : QSplitter(parent) {}

// QSplitter calls this for every handle it makes, so each handle paints through the owner's
// OnPaint.
QSplitterHandle* TSplitter::createHandle() { return new TSplitterHandle(orientation(), this); }
// --- TSpinButton --------------------------------------------------------------------------------

TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // Holding a button down repeats clicked, and each repeat fires its event.
        b->setAutoRepeat(true);
        // The arrows never take keyboard focus when clicked.
        b->setFocusPolicy(Qt::NoFocus);
    }
    QObject::connect(up_, &QToolButton::clicked, this, [this] { UpClick(); });
    QObject::connect(down_, &QToolButton::clicked, this, [this] { DownClick(); });
}

void TSpinButton::UpClick()
{
    // A disabled spin button fires no event, even for a click still queued.
    if (isEnabled()) CallEvent(OnUpClick, this);
}

void TSpinButton::DownClick()
{
    if (isEnabled()) CallEvent(OnDownClick, this);
}

void TSpinButton::resizeEvent(QResizeEvent*)
{
    // With an odd height the lower button gets the extra pixel: a height of 21 gives 10 and 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

// --- TTabSet ------------------------------------------------------------------------------------

TTabSet::TTabSet(QWidget* parent) : QTabBar(parent)
{
    setShape(QTabBar::RoundedSouth);
    setExpanding(false);
    setDrawBase(false);
    QObject::connect(this, &QTabBar::currentChanged, this, [this](int index) {
        // Index -1 comes when the last tab is removed and is not passed to OnChange.
        if (fromCode_ || index < 0 || !OnChange) return;
        Guarded([&] { OnChange(this, index); });
    });
}

TStringList TTabSet::Tabs() const
{
    TStringList out;
    for (int i = 0; i < count(); ++i) out.Add(ToStd(tabText(i)));
    return out;
}

void TTabSet::AddTab(const std::string& caption)
{
    // The first tab added becomes current and emits currentChanged; fromCode_ keeps this from
    // OnChange.
    fromCode_ = true;
    addTab(ToQt(caption));
    fromCode_ = false;
}

void TTabSet::DeleteTab(int index)
{
    fromCode_ = true;
    // An index out of range is ignored, and the current tab stays as it was.
    if (index >= 0 && index < count()) removeTab(index);
    fromCode_ = false;
}

void TTabSet::SetTabIndex(int index)
{
    fromCode_ = true;
    if (index >= 0 && index < count()) setCurrentIndex(index);
    fromCode_ = false;
}

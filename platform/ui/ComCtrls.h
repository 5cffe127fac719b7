// The common controls: a track bar, an image list, a list view with the four view styles, a
// tree view that takes drops, a splitter whose handle paints through an event, a pair of spin
// arrows and a strip of tabs.
#pragma once

#include "platform/runtime/Classes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StdCtrls.h"

#include <QIcon>
#include <QList>
#include <QSlider>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QWidget>

#include <any>
#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;
class QListView;
class QMimeData;
class QStackedLayout;
class QStandardItemModel;
class QToolButton;
class QTreeView;

// A slider from Min to Max whose position the user drags or steps.
class TTrackBar : public TWinControl<QSlider> {
public:
    explicit TTrackBar(QWidget* parent = nullptr);
    int Position() const { return value(); }
    void SetPosition(int p) { setValue(p); }   // fires OnChange when it changes

    TNotifyEvent OnChange;
};

// Icons of one size, addressed by index.
class TImageList {
public:
    int Width = 16;
    int Height = 16;

    int Add(const QIcon& icon);
    void Clear() { icons_.clear(); }
    int Count() const { return static_cast<int>(icons_.size()); }
    QIcon Icon(int index) const;  // an empty icon for an index out of range

private:
    QList<QIcon> icons_;
};

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

struct TListItem {
    std::string Caption;
    std::vector<std::string> SubItems;
    int ImageIndex = -1;
    std::any Data;  // what the item stands for, as its owner put it there

    // The pointer to a T that Data holds; null when it holds none.
    template <class T>
    T* DataAs() const
    {
        T* const* p = std::any_cast<T*>(&Data);
        return p ? *p : nullptr;
    }
};

struct TListColumn {
    std::string Caption;
    int Width = 50;
};

// Items with a caption, sub-items, an image and the data they stand for, kept sorted by caption
// (without regard to case; equal captions in the order added). Icon and List show the large
// and small images; Report shows the columns. Once a drag format is set, the user may drag an
// item; the drag carries the item's row under that format.
class TListView : public QWidget {
public:
    explicit TListView(QWidget* parent = nullptr);
    ~TListView() override;

    void Clear();
    // Adds the items where each belongs in the sorted order, in one pass: the view is laid out
    // and the name column fitted once, and OnChange fires once, however many they are.
    void Add(std::vector<TListItem> items);
    int Count() const { return static_cast<int>(items_.size()); }
    const TListItem& Item(int row) const { return items_.at(row); }
    // The selected item, or null.
    const TListItem* Selected() const;
    int SelectedIndex() const;
    void SetSelectedIndex(int row);  // -1 clears the selection

    TViewStyle ViewStyle() const { return style_; }
    void SetViewStyle(TViewStyle style);
    void SetColumns(const std::vector<TListColumn>& columns);
    void SetLargeImages(TImageList* images) { large_ = images; }
    void SetSmallImages(TImageList* images) { small_ = images; }
    // The MIME type a drag of an item offers; "" (as made) lets no item be dragged.
    void SetDragFormat(const std::string& format);
    const std::string& DragFormat() const { return dragFormat_; }

    // The view the style shows (a list view for Icon and List, a tree view for Report).
    QAbstractItemView* CurrentView() const;
    // What a drag of the selected item carries.
    QMimeData* DragData() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnChange;
    // Qt key codes; the keypad's Enter comes as Qt::Key_Return. A handler that sets Key to 0 eats it.
    std::function<void(QObject* Sender, int& Key)> OnKeyDown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fire(const TNotifyEvent& e) { CallEvent(e, this); }
    void FitFirstColumn();

    std::vector<TListItem> items_;
    std::vector<TListColumn> columns_;  // as designed
    QStandardItemModel* model_;
    QListView* list_;
    QTreeView* report_;
    QStackedLayout* stack_;
    TImageList* large_ = nullptr;
    TImageList* small_ = nullptr;
    TViewStyle style_ = TViewStyle::vsIcon;
    std::string dragFormat_;
    bool filling_ = false;
};

// A tree whose nodes are chosen and that asks its events about drops.
class TTreeView : public TWinControl<QTreeWidget> {
public:
    explicit TTreeView(QWidget* parent = nullptr);

    // The node at a point of the viewport, or null.
    QTreeWidgetItem* GetNodeAt(const QPoint& p) const { return itemAt(p); }
    static int Level(const QTreeWidgetItem* node);

    // The current node changed to Node (never null).
    std::function<void(QObject* Sender, QTreeWidgetItem* Node)> OnChange;
    // Source is the drag's source (may be null); the handler sets Accept.
    std::function<void(QObject* Sender, QObject* Source, const QMimeData* Data, const QPoint& P, bool& Accept)> OnDragOver;
    std::function<void(QObject* Sender, QObject* Source, const QMimeData* Data, const QPoint& P)> OnDragDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool AskDragOver(QDropEvent* e);
};

// A splitter whose handles paint through OnPaint (the handle's rectangle, in its own coordinates).
class TSplitter : public QSplitter {
public:
    explicit TSplitter(QWidget* parent = nullptr);

    std::function<void(QObject* Sender, QPainter& Painter, const QRect& Rect)> OnPaint;

protected:
    QSplitterHandle* createHandle() override;
};

// Two arrow buttons, up above down. OnUpClick/OnDownClick fire on a click of an enabled
// control.
class TSpinButton : public QWidget {
public:
    explicit TSpinButton(QWidget* parent = nullptr);

    void UpClick();
    void DownClick();

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};

// A strip of tabs. The user's choice fires OnChange with the new index; setting TabIndex or
// the tabs from code fires nothing.
class TTabSet : public QTabBar {
public:
    explicit TTabSet(QWidget* parent = nullptr);

    TStringList Tabs() const;
    int TabCount() const { return count(); }
    void AddTab(const std::string& caption);
    void DeleteTab(int index);
    int TabIndex() const { return currentIndex(); }
    void SetTabIndex(int index);

    std::function<void(QObject* Sender, int NewTab)> OnChange;

private:
    bool fromCode_ = false;
};

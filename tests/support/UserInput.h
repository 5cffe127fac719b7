// Driving windows as a user does: mouse clicks at the rectangle of a button, list item, grid
// cell, radio button or tab, a button pressed, dragged and let go, the pointer moved over a
// window, the wheel, keys typed on the keyboard (or held), and the close box. All of
// it goes through the window system's queue, as the input of a real pointer and keyboard
// does: a click goes to the top-level window under the point on the screen (a window that
// covers another takes it), Qt refuses it to a window that a modal window blocks, and hands
// it to the innermost enabled widget there; keys go to the window that has the focus. Nothing
// here sets a property, calls a handler or sends an event to a widget directly.
#pragma once

#include "platform/input/InputJournal.h"
#include "platform/input/InputMessages.h"
#include "platform/input/KeyTable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QStyle>
#include <QStyleHints>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>
#include <QPointer>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace mwtest {

// The order of the windows on the screen, kept as a window manager keeps it where the platform
// keeps none (the offscreen platform the tests run on): a window shown or activated goes on
// top; popups, and windows that stay on top, lie above the others. A click goes to the
// topmost window under the point.
class TWindowStack : public QObject {
public:
    // Made when the application starts (the tests' main), so it sees every window shown.
    static TWindowStack& Instance()
    {
        static auto* stack = new TWindowStack;
        return *stack;
    }

    QWindow* TopLevelAt(QPoint global) const
    {
        QWindow* top = nullptr;
        long topRank = -1;
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (qsizetype i = 0; i < windows.size(); ++i) {
            QWindow* w = windows[i];
            if (!w->isVisible() || !w->geometry().contains(global)) continue;
            const Qt::WindowType type = w->type();
            long rank = static_cast<long>(i);   // not seen shown: in the platform's order, lowest
            if (const auto at = std::find(order_.begin(), order_.end(), w); at != order_.end())
                rank = static_cast<long>(windows.size() + (at - order_.begin()));
            if (w->flags() & Qt::WindowStaysOnTopHint) rank += 1L << 20;
            if (type == Qt::Popup || type == Qt::ToolTip) rank += 1L << 21;
            if (rank > topRank) {
                top = w;
                topRank = rank;
            }
        }
        return top;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType()) return false;
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Show) Raise(window);
        // A popup (a menu, a drop-down list) never takes the focus from the window it opened
        // over, as under a window manager: once it closes, that window has the keys again.
        if (event->type() == QEvent::Hide && window->type() == Qt::Popup && window == QGuiApplication::focusWindow() &&
            openedOver_ && openedOver_->isVisible())
            openedOver_->requestActivate();
        return false;
    }

private:
    TWindowStack()
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            if (w) Raise(w);
            if (w && w->type() != Qt::Popup) openedOver_ = w;
        });
        TInputSender::SetTopLevelAt([this](QPoint global) { return TopLevelAt(global); });
    }
    void Raise(QWindow* w)
    {
        std::erase_if(order_, [w](const QPointer<QWindow>& p) { return !p || p == w; });
        order_.emplace_back(w);
    }
    std::vector<QPointer<QWindow>> order_;
    QPointer<QWindow> openedOver_;
};

namespace userinput_detail {

// The program's own input sender, unmarked: what it sends is the user's input.
inline TInputSender& Sender()
{
    static TInputSender* sender = [] {
        auto* s = new TInputSender;
        s->UseEventTimes(true);
        return s;
    }();
    return *sender;
}

// The times the mouse events carry. Each click starts more than a double-click interval after
// the one before (however fast the test runs), so only DoubleClick makes a double click.
struct TMouseClock {
    QElapsedTimer clock;
    uint32_t last = 0;
};

inline TMouseClock& MouseClock()
{
    static TMouseClock c;
    if (!c.clock.isValid()) c.clock.start();
    return c;
}

inline uint32_t NextClickTime()
{
    TMouseClock& c = MouseClock();
    const auto gap = static_cast<uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 1;
    c.last = std::max(c.last + gap, static_cast<uint32_t>(c.clock.elapsed()));
    return c.last;
}

// The time of a move or a release: after everything sent before.
inline uint32_t NextMoveTime()
{
    TMouseClock& c = MouseClock();
    c.last = std::max(c.last + 2, static_cast<uint32_t>(c.clock.elapsed()));
    return c.last;
}

// Lets the program take what was sent; a modal loop the input opens runs inside this call,
// as it would inside the event loop.
inline void Deliver()
{
    QWindowSystemInterface::flushWindowSystemEvents();
}

inline void Mouse(uint32_t message, QPoint global, uint32_t time)
{
    TJournalEvent e;
    e.message = message;
    e.paramL = static_cast<uint32_t>(global.x());
    e.paramH = static_cast<uint32_t>(global.y());
    e.time = time;
    Sender().Send(e);
}

// The window under the point, made the active window on a press as a window manager does
// (not while a modal window blocks it); a test failure when nothing of the program is there.
inline bool PressWindowAt(QPoint global)
{
    TWindowStack::Instance();
    QWindow* window = TInputSender::WindowAt(global);
    if (!window) {
        ADD_FAILURE() << "no window of the program at (" << global.x() << ", " << global.y() << ")";
        return false;
    }
    if (window != QGuiApplication::focusWindow() && window->type() != Qt::Popup &&
        !QGuiApplicationPrivate::instance()->isWindowBlocked(window))
        window->requestActivate();
    return true;
}

inline void Key(uint8_t vk, bool down)
{
    TJournalEvent e;
    e.message = down ? InputMessages::WM_KEYDOWN : InputMessages::WM_KEYUP;
    e.paramL = vk;
    e.paramH = 1;
    Sender().Send(e);
}

inline void WithModifiers(Qt::KeyboardModifiers mods, bool down)
{
    const std::pair<Qt::KeyboardModifier, uint8_t> keys[] = {
        {Qt::ShiftModifier, VK_SHIFT}, {Qt::ControlModifier, VK_CONTROL}, {Qt::AltModifier, VK_MENU}};
    for (const auto& [m, vk] : keys)
        if (mods & m) Key(vk, down);
}

inline QString WithoutAccel(QString s) { return s.remove('&'); }

// The middle of what the user sees of w. A radio button or check box takes a click only on its
// mark or caption, not on the empty rest of its width: there, past the mark, mid-caption.
inline QPoint WhereToClick(QWidget* w)
{
    QPoint at = w->rect().center();
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (b && (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b))) {
        const int text = b->fontMetrics().horizontalAdvance(WithoutAccel(b->text()));
        at.setX(std::min(at.x(), b->height() + 4 + text / 2));
    }
    return at;
}

}  // namespace userinput_detail

// A click at this point of the screen, on whatever window is there (with these keys held).
inline void ClickAt(QPoint global, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    using namespace userinput_detail;
    using namespace InputMessages;
    if (!PressWindowAt(global)) return;
    const uint32_t t = NextClickTime();
    const bool right = button == Qt::RightButton;
    WithModifiers(mods, true);
    Mouse(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, global, t);
    Mouse(right ? WM_RBUTTONUP : WM_LBUTTONUP, global, t + 1);
    WithModifiers(mods, false);
    Deliver();
}

// The mouse button pressed at this point of the screen and held there; the window under it
// becomes the active window, as on a click. Until the button is let go that window keeps the
// mouse, wherever the pointer goes (a drag).
inline void PressAt(QPoint global, Qt::MouseButton button = Qt::LeftButton)
{
    using namespace userinput_detail;
    ASSERT_TRUE(button == Qt::LeftButton || button == Qt::RightButton);
    if (!PressWindowAt(global)) return;
    Mouse(button == Qt::RightButton ? InputMessages::WM_RBUTTONDOWN : InputMessages::WM_LBUTTONDOWN, global,
          NextClickTime());
    Deliver();
}

// The pointer moved to this point of the screen: over a window of the program it hovers
// there, with a button held it drags. Nothing reaches the program where none of its windows
// lies and no button is held.
inline void MoveTo(QPoint global)
{
    using namespace userinput_detail;
    TWindowStack::Instance();
    Mouse(InputMessages::WM_MOUSEMOVE, global, NextMoveTime());
    Deliver();
}

// The mouse button let go at this point of the screen.
inline void ReleaseAt(QPoint global, Qt::MouseButton button = Qt::LeftButton)
{
    using namespace userinput_detail;
    ASSERT_TRUE(button == Qt::LeftButton || button == Qt::RightButton);
    Mouse(button == Qt::RightButton ? InputMessages::WM_RBUTTONUP : InputMessages::WM_LBUTTONUP, global,
          NextMoveTime());
    Deliver();
}

// The same, at a point of w (its middle by default): the pointer goes where w is on the screen,
// and what lies on top there takes it, as for a click.
inline void Press(QWidget* w, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton)
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << "pressed on a hidden " << w->objectName().toStdString();
    if (at == QPoint(-1, -1)) at = w->rect().center();
    PressAt(w->mapToGlobal(at), button);
}

// The pointer over this point of w (which may lie outside w: the point where w's coordinates
// put it on the screen).
inline void MoveTo(QWidget* w, QPoint at)
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << "moved over a hidden " << w->objectName().toStdString();
    MoveTo(w->mapToGlobal(at));
}

inline void Release(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    ASSERT_NE(w, nullptr);
    ReleaseAt(w->mapToGlobal(at), button);
}

// A left click in the middle of w (or at `at`, in w's coordinates). As with a real pointer,
// the click lands on the innermost child under that point (an arrow of a spin button, say),
// and on a window that covers w there.
inline void Click(QWidget* w, QPoint at = QPoint(-1, -1))
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << "clicked a hidden " << w->objectName().toStdString();
    if (at == QPoint(-1, -1)) at = userinput_detail::WhereToClick(w);
    ClickAt(w->mapToGlobal(at));
}

// A click with another button or with keys held (Ctrl to add to a selection, say).
inline void ClickWith(QWidget* w, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint at = QPoint(-1, -1))
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << "clicked a hidden " << w->objectName().toStdString();
    ASSERT_TRUE(button == Qt::LeftButton || button == Qt::RightButton);
    if (at == QPoint(-1, -1)) at = w->rect().center();
    ClickAt(w->mapToGlobal(at), button, mods);
}

// The upper or lower arrow of a pair of spin arrows.
inline void ClickArrow(QWidget* spin, bool up)
{
    Click(spin, QPoint(spin->width() / 2, up ? spin->height() / 4 : spin->height() * 3 / 4));
}

// Two clicks in quick succession at one place: the window system makes the second press a
// double click.
inline void DoubleClick(QWidget* w, QPoint at)
{
    using namespace userinput_detail;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << "double-clicked a hidden " << w->objectName().toStdString();
    const QPoint global = w->mapToGlobal(at);
    if (!PressWindowAt(global)) return;
    const uint32_t t = NextClickTime();
    Mouse(InputMessages::WM_LBUTTONDOWN, global, t);
    Mouse(InputMessages::WM_LBUTTONUP, global, t + 1);
    Mouse(InputMessages::WM_LBUTTONDOWN, global, t + 2);
    Mouse(InputMessages::WM_LBUTTONUP, global, t + 3);
    Deliver();
}

// The mouse wheel turned by `delta` (120 a notch, positive away from the user) over w.
inline void Wheel(QWidget* w, int delta, QPoint at = QPoint(-1, -1))
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    if (at == QPoint(-1, -1)) at = w->rect().center();
    const QPoint global = w->mapToGlobal(at);
    TWindowStack::Instance();
    QWindow* window = TInputSender::WindowAt(global);
    ASSERT_NE(window, nullptr) << "no window of the program under the wheel";
    QWindowSystemInterface::handleWheelEvent(window, QPointF(window->mapFromGlobal(global)), QPointF(global), QPoint(),
                                             QPoint(0, delta));
    userinput_detail::Deliver();
}

// A key pressed and released on the keyboard (with these modifiers held), for the window
// that has the focus.
inline void PressKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    using namespace userinput_detail;
    const uint8_t vk = VirtualKeyOf(key, mods & Qt::KeypadModifier);
    ASSERT_NE(vk, 0) << "no key " << key << " on the keyboard";
    WithModifiers(mods, true);
    Key(vk, true);
    Key(vk, false);
    WithModifiers(mods, false);
    Deliver();
}

// Shift, Ctrl or Alt pressed and held down for the keys that follow, until LetGoKeys.
inline void HoldKeys(Qt::KeyboardModifiers mods)
{
    userinput_detail::WithModifiers(mods, true);
    userinput_detail::Deliver();
}

inline void LetGoKeys(Qt::KeyboardModifiers mods)
{
    userinput_detail::WithModifiers(mods, false);
    userinput_detail::Deliver();
}

// Text typed on the keyboard (a US layout), for the window that has the focus. A character
// no key types (an accented letter) comes as the text alone, as an input method sends it.
inline void TypeKeys(const QString& text)
{
    using namespace userinput_detail;
    for (const QChar c : text) {
        const uint8_t vk = VirtualKeyOf(c.toUpper().unicode(), Qt::NoModifier);
        const bool plain = vk && QtKeyOf(vk, Qt::NoModifier).text == QString(c);
        const bool shifted = vk && QtKeyOf(vk, Qt::ShiftModifier).text == QString(c);
        if (!plain && !shifted) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QWindowSystemInterface::handleExtendedKeyEvent(nullptr, type, 0, Qt::NoModifier, 0, 0, 0, QString(c));
            continue;
        }
        if (!plain) Key(VK_SHIFT, true);
        Key(vk, true);
        Key(vk, false);
        if (!plain) Key(VK_SHIFT, false);
    }
    Deliver();
}

namespace userinput_detail {

// What the window system does with a drag's data at this point of the screen: it offers the
// drag to the window there, as the pointer moves over it, and then hands it the drop (`drop`)
// or tells it the drag left (the button let go where the window refused it). Returns what the
// window took: the action it accepted the drop with, or the drag over it (Qt::IgnoreAction
// when it refused).
inline Qt::DropAction HandOverDrag(QPoint global, const QMimeData& data, Qt::DropActions offered, bool drop)
{
    TWindowStack::Instance();
    QWindow* window = TInputSender::WindowAt(global);
    if (!window) {
        ADD_FAILURE() << "no window of the program at (" << global.x() << ", " << global.y() << ")";
        return Qt::IgnoreAction;
    }
    const QPoint local = window->mapFromGlobal(global);
    const QPlatformDragQtResponse over =
        QWindowSystemInterface::handleDrag(window, &data, local, offered, Qt::LeftButton, Qt::NoModifier);
    if (!over.isAccepted() || !drop) {
        QWindowSystemInterface::handleDrag(window, nullptr, local, offered, Qt::LeftButton, Qt::NoModifier);
        return over.isAccepted() ? over.acceptedAction() : Qt::IgnoreAction;
    }
    const QPlatformDropQtResponse taken =
        QWindowSystemInterface::handleDrop(window, &data, local, offered, Qt::LeftButton, Qt::NoModifier);
    return taken.isAccepted() ? taken.acceptedAction() : Qt::IgnoreAction;
}

// Notes every object made a child of the widget it watches (a drag the widget starts is one).
class TChildWatch : public QObject {
public:
    explicit TChildWatch(QObject* watched) : watched_(watched) { watched->installEventFilter(this); }
    ~TChildWatch() override
    {
        if (watched_) watched_->removeEventFilter(this);
    }
    std::vector<QPointer<QObject>> made;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded) made.emplace_back(static_cast<QChildEvent*>(e)->child());
        return false;
    }

private:
    QPointer<QObject> watched_;
};

// While a drag runs, the drag has the pointer: the moves and the release go to it, not to the
// widgets under the pointer.
class TPointerTakenByDrag : public QObject {
public:
    TPointerTakenByDrag() { QCoreApplication::instance()->installEventFilter(this); }
    ~TPointerTakenByDrag() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonRelease;
    }
};

}  // namespace userinput_detail

// Text dragged from another program and dropped at this point of w (in w's coordinates), the
// window system offering to copy or move it, as it hands over a drop to the window there.
// Returns the action the program took (Qt::IgnoreAction when it refused the drop).
inline Qt::DropAction DropText(QWidget* w, QPoint at, const QString& text)
{
    if (!w || !w->isVisible()) {
        ADD_FAILURE() << "dropped on a hidden or missing widget";
        return Qt::IgnoreAction;
    }
    QMimeData data;
    data.setText(text);
    return userinput_detail::HandOverDrag(w->mapToGlobal(at), data, Qt::CopyAction | Qt::MoveAction, true);
}

// A drag as the user makes it, from `from` (a point of `source`, a row of a list, say) to `at`
// (a point of `target`): the button pressed there, the pointer moved past the drag distance
// (where the program starts its drag), over the target, and let go there when `drop` (else the
// drag is given up over it). The offscreen platform the tests run on has no drag loop of its
// own (a drag started there ends at once), so this plays the window system's part as for a
// drag inside the program: the data the program put on its drag goes to the window under the
// pointer, and the drag keeps the pointer until the button is let go. Returns whether the
// program started a drag and the target took it: the drag over it, or the drop.
inline bool DragAndDrop(QWidget* source, QPoint from, QWidget* target, QPoint at, bool drop)
{
    using namespace userinput_detail;
    if (!source || !source->isVisible() || !target || !target->isVisible()) {
        ADD_FAILURE() << "dragged from or to a hidden or missing widget";
        return false;
    }
    const QPoint start = source->mapToGlobal(from);
    const QPoint away = start + QPoint(QApplication::startDragDistance() + 2, 0);
    std::unique_ptr<TChildWatch> watch;
    for (QWidget* w = source; w; w = w->parentWidget())   // the view, not its viewport, owns the drag
        if (qobject_cast<QAbstractItemView*>(w) || !w->parentWidget()) {
            watch = std::make_unique<TChildWatch>(w);
            break;
        }
    PressAt(start);
    for (int step = 1; step <= 3; ++step) MoveTo(start + (away - start) * step / 3);   // a hand moves in steps
    QDrag* drag = nullptr;
    for (const QPointer<QObject>& made : watch->made)
        if (auto* d = qobject_cast<QDrag*>(made.data()); d && d->mimeData()) drag = d;
    watch.reset();
    if (!drag) {   // nothing to drag there
        ReleaseAt(away);
        return false;
    }
    QMimeData data;   // the drag itself goes once its start returns
    for (const QString& format : drag->mimeData()->formats()) data.setData(format, drag->mimeData()->data(format));
    const Qt::DropActions offered = drag->supportedActions();
    TPointerTakenByDrag taken;
    const QPoint end = target->mapToGlobal(at);
    const bool took = HandOverDrag(end, data, offered, drop) != Qt::IgnoreAction;
    ReleaseAt(end);
    return took;
}

// Text an input method commits (a character composed in its window, say): the platform's input
// context hands it to what has the keyboard's focus, if that takes input methods.
inline void CommitText(const QString& text)
{
    QObject* to = QGuiApplication::focusObject();
    if (!to) {
        ADD_FAILURE() << "nothing has the keyboard's focus";
        return;
    }
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(to, &query);
    if (!query.value(Qt::ImEnabled).toBool()) return;
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(to, &commit);
}

// A click on the list item shown with exactly this text (scrolled into view first, as a user
// scrolls to it).
inline void ClickItem(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << "no single item " << text.toStdString();
    list->scrollToItem(found.front());
    Click(list->viewport(), list->visualItemRect(found.front()).center());
}

inline void ClickItem(QListWidget* list, int row)
{
    ASSERT_GE(row, 0);
    ASSERT_LT(row, list->count());
    ClickItem(list, list->item(row)->text());
}

inline void ClickCell(QTableWidget* grid, int row, int col)
{
    grid->scrollToItem(grid->item(row, col));
    Click(grid->viewport(), grid->visualItemRect(grid->item(row, col)).center());
}

inline void DoubleClickCell(QTableWidget* grid, int row, int col)
{
    grid->scrollToItem(grid->item(row, col));
    DoubleClick(grid->viewport(), grid->visualItemRect(grid->item(row, col)).center());
}

using userinput_detail::WithoutAccel;

// The button inside `box` (a radio group, say) whose caption reads `caption`.
inline QAbstractButton* ButtonIn(QWidget* box, const QString& caption)
{
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (WithoutAccel(b->text()) == caption) return b;
    ADD_FAILURE() << "no button " << caption.toStdString() << " in " << box->objectName().toStdString();
    return nullptr;
}

inline void ClickButton(QAbstractButton* b) { Click(b); }

inline void ClickButton(QWidget* box, const QString& caption)
{
    if (QAbstractButton* b = ButtonIn(box, caption)) ClickButton(b);
}

inline void ClickTab(QTabBar* bar, int index) { Click(bar, bar->tabRect(index).center()); }

// Typed into w as a user replaces a field: a click into it, Home, Shift+End, then the keys
// (Delete for an empty text).
inline void TypeInto(QWidget* w, const QString& keys)
{
    Click(w);
    PressKey(Qt::Key_Home);
    PressKey(Qt::Key_End, Qt::ShiftModifier);
    if (keys.isEmpty()) PressKey(Qt::Key_Delete);
    else TypeKeys(keys);
}

// Chooses an entry of a drop-down list by typing the start of its text into it, as a user
// does with the list closed.
inline void TypeChoice(QComboBox* combo, const QString& start)
{
    Click(combo);
    // The click opened the list; Escape closes it again without choosing.
    if (QApplication::activePopupWidget()) PressKey(Qt::Key_Escape);
    TypeKeys(start);
}

// Chooses entry `index` of a drop-down list as a user does with the keyboard: a click opens the
// list, Home and the down arrow walk to the entry, Enter takes it.
inline void PickItem(QComboBox* combo, int index)
{
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, combo->count());
    Click(combo);
    ASSERT_TRUE(combo->view()->isVisible()) << "the list did not open";
    PressKey(Qt::Key_Home);
    for (int i = 0; i < index; ++i) PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Return);
}

// The window's close box: the window system asks the window to close (and refuses while a
// modal window blocks it).
inline void CloseBox(QWidget* window)
{
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowHandle(), nullptr) << "the window was never shown";
    QWindowSystemInterface::handleCloseEvent(window->windowHandle());
    userinput_detail::Deliver();
}

// A click on an item of a menu that is open (one a menu bar opened, or a context menu).
inline void ClickMenuItem(QMenu* menu, QAction* item)
{
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(menu->isVisible()) << "the menu " << WithoutAccel(menu->title()).toStdString() << " is not open";
    const QRect r = menu->actionGeometry(item);
    ASSERT_TRUE(menu->actions().contains(item) && item->isVisible() && !r.isEmpty())
        << "the menu shows no item " << WithoutAccel(item->text()).toStdString();
    Click(menu, r.center());
}

// A menu of a menu bar opened by a click on its title, then one of its items clicked. A
// disabled title opens nothing; a disabled item takes no click and the menu stays open.
inline void ChooseMenu(QMenuBar* bar, QMenu* menu, QAction* item)
{
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(menu, nullptr);
    const QRect title = bar->actionGeometry(menu->menuAction());
    ASSERT_FALSE(title.isEmpty()) << "the menu bar shows no menu " << WithoutAccel(menu->title()).toStdString();
    Click(bar, title.center());
    ASSERT_TRUE(menu->isVisible()) << "the menu " << WithoutAccel(menu->title()).toStdString() << " did not open";
    ClickMenuItem(menu, item);
}

// A click on the text of a tree's node (scrolled into view first). The branches above it must
// be open, as the user sees it only then.
inline void ClickNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(node, nullptr);
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        ASSERT_TRUE(up->isExpanded()) << "the node " << node->text(0).toStdString() << " lies in a closed branch";
    tree->scrollToItem(node);
    const QRect row = tree->visualItemRect(node);
    ASSERT_FALSE(row.isEmpty()) << "the node " << node->text(0).toStdString() << " is not shown";
    // The text follows the node's picture.
    QSize icon = tree->iconSize();
    if (!icon.isValid()) {
        const int side = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
        icon = QSize(side, side);
    }
    const int textStart = row.left() + (node->icon(0).isNull() ? 0 : icon.width() + 4);
    const int text = tree->fontMetrics().horizontalAdvance(node->text(0));
    Click(tree->viewport(), QPoint(std::min(textStart + 2 + text / 2, row.right()), row.center().y()));
}

// A click on the row of a list, icon or details view that shows `index` (scrolled into view).
inline void ClickRow(QAbstractItemView* view, const QModelIndex& index, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(index.isValid());
    view->scrollTo(index);
    const QRect r = view->visualRect(index);
    ASSERT_FALSE(r.isEmpty()) << "the row " << index.row() << " is not shown";
    ClickWith(view->viewport(), Qt::LeftButton, mods, r.center());
}

}  // namespace mwtest

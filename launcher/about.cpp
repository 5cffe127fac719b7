/*
 * About box that also watches keys: an event filter on the form and its child widgets passes each
 * key release made with Alt held to FormKeyUp. That method builds typed_ toward kCode and shows
 * the hidden panel pnlEaster once typed_ equals it. The OK button hides the panel again and closes
 * the box, whether it was shown modally or not.
 */
#include "launcher/about.h"

#include "launcher/Pictures.h"
#include "launcher/URLLabel.h"
#include "platform/graphics/Graphics.h"
#include "ui_about.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

TfrmAbout* frmAbout = nullptr;

namespace {

char LetterOf(int key)
{
    // Letter keys give upper-case letters, other printable ASCII keys themselves, and any other
    // key '\0', which restarts the typing.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<char>('A' + (key - Qt::Key_A));
    if (key >= 0x20 && key < 0x7F) return static_cast<char>(key);
    return '\0';
}

bool IsModifierKey(int key)
{
    return key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* owner) : TForm(owner), ui(std::make_unique<Ui::TfrmAbout>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(278, 169);
    ui->pnlEaster->SetColor(13162455);
    ui->URLLabel1->SetURL(kBelvorURL);
    ui->URLLabel1->SetColorNormal(clNavy);
    QPalette p = ui->URLLabel1->palette();
    p.setColor(QPalette::WindowText, ToQColor(clNavy));
    ui->URLLabel1->setPalette(p);
    ui->Image2->setPixmap(LogoPicture());
    ui->BitBtn1->OnClick = Handler(this, &TfrmAbout::BitBtn1Click);
    WatchKeys(this);
    // Centred in the primary screen's available area; without a screen the position stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::WatchKeys(QObject* o)
{
    // Key preview: the form sees every key before its controls do.
    o->installEventFilter(this);
    // Recurses only over the widgets present now; widgets added later are not watched.
    for (QObject* child : o->children())
        if (child->isWidgetType()) WatchKeys(child);
}

void TfrmAbout::FormCreate()
{
    ui->Image1->setPixmap(MainIconPicture());
    setWindowIcon(QIcon(MainIconPicture()));
}

void TfrmAbout::BitBtn1Click()
{
    ui->pnlEaster->hide();
    if (Modal()) SetModalResult(mrOk);
    else Close();
}

void TfrmAbout::FormKeyUp(int key, Qt::KeyboardModifiers shift)
{
    // Releases without Alt, and releases of Alt, Shift and the other modifiers themselves, leave
    // typed_ as it is.
    if (!(shift & Qt::AltModifier) || IsModifierKey(key)) return;
    const char letter = LetterOf(key);
    if (letter == '\0') {
        typed_.clear();
        return;
    }
    const std::string next = typed_ + letter;
    // typed_ grows only while Pos finds it within kCode; otherwise it restarts from the one
    // letter. With a code ABC, typing A, B, X leaves X.
    typed_ = Pos(next, kCode) > 0 ? next : std::string(1, letter);
    if (typed_ == kCode) {
        typed_.clear();
        ui->pnlEaster->show();
        ui->pnlEaster->raise();
    }
}

bool TfrmAbout::ContinuesCode(int key) const
{
    const char letter = LetterOf(key);
    return !typed_.empty() && letter != '\0' && Pos(typed_ + letter, kCode) > 0;
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Alt+O in the middle of the code is a letter of the code, not the "&OK" button's access key.
        auto* k = static_cast<QKeyEvent*>(event);
        // Accepting the override has Alt+letter delivered as an ordinary key instead of firing a
        // shortcut, and only when the letter continues the code.
        if ((k->modifiers() & Qt::AltModifier) && ContinuesCode(k->key())) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        // The filter sits on every widget, so a release is taken only at the widget that has
        // focus, or at the form when nothing has focus: one FormKeyUp per release. Auto-repeats
        // are ignored.
        if (!k->isAutoRepeat() && watched->isWidgetType() && static_cast<QWidget*>(watched)->hasFocus()) {
            Guarded([&] { FormKeyUp(k->key(), k->modifiers()); });
        } else if (!k->isAutoRepeat() && watched == this && !focusWidget()) {
            Guarded([&] { FormKeyUp(k->key(), k->modifiers()); });
        }
    }
    return TForm::eventFilter(watched, event);
}

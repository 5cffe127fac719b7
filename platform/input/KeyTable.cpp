/*
 * Translates keys both ways between Qt key codes and virtual-key codes. Letters, digits, keypad
 * digits and F1 to F24 are worked out by arithmetic, since each runs in one unbroken range on both
 * sides. Named keys and punctuation come from kKeys, keypad operators from kPad, and shifted
 * digits from kShiftedDigitKeys and kShiftedDigits. VirtualKeyOf looks at keypad keys first,
 * because they share Qt keys with the main keyboard. QtKeyOf goes the other way and gives text
 * only while neither Ctrl nor Alt is held.
 */
#include "platform/input/KeyTable.h"

#include <array>

namespace {

// One key: its virtual key, the Qt key and text without and with Shift.
struct TKeyRow {
    uint8_t vk;
    // VirtualKeyOf matches a Qt key against either column, so Key_Colon maps back to VK_OEM_1 just
    // as Key_Semicolon does.
    int key, shiftedKey;
    // An empty string means the key types nothing in that shift state; Shift+Tab, for example,
    // gives Key_Backtab with no text.
    const char* text;
    const char* shiftedText;
};

// Letters and digits are added by the functions below; these are the rest.
constexpr TKeyRow kKeys[] = {
    {VK_CANCEL, Qt::Key_Cancel, Qt::Key_Cancel, "", ""},
    {VK_BACK, Qt::Key_Backspace, Qt::Key_Backspace, "\b", "\b"},
    {VK_TAB, Qt::Key_Tab, Qt::Key_Backtab, "\t", ""},
    {VK_RETURN, Qt::Key_Return, Qt::Key_Return, "\r", "\r"},
    {VK_SHIFT, Qt::Key_Shift, Qt::Key_Shift, "", ""},
    {VK_CONTROL, Qt::Key_Control, Qt::Key_Control, "", ""},
    {VK_MENU, Qt::Key_Alt, Qt::Key_Alt, "", ""},
    {VK_PAUSE, Qt::Key_Pause, Qt::Key_Pause, "", ""},
    {VK_CAPITAL, Qt::Key_CapsLock, Qt::Key_CapsLock, "", ""},
    {VK_ESCAPE, Qt::Key_Escape, Qt::Key_Escape, "\x1b", "\x1b"},
    {VK_SPACE, Qt::Key_Space, Qt::Key_Space, " ", " "},
    {VK_PRIOR, Qt::Key_PageUp, Qt::Key_PageUp, "", ""},
    {VK_NEXT, Qt::Key_PageDown, Qt::Key_PageDown, "", ""},
    {VK_END, Qt::Key_End, Qt::Key_End, "", ""},
    {VK_HOME, Qt::Key_Home, Qt::Key_Home, "", ""},
    {VK_LEFT, Qt::Key_Left, Qt::Key_Left, "", ""},
    {VK_UP, Qt::Key_Up, Qt::Key_Up, "", ""},
    {VK_RIGHT, Qt::Key_Right, Qt::Key_Right, "", ""},
    {VK_DOWN, Qt::Key_Down, Qt::Key_Down, "", ""},
    {VK_INSERT, Qt::Key_Insert, Qt::Key_Insert, "", ""},
    {VK_DELETE, Qt::Key_Delete, Qt::Key_Delete, "\x7f", "\x7f"},
    {VK_OEM_1, Qt::Key_Semicolon, Qt::Key_Colon, ";", ":"},
    {VK_OEM_PLUS, Qt::Key_Equal, Qt::Key_Plus, "=", "+"},
    {VK_OEM_COMMA, Qt::Key_Comma, Qt::Key_Less, ",", "<"},
    {VK_OEM_MINUS, Qt::Key_Minus, Qt::Key_Underscore, "-", "_"},
    {VK_OEM_PERIOD, Qt::Key_Period, Qt::Key_Greater, ".", ">"},
    {VK_OEM_2, Qt::Key_Slash, Qt::Key_Question, "/", "?"},
    {VK_OEM_3, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde, "`", "~"},
    {VK_OEM_4, Qt::Key_BracketLeft, Qt::Key_BraceLeft, "[", "{"},
    {VK_OEM_5, Qt::Key_Backslash, Qt::Key_Bar, "\\", "|"},
    {VK_OEM_6, Qt::Key_BracketRight, Qt::Key_BraceRight, "]", "}"},
    {VK_OEM_7, Qt::Key_Apostrophe, Qt::Key_QuoteDbl, "'", "\""},
};

// Shifted digits on a US keyboard: ) ! @ # $ % ^ & * (
constexpr std::array<int, 10> kShiftedDigitKeys = {Qt::Key_ParenRight, Qt::Key_Exclam, Qt::Key_At,
                                                   Qt::Key_NumberSign, Qt::Key_Dollar, Qt::Key_Percent,
                                                   Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk,
                                                   Qt::Key_ParenLeft};
// Indexed by digit in the same order as kShiftedDigitKeys: digit 3 gives Key_NumberSign and the
// text "#".
constexpr const char* kShiftedDigits = ")!@#$%^&*(";

// Keypad keys besides the digits.
struct TPadRow {
    uint8_t vk;
    int key;
    const char* text;
};
// The VK_RETURN row lets keypad Enter (Key_Enter) map to VK_RETURN; QtKeyOf skips this row, so
// VK_RETURN plays back as Key_Return from kKeys.
constexpr TPadRow kPad[] = {{VK_MULTIPLY, Qt::Key_Asterisk, "*"}, {VK_ADD, Qt::Key_Plus, "+"}, {VK_SUBTRACT, Qt::Key_Minus, "-"},
                            {VK_DECIMAL, Qt::Key_Period, "."},   {VK_DIVIDE, Qt::Key_Slash, "/"},  {VK_RETURN, Qt::Key_Enter, "\r"}};

// X key symbols that Qt gives no key code.
struct TNativeRow {
    quint32 keysym;
    int key;
};
constexpr TNativeRow kNative[] = {{0xff6b, Qt::Key_Cancel}};   // Break

// Shift alone still types; Ctrl or Alt turns the key into a command with no text.
bool Typing(Qt::KeyboardModifiers m) { return !(m & (Qt::ControlModifier | Qt::AltModifier)); }

}  // namespace

int KeyOfEvent(int qtKey, quint32 nativeVirtualKey)
{
    // A nonzero Qt key always wins; the native symbol is looked at only when Qt gave 0, and an
    // unknown symbol also gives 0.
    if (qtKey != 0) return qtKey;
    for (const auto& n : kNative)
        if (n.keysym == nativeVirtualKey) return n.key;
    return 0;
}

uint8_t VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad keys come first because their Qt keys are those of the main keyboard: Key_5 with
    // KeypadModifier gives 0x60+5 = 0x65, without it gives 0x35. A keypad key missing from kPad
    // falls through to the main lookups.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint8_t>(VK_NUMPAD0 + (key - Qt::Key_0));
        for (const auto& p : kPad)
            if (p.key == key) return p.vk;
    }
    // Qt's codes for A to Z and 0 to 9 are their ASCII codes, which are also the virtual keys, so
    // Key_A (0x41) becomes 0x41.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint8_t>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint8_t>(key);
    // A shifted digit maps back to its digit key: Key_At sits at index 2, so it gives '2'.
    for (int d = 0; d < 10; ++d)
        if (kShiftedDigitKeys[static_cast<std::size_t>(d)] == key) return static_cast<uint8_t>('0' + d);
    // F keys run consecutively on both sides: Key_F5 gives VK_F1+4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint8_t>(VK_F1 + (key - Qt::Key_F1));
    if (key == Qt::Key_Enter) return VK_RETURN;
    // The first matching row wins, with either its unshifted or its shifted key; a key found in no
    // table gives 0.
    for (const auto& k : kKeys)
        if (k.key == key || k.shiftedKey == key) return k.vk;
    return 0;
}

TQtKey QtKeyOf(uint8_t vk, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool typing = Typing(modifiers);
    TQtKey out;
    if (vk >= 'A' && vk <= 'Z') {
        out.key = vk;
        // The key code stays the capital letter; only the text changes case, so 'A' without Shift
        // types "a".
        if (typing) out.text = QChar(shift ? vk : vk + ('a' - 'A'));
    } else if (vk >= '0' && vk <= '9') {
        // With Shift, '3' becomes Key_NumberSign and types "#".
        out.key = shift ? kShiftedDigitKeys[vk - '0'] : vk;
        if (typing) out.text = QChar(shift ? kShiftedDigits[vk - '0'] : static_cast<char>(vk));
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
        out.key = Qt::Key_0 + (vk - VK_NUMPAD0);
        out.keypad = true;
        if (typing) out.text = QChar('0' + (vk - VK_NUMPAD0));
    } else if (vk >= VK_F1 && vk < VK_F1 + 24) {
        out.key = Qt::Key_F1 + (vk - VK_F1);
    } else {
        // The VK_RETURN row is skipped here, so Return resolves through kKeys as Key_Return and
        // not as keypad Enter.
        for (const auto& p : kPad)
            if (p.vk == vk && vk != VK_RETURN) {
                out.key = p.key;
                out.keypad = true;
                if (typing) out.text = QString::fromLatin1(p.text);
                return out;
            }
        for (const auto& k : kKeys)
            if (k.vk == vk) {
                out.key = shift ? k.shiftedKey : k.key;
                if (typing) out.text = QString::fromLatin1(shift ? k.shiftedText : k.text);
                return out;
            }
    }
    // A virtual key that matches nothing comes back with key 0 and empty text.
    return out;
}

// Key arguments of the controls' events as the holders expect them: KeyCode a Windows virtual-key
// code (letters and digits equal Qt's codes; keypad keys carry Qt's keypad modifier), KeyAscii the
// character typed, Shift as in VbMouse.h. Keys without a code give 0.
#pragma once

#include <QKeyEvent>

#include <cstdint>

namespace vbkeys {

// The KeyCode values by VB's names.
inline constexpr int16_t vbKeySpace = 32;
inline constexpr int16_t vbKey0 = 48;
inline constexpr int16_t vbKey9 = 57;
inline constexpr int16_t vbKeyB = 66;
inline constexpr int16_t vbKeyC = 67;
inline constexpr int16_t vbKeyL = 76;
inline constexpr int16_t vbKeyM = 77;
inline constexpr int16_t vbKeyN = 78;
inline constexpr int16_t vbKeyP = 80;
inline constexpr int16_t vbKeyR = 82;
inline constexpr int16_t vbKeyS = 83;
inline constexpr int16_t vbKeyW = 87;
inline constexpr int16_t vbKeyNumpad0 = 96;
inline constexpr int16_t vbKeyNumpad9 = 105;
inline constexpr int16_t vbKeyMultiply = 106;
inline constexpr int16_t vbKeyAdd = 107;
inline constexpr int16_t vbKeySubtract = 109;
inline constexpr int16_t vbKeyDivide = 111;
inline constexpr int16_t vbKeyF1 = 112;

inline int16_t keyCode(const QKeyEvent *event)
{
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<int16_t>(96 + key - Qt::Key_0);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<int16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<int16_t>(112 + key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return keypad ? 110 : 46;
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Plus: return keypad ? 107 : 0;
    case Qt::Key_Minus: return keypad ? 109 : 0;
    case Qt::Key_Period: return keypad ? 110 : 0;
    case Qt::Key_Slash: return keypad ? 111 : 0;
    default: return 0;
    }
}

// The typed character for KeyPress, or -1 when the key types none the 8-bit events can carry.
inline int16_t keyAscii(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() != 1 || text[0].unicode() > 255)
        return -1;
    return static_cast<int16_t>(text[0].unicode());
}

} // namespace vbkeys

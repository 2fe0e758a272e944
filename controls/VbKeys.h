// Key arguments of the controls' events as the holders expect them: KeyCode a Windows virtual-key
// code, named below as VB names them (vbKeyA = 65, vbKeyF1 = 112...; letters and digits equal Qt's
// codes; keypad keys carry Qt's keypad modifier), KeyAscii the character typed, Shift as in VbMouse.h.
// Keys without a code give 0. The digit keys are known by where they sit, as Windows knows them.
#pragma once

#include <QKeyEvent>

#include <cstdint>

namespace vbkeys {

// The virtual-key codes by VB's names, for KeyDown and KeyUp handlers.
enum VbKeyCode : int16_t {
    vbKeyLButton = 1,
    vbKeyRButton = 2,
    vbKeyCancel = 3,
    vbKeyMButton = 4,
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyClear = 12,
    vbKeyReturn = 13,
    vbKeyShift = 16,
    vbKeyControl = 17,
    vbKeyMenu = 18, // Alt
    vbKeyPause = 19,
    vbKeyCapital = 20, // Caps Lock
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeySelect = 41,
    vbKeyPrint = 42,
    vbKeyExecute = 43,
    vbKeySnapshot = 44,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKeyHelp = 47,
    vbKey0 = 48, vbKey1, vbKey2, vbKey3, vbKey4, vbKey5, vbKey6, vbKey7, vbKey8, vbKey9,
    vbKeyA = 65, vbKeyB, vbKeyC, vbKeyD, vbKeyE, vbKeyF, vbKeyG, vbKeyH, vbKeyI, vbKeyJ, vbKeyK, vbKeyL, vbKeyM,
    vbKeyN, vbKeyO, vbKeyP, vbKeyQ, vbKeyR, vbKeyS, vbKeyT, vbKeyU, vbKeyV, vbKeyW, vbKeyX, vbKeyY, vbKeyZ,
    vbKeyNumpad0 = 96, vbKeyNumpad1, vbKeyNumpad2, vbKeyNumpad3, vbKeyNumpad4,
    vbKeyNumpad5, vbKeyNumpad6, vbKeyNumpad7, vbKeyNumpad8, vbKeyNumpad9,
    vbKeyMultiply = 106,
    vbKeyAdd = 107,
    vbKeySeparator = 108,
    vbKeySubtract = 109,
    vbKeyDecimal = 110,
    vbKeyDivide = 111,
    vbKeyF1 = 112, vbKeyF2, vbKeyF3, vbKeyF4, vbKeyF5, vbKeyF6, vbKeyF7, vbKeyF8,
    vbKeyF9, vbKeyF10, vbKeyF11, vbKeyF12, vbKeyF13, vbKeyF14, vbKeyF15, vbKeyF16,
    vbKeyNumlock = 144,
    vbKeyScrollLock = 145,
};

namespace detail {

// The key's place on the keyboard, from the native scan code that Qt's xcb and Wayland platforms fill
// in: the xkb key code, which is the kernel's key number + 8 whatever the layout. Events a program
// makes carry 0.
// Windows gives the keys of the digit row the digits' codes in every layout, whatever they type:
// "@" for Shift+2 on a US keyboard, "é" for the 2 key on a French one, "§" for Shift+3 on a German
// one. X11 names the symbol typed instead, so the digit comes from the key's place.
inline int digitRowDigit(quint32 scanCode)
{
    constexpr quint32 key1 = 10, key0 = 19; // KEY_1 (2) to KEY_0 (11), + 8
    if (scanCode < key1 || scanCode > key0)
        return -1;
    return static_cast<int>(scanCode - key1 + 1) % 10;
}

// The keypad's digit keys, KEY_KP7 (71) to KEY_KP0 (82) without the "-" and "+" between, + 8.
inline int keypadDigit(quint32 scanCode)
{
    switch (scanCode) {
    case 79: return 7;
    case 80: return 8;
    case 81: return 9;
    case 83: return 4;
    case 84: return 5;
    case 85: return 6;
    case 87: return 1;
    case 88: return 2;
    case 89: return 3;
    case 90: return 0;
    default: return -1;
    }
}

} // namespace detail

inline int16_t keyCode(const QKeyEvent *event)
{
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<int16_t>(vbKeyNumpad0 + key - Qt::Key_0);
    // With Num Lock on, Shift turns X11's keypad digits into the arrows and Home, End... printed beside
    // them; Shift with a keypad digit still means the digit (without Num Lock the bare keys stay arrows).
    if (keypad && (event->modifiers() & Qt::ShiftModifier)) {
        if (const int digit = detail::keypadDigit(event->nativeScanCode()); digit >= 0)
            return static_cast<int16_t>(vbKeyNumpad0 + digit);
    }
    // AltGr types a third symbol on the key (German AltGr+2 is "²"): Windows counts it as Ctrl+Alt, so it
    // is no bare digit.
    if (!keypad && !(event->modifiers() & Qt::GroupSwitchModifier)) {
        if (const int digit = detail::digitRowDigit(event->nativeScanCode()); digit >= 0)
            return static_cast<int16_t>(vbKey0 + digit);
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<int16_t>(key);
    // Windows numbers F1 to F24 in one run; VB names the first sixteen.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<int16_t>(vbKeyF1 + key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return keypad ? vbKeyDecimal : vbKeyDelete;
    case Qt::Key_Asterisk: return keypad ? vbKeyMultiply : 0;
    case Qt::Key_Plus: return keypad ? vbKeyAdd : 0;
    case Qt::Key_Minus: return keypad ? vbKeySubtract : 0;
    case Qt::Key_Period: return keypad ? vbKeyDecimal : 0;
    case Qt::Key_Slash: return keypad ? vbKeyDivide : 0;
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

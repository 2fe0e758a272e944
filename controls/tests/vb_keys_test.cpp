// The key codes the controls pass on: Qt's keys become Windows virtual-key codes, keypad keys their
// own codes, and the names the holders switch on carry VB's numbers.
#include "VbKeys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

using namespace vbkeys;

// Sends hand-built key presses through keyCode and compares the results with the expected
// virtual-key codes. Some expectations use the vbkeys names and others bare numbers, so the table
// checks the constants as well as the mapping. The events are passed straight to the function, so
// no widget or focus is involved.
TEST(VbKeysTest, QtKeysBecomeTheVirtualKeyCodesVbNames)
{
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        // Zero stands for a key that has no code to pass on.
        int16_t expected;
    };
    // The keypad modifier decides between keys Qt gives the same name: Delete is 46 on its own but
    // vbKeyDecimal from the keypad, and Plus is 107 from the keypad but 0 elsewhere. Return and
    // keypad Enter share 13. Function keys count up from F1 at 112, so F16 is 112 + 15 = 127.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65},
        {Qt::Key_P, Qt::ShiftModifier, vbKeyP},
        {Qt::Key_Z, Qt::NoModifier, vbKeyZ},
        {Qt::Key_0, Qt::NoModifier, vbKey0},
        {Qt::Key_9, Qt::NoModifier, 57},
        {Qt::Key_5, Qt::KeypadModifier, vbKeyNumpad5},
        {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, vbKeyF12},
        {Qt::Key_F16, Qt::NoModifier, 127},
        {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Return, Qt::NoModifier, vbKeyReturn},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Delete, Qt::NoModifier, 46},
        {Qt::Key_Delete, Qt::KeypadModifier, vbKeyDecimal},
        {Qt::Key_Insert, Qt::NoModifier, 45},
        {Qt::Key_Home, Qt::NoModifier, 36},
        {Qt::Key_End, Qt::NoModifier, 35},
        {Qt::Key_PageUp, Qt::NoModifier, 33},
        {Qt::Key_PageDown, Qt::NoModifier, 34},
        {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Plus, Qt::NoModifier, 0},
        {Qt::Key_Asterisk, Qt::KeypadModifier, vbKeyMultiply},
        {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_Minus, Qt::KeypadModifier, vbKeySubtract},
        {Qt::Key_Eacute, Qt::NoModifier, 0},
    };
    for (const Case &c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers);
        EXPECT_EQ(keyCode(&event), c.expected) << "Qt key 0x" << std::hex << c.qtKey;
    }
}

} // namespace

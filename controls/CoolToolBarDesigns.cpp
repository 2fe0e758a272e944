/*
 * Builds the stored designs of two toolbars in memory, as property bags under the same keys that
 * CoolToolBar::ReadProperties looks up. Toolbar-wide colours and switches go in one by one, next
 * to the default the reader falls back to. The buttons come from a table whose rows are numbered
 * from 0 and stored as slot values plus a picture. No state is kept between calls: a builder fills
 * a fresh bag and returns it.
 */
#include "CoolToolBarDesigns.h"

#include "ControlPictures.h"

namespace {

struct SlotDesign {
    int x, y, width, height;
    const char *caption;
    const char *picture;
};

// A row's place in the table is its slot number, the one ButtonClicked later reports, so moving or
// inserting a row renumbers those after it. The order need not follow the screen: "Add mark" is
// slot 12 but sits at x 422, left of slot 10 at x 460.
void storeSlots(PropertyBag &bag, const std::initializer_list<SlotDesign> &designs)
{
    int index = 0;
    for (const SlotDesign &d : designs) {
        writeToolbarSlot(bag, index, d.x, d.y, d.width, d.height, QString::fromLatin1(d.caption), true);
        bag.writePicture(QStringLiteral("zImg") + QString::number(index),
                         controlPicture(QStringLiteral("toolbar/") + QLatin1String(d.picture)));
        ++index;
    }
}

} // namespace

void writeToolbarSlot(PropertyBag &bag, int index, int x, int y, int width, int height, const QString &caption,
                      bool used, int special)
{
    const QString n = QString::number(index);
    // The letters A to G must stay in step with kSlotKeys, which reads them back as X, Y, Width,
    // Height, Caption, Used and Special.
    bag.writeAlways(QStringLiteral("ButtonsDataA") + n, x);
    bag.writeAlways(QStringLiteral("ButtonsDataB") + n, y);
    bag.writeAlways(QStringLiteral("ButtonsDataC") + n, width);
    bag.writeAlways(QStringLiteral("ButtonsDataD") + n, height);
    bag.writeAlways(QStringLiteral("ButtonsDataE") + n, caption);
    bag.writeAlways(QStringLiteral("ButtonsDataF") + n, used);
    bag.writeAlways(QStringLiteral("ButtonsDataG") + n, special);
}

PropertyBag mainWindowToolbarDesign()
{
    PropertyBag bag;
    bag.writeColor(QStringLiteral("BackColor1"), 0xF0F0F0, 0xFFFFFF);
    bag.writeColor(QStringLiteral("BackColor2"), 0xDFD2D0, 0xE0E0E0);
    bag.writeBool(QStringLiteral("HighlightedStyle"), true, false);
    storeSlots(bag, {
        {2, 1, 22, 22, "New project", "new-project.svg"},
        {26, 1, 22, 22, "Open Project", "open-project.svg"},
        {50, 1, 22, 22, "Save Project", "save-project.svg"},
        {90, 1, 22, 22, "Undo", "undo.svg"},
        {114, 1, 22, 22, "Redo", "redo.svg"},
        {160, 1, 22, 22, "Play", "play.svg"},
        {184, 1, 22, 22, "Stop", "stop.svg"},
        {220, 1, 22, 22, "Rewind", "rewind.svg"},
        {244, 1, 22, 22, "Jump back 5 seconds", "jump-back.svg"},
        {268, 1, 22, 22, "Jump ahead 5 seconds", "jump-ahead.svg"},
        {460, 1, 58, 22, "Record", "record.svg"},
        {524, 1, 90, 22, "Repeat last recording", "repeat-recording.svg"},
        {422, 1, 22, 22, "Add mark", "add-mark.svg"},
    });
    // Slots 13 to 16 are stored in use with no size, which keeps them out of sight.
    for (int i = 13; i <= 16; ++i)
        writeToolbarSlot(bag, i, 150, 0, 0, 0, QString(), true);
    bag.writeColor(QStringLiteral("ButtonsBorder"), 0xA0A0A0, 0);
    bag.writeColor(QStringLiteral("MouseOver_BorderColor"), 0xFF8080, 0x80000008);
    bag.writeColor(QStringLiteral("MouseOver_BackColor"), 0xFFC0C0, 0x80000005);
    bag.writeColor(QStringLiteral("OverShapeShadowColor"), 0xEAE2E0, 0xF0F0F0);
    // The lines fall in the gaps between groups: the slot at x 50 ends at 72 and the next starts
    // at 90, so 80 lies between them.
    bag.writeString(QStringLiteral("DivLinePos"), QStringLiteral("80;148;304;450"), QString());
    bag.writeColor(QStringLiteral("DivLineBackColor1"), 0x808080, 0);
    bag.writeColor(QStringLiteral("DivLineBackColor2"), 0xFFFFFF, 0);
    bag.writeBool(QStringLiteral("KeyboardSupport"), true, false);
    return bag;
}

PropertyBag eventsEditorToolbarDesign()
{
    PropertyBag bag;
    bag.writeColor(QStringLiteral("BackColor2"), 0xEAE0E0, 0xE0E0E0);
    // Within a group the buttons are 22 px apart (30, 52, 74); a new group starts after 28 px (74
    // to 102). DivLinePos is not written here, so this toolbar reads an empty list and shows no
    // dividers.
    storeSlots(bag, {
        {1, 2, 20, 20, "Add audio file...", "add-audio-file.svg"},
        {1, 30, 20, 20, "Cut", "cut.svg"},
        {1, 52, 20, 20, "Copy", "copy.svg"},
        {1, 74, 20, 20, "Paste", "paste.svg"},
        {1, 102, 20, 20, "Split", "split.svg"},
        {1, 130, 20, 20, "Delete", "delete.svg"},
    });
    bag.writeColor(QStringLiteral("ButtonsBorder"), 0xC0C0C0, 0);
    bag.writeLong(QStringLiteral("ButtonsShape"), 0, 4);
    bag.writeColor(QStringLiteral("MouseOver_BorderColor"), 0x702020, 0x80000008);
    bag.writeColor(QStringLiteral("MouseOver_BackColor"), 0xFFC0C0, 0x80000005);
    bag.writeColor(QStringLiteral("DivLineBackColor1"), 0x808080, 0);
    return bag;
}

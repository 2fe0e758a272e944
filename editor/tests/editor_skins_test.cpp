// Event skins read from style files: slices, close button, font, the load's refusals, and the start-up
// leaving out a skin it cannot use while keeping the others.
#include "EditorTestBed.h"
#include "SkinFixtures.h"

#include "EvEd_DrawEvent_Background.h"
#include "EvEd_DrawStyleData_Class.h"
#include "EventSkins.h"

#include "app/Module1.h"
#include "util/PortPaths.h"

#include <QDir>

#include <gtest/gtest.h>

using editor_testing::SkinFolder;

namespace {

// Common ground for the skin tests: ui stands in for the message boxes and keeps what was shown,
// and folder holds the style files a test writes. Both are made anew for each test, so messages do
// not carry over from one test to the next, though they do add up within one.
class EditorSkins : public ::testing::Test {
protected:
    void SetUp() override { editor_testing::application(); }

    // The alpha byte is forced to opaque, so that the comparison is about the colour alone and a
    // surface whose format leaves alpha unset still matches.
    QRgb pixel(const UTIL_VirtualDC &surface, int x, int y) const { return surface.image().pixel(x, y) | 0xFF000000u; }

    testing_core::FakeUi ui;
    SkinFolder folder;
};

TEST_F(EditorSkins, TheShippedBarStyleSkinLoadsWhole)
{
    EvEd_DrawStyleData_Class style;
    const QString file = corvanta::programFolder() + QStringLiteral("/styles/waveEvent.xml");
    ASSERT_TRUE(style.LoadStyle(file));
    // A load can return true and still have warned, as it does for a missing font, so the return
    // value alone would not show that the file was read whole.
    EXPECT_TRUE(ui.messageBoxes->shown.empty());
    EXPECT_EQ(style.StyleName(), QStringLiteral("waveEvent.xml"));
    EXPECT_EQ(style.vDC_TopBar_Left.Width(), 8);
    EXPECT_EQ(style.vDC_TopBar_Fill.Height(), 16);
    EXPECT_EQ(style.vDC_VerticalBar_Left.Width(), 2);
    EXPECT_EQ(style.vDC_BottomBar_Fill.Height(), 4);
    EXPECT_TRUE(style.hasCloseButton);
    EXPECT_EQ(style.vDC_CloseButton_Normal.Width(), 11);
    // A negative value places the button from the frame's right end, so it keeps its distance when
    // the event gets longer.
    EXPECT_EQ(style.CloseButton_X, -15);
    EXPECT_TRUE(style.wFont.Bold);
    EXPECT_EQ(style.FontColor, 0xFFFFFF);
}

TEST_F(EditorSkins, SlicesAreTheirRectanglesOfTheImage)
{
    EvEd_DrawStyleData_Class style;
    ASSERT_TRUE(style.LoadStyle(folder.writeDefault()));
    // The order here has to match kTestSlices, because the loop pairs the two by index. A surface
    // put in another place would be compared with a different slice's size and colour.
    const UTIL_VirtualDC *surfaces[] = {&style.vDC_TopBar_Left,     &style.vDC_TopBar_Fill,      &style.vDC_TopBar_Right,
                                        &style.vDC_VerticalBar_Left, &style.vDC_VerticalBar_right, &style.vDC_BottomBar_Left,
                                        &style.vDC_BottomBar_Fill,   &style.vDC_BottomBar_Right};
    for (size_t i = 0; i < 8; ++i) {
        const editor_testing::TestSlice &s = editor_testing::kTestSlices[i];
        SCOPED_TRACE(s.name);
        // X2 and Y2 are exclusive: a slice from 10 to 40 is 30 pixels wide, with its last column
        // at 39.
        EXPECT_EQ(surfaces[i]->Width(), s.x2 - s.x1);
        EXPECT_EQ(surfaces[i]->Height(), s.y2 - s.y1);
        // The two opposite corners are sampled, so a slice of the right size that was cut from the
        // wrong place can still be caught.
        EXPECT_EQ(pixel(*surfaces[i], 0, 0), s.colour);
        EXPECT_EQ(pixel(*surfaces[i], s.x2 - s.x1 - 1, s.y2 - s.y1 - 1), s.colour);
    }
    EXPECT_EQ(pixel(style.vDC_CloseButton_MouseOver, 5, 5), editor_testing::kCloseOver);
    EXPECT_EQ(style.CloseButton_X, -20);
    EXPECT_EQ(style.wFont.Name, QStringLiteral("Palatino Linotype"));
    // The size and the colour are what show that the font element was read: the name is the same
    // as the one used when the element is missing, while there the size is 8 and the colour
    // 0xFFFFFF.
    EXPECT_EQ(style.wFont.Size, 9);
    EXPECT_EQ(style.TitleX, 5);
    EXPECT_EQ(style.FontColor, 0x00FFFF);
}

TEST_F(EditorSkins, SliceNumbersAreReadLeadingAndRoundedAndSwappedWhenReversed)
{
    struct Case {
        const char *x1, *x2;
        int left, width;
    };
    // The reversed pair 40 and 10 becomes 10 to 40. Halves round to the even number, so 12.5 and
    // 13.5 give 12 and 14, a width of 2. Only the leading number counts: "7px" is 7 and "abc" is
    // 0, which then swap to 0 to 7. Leading blanks are skipped.
    for (const Case &c : {Case{"40", "10", 10, 30}, Case{"12.5", "13.5", 12, 2}, Case{"7px", "abc", 0, 7},
                          Case{" 3", "9", 3, 6}}) {
        EvEd_DrawStyleData_Class style;
        // The Y values are reversed in every case, so the swap of the heights is tested along with
        // each pair of X values.
        const QString fill = QStringLiteral("<X1>%1</X1><Y1>16</Y1><X2>%2</X2><Y2>0</Y2>").arg(c.x1, c.x2);
        ASSERT_TRUE(style.LoadStyle(folder.write(QStringLiteral("s.xml"), SkinFolder::font() + SkinFolder::slices({{"TopBar_Fill", fill}}))));
        EXPECT_EQ(style.vDC_TopBar_Fill.Width(), c.width) << c.x1 << " " << c.x2;
        EXPECT_EQ(style.vDC_TopBar_Fill.Height(), 16);
        // The close button is optional. Without its element the load succeeds and the button's
        // surface stays empty, so drawing code has to look at hasCloseButton first.
        EXPECT_FALSE(style.hasCloseButton);
        EXPECT_EQ(style.vDC_CloseButton_Normal.Width(), 0);
    }
}

TEST_F(EditorSkins, RefusedLoadsSayWhyAndReturnFalse)
{
    struct Case {
        const char *name;
        QString body;
        QString image;
        QString message;
    };
    // The messages are compared letter for letter, so the class name is spelled here as the loader
    // reports it.
    const QString head = QStringLiteral("EvEd_DrayStyleData_Class::LoadStyle\r\n");
    // This button has a position and two of its pictures but not the normal one, and that alone is
    // enough to refuse the whole skin.
    const QString noNormal = QStringLiteral("<Close_Button><x>1</x><MouseOver_ImageFile>over.png</MouseOver_ImageFile>"
                                            "<Clicked_ImageFile>pressed.png</Clicked_ImageFile></Close_Button>");
    // The second case names the style file itself as its picture: the file exists but cannot be
    // decoded, and it gets the same message as a file that is not there. The last case drops one
    // slice, and the message names it.
    const std::vector<Case> cases = {
        {"MissingImage", SkinFolder::font() + SkinFolder::slices(), QStringLiteral("none.png"), head + "Invalid image file"},
        {"NotAnImage", SkinFolder::font() + SkinFolder::slices(), QStringLiteral("s.xml"), head + "Invalid image file"},
        {"NoNormalButton", noNormal + SkinFolder::font() + SkinFolder::slices(), QStringLiteral("frame.png"),
         head + "Invalid image file: Normal_ImageFile"},
        {"MissingSlice", SkinFolder::font() + SkinFolder::slices({{"BottomBar_Right", QString()}}), QStringLiteral("frame.png"),
         head + "Element not found: BottomBar_Right"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's message list, so it is emptied before each load; otherwise
        // the count of one below would fail from the second case on.
        ui.messageBoxes->shown.clear();
        EvEd_DrawStyleData_Class style;
        EXPECT_FALSE(style.LoadStyle(folder.write(QStringLiteral("s.xml"), c.body, c.image)));
        ASSERT_EQ(ui.messageBoxes->shown.size(), 1u);
        EXPECT_EQ(ui.messageBoxes->shown[0].text, c.message);
        // The name stays empty after a refusal, so a style that did not load does not carry the
        // name of its file.
        EXPECT_TRUE(style.StyleName().isEmpty());
    }
}

TEST_F(EditorSkins, AMissingFontOnlyWarnsAndBoldMustReadTrue)
{
    EvEd_DrawStyleData_Class plain;
    ASSERT_TRUE(plain.LoadStyle(folder.write(QStringLiteral("a.xml"), SkinFolder::slices())));
    // A missing font is reported once and replaced by fixed values: size 8, not bold, white. The
    // slices are still read and the skin stays usable, unlike the refusals above.
    ASSERT_EQ(ui.messageBoxes->shown.size(), 1u);
    EXPECT_EQ(ui.messageBoxes->shown[0].text, QStringLiteral("EvEd_DrayStyleData_Class::LoadStyle\r\nFont Element not found"));
    EXPECT_EQ(plain.wFont.Name, QStringLiteral("Palatino Linotype"));
    EXPECT_EQ(plain.wFont.Size, 8);
    EXPECT_FALSE(plain.wFont.Bold);
    EXPECT_EQ(plain.FontColor, 0xFFFFFF);
    // The text is trimmed and compared with "true" ignoring case. Other common ways to say yes,
    // such as "1", count as false.
    for (const auto &[text, bold] : {std::pair{" TRUE ", true}, std::pair{"1", false}, std::pair{"yes", false}}) {
        EvEd_DrawStyleData_Class style;
        ASSERT_TRUE(style.LoadStyle(folder.write(QStringLiteral("b.xml"), SkinFolder::font(QString::fromLatin1(text)) + SkinFolder::slices())));
        EXPECT_EQ(style.wFont.Bold, bold) << text;
    }
}

// An unreadable skin or one whose picture is 8192 pixels wide or more used to end the start-up: such a
// skin is now left out and the start-up goes on with the others.
TEST_F(EditorSkins, TheStartUpLeavesOutSkinsItCannotUseAndKeepsTheOthers)
{
    const QString program = folder.path(QStringLiteral("program"));
    QDir().mkpath(program + QStringLiteral("/styles"));
    SkinFolder skins;
    // 8192 is the smallest width that is refused, so this picture sits exactly on the limit. It is
    // a valid image otherwise, and the height plays no part.
    QImage wide(8192, 4, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(program + QStringLiteral("/styles/wide.png")));
    QFile::copy(skins.path(QStringLiteral("frame.png")), program + QStringLiteral("/styles/frame.png"));
    // The style files name their button pictures without a folder, so copies have to lie next to
    // them; without these the good skin would be refused too.
    for (const char *button : {"close.png", "over.png", "pressed.png"})
        QFile::copy(skins.path(QString::fromLatin1(button)), program + QStringLiteral("/styles/") + QString::fromLatin1(button));
    // An ASSERT inside a lambda leaves only the lambda, not the test. If a file could not be
    // opened, the test would go on without it.
    const auto writeStyle = [&](const QString &name, const QString &image) {
        QFile file(program + QStringLiteral("/styles/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("<s><imagefile>") + image + QStringLiteral("</imagefile>") + SkinFolder::closeButton() +
                    SkinFolder::font() + SkinFolder::slices() + QStringLiteral("</s>"))
                       .toUtf8());
    };
    // The names of the two bad skins sort before and after the good one, so in a listing by name
    // the start-up meets a failure on either side of it.
    writeStyle(QStringLiteral("a_wide.xml"), QStringLiteral("wide.png"));
    writeStyle(QStringLiteral("WaveEvent.XML"), QStringLiteral("frame.png"));
    QFile broken(program + QStringLiteral("/styles/broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file begins with the PNG signature and goes on with plain text, so it looks like a
    // picture by its first bytes but fails when decoded.
    broken.write("\x89PNG\r\n\x1a\n not a picture after all");
    broken.close();
    writeStyle(QStringLiteral("z_undecodable.xml"), QStringLiteral("broken.png"));

    // The program folder is a setting for the whole process. It is put back before the first
    // ASSERT that follows, since a failure there would end the test and leave later ones looking
    // for the shipped skins in this folder.
    const QString before = corvanta::programFolder();
    corvanta::setProgramFolder(program);
    EventSkins_Install();
    Module1_LoadDrawStyles();
    corvanta::setProgramFolder(before);

    ASSERT_EQ(Module1_DrawStyles().size(), 1u);
    // The file name keeps its letter case; the frame of type 0 finds it ignoring case.
    const auto style = EventSkins_Find(QStringLiteral("waveevent.xml"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->StyleName(), QStringLiteral("WaveEvent.XML"));
    EvEd_DrawEvent_Background frame;
    frame.SetEventType(0);
    EXPECT_TRUE(frame.StyleFound());
}

} // namespace

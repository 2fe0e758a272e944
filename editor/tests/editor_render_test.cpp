// The editor as it is drawn: a few channels and events on the shipped bar-style skin, grabbed from the
// offscreen window. The pixels that matter are checked here; with CORVANTA_SHOTS_DIR set the picture is
// also written there for a look.
#include "EditorTestBed.h"
#include "TestShots.h"
#include "vb/ColorRef.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using editor_testing::EditorTestBed;

namespace {

QImage grabEditor(EditorTestBed &t, const char *name)
{
    QApplication::processEvents();
    const QImage image = t.editor->grab().toImage();
    testshots::save(image, QLatin1String(name));
    return image;
}

QColor rgb(int32_t bgr)
{
    return QColor::fromRgb(vb::ColorRefToArgb(static_cast<uint32_t>(bgr)));
}

TEST(EditorRender, RowsEventsFramesAndThePlayLineDrawWhereTheyArePlaced)
{
    EditorTestBed t(900, 360);
    const double music = t.channel(0), voice1 = t.channel(1), voice2 = t.channel(2);
    const int32_t intro = t.addEvent(music, 1000, 9000, QStringLiteral("Intro, music bed"));
    t.addEvent(music, 12000, 6000, QStringLiteral("Theme"), false, 2.0);
    const int32_t talk = t.addEvent(voice1, 3000, 7000, QStringLiteral("Presenter"), true);
    t.addEvent(voice2, 8000, 2500, QStringLiteral("Jingle"), false, 0.5);
    t.addEvent(voice2, 15000, 20000, QStringLiteral("Reaching past the right edge"));
    MsgParametersClass play;
    play.Player_TimePos = 6000;
    t.send(Msg_Player_TimePos, play);

    const QImage image = grabEditor(t, "editor_rows_events");
    const QPoint area(25, 27); // the rows area's top left in the editor
    // Row background and division lines.
    EXPECT_EQ(image.pixelColor(area + QPoint(850, 30)), rgb(EventsEditor_UserCtrl::MainPicBackColor));
    EXPECT_EQ(image.pixelColor(area + QPoint(700, 56)), rgb(0x808080));
    EXPECT_EQ(image.pixelColor(area + QPoint(700, 112)), rgb(0x808080));
    // The intro's frame: a blue title bar at its top, white inside once the bar and the sides end.
    const EventPicture *pic = t.picture(music, intro);
    ASSERT_NE(pic, nullptr);
    const QColor bar = image.pixelColor(area + pic->box.topLeft() + QPoint(pic->box.width() - 40, 8));
    EXPECT_GT(bar.blue(), bar.red() + 40) << "the title bar is blue";
    // The unselected wave area's background, then the selected one's.
    EXPECT_EQ(image.pixelColor(area + pic->box.topLeft() + QPoint(20, 30)), rgb(0xF1F0F0));
    const EventPicture *selected = t.picture(voice1, talk);
    EXPECT_EQ(image.pixelColor(area + selected->box.topLeft() + QPoint(20, 30)), rgb(0xFFFFFF));
    // The play position at 6000 ms (x 240) is a black line inside the presenter's event.
    EXPECT_EQ(image.pixelColor(area + QPoint(240, selected->box.top() + 30)), QColor(Qt::black));

    // Scrolled so that the intro begins far left of the area: its picture starts at -100, its title
    // stays in view at the area's left edge, and its left corner lies outside.
    t.editor->ScrollToTimeMS(6000);
    const QImage scrolled = grabEditor(t, "editor_scrolled");
    pic = t.picture(music, intro);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->box.left(), -100);
    const QColor title = scrolled.pixelColor(area + QPoint(1, pic->box.top() + 8));
    EXPECT_GT(title.blue(), title.red() + 40) << "the title bar runs to the area's left edge";
}

} // namespace

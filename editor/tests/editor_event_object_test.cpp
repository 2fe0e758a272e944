// The event object: its visible part and surface, the picture wrapper, the title with the gain, the
// play-position line, its identity rules, and the popup menu with the private message each choice
// passes to the editor's private subscriber.
#include "EditorTestBed.h"
#include "SkinFixtures.h"

#include "EvEd_DrawStyleData_Class.h"
#include "EvEd_EventsClass.h"
#include "EventMenu.h"
#include "UTIL_EventPicWrapper_Class.h"

#include "bus/MsgHandlerClass.h"
#include "menus/UTIL_cVBPopUpMenu.h"
#include "util/UtilNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using corvanta::PopupMenuItem;

namespace {

// One private message as the subscriber received it. The values are copied, since the parameters
// arrive by reference and belong to the sender. In these tests newValue is other than 0 only for a
// gain choice.
struct Passed {
    int32_t sender;
    int32_t msg;
    double newValue;
};

// Runs one event object without an editor. A subscriber on its private handler takes the editor's
// place and records what the object passes, and a callback records the rectangles it copies to the
// screen.
class EditorEventObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_testing::application();
        auto loaded = std::make_shared<EvEd_DrawStyleData_Class>();
        // A failed assertion in SetUp keeps the test body from running, so no test works with a
        // half-built object.
        ASSERT_TRUE(loaded->LoadStyle(skins.writeDefault()));
        object = std::make_shared<EvEd_EventsClass>();
        object->Frame().SetDrawStyle(loaded);
        // The tests expect this 7 as the sender of the passed messages.
        object->setClassID(7);
        object->Owner_MsgHandler = std::make_shared<MsgHandlerClass>();
        // SetOwner wants a weak reference next to the callback. The fixture is not held by a
        // shared pointer, so its lifetime token supplies one.
        object->Owner_MsgHandler->SetOwner(std::weak_ptr<const void>(lifetime), [this](int32_t s, int32_t m, MsgParametersClass &p) {
            passed.push_back({s, m, p.EventEditorPrivMSG_NewValue});
        });
        event = std::make_shared<CDC_Event_Wave_Class>();
        event->Title = QStringLiteral("Take");
        // A factor of 1.0 means no gain, so the title is drawn without a gain part.
        event->GainFactor = 1.0;
        event->EndMS = 10000;
        object->Set_EventObj(event);
    }

    // Shows the object as the editor does: at logical left and width in a 600 pixel area.
    void show(int32_t picLeft, int32_t picWidth)
    {
        // The false flags hold back drawing while the values are set one by one; the single
        // Draw_vDC at the end then draws with all of them. With true, a setter draws by itself, as
        // the test on missing inputs shows.
        object->Set_Height(55, false);
        object->Set_BackColor(0xF0FFFF, false);
        object->Set_VisibleArea(picLeft, picWidth, 600, false);
        object->Set_Scale(25, false);
        object->Set_Hdc([this](const QRect &r) { copies.push_back(r); });
        object->setVisible(true);
        object->Draw_vDC();
    }
    // Press, release and click have to come in this order. Mouse_Click carries no button or
    // position, so the object can know them only from the calls before it. Button 2 is the right
    // one, and (50, 30) lies away from the close button.
    void rightClick()
    {
        bool cancel = false;
        object->Mouse_MouseDown(2, 0, 50, 30, cancel);
        object->Mouse_MouseUp(2, 0, 50, 30, cancel);
        object->Mouse_Click(cancel);
    }

    testing_core::FakeUi ui;
    editor_testing::SkinFolder skins;
    // Exists only to be pointed at by weak references; its value is not used.
    std::shared_ptr<const char> lifetime = std::make_shared<const char>('\0');
    std::shared_ptr<EvEd_EventsClass> object;
    std::shared_ptr<CDC_Event_Wave_Class> event;
    std::vector<Passed> passed;
    // Rectangles in surface coordinates, so x 0 is the first visible column and not the left end
    // of the event.
    std::vector<QRect> copies;
};

// The visible part starts at -left when the event begins before the area, otherwise at 0, and ends
// at the smaller of width and 600 - left. For left -50 and width 800 that is 50 to 650, a surface
// of 600 columns for an event of 800.
TEST_F(EditorEventObject, TheSurfaceHoldsOnlyTheVisibleColumns)
{
    struct Case {
        int32_t left, width, start, end;
    };
    for (const Case &c : {Case{-250, 400, 250, 400}, Case{500, 300, 0, 100}, Case{100, 200, 0, 200}, Case{-50, 800, 50, 650}}) {
        show(c.left, c.width);
        EXPECT_EQ(object->VisibleStartX(), c.start) << c.left;
        EXPECT_EQ(object->VisibleEndX(), c.end) << c.left;
        EXPECT_EQ(object->Surface().Width(), c.end - c.start);
        EXPECT_TRUE(object->SurfaceValid());
    }
    // Hiding the object gives the surface up altogether instead of keeping an outdated picture.
    object->setVisible(false);
    EXPECT_FALSE(object->SurfaceValid());
    EXPECT_FALSE(object->Surface().IsCreated());
}

// Height, visible area, scale and copy target are given, but no colour, so even an explicit draw
// call leaves the surface invalid. The colour then completes the set, and its true flag draws
// without another Draw_vDC.
TEST_F(EditorEventObject, NothingIsDrawnUntilEveryInputIsThere)
{
    object->Set_Height(55, false);
    object->Set_VisibleArea(0, 100, 600, false);
    object->Set_Scale(25, false);
    object->Set_Hdc([](const QRect &) {});
    object->Draw_vDC();
    EXPECT_FALSE(object->SurfaceValid()) << "the colour is still unset";
    object->Set_BackColor(0xF0FFFF, true);
    EXPECT_TRUE(object->SurfaceValid());
}

// The wrapper keeps the logical left and gives the picture a clipped box. A left of -250 moves to
// -100, and the 150 pixels cut off come out of the width: 400 becomes 250. An event from -150 to
// -120 lies wholly beyond the limit and gets width 0, never a negative one.
TEST_F(EditorEventObject, ThePictureWrapperClipsAt100PixelsLeftOfTheArea)
{
    struct Case {
        double left, width;
        int boxLeft, boxWidth;
    };
    for (const Case &c : {Case{-250, 400, -100, 250}, Case{-100, 400, -100, 400}, Case{-150, 30, -100, 0}, Case{40, 60, 40, 60}}) {
        EventPicture picture;
        UTIL_EventPicWrapper_Class wrapper;
        // The picture is set first, because the two setters write their clipped results into its
        // box.
        wrapper.wPic = &picture;
        wrapper.setLeft(c.left);
        wrapper.setWidth(c.width);
        EXPECT_EQ(picture.box.left(), c.boxLeft) << c.left;
        EXPECT_EQ(picture.box.width(), c.boxWidth) << c.left;
        EXPECT_EQ(wrapper.left(), c.left);
        EXPECT_EQ(wrapper.realLeft(), c.boxLeft);
    }
}

// With a gain shown, every comma of the title used to become a point; the number is now formatted
// with a point and the title left as it is.
TEST_F(EditorEventObject, TheTitleShowsTheGainWithAPointAndKeepsItsCommas)
{
    struct Case {
        const char *title;
        double gain;
        const char *shown;
    };
    // The gain part depends on the factor, not on the rounded text: 1.005 is about 0.04 dB and
    // still shows as 0.0 dB, while exactly 1.0 shows nothing.
    for (const Case &c : {Case{"Take", 1.0, "Take"}, Case{"Take", 2.0, "Take (Gain: 6.0 dB)"}, Case{"Take", 0.5, "Take (Gain: -6.0 dB)"},
                          Case{"Take", 1.005, "Take (Gain: 0.0 dB)"}, Case{"Intro, take 2", 2.0, "Intro, take 2 (Gain: 6.0 dB)"},
                          Case{"Intro, take 2", 1.0, "Intro, take 2"}}) {
        EXPECT_EQ(EvEd_EventsClass::TitleWithGain(QString::fromUtf8(c.title), c.gain), QString::fromUtf8(c.shown));
    }
}

// Positions are given in picture coordinates and the line is kept in surface coordinates. With the
// event at -250 the surface begins at picture x 250, so that offset is subtracted before the inner
// area is checked.
TEST_F(EditorEventObject, ThePlayLineIsShownOnlyInsideTheInnerArea)
{
    show(-250, 400);
    const QRect inner = object->InnerArea();
    object->Draw_TimePosLine(300); // picture x 300 is surface x 50
    EXPECT_EQ(object->LineX(), 50);
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies.back(), QRect(50, inner.top(), 1, inner.height()));
    // Emptied so that only the copies of the next call are counted.
    copies.clear();
    object->Draw_TimePosLine(1000);
    EXPECT_EQ(object->LineX(), NoneValue);
    ASSERT_EQ(copies.size(), 1u) << "the old line's column is given back";
    EXPECT_EQ(copies[0].left(), 50);
    // The next two calls test the edge itself: one column before the inner area shows no line, its
    // first column does.
    object->Draw_TimePosLine(250 + inner.left() - 1);
    EXPECT_EQ(object->LineX(), NoneValue) << "left of the inner area";
    object->Draw_TimePosLine(250 + inner.left());
    EXPECT_EQ(object->LineX(), inner.left());
}

// An ID can be set once without complaint. SetUp has already given the ClassID, so 8 is refused
// with a warning. The first EventID passes silently and the second warns; with
// Special_IgnoreSetIDWarning on, the third is taken without a box, leaving two in all.
TEST_F(EditorEventObject, ARepeatedIdentityWarns)
{
    object->setClassID(8);
    EXPECT_EQ(object->ClassID(), 7);
    object->setEventID(11);
    EXPECT_EQ(ui.messageBoxes->shown.size(), 1u);
    object->setEventID(12);
    object->Special_IgnoreSetIDWarning = true;
    object->setEventID(13);
    EXPECT_EQ(object->EventID(), 13);
    ASSERT_EQ(ui.messageBoxes->shown.size(), 2u);
    EXPECT_EQ(ui.messageBoxes->shown[0].text, QStringLiteral("EvEd_EventsClass::ClassID\r\nID already set"));
    EXPECT_EQ(ui.messageBoxes->shown[1].text,
              QStringLiteral("EvEd_EventsClass:EventID already set, it is recommended to use another instantce"));
}

TEST_F(EditorEventObject, TheMenuHasItsItemsAndChecksTheGainInUse)
{
    // The checked item of the gain submenu, by gain factor; 0 none.
    for (const auto &[gain, checked] : std::vector<std::pair<double, int32_t>>{{1.0, 601}, {2.0, 616}, {0.5, 0}, {1.005, 0}, {4.0, 622}}) {
        UTIL_cVBPopUpMenu menu;
        EventMenu_Build(menu, gain);
        const corvanta::PopupMenuModel model = menu.Model();
        std::vector<int32_t> ids;
        for (const PopupMenuItem &item : model.items)
            ids.push_back(item.id);
        EXPECT_EQ(ids, (std::vector<int32_t>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100}));
        const PopupMenuItem &gainMenu = model.items[5];
        ASSERT_TRUE(gainMenu.opensSubMenu);
        ASSERT_EQ(gainMenu.subItems.size(), 14u);
        EXPECT_EQ(gainMenu.subItems[0].caption, QStringLiteral("None"));
        // None is the default item whatever gain is in use; the check mark is a separate state.
        EXPECT_TRUE(gainMenu.subItems[0].state & corvanta::MenuStateDefault);
        EXPECT_EQ(gainMenu.subItems[13].caption, QStringLiteral("12 dB"));
        // Stays 0 when the loop meets no checked item, which is what the table expects for 0.5 and
        // 1.005.
        int32_t found = 0;
        for (const PopupMenuItem &item : gainMenu.subItems)
            if (item.state & corvanta::MenuStateChecked)
                found = item.id;
        EXPECT_EQ(found, checked) << gain;
        EXPECT_EQ(model.items[7].subItems[2].caption, QStringLiteral("Set"));
        EXPECT_EQ(model.items[2].type, corvanta::MenuTypeSeparator);
    }
}

// The right click itself is passed first and the choice second, so the editor can settle the
// selection before the command arrives. An empty path is a menu closed without a choice and leaves
// only the first message.
TEST_F(EditorEventObject, ARightClickPassesTheChoiceToTheEditorWithTheObjectsID)
{
    struct Case {
        QStringList path;
        int32_t msg; // 0: only the right click
        double newValue;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{"Cut"}, Msg_EvEdPriv_Cut, 0},
        {{"Copy"}, Msg_EvEdPriv_Copy, 0},
        {{"Split"}, Msg_EvEdPriv_Split, 0},
        {{"Gain", "None"}, Msg_EvEdPriv_SetGain, 1.0},
        {{"Gain", "2 dB"}, Msg_EvEdPriv_SetGain, std::pow(2.0, 2.0 / 6)},
        {{"Fade in", "Remove"}, Msg_EvEdPriv_RemoveFadeIn, 0},
        {{"Fade in", "Set"}, Msg_EvEdPriv_SetFadeIn, 0},
        {{"Fade out", "Remove"}, Msg_EvEdPriv_RemoveFadeOut, 0},
        {{"Fade out", "Set"}, Msg_EvEdPriv_SetFadeOut, 0},
        {{"Delete"}, Msg_EvEdPriv_Delete, 0},
    };
    show(0, 300);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.join(QLatin1Char('/')).toStdString());
        // The object is reused for all cases, so the record is emptied to count the messages of
        // one click.
        passed.clear();
        ui.popupMenus->answers.push_back(c.path);
        rightClick();
        ASSERT_EQ(passed.size(), c.msg ? 2u : 1u);
        EXPECT_EQ(passed[0].msg, Msg_EvEdPriv_RightClick);
        EXPECT_EQ(passed[0].sender, 7);
        if (c.msg) {
            EXPECT_EQ(passed[1].msg, c.msg);
            EXPECT_EQ(passed[1].sender, 7);
            // The gain comes from a power function, so a tiny tolerance allows for rounding in the
            // last digits.
            EXPECT_NEAR(passed[1].newValue, c.newValue, 1e-12);
        }
    }
    // Each case opened the menu once, including the one without a choice.
    EXPECT_EQ(ui.popupMenus->shown.size(), cases.size());
}

TEST_F(EditorEventObject, TheCloseButtonPassesItsMessageAndARightReleaseOnItOpensTheMenu)
{
    show(0, 300);
    // The button starts 20 pixels left of the event's right end; 3 more give x 283, a point inside
    // it.
    const QPoint button(300 - 20 + 3, 5);
    bool cancel = false;
    object->Mouse_MouseDown(1, 0, button.x(), button.y(), cancel);
    object->Mouse_MouseUp(1, 0, button.x(), button.y(), cancel);
    bool clickCancel = false;
    object->Mouse_Click(clickCancel);
    // A true cancel tells the caller that the object has used the click up itself.
    EXPECT_TRUE(clickCancel);
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].msg, Msg_EvEdPriv_CloseButton);
    EXPECT_TRUE(ui.popupMenus->shown.empty());

    // The same spot with the right button: no close message, just an ordinary right click. No
    // answer is queued, so nothing follows the opened menu.
    passed.clear();
    cancel = false;
    object->Mouse_MouseDown(2, 0, button.x(), button.y(), cancel);
    object->Mouse_MouseUp(2, 0, button.x(), button.y(), cancel);
    clickCancel = false;
    object->Mouse_Click(clickCancel);
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].msg, Msg_EvEdPriv_RightClick);
    EXPECT_EQ(ui.popupMenus->shown.size(), 1u);

    passed.clear();
    cancel = false;
    object->Mouse_MouseDown(1, 0, 50, 30, cancel);
    object->Mouse_MouseUp(1, 0, 50, 30, cancel);
    clickCancel = false;
    object->Mouse_Click(clickCancel);
    EXPECT_FALSE(clickCancel) << "a left click elsewhere is the editor's";
    EXPECT_TRUE(passed.empty());
}

// The close button removes the event: the editor drops its only reference inside the message the
// object passed, and the object must outlive the call (an ASan build sees a use after free otherwise).
TEST_F(EditorEventObject, TheObjectSurvivesTheEditorReleasingItInsideItsOwnMessage)
{
    show(0, 300);
    // Replaces the subscriber from SetUp. Resetting the fixture's pointer drops the reference that
    // kept the object alive, while Mouse_Click is still running on it.
    object->Owner_MsgHandler->SetOwner(std::weak_ptr<const void>(lifetime), [this](int32_t, int32_t m, MsgParametersClass &) {
        if (m == Msg_EvEdPriv_CloseButton)
            object.reset();
    });
    bool cancel = false;
    object->Mouse_MouseDown(1, 0, 283, 5, cancel);
    object->Mouse_MouseUp(1, 0, 283, 5, cancel);
    bool clickCancel = false;
    object->Mouse_Click(clickCancel);
    // Only the local flag can be checked after the call, since object is null by now.
    EXPECT_TRUE(clickCancel);
    EXPECT_EQ(object, nullptr);
}

} // namespace

// The private road between the event objects and the editor: mouse input on the rows area reaches the
// event object under the pointer, and what the object passes (its menu's commands, its close button)
// arrives at the editor's unregistered subscriber with the object's ClassID as the sender.
#include "EditorTestBed.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using editor_testing::EditorTestBed;

namespace {

struct Received {
    int32_t sender;
    int32_t msg;
    double newValue;
};

class EditorPrivateMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.editor->onEventObjMessage = [this](int32_t sender, int32_t msg, MsgParametersClass &p) {
            received.push_back({sender, msg, p.EventEditorPrivMSG_NewValue});
        };
        music = t.channel(0);
        t.addEvent(music, 0, 1000, QStringLiteral("First"));
        id = t.addEvent(music, 4000, 4000, QStringLiteral("Second"));
    }
    QPoint inArea(int dx, int dy) const
    {
        const EventPicture *pic = t.picture(music, id);
        return pic->box.topLeft() + QPoint(dx, dy);
    }

    EditorTestBed t;
    double music = 0;
    int32_t id = 0;
    std::vector<Received> received;
};

TEST_F(EditorPrivateMessages, ARightClickOnAnEventPassesItsMenuChoiceToTheEditor)
{
    t.bed.ui.popupMenus->answers.push_back({QStringLiteral("Gain"), QStringLiteral("6 dB")});
    QTest::mouseClick(t.editor->mainPic(), Qt::RightButton, {}, inArea(40, 30));
    ASSERT_EQ(received.size(), 2u);
    const double classID = t.object(music, id)->ClassID();
    EXPECT_EQ(received[0].msg, Msg_EvEdPriv_RightClick);
    EXPECT_EQ(received[0].sender, classID);
    EXPECT_EQ(received[1].msg, Msg_EvEdPriv_SetGain);
    EXPECT_EQ(received[1].sender, classID);
    EXPECT_DOUBLE_EQ(received[1].newValue, 2.0);
    ASSERT_EQ(t.bed.ui.popupMenus->shown.size(), 1u);
}

TEST_F(EditorPrivateMessages, TheCloseButtonUnderTheMousePassesItsMessageAndShowsItsStates)
{
    // The shipped skin puts the button 15 pixels left of the frame's right end, 2 from the top.
    const int32_t width = t.picture(music, id)->box.width();
    const QPoint button = inArea(width - 15 + 5, 2 + 5);
    QTest::mouseMove(t.editor->mainPic(), button);
    EXPECT_EQ(t.object(music, id)->Frame().CloseButtonState(), 1);
    QTest::mousePress(t.editor->mainPic(), Qt::LeftButton, {}, button);
    EXPECT_EQ(t.object(music, id)->Frame().CloseButtonState(), 2);
    const double objID = t.object(music, id)->ClassID();
    QTest::mouseRelease(t.editor->mainPic(), Qt::LeftButton, {}, button);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].msg, Msg_EvEdPriv_CloseButton);
    EXPECT_EQ(received[0].sender, objID);
    EXPECT_TRUE(t.bed.ui.popupMenus->shown.empty());
    EXPECT_EQ(t.slotOf(music, id), -1) << "the close button deletes its event";
}

} // namespace

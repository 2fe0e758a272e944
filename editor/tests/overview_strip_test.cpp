// The overview strip against the real project and editor: its scale and label geometry, a label click
// and a label drag (preview, one undo entry, one move per selected event, the suppressed click), the
// strip's own scrolling with the view rectangle's grip, the highlighted mark, the rebuild that waits for
// the end of a run of messages, and its picture (with CORVANTA_SHOTS_DIR set it is written there).
#include "EditorTestBed.h"
#include "TestShots.h"

#include "EventsSmallView.h"
#include "PropertyBag.h"

#include "bus/MsgHandlerClass.h"
#include "model/ChannelDataClass.h"
#include "project/Undo_Class.h"

#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using editor_testing::EditorTestBed;

namespace {

struct Sent {
    int32_t sender, msg, moveAddMs, eventID, shift;
    double channel, timepos;
};

// The editor's bed with a 600 x 321 strip registered on the project's bus (after the editor, as the
// project's set-up orders them) and a listener that keeps every message of the bus.
class StripBed {
public:
    explicit StripBed(int stripWidth = 600)
    {
        strip = std::make_unique<EventsSmallView>();
        strip->setEventsEditor(t.editor.get());
        strip->resize(stripWidth, 321);
        strip->show();
        strip->Initialize_Class();
        listener = std::make_shared<MsgHandlerClass>();
        listener->SetOwner(std::weak_ptr<const void>(alive), [this](int32_t sender, int32_t msg, MsgParametersClass &p) {
            sent.push_back({sender, msg, p.Move_AddMS, p.EventID, p.SelectEvent_ShiftStatus, p.wChannelClassID, p.Timepos});
        });
        t.project->MsgSender()->Add_MsgHandlerOBJ(1, listener);
        // The message that ends a project's set-up.
        t.send(Msg_RefreshAll);
    }

    std::vector<Sent> sentBy(int32_t msg) const
    {
        std::vector<Sent> out;
        for (const Sent &s : sent)
            if (s.msg == msg)
                out.push_back(s);
        return out;
    }
    int32_t labelOf(double channel, int32_t eventID)
    {
        const auto &table = strip->ShownEvents();
        for (int32_t i = 0; i <= strip->ShownEvents_UBound(); ++i)
            if (table[static_cast<size_t>(i)].ChannelClassID == channel && table[static_cast<size_t>(i)].EventID == eventID)
                return i;
        return -1;
    }
    const EventsSmallView::Label &label(int32_t index) { return strip->EventLabel()[static_cast<size_t>(index)]; }
    double eventTime(double channel, int32_t eventID) const
    {
        int32_t type = 0;
        double time = -1;
        t.project->Chn_GetChannelClassObj_by_ID(channel)->CDC->GetEventData(eventID, type, time);
        return time;
    }

    // A mouse event at a strip point with the cursor at screen x `screenX`.
    void mouse(QEvent::Type type, QPoint at, int screenX, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(screenX, 400), button, held, modifiers);
        QApplication::sendEvent(strip.get(), &event);
    }

    EditorTestBed t{800, 400};
    std::unique_ptr<EventsSmallView> strip;
    std::shared_ptr<const char> alive = std::make_shared<const char>('\0');
    std::shared_ptr<MsgHandlerClass> listener;
    std::vector<Sent> sent;
};

TEST(OverviewStrip, KeepsOnlyTheColoursThatDifferFromTheirDefaults)
{
    editor_testing::application();
    EventsSmallView strip;
    PropertyBag empty;
    strip.WriteProperties(empty);
    EXPECT_TRUE(empty.keys().isEmpty());
    QStringList changed;
    QObject::connect(&strip, &EventsSmallView::PropertyChanged, [&](const QString &key) { changed << key; });
    strip.setBackColor(0xF1F0F0);
    strip.setBorderColor(0x808080);
    EXPECT_EQ(changed, (QStringList{QStringLiteral("BackColor"), QStringLiteral("BorderColor")}));
    PropertyBag bag;
    strip.WriteProperties(bag);
    EventsSmallView loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.BackColor(), 0xF1F0F0u);
    EXPECT_EQ(loaded.BorderColor(), 0x808080u);
    loaded.ReadProperties(PropertyBag());
    EXPECT_EQ(loaded.BackColor(), EventsSmallView::DefaultBackColor);
}

TEST(OverviewStrip, EmptyProjectShowsNothingAtOneMsPerPixel)
{
    StripBed b;
    b.t.send(Msg_RefreshAll);
    EXPECT_EQ(b.strip->ShownEvents_UBound(), -1);
    EXPECT_DOUBLE_EQ(b.strip->PixelsPerMS(), 1.0);
    for (const auto &label : b.strip->EventLabel())
        EXPECT_FALSE(label.Visible);
}

TEST(OverviewStrip, ScalesTheWholeProjectToItsWidthAndPlacesLabelsByRow)
{
    StripBed b;
    // A 600,000 ms project on 600 px: the last event ends at 600,000 ms.
    const int32_t last = b.t.addEvent(b.t.channel(0), 570000, 30000, QStringLiteral("End"));
    const int32_t third = b.t.addEvent(b.t.channel(2), 120000, 30000, QStringLiteral("Third row"));
    EXPECT_DOUBLE_EQ(b.strip->PixelsPerMS(), 0.001);
    EXPECT_EQ(b.strip->StripRowHeight(), 17);
    const auto &label = b.label(b.labelOf(b.t.channel(2), third));
    EXPECT_TRUE(label.Visible);
    EXPECT_EQ(label.Left, 120);
    EXPECT_EQ(label.Width, 30);
    EXPECT_EQ(label.Top, 34);
    EXPECT_EQ(label.Caption, QStringLiteral("Third row"));
    EXPECT_EQ(b.label(b.labelOf(b.t.channel(0), last)).Left, 570);
    // The topmost label under a point is the one hit.
    EXPECT_EQ(b.strip->LabelAt(QPoint(125, 40)), b.labelOf(b.t.channel(2), third));
    EXPECT_EQ(b.strip->LabelAt(QPoint(125, 10)), -1);

    // A 6002 from elsewhere (the audio browser) alone moves nothing; the next 6010 does.
    MsgParametersClass move;
    move.wChannelClassID = b.t.channel(2);
    move.EventID = third;
    move.Move_AddMS = 10000;
    b.t.send(Msg_EventEdit_MoveHorizontal, move);
    EXPECT_EQ(b.label(b.labelOf(b.t.channel(2), third)).Left, 120);
    b.t.send(Msg_EventEdit_MoveDone);
    EXPECT_EQ(b.label(b.labelOf(b.t.channel(2), third)).Left, 130);
}

TEST(OverviewStrip, AFourPixelMoveIsStillAClickThatSelectsWithTheReleasesShift)
{
    StripBed b;
    b.t.addEvent(b.t.channel(0), 570000, 30000);
    const int32_t id = b.t.addEvent(b.t.channel(2), 120000, 30000);
    const int32_t index = b.labelOf(b.t.channel(2), id);
    b.mouse(QEvent::MouseButtonPress, {125, 40}, 1000, Qt::LeftButton, Qt::LeftButton);
    b.mouse(QEvent::MouseMove, {129, 40}, 1004, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(b.strip->LabelDragActive());
    b.mouse(QEvent::MouseButtonRelease, {129, 40}, 1004, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_TRUE(b.sentBy(Msg_EvEdPriv_MovePreview).empty());
    EXPECT_TRUE(b.sentBy(Msg_EventEdit_MoveDone).empty());
    const auto selects = b.sentBy(Msg_SelectEvent);
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0].sender, static_cast<int32_t>(b.strip->ClassID()));
    EXPECT_EQ(selects[0].eventID, id);
    EXPECT_EQ(selects[0].channel, b.t.channel(2));
    EXPECT_EQ(selects[0].shift, 1);
    EXPECT_TRUE(b.t.editor->IsEventSelected(b.t.channel(2), id));
    EXPECT_TRUE(b.label(index).Selected) << "6009 updates the selection marks";
}

TEST(OverviewStrip, DraggingASelectedLabelPreviewsAndCommitsOneMove)
{
    StripBed b;
    const double music = b.t.channel(0), voice = b.t.channel(2);
    const int32_t other = b.t.addEvent(music, 570000, 30000);
    const int32_t id = b.t.addEvent(voice, 120000, 30000, QStringLiteral("Take"), true);
    const int32_t index = b.labelOf(voice, id);
    const int32_t otherIndex = b.labelOf(music, other);

    b.mouse(QEvent::MouseButtonPress, {125, 40}, 1000, Qt::LeftButton, Qt::LeftButton);
    // 5 px start the drag; the distance counts from there, in screen pixels.
    b.mouse(QEvent::MouseMove, {130, 40}, 1005, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(b.strip->LabelDragActive());
    EXPECT_TRUE(b.sentBy(Msg_EvEdPriv_MovePreview).empty());
    // Before 0 the preview stops at the strip's left edge.
    b.mouse(QEvent::MouseMove, {0, 40}, 805, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(b.label(index).Left, 0);
    b.mouse(QEvent::MouseMove, {180, 40}, 1055, Qt::NoButton, Qt::LeftButton);
    const auto previews = b.sentBy(Msg_EvEdPriv_MovePreview);
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].moveAddMs, 50000);
    EXPECT_EQ(b.label(index).Left, 170);
    EXPECT_EQ(b.label(otherIndex).Left, 570) << "an unselected event's label stays";
    EXPECT_EQ(b.eventTime(voice, id), 120000) << "the preview changes nothing in the project";

    b.sent.clear();
    b.mouse(QEvent::MouseButtonRelease, {180, 40}, 1055, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(b.sentBy(Msg_Undo_Added).size(), 1u);
    EXPECT_EQ(b.t.project->Undo()->CurUndo_Title(), QStringLiteral("Undo move event"));
    const auto moves = b.sentBy(Msg_EventEdit_MoveHorizontal);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].eventID, id);
    EXPECT_EQ(moves[0].moveAddMs, 50000);
    ASSERT_EQ(b.sentBy(Msg_EventEdit_MoveDone).size(), 1u);
    EXPECT_EQ(b.sent.back().msg, Msg_EventEdit_MoveDone);
    EXPECT_TRUE(b.sentBy(Msg_SelectEvent).empty()) << "the click after a drag selects nothing";
    EXPECT_EQ(b.eventTime(voice, id), 170000);
    EXPECT_EQ(b.label(b.labelOf(voice, id)).Left, 170);
    EXPECT_EQ(b.strip->LabelDragStartX(), EventsSmallView::NoLabelDrag);

    // The following plain click selects again.
    b.mouse(QEvent::MouseButtonPress, {175, 40}, 1050, Qt::LeftButton, Qt::LeftButton);
    b.mouse(QEvent::MouseButtonRelease, {175, 40}, 1050, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(b.sentBy(Msg_SelectEvent).size(), 1u);

    // Undo puts the event back, and the strip follows the restored project.
    b.t.project->Undo()->Undo();
    EXPECT_EQ(b.eventTime(voice, id), 120000);
    EXPECT_EQ(b.label(b.labelOf(voice, id)).Left, 120);
}

TEST(OverviewStrip, PressingOrDraggingOnTheStripScrollsTheEditorByTheViewRectanglesGrip)
{
    StripBed b;
    b.t.addEvent(b.t.channel(0), 570000, 30000);
    const double ppm = b.strip->PixelsPerMS();
    MsgParametersClass view;
    view.Timepos = 80000; // the view rectangle's left at x 80
    b.t.send(Msg_EvEdPriv_ViewMoved, view);
    ASSERT_TRUE(b.strip->ViewAreaVisible());
    EXPECT_EQ(b.strip->ViewAreaShape().left(), 80);
    EXPECT_EQ(b.strip->ViewAreaShape().width(), static_cast<int>(b.t.editor->AreaWidthMS() * ppm + 0.5));
    EXPECT_EQ(b.strip->ViewAreaShape().height(), 18 * 5) << "five channels, 1 px each taller than a row";

    const int y = 200;
    // Pressed 10 px inside the rectangle (which is 19 px wide here) and dragged to 130.
    b.mouse(QEvent::MouseButtonPress, {90, y}, 0, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(b.strip->ViewDragOffset(), -10);
    b.mouse(QEvent::MouseMove, {130, y}, 0, Qt::NoButton, Qt::LeftButton);
    b.mouse(QEvent::MouseButtonRelease, {130, y}, 0, Qt::LeftButton, Qt::NoButton);
    auto scrolls = b.sentBy(Msg_EvEdPriv_ScrollTo);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_DOUBLE_EQ(scrolls[0].timepos, (130 - 10) / ppm);
    EXPECT_DOUBLE_EQ(scrolls[1].timepos, (130 - 10) / ppm);
    EXPECT_EQ(b.strip->LastStripDragX(), -1);

    // Outside the rectangle the time under the cursor becomes the view's start.
    b.t.send(Msg_EvEdPriv_ViewMoved, view);
    b.sent.clear();
    b.mouse(QEvent::MouseButtonPress, {300, y}, 0, Qt::LeftButton, Qt::LeftButton);
    b.mouse(QEvent::MouseButtonRelease, {300, y}, 0, Qt::LeftButton, Qt::NoButton);
    scrolls = b.sentBy(Msg_EvEdPriv_ScrollTo);
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_DOUBLE_EQ(scrolls[0].timepos, 300 / ppm);
    // A right button sends nothing.
    b.sent.clear();
    b.mouse(QEvent::MouseButtonPress, {300, y}, 0, Qt::RightButton, Qt::RightButton);
    b.mouse(QEvent::MouseButtonRelease, {300, y}, 0, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(b.sentBy(Msg_EvEdPriv_ScrollTo).empty());
}

// A take recorded, or a file added, where another event of the channel starts: both views show the
// newer one on top, when it has just been added and after the project was shown again from scratch.
TEST(OverviewStrip, TheNewerOfTwoEventsStartingTogetherLiesOnTopAsInTheTimeline)
{
    StripBed b;
    const double voice = b.t.channel(1);
    b.t.addEvent(b.t.channel(0), 0, 600000, QStringLiteral("Bed")); // 1 px per second
    const int32_t older = b.t.addEvent(voice, 2000, 120000, QStringLiteral("Melody"));
    const int32_t newer = b.t.addEvent(voice, 2000, 40000, QStringLiteral("Take"));
    const QPoint inBoth(20, b.label(b.labelOf(voice, older)).Top + 6);
    for (const char *when : {"just added", "shown again"}) {
        SCOPED_TRACE(when);
        if (std::string(when) == "shown again")
            b.t.send(Msg_RefreshAll);
        EXPECT_EQ(b.strip->LabelAt(inBoth), b.labelOf(voice, newer));
        EXPECT_EQ(b.strip->LabelAt(QPoint(100, inBoth.y())), b.labelOf(voice, older));
        const EventPicture *take = b.t.picture(voice, newer);
        ASSERT_NE(take, nullptr);
        EXPECT_EQ(b.t.editor->SlotAt(take->box.topLeft() + QPoint(10, 10)), b.t.slotOf(voice, newer)) << "the timeline";
    }
    // The selected take's white body is what the strip shows there.
    MsgParametersClass select;
    select.EventID = newer;
    select.wChannelClassID = voice;
    b.t.send(Msg_SelectEvent, select);
    const QImage image = b.strip->grab().toImage();
    EXPECT_EQ(image.pixelColor(inBoth), QColor(Qt::white));
}

TEST(OverviewStrip, TheMouseHighlightsTheLastMarkAtOrBeforeIt)
{
    StripBed b(200);
    b.t.addEvent(b.t.channel(0), 0, 30000); // 30,000 ms on 200 px: 150 ms per pixel
    for (const double at : {10000.0, 20000.0}) {
        MsgParametersClass mark;
        mark.Mark_TimePos = at;
        mark.Mark_Title = QStringLiteral("M");
        b.t.send(Msg_AddMark, mark);
    }
    // The new project's "Start" mark lies at 0.
    struct Case {
        int x;
        int highlighted;
    };
    for (const Case c : {Case{100, 1}, Case{150, 2}, Case{50, 0}}) {
        b.mouse(QEvent::MouseMove, {c.x, 300}, 0, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(b.strip->HighlightedMark(), c.highlighted) << "x " << c.x;
        EXPECT_EQ(b.strip->CursorLineX(), c.x);
    }
    EXPECT_EQ(b.strip->MarksLabel()[0].BackColor, EventsSmallView::MarkHighlightColor);
    EXPECT_EQ(b.strip->MarksLabel()[1].BackColor, EventsSmallView::MarkNormalColor);
    EXPECT_EQ(b.strip->CursorLabelCaption(), QStringLiteral("00:07.50"));
}

// Close marks on the strip's marks line share it by the ruler's rule: no caption runs into the next
// mark's, a title with room is whole, a long one is shortened.
TEST(OverviewStrip, CloseMarkTitlesAreShortenedAsOnTheRuler)
{
    StripBed b(200);
    b.t.addEvent(b.t.channel(0), 0, 30000); // 150 ms per pixel
    for (const auto &[at, title] : std::vector<std::pair<double, QString>>{
             {10000, "The first verse, sung twice"}, {15000, "Chorus"}, {24000, "Bridge"}}) {
        MsgParametersClass mark;
        mark.Mark_TimePos = at;
        mark.Mark_Title = title;
        b.t.send(Msg_AddMark, mark);
    }
    const auto &labels = b.strip->MarksLabel();
    ASSERT_GE(labels.size(), 4u); // "Start" at 0 first
    for (size_t i = 0; i + 1 < 4; ++i) {
        EXPECT_TRUE(labels[i].Visible);
        EXPECT_LE(labels[i].Left + labels[i].Width, labels[i + 1].Left) << labels[i].ToolTip.toStdString();
    }
    EXPECT_EQ(labels[1].Left, 67) << "at its mark";
    EXPECT_TRUE(labels[1].Caption.trimmed().endsWith(QChar(0x2026))) << labels[1].Caption.toStdString();
    EXPECT_EQ(labels[1].ToolTip, QStringLiteral("The first verse, sung twice"));
    EXPECT_EQ(labels[2].Caption, QStringLiteral(" Chorus "));
    EXPECT_EQ(labels[3].Caption, QStringLiteral(" Bridge "));
}

TEST(OverviewStrip, AMarkNearTheEndKeepsItsWholeTitleInsideTheStrip)
{
    StripBed b(200);
    b.t.addEvent(b.t.channel(0), 0, 30000); // 150 ms per pixel
    MsgParametersClass mark;
    mark.Mark_TimePos = 29000; // x 193
    mark.Mark_Title = QStringLiteral("Closing words of the show");
    b.t.send(Msg_AddMark, mark);
    const auto &labels = b.strip->MarksLabel();
    ASSERT_GE(labels.size(), 2u);
    const auto &end = labels[1];
    ASSERT_TRUE(end.Visible);
    ASSERT_LT(end.Width, 200);
    EXPECT_EQ(end.Left + end.Width, 200) << "the label ends at the strip's right edge";
    EXPECT_EQ(labels[0].Left, 0) << "a mark with room keeps its place";

    // A strip narrower than the title: the label still ends at the edge, with as much of the title as
    // fits beside the first mark's label.
    b.strip->resize(60, 321);
    const auto &narrow = b.strip->MarksLabel();
    EXPECT_EQ(narrow[1].Left + narrow[1].Width, 60);
    EXPECT_GE(narrow[1].Left, narrow[0].Left + narrow[0].Width);
    EXPECT_TRUE(narrow[1].Caption.trimmed().startsWith(QLatin1Char('C'))) << narrow[1].Caption.toStdString();
    EXPECT_TRUE(narrow[1].Caption.trimmed().endsWith(QChar(0x2026))) << "shortened";
}

TEST(OverviewStrip, ARunOfStructuralMessagesIsRebuiltOnceWhenTheRunIsOver)
{
    StripBed b;
    const double voice = b.t.channel(1);
    for (int i = 0; i < 12; ++i)
        b.t.addEvent(voice, i * 3000.0, 2000, QStringLiteral("Take"), i < 10);
    ASSERT_EQ(b.strip->ShownEvents_UBound(), 11);
    // The real pump, so that the strip's timer can run inside the deliveries as in the program.
    corvanta::Ui().setEventPump(nullptr);
    const int32_t before = b.strip->RebuildCount();
    b.t.editor->DeleteSelectedEvents(false);
    EXPECT_EQ(b.sentBy(Msg_DeleteEvent).size(), 10u);
    EXPECT_EQ(b.strip->RebuildCount(), before) << "nothing is rebuilt while the run goes on";
    for (int i = 0; i < 12000 && b.strip->RebuildCount() == before; ++i) // a minute at most
        QTest::qWait(5);
    QTest::qWait(30);
    EXPECT_EQ(b.strip->RebuildCount(), before + 1);
    EXPECT_EQ(b.strip->ShownEvents_UBound(), 1);
    EXPECT_EQ(b.label(1).Left, static_cast<int>(b.strip->ShownEvents()[1].TimePos * b.strip->PixelsPerMS() + 0.5));
    EXPECT_FALSE(b.label(2).Visible);
    corvanta::Ui().setEventPump(b.t.bed.ui.eventPump);
}

TEST(OverviewStrip, DrawsFramedLabelsTheViewRectangleAndMarks)
{
    StripBed b(420);
    const double music = b.t.channel(0);
    const int32_t bedID = b.t.addEvent(music, 0, 60000, QStringLiteral("Music bed"));
    const int32_t presenterID = b.t.addEvent(b.t.channel(1), 5000, 20000, QStringLiteral("Presenter"), true);
    const int32_t jingleID = b.t.addEvent(b.t.channel(2), 30000, 25000, QStringLiteral("Jingle"));
    b.t.addEvent(b.t.channel(3), 12000, 600, QStringLiteral("Tiny"));
    MsgParametersClass mark;
    mark.Mark_TimePos = 30000;
    mark.Mark_Title = QStringLiteral("Chorus");
    b.t.send(Msg_AddMark, mark);
    MsgParametersClass view;
    view.Timepos = 10000;
    b.t.send(Msg_EvEdPriv_ViewMoved, view);
    b.t.send(Msg_Player_Play);
    MsgParametersClass pos;
    pos.Player_TimePos = 45000;
    b.t.send(Msg_Player_TimePos, pos);
    b.mouse(QEvent::MouseMove, {300, 250}, 0, Qt::NoButton, Qt::NoButton);

    const QImage image = b.strip->grab().toImage();
    testshots::save(image, QStringLiteral("overview_strip"));

    const auto &bed = b.label(b.labelOf(music, bedID));
    // The framed label's colours: top border, body; the selected one has a white body and blue borders.
    // (Row 0's top border lies under the strip's own border.)
    EXPECT_EQ(image.pixelColor(bed.Left + 2, bed.Top + 10), QColor(0xD6, 0xF7, 0xFF));
    const auto &jingle = b.label(b.labelOf(b.t.channel(2), jingleID));
    EXPECT_EQ(image.pixelColor(jingle.Left + 20, jingle.Top), QColor(0x56, 0x85, 0xBA));
    EXPECT_EQ(image.pixelColor(jingle.Left, jingle.Top), image.pixelColor(jingle.Left - 1, jingle.Top + 20))
        << "the corner pixel shows the background";
    const auto &presenter = b.label(b.labelOf(b.t.channel(1), presenterID));
    EXPECT_TRUE(presenter.Selected);
    EXPECT_EQ(image.pixelColor(presenter.Left + 20, presenter.Top), QColor(0, 0, 0xFF));
    EXPECT_EQ(image.pixelColor(presenter.Left + 2, presenter.Top + 10), QColor(Qt::white));
    // The view rectangle's fill under the rows, the border of the strip, the play line.
    EXPECT_EQ(image.pixelColor(b.strip->ViewAreaShape().left() + 3, b.strip->ViewAreaShape().bottom() - 1),
              QColor(0xD0, 0xD0, 0xF1));
    EXPECT_EQ(image.pixelColor(0, 150), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(b.strip->PlayerPosLineX(), 150), QColor(0x80, 0x80, 0x80));
}

} // namespace

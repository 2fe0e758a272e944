// The audio browser against a real project: its lists and filters following the bus, the apply of
// edited properties (only what the user changed goes out), the preview through the master mixer on
// the "no sound" output, and paste at the player position.
#include "EditorTestBed.h"
#include "WaveFixtures.h"

#include "BusProbe.h"
#include "CDPI_Class.h"
#include "TempFiles.h"
#include "TestShots.h"
#include "browser/frmBrowseAudio.h"
#include "seams/UiSeams.h"
#include "model/ChannelDataClass.h"
#include "model/MasterVolume_Class.h"
#include "util/UtilNumbers.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using editor_testing::EditorTestBed;

namespace {

// Reads the browser's own entries, not the list widget, so a test that also cares about the widget
// has to check eventList() separately.
QStringList rows(const frmBrowseAudio &w)
{
    QStringList out;
    for (const auto &e : w.Entries())
        out << e.ListText;
    return out;
}

// Files an event through the bus with an audio range inside its file, which addFileEvent cannot do
// because it leaves StartMS alone. The length is endMs - startMs, so 17 to 1517 plays 1500 ms.
// Both fades are set to NoneValue, meaning no fade, so a test can tell whether an apply touched
// them.
int32_t addSpan(EditorTestBed &t, double channel, double timeMs, const QString &file, int32_t startMs, int32_t endMs,
                double gain = 1.0)
{
    MsgParametersClass p;
    p.wChannelClassID = channel;
    p.Timepos = timeMs;
    p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
    p.waveEventOBJ->Title = QStringLiteral("Take");
    p.waveEventOBJ->GainFactor = gain;
    p.waveEventOBJ->FilePath = file;
    p.waveEventOBJ->StartMS = startMs;
    p.waveEventOBJ->EndMS = endMs;
    p.waveEventOBJ->fadeIn_EndMS = NoneValue;
    p.waveEventOBJ->fadeOut_StartMS = NoneValue;
    // send() takes its parameters by value and returns that copy after the bus has handled it, so
    // the new ID is in the returned record and not in p.
    return t.send(Msg_AddEvent, p).EventID;
}

// Returns the first button whose tip matches exactly, or null when there is none, so callers
// assert the result before clicking. An empty tip finds the first button that has no tip.
QPushButton *buttonWithTip(const frmBrowseAudio &w, const QString &tip)
{
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->toolTip() == tip)
            return b;
    return nullptr;
}

// A reference to the fake's growing log, not a copy: it shows boxes raised later as well, and
// back() needs at least one entry.
const std::vector<corvanta::MessageBoxRequest> &boxes(EditorTestBed &t)
{
    return t.bed.ui.messageBoxes->shown;
}

} // namespace


TEST(AudioBrowser, ListsFollowFiltersInTimeOrder)
{
    // The bed comes first in each test: its constructor makes the QApplication that widgets need,
    // and as locals are destroyed in reverse order, the browser window goes before the project it
    // was given.
    EditorTestBed t;
    const double music = t.channel(0), voice1 = t.channel(1), voice2 = t.channel(2);
    // B is filed before the earlier A, so a list that merely kept the order of adding would fail
    // the comparisons below.
    t.addEvent(music, 3000, 500, QStringLiteral("B"));
    t.addEvent(music, 1000, 500, QStringLiteral("A"));
    t.addEvent(voice1, 1000, 500, QStringLiteral("C"));
    t.addEvent(voice1, 2000, 500, QStringLiteral("D"));
    t.addEvent(voice2, 500, 200, QStringLiteral("E"));
    frmBrowseAudio w(t.project, {});

    EXPECT_EQ(w.filterCombo()->currentText(), QStringLiteral("- All Channels"));
    // Three fixed entries come before the channels, so the channel with index i is filter 3 + i;
    // filter 4 is therefore voice1, channel index 1.
    EXPECT_EQ(w.filterCombo()->count(), 3 + t.project->Chn_GetChannelClass_TotalN());
    EXPECT_TRUE(!w.positionBox()->isEnabled());
    struct Case {
        int filter;
        QStringList expected;
    };
    // Filter 0 shows every channel, 1 the music channel alone, 2 the voice channels together (C
    // and D from voice1, E from voice2) and 4 voice1 alone. The time in a row is minutes, seconds
    // and hundredths here: 500 ms reads 00:00.50.
    const Case cases[] = {
        // Ties keep channel order: the music channel's A before the voice channel's C.
        {0, {"E   [00:00.50]", "A   [00:01.00]", "C   [00:01.00]", "D   [00:02.00]", "B   [00:03.00]"}},
        {1, {"A   [00:01.00]", "B   [00:03.00]"}},
        {2, {"E   [00:00.50]", "C   [00:01.00]", "D   [00:02.00]"}},
        {4, {"C   [00:01.00]", "D   [00:02.00]"}},
    };
    for (const Case &c : cases) {
        w.ChooseFilter(c.filter);
        EXPECT_EQ(rows(w), c.expected);
        // The entries matched above; the count and the first text show that the visible list was
        // refilled along with them.
        EXPECT_EQ(w.eventList()->count(), c.expected.size());
        EXPECT_EQ(w.eventList()->item(0)->text(), c.expected.first());
    }
}

TEST(AudioBrowser, ListFollowsTheBus)
{
    EditorTestBed t;
    const double voice1 = t.channel(1);
    t.addEvent(voice1, 2000, 500, QStringLiteral("D"));
    frmBrowseAudio w(t.project, {});
    w.ChooseFilter(4);
    w.ChooseRow(0);
    EXPECT_EQ(w.SelectedEntry(), 0);

    // An event added elsewhere before the shown one: the shown event stays shown at its new row.
    t.addEvent(voice1, 1000, 500, QStringLiteral("C"));
    EXPECT_EQ(rows(w), QStringList({"C   [00:01.00]", "D   [00:02.00]"}));
    EXPECT_EQ(w.SelectedEntry(), 1);
    EXPECT_EQ(w.eventList()->currentRow(), 1);

    // Renaming the browsed channel shows the new title without a rebuild.
    MsgParametersClass title;
    title.wChannelClassID = voice1;
    title.newValueString = QStringLiteral("Narrator");
    // The channel object gets the new title before the message goes out, so a receiver finds the
    // same text whether it reads the message or the channel.
    t.project->Chn_GetChannelClassObj_by_ID(voice1)->Title = title.newValueString;
    t.send(Msg_ChannelEdit_Title, title);
    EXPECT_EQ(w.filterCombo()->currentText(), QStringLiteral("Narrator"));

    // Deleting the browsed channel empties the list and shows nothing.
    MsgParametersClass del;
    del.wChannelClassID = voice1;
    t.send(Msg_DeleteChannel, del);
    EXPECT_EQ(w.eventList()->count(), 0);
    // The selection must fall back to NoneValue and not keep row 1, which no longer exists once
    // the list is empty.
    EXPECT_EQ(w.SelectedEntry(), NoneValue);
    EXPECT_TRUE(!w.titleBox()->isEnabled());
}

TEST(AudioBrowser, TitleEditSendsOnlyTheTitle)
{
    EditorTestBed t;
    const double music = t.channel(0);
    // Odd values on purpose: a start of 17 and a gain of 0.5 differ from any default, so an apply
    // that rewrote untouched fields would show up in the checks below.
    const int32_t id = addSpan(t, music, 1234, QStringLiteral("take.wav"), 17, 1517, 0.5);
    frmBrowseAudio w(t.project, {});
    w.ChooseRow(0);
    EXPECT_EQ(w.positionBox()->text(), QStringLiteral("00:01.234"));
    // Attached only after the row is chosen, so its counts cover the edits and nothing from the
    // set-up.
    testing_core::BusProbe probe(*t.project->MsgSender(), 1);

    // Typed as keys because QLineEdit reports textEdited for user input but not for setText(). The
    // keys land after the existing "Take", giving "Take 2".
    QTest::keyClicks(w.titleBox(), QStringLiteral(" 2"));
    w.ApplyEventProperties();

    // An untouched position must not go out even as a move of 0 ms; the title travels alone in a
    // single SetEventObj.
    EXPECT_EQ(probe.count(Msg_EventEdit_MoveHorizontal), 0);
    EXPECT_EQ(probe.count(Msg_EventEdit_SetEventObj), 1);
    const auto sent = probe.last(Msg_EventEdit_SetEventObj)->record.waveEventOBJ;
    EXPECT_EQ(sent->Title, QStringLiteral("Take 2"));
    EXPECT_EQ(sent->GainFactor, 0.5);
    EXPECT_EQ(sent->StartMS, 17);
    EXPECT_EQ(sent->EndMS, 1517);
    EXPECT_EQ(sent->fadeIn_EndMS, NoneValue);
    EXPECT_EQ(t.project->util_GetEvent_TimePos(music, id), 1234.0);
    EXPECT_TRUE(boxes(t).empty());

    // Moving the slider is what replaces the gain; a typed position moves by whole ms.
    w.gainSlider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Selecting all first makes the typed text replace the old position. 1.239 s is 1239 ms, and
    // 1239 - 1234 gives the move of 5 ms expected below.
    w.positionBox()->selectAll();
    QTest::keyClicks(w.positionBox(), QStringLiteral("1.239"));
    w.ApplyEventProperties();
    EXPECT_EQ(probe.last(Msg_EventEdit_MoveHorizontal)->record.Move_AddMS, 5);
    std::shared_ptr<CDC_Event_Wave_Class> stored;
    // Read back from the project by event ID, which shows that the message was carried out and not
    // only sent. The title from the first apply must survive the second.
    t.project->util_GetEvent_OBJ(music, id, stored);
    EXPECT_EQ(stored->GainFactor, Util_DBToGainFactor(1));
    EXPECT_EQ(stored->Title, QStringLiteral("Take 2"));
}

TEST(AudioBrowser, PendingEditsApplyWhenTheWindowLosesTheFocusToAnotherOfTheProgram)
{
    EditorTestBed t;
    const double music = t.channel(0);
    const int32_t id = addSpan(t, music, 1000, QStringLiteral("take.wav"), 0, 1000);
    frmBrowseAudio w(t.project, {});
    // A bare widget is enough to stand for another window of the program, since what counts is
    // which window becomes active.
    QWidget mainWindow;
    w.show();
    mainWindow.show();
    w.ChooseRow(0);
    testing_core::BusProbe probe(*t.project->MsgSender(), 1);

    QApplication::setActiveWindow(&w);
    QTest::keyClicks(w.titleBox(), QStringLiteral(" 2"));
    // No active window at all is how Qt presents the focus going to another program; the edit has
    // to stay pending then.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(probe.count(Msg_EventEdit_SetEventObj), 0) << "another program took the focus";

    // The title typed earlier is still pending after the trip outside, and it goes out once the
    // focus passes from the browser to the program's other window.
    QApplication::setActiveWindow(&w);
    QApplication::setActiveWindow(&mainWindow);
    ASSERT_EQ(probe.count(Msg_EventEdit_SetEventObj), 1);
    std::shared_ptr<CDC_Event_Wave_Class> stored;
    t.project->util_GetEvent_OBJ(music, id, stored);
    EXPECT_EQ(stored->Title, QStringLiteral("Take 2"));

    // Nothing pending: leaving again sends nothing.
    QApplication::setActiveWindow(&w);
    QApplication::setActiveWindow(&mainWindow);
    EXPECT_EQ(probe.count(Msg_EventEdit_SetEventObj), 1);
    EXPECT_TRUE(boxes(t).empty());
    // The active window belongs to the one QApplication that all tests share, so none is left set
    // for the next test.
    QApplication::setActiveWindow(nullptr);
}

TEST(AudioBrowser, BadInputLeavesTheEventUnchanged)
{
    EditorTestBed t;
    const double music = t.channel(0);
    const int32_t id = addSpan(t, music, 1000, QStringLiteral("take.wav"), 0, 1000);
    frmBrowseAudio w(t.project, {});
    w.ChooseRow(0);
    testing_core::BusProbe probe(*t.project->MsgSender(), 1);

    struct Case {
        QLineEdit *box;
        QString typed;
        QString message;
    };
    // One value below zero for each box, and one position far beyond the 32-bit limit of
    // 2,147,483,647, which has to be refused and not wrap round. The message repeats the text as
    // it was typed.
    const Case cases[] = {
        {w.positionBox(), QStringLiteral("-5"), QStringLiteral("Invalid 'position' value: \r\n-5")},
        {w.positionBox(), QStringLiteral("99999999999"), QStringLiteral("Invalid 'position' value: \r\n99999999999")},
        {w.audioStartBox(), QStringLiteral("-1"), QStringLiteral("Invalid 'Audio start' value: \r\n-1")},
    };
    for (const Case &c : cases) {
        w.ChooseRow(-1);
        c.box->selectAll();
        QTest::keyClicks(c.box, c.typed);
        w.ApplyEventProperties();
        EXPECT_TRUE(!boxes(t).empty());
        // The log grows over the cases, so only its last entry belongs to this one.
        EXPECT_EQ(boxes(t).back().text, c.message);
        // One bad field holds back the whole apply. The probe lives through the loop, so the count
        // has to stay 0 across all cases.
        EXPECT_EQ(probe.count(Msg_EventEdit_SetEventObj), 0);
        w.ChooseFilter(0); // drops the edits
        w.ChooseRow(0);
    }
    // The loop counts only SetEventObj, so a wrongly sent move would show here, as a position
    // other than 1000.
    EXPECT_EQ(t.project->util_GetEvent_TimePos(music, id), 1000.0);
}

TEST(AudioBrowser, PreviewPlaysThroughTheMasterMixerAndStops)
{
    EditorTestBed t;
    testing_core::TempDir dir;
    // 88200 mono frames at 44100 Hz last 2 s, so the range from 500 to 1500 ms lies well inside
    // the file.
    const QString file = wave_testing::writeWav(dir.file(QStringLiteral("tone.wav")),
                                                wave_testing::monoFrames(std::vector<int16_t>(88200, 3000)));
    addSpan(t, t.channel(0), 0, file, 500, 1500);
    frmBrowseAudio w(t.project, {});

    // With no row chosen, playing raises a message box asking for one.
    w.PlayEvent();
    EXPECT_EQ(boxes(t).back().text, QStringLiteral("Please select an event from the list"));
    w.ChooseRow(0);
    w.PlayEvent();
    // The handle is copied because PreviewStream() reads 0 after Stop(), and the old handle is
    // needed to show that the stream itself was freed.
    const aul_handle stream = w.PreviewStream();
    EXPECT_TRUE(stream != 0);
    // It is a source of the master decode mixer already.
    EXPECT_TRUE(!aul_mixer_add(t.project->MasterVolume()->BassMixStreamHandle(), stream, 0));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ALREADY);

    w.Stop();
    EXPECT_EQ(w.PreviewStream(), 0u);
    aul_channel_info info{};
    EXPECT_FALSE(aul_channel_get_info(stream, &info)); // freed, and out of the mixer

    // Playing the project frees a preview as well.
    w.PlayEvent();
    ASSERT_NE(w.PreviewStream(), 0u);
    // Nothing calls Stop() here; the play message on the bus is enough to end the preview.
    t.send(Msg_Player_Play);
    EXPECT_EQ(w.PreviewStream(), 0u);
}

// Esc stops the preview on the list and in the time boxes; anywhere else in the window it closes the
// window as its close box does, applying what was typed.
TEST(AudioBrowser, EscapeStopsOnTheListAndInTheTimeBoxesAndClosesElsewhere)
{
    EditorTestBed t;
    testing_core::TempDir dir;
    const QString file = wave_testing::writeWav(dir.file(QStringLiteral("tone.wav")),
                                                wave_testing::monoFrames(std::vector<int16_t>(88200, 3000)));
    const int32_t id = addSpan(t, t.channel(0), 0, file, 500, 1500);
    // Declared before the window because the callback holds a reference to it and may be called
    // for as long as the window lives.
    int closed = 0;
    frmBrowseAudio w(t.project, [&] { ++closed; });
    w.show();
    w.ChooseRow(0);
    // The casts give both entries the same type; a braced list of different pointer types would
    // not compile in a range for.
    for (QWidget *stopper : {static_cast<QWidget *>(w.eventList()), static_cast<QWidget *>(w.positionBox())}) {
        w.PlayEvent();
        ASSERT_NE(w.PreviewStream(), 0u);
        QTest::keyClick(stopper, Qt::Key_Escape);
        EXPECT_EQ(w.PreviewStream(), 0u);
        EXPECT_TRUE(w.isVisible());
    }
    QTest::keyClicks(w.titleBox(), QStringLiteral(" 2"));
    // One key press does three things: it applies the typed title, hides the window and calls the
    // closed callback exactly once.
    QTest::keyClick(w.titleBox(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(closed, 1);
    std::shared_ptr<CDC_Event_Wave_Class> event;
    t.project->Chn_GetChannelClassObj_by_ID(t.channel(0))->CDC->GetEventOBJ(id, event);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Title, QStringLiteral("Take 2"));
}

TEST(AudioBrowser, TooShortPreviewSaysSo)
{
    EditorTestBed t;
    testing_core::TempDir dir;
    const QString file = wave_testing::writeWav(dir.file(QStringLiteral("tone.wav")),
                                                wave_testing::monoFrames(std::vector<int16_t>(88200, 3000)));
    // The limit sits between these two: 1099 - 1000 = 99 ms is refused, while 1100 - 1000 = 100 ms
    // plays. The start times 0 and 5000 make the short one row 0.
    addSpan(t, t.channel(0), 0, file, 1000, 1099);
    addSpan(t, t.channel(0), 5000, file, 1000, 1100);
    frmBrowseAudio w(t.project, {});
    w.ChooseRow(0);
    w.PlayEvent();
    ASSERT_FALSE(boxes(t).empty());
    EXPECT_EQ(boxes(t).back().text, QStringLiteral("Event too small. Change the length to fix the problem"));
    w.ChooseRow(1);
    // The first attempt has already left a box in the log, so the count is kept to show that the
    // 100 ms event adds no other.
    const size_t shown = boxes(t).size();
    w.PlayEvent();
    EXPECT_EQ(boxes(t).size(), shown);
    EXPECT_NE(w.PreviewStream(), 0u);
}

TEST(AudioBrowser, PasteWithOneChannelLandsAtThePlayerPosition)
{
    EditorTestBed t;
    const double music = t.channel(0), voice1 = t.channel(1);
    addSpan(t, music, 1000, QStringLiteral("take.wav"), 0, 800);
    frmBrowseAudio w(t.project, {});
    w.ChooseRow(0);
    w.Copy();

    MsgParametersClass pos;
    pos.Player_TimePos = 7000;
    t.send(Msg_Player_TimePos, pos);
    // The paste reads the player's position, so the test stops here if the project did not take it
    // from the message.
    ASSERT_EQ(t.project->Player_LTimePos(), 7000);
    w.ChooseFilter(4); // the first voice channel
    w.Paste();

    // voice1 held no events before, so a single entry is the pasted one. The assert also protects
    // the indexing that follows.
    ASSERT_EQ(w.Entries().size(), 1u);
    const auto &row = w.Entries()[0];
    EXPECT_EQ(row.ChannelClassID, voice1);
    EXPECT_EQ(row.TimePos, 7000.0);
    EXPECT_EQ(w.SelectedEntry(), 0);
    EXPECT_EQ(w.eventList()->currentRow(), 0);
    EXPECT_EQ(w.filterCombo()->currentText(), t.project->util_GetChannelTitle(voice1));
    EXPECT_EQ(w.positionBox()->text(), QStringLiteral("00:07.00"));
    EXPECT_TRUE(boxes(t).empty());
}

// The screen's DPI for one test; the primary screen's again afterwards, even when the test fails.
class ScreenDpi {
public:
    explicit ScreenDpi(int32_t dpi)
    {
        // The source is captured by value and may be called at any time until the destructor
        // replaces it. The reset after it makes the metrics be taken again from the new source.
        CDPI_Class::instance().setMetricsSource([dpi] { return ScreenMetrics{dpi, dpi, 1280, 1024}; });
        CDPI_Class::instance().RESETMetrics();
    }
    ~ScreenDpi()
    {
        CDPI_Class::instance().setMetricsSource({});
        CDPI_Class::instance().RESETMetrics();
    }
    // A copy would put the screen's own metrics back when it was destroyed, while the test still
    // needed the chosen DPI.
    ScreenDpi(const ScreenDpi &) = delete;
    ScreenDpi &operator=(const ScreenDpi &) = delete;
};

// The window is laid out in twips: at 96 dpi 15 twips make a pixel, at 120 dpi 12, halves rounding up,
// and the form's 8.25 pt font grows with them. With an event shown, the picture shows its row
// highlighted and the property boxes open for typing; without one, the boxes are greyed.
TEST(AudioBrowser, PlacesFollowTheScreensDpiAndThePictureShowsTheChosenEvent)
{
    struct Case {
        int32_t dpi;
        QSize window;
        QRect list, playButton, positionBox;
        int fontPixels;
    };
    // Worked sizes: the window's 426 px at 96 dpi are 6390 twips, and 6390 / 12 = 532.5 rounds up
    // to 533. The font is 8.25 * 96 / 72 = 11 px, and at 120 dpi 13.75, rounded to 14.
    for (const Case &c : {Case{96, {426, 455}, {0, 28, 341, 264}, {344, 28, 81, 29}, {68, 332, 73, 21}, 11},
                          Case{120, {533, 569}, {0, 35, 426, 330}, {430, 35, 101, 36}, {85, 415, 91, 26}, 14}}) {
        SCOPED_TRACE(c.dpi);
        // Comes before the bed and the window so that both are built under this DPI and are gone
        // before it is restored.
        const ScreenDpi screen(c.dpi);
        EditorTestBed t;
        addSpan(t, t.channel(0), 1234, QStringLiteral("take.wav"), 0, 2500, 0.5);
        // Starts at 500 ms, before the event at 1234 ms, so Intro is row 0 and the event with the
        // file is row 1.
        t.addEvent(t.channel(1), 500, 700, QStringLiteral("Intro"));
        frmBrowseAudio w(t.project, {});
        EXPECT_EQ(w.size(), c.window);
        EXPECT_EQ(w.eventList()->geometry(), c.list);
        EXPECT_EQ(buttonWithTip(w, QString())->geometry(), c.playButton) << "Play event, the first button without a tip";
        EXPECT_EQ(w.positionBox()->geometry(), c.positionBox);
        EXPECT_EQ(w.font().pixelSize(), c.fontPixels);

        w.show();
        const auto boxFill = [&](const QImage &shot) {
            // Inside the box's frame, left of the centred text.
            const QRect box = w.positionBox()->geometry();
            return shot.pixelColor(box.left() + 4, box.center().y());
        };
        // Taken before any row is chosen, so the box must still be filled with the disabled
        // colour.
        const QImage idle = w.grab().toImage();
        EXPECT_EQ(boxFill(idle), w.positionBox()->palette().color(QPalette::Disabled, QPalette::Base));

        w.ChooseRow(1);
        const QImage shot = w.grab().toImage();
        testshots::save(shot, QStringLiteral("audio_browser_%1dpi").arg(c.dpi));
        // The checks below use widget coordinates as pixel coordinates, which holds only when the
        // picture is as large as the window.
        ASSERT_EQ(shot.size(), w.size());
        EXPECT_EQ(boxFill(shot), w.positionBox()->palette().color(QPalette::Active, QPalette::Base));
        // The chosen row carries the selection colour across its width; the other row does not.
        const QRect chosen = w.eventList()->visualItemRect(w.eventList()->item(1)).translated(
            w.eventList()->geometry().topLeft() + w.eventList()->viewport()->pos());
        // visualItemRect() answers in the viewport's coordinates; adding the viewport's place in
        // the list and the list's place in the window turns them into positions in the picture.
        const QRect other = w.eventList()->visualItemRect(w.eventList()->item(0)).translated(
            w.eventList()->geometry().topLeft() + w.eventList()->viewport()->pos());
        // Close to the right end, beyond the text, where only the row's background is drawn.
        const QPoint emptyEnd(chosen.right() - 4, chosen.center().y());
        // The palette has separate highlight colours for active and inactive windows, and whether
        // this window was activated depends on the platform, so the test asks.
        const QColor highlight = w.eventList()->palette().color(w.isActiveWindow() ? QPalette::Active : QPalette::Inactive,
                                                                QPalette::Highlight);
        EXPECT_EQ(shot.pixelColor(emptyEnd), highlight);
        EXPECT_NE(shot.pixelColor(other.right() - 4, other.center().y()), highlight);
    }
}

// The project opens the browser through the program's dialogs, once; F1 shows our help page.
TEST(AudioBrowser, OpensThroughTheDialogsAndShowsItsHelp)
{
    EditorTestBed t;
    // The fake dialogs are given the real factory, so the project's request makes an actual
    // browser window, passing on the callback that tells of its closing.
    t.bed.ui.dialogs->realAudioBrowser = [](std::function<void()> closed) { return CreateAudioBrowserWindow(std::move(closed)); };
    t.project->ShowAudioBrowser();
    QWidget *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frmBrowseAudio *>(w) && w->isVisible())
            window = w;
    ASSERT_NE(window, nullptr);
    t.project->ShowAudioBrowser(); // focuses the open one
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        open += qobject_cast<frmBrowseAudio *>(w) && w->isVisible() ? 1 : 0;
    EXPECT_EQ(open, 1);

    // Help opens when F1 is released, so sending the release alone is enough.
    QTest::keyRelease(window, Qt::Key_F1);
    ASSERT_EQ(t.bed.ui.help->shown.size(), 1u);
    EXPECT_TRUE(t.bed.ui.help->shown[0].first.endsWith(QStringLiteral("audio browser.html")));
    // The project ending closes its browser, which keeps no hold on it.
    QPointer<QWidget> guard(window);
    SetCurrentProject(nullptr);
    t.project.reset();
    // No event loop runs in the test, so a deletion Qt has put off would never happen by itself;
    // it is carried out here, and the QPointer turns null when the window is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    corvanta::Ui().setDialogs(t.bed.ui.dialogs);
}

// "cur" for Audio Start cuts the event's front at the player position; its end stays in place.
TEST(AudioBrowser, CurrentAudioStartCutsTheFront)
{
    EditorTestBed t;
    const double music = t.channel(0);
    const int32_t id = addSpan(t, music, 1000, QStringLiteral("take.wav"), 0, 5000);
    MsgParametersClass pos;
    pos.Player_TimePos = 3000;
    t.send(Msg_Player_TimePos, pos);
    frmBrowseAudio w(t.project, {});
    w.ChooseRow(0);
    QPushButton *cur = buttonWithTip(w, QStringLiteral("Current (Audio start)"));
    ASSERT_NE(cur, nullptr);
    // The event covers 1000 to 6000 ms. Cutting at 3000 drops 3000 - 1000 = 2000 ms from the
    // front, so the audio starts at 2000 and 5000 - 2000 = 3000 ms remain, still ending at 6000.
    cur->click();
    // The length box follows the click at once; the event itself changes only with the apply.
    EXPECT_EQ(w.lengthBox()->text(), QStringLiteral("00:03.00"));
    w.ApplyEventProperties();
    std::shared_ptr<CDC_Event_Wave_Class> stored;
    t.project->util_GetEvent_OBJ(music, id, stored);
    EXPECT_EQ(t.project->util_GetEvent_TimePos(music, id), 3000.0);
    EXPECT_EQ(stored->StartMS, 2000);
    EXPECT_EQ(stored->EndMS, 5000);
    EXPECT_TRUE(boxes(t).empty());
}

// A file chosen inside the project's audio folder is stored by its name; one elsewhere by its path.
TEST(AudioBrowser, ChosenFileIsStoredRelativeToTheAudioFolder)
{
    EditorTestBed t;
    const double music = t.channel(0);
    const int32_t id = addSpan(t, music, 0, QStringLiteral("take.wav"), 0, 1000);
    frmBrowseAudio w(t.project, {});
    w.ChooseRow(0);
    QPushButton *choose = buttonWithTip(w, QStringLiteral("Change file"));
    ASSERT_NE(choose, nullptr);
    const QString audioFolder = t.project->GetAudioPath();
    for (const QString &path : {audioFolder + QStringLiteral("/other.wav"), QStringLiteral("/elsewhere/other.wav")}) {
        // The answer is queued before the click because the fake file dialog replies from this
        // list. The test creates neither file; only the path decides how it is stored.
        t.bed.ui.fileDialogs->openAnswers.push_back(path);
        choose->click();
        w.ApplyEventProperties();
        std::shared_ptr<CDC_Event_Wave_Class> stored;
        t.project->util_GetEvent_OBJ(music, id, stored);
        EXPECT_EQ(stored->FilePath, path.startsWith(audioFolder) ? QStringLiteral("other.wav") : path);
    }
}

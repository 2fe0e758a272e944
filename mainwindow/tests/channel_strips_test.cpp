// The music and the voice strip on the main window, against the real project, bus, undo and engine on
// the "no sound" output.
#include "MainWindowTestBed.h"

#include "BusProbe.h"
#include "ChannelStripFrame.h"
#include "EffectPackBox.h"
#include "frmEvEd_LoadMusicFile.h"
#include "MusicFrame_UserCtrl.h"
#include "VoiceFrame_UserCtrl.h"
#include "imgButton.h"
#include "meter/VUMeter_UserCtrl.h"
#include "sliders/imgHFill.h"
#include "sliders/imgHScroll.h"
#include "sliders/imgVScroll.h"

#include "bus/Messages.h"
#include "fx/FX_ChainContainer_Class.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"
#include "project/Tambrel_Class.h"
#include "project/Undo_Class.h"

#include "tambrel/TambrelBinding.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using mainwindow_testing::MainWindowTestBed;

namespace {

// A 16-bit stereo WAV at 44.1 kHz: a square wave of the given peak, `ms` long.
QByteArray squareWav(int ms, int16_t peak)
{
    // The multiplication comes before the division, since 44100 / 1000 would already lose the 0.1.
    // 1500 ms gives 66150 frames. The product is an int, so it fits up to about 48 seconds; the
    // longest file here, 20000 ms, reaches 882,000,000.
    const int frames = 44100 * ms / 1000;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        // Frames 0 to 49 lie at -peak, 50 to 99 at +peak and so on, a period of 100 frames or 441
        // Hz. The magnitude is the same in each sample, so a level taken anywhere in the file is
        // the peak itself.
        const int16_t v = (i / 50) % 2 ? peak : static_cast<int16_t>(-peak);
        for (int c = 0; c < 2; ++c) {
            // WAV samples are little-endian whatever the host is. Both sides get the same value,
            // so left and right levels are equal.
            const int16_t le = qToLittleEndian(v);
            data.append(reinterpret_cast<const char *>(&le), 2);
        }
    }
    // The samples are built first because the header carries their byte count in two places.
    QByteArray wav("RIFF");
    // Both helpers append to the header through the captured reference, so the order of the calls
    // below is the layout of the header.
    auto u32 = [&wav](uint32_t v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&wav](uint16_t v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char *>(&v), 2); };
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36. A 1500 ms file has 66150 * 4 = 264600 data bytes and so
    // stores 264636.
    u32(static_cast<uint32_t>(36 + data.size()));
    wav.append("WAVEfmt ");
    // The format chunk is 16 bytes long: PCM, two channels, the sample rate, bytes per second, 4
    // bytes per frame (two sides of 2 bytes) and 16 bits per sample. These must agree with the
    // loop above.
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    wav.append("data");
    u32(static_cast<uint32_t>(data.size()));
    return wav + data;
}

// Each test gets its own bed with a freshly loaded window and project. The helpers act as another
// window would, by sending bus messages, while the tests call the strips directly for what the
// user does on them.
class ChannelStrips : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs against a
    // window that did not load.
    void SetUp() override { ASSERT_TRUE(bed.window->Form_Load(QString())); }

    // The strip is found by its type below the window's frame and dereferenced at once, so it must
    // exist by the time a test calls this.
    MusicFrame_UserCtrl &music() { return *bed.window->musicFrame()->findChild<MusicFrame_UserCtrl *>(); }
    VoiceFrame_UserCtrl &voice() { return *bed.window->voiceFrame()->findChild<VoiceFrame_UserCtrl *>(); }
    // Asked for anew on each call; the fixture keeps no share of the project that could hold it
    // alive after the current one is cleared.
    std::shared_ptr<ProjectFile_Class> project() { return CurrentProject(); }
    // The parameters go in by reference because handlers also write their answers into them. A
    // caller that needs an answer reads it from the same object afterwards.
    void send(int32_t msg, MsgParametersClass &p) { project()->MsgSender()->SendMsg(0, msg, p); }
    // The new channel's ID is the answer that the add message leaves in its parameters.
    double addChannel(int32_t msg)
    {
        MsgParametersClass p;
        send(msg, p);
        return p.Project_AddChannel_ClassID;
    }
    // The channel to select travels in its own field, not in the wChannelClassID that the edit and
    // delete messages use.
    void selectVoice(double id)
    {
        MsgParametersClass p;
        p.selectNewChannelID = id;
        send(Msg_SelectVoiceChannel, p);
    }
    // The index is a place in the list, not an identity: after a delete, index 0 is a different
    // channel. Tests that must follow one channel keep its ClassID.
    std::shared_ptr<Channel_Class> voiceChannel(int index) { return project()->Chn_GetVoiceChannelObj_by_Index(index); }
    QString wav(const QString &name, int ms, int16_t peak = 32767)
    {
        // The file is written under the bed's folder, and the full path is returned so that it can
        // serve as a dialog answer or a message field.
        bed.writeFile(name, squareWav(ms, peak));
        return bed.path(name);
    }
    // Undoes once and tells whether the undo list is then back where it stood.
    bool oneUndoEntrySince(const QString &titleBefore)
    {
        // The undo is really carried out, so the project is changed after this call. If the edits
        // had made two entries, the older of them would still be on top and its title would be
        // compared instead.
        project()->Undo()->Undo();
        return project()->Undo()->CurUndo_Title() == titleBefore;
    }

    // Members are built in this order and destroyed in reverse, so the input is there before the
    // bed is built and outlives it.
    mainwindow_testing::ToneInput toneInput; // before the bed
    MainWindowTestBed bed;
};

TEST_F(ChannelStrips, SixVoiceChannelsShowFourButtonsAndTheMoreMenu)
{
    // A new project already has four voice channels, one for each number button, so the loop below
    // adds two that have no button of their own.
    VoiceFrame_UserCtrl &strip = voice();
    // isVisibleTo asks whether the widget would show if the strip did. The window is never shown
    // in this test, so isVisible would be false for everything.
    EXPECT_FALSE(strip.noChannelsPanel()->isVisibleTo(&strip));
    while (project()->Chn_GetVoiceChannel_TotalN() < 6)
        addChannel(Msg_AddChannel_Voice);

    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(strip.channelButton(i)->isVisibleTo(&strip));
        // Buttons count from 0 and captions from 1: button 0 reads "1" and button 3 reads "4".
        EXPECT_EQ(strip.channelButton(i)->Caption(), QString::number(i + 1));
    }
    EXPECT_TRUE(strip.channelButton(4)->isVisibleTo(&strip));
    EXPECT_EQ(strip.channelButton(4)->Caption(), QStringLiteral("+"));
    EXPECT_TRUE(strip.channelButton(0)->Value()) << "the first channel stays current";

    // "+" opens the menu of channels 5 and 6; picking the sixth makes it current, no number button down.
    const QString sixth = voiceChannel(5)->Title;
    // The answer is queued before the press because the menu is answered while pickChannelButton
    // is still running.
    bed.ui.popupMenus->answers.push_back({sixth});
    strip.pickChannelButton(4);
    ASSERT_EQ(bed.ui.popupMenus->shown.size(), 1u);
    // Only channels without a number button are offered: list positions 4 and 5.
    ASSERT_EQ(bed.ui.popupMenus->shown[0].items.size(), 2u);
    EXPECT_EQ(bed.ui.popupMenus->shown[0].items[0].caption, voiceChannel(4)->Title) << "the title alone";
    EXPECT_EQ(strip.currentChannelID(), voiceChannel(5)->ClassID());
    // A channel picked from the menu has no button to hold down, so the first channel's button
    // must have come up as well.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(strip.channelButton(i)->Value());
    // The menu is built again after the pick; the tick on its second item is now what marks the
    // sixth channel as current.
    const auto items = strip.moreChannelsMenu();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].checked);
    EXPECT_TRUE(items[1].checked);
    EXPECT_EQ(strip.titleLabel()->text(), sixth);
}

TEST_F(ChannelStrips, DeletingTheCurrentChannelSelectsTheFirst)
{
    VoiceFrame_UserCtrl &strip = voice();
    addChannel(Msg_AddChannel_Voice);
    // On top of the four channels of a new project this is the sixth one, last in the list, so the
    // fallback to the first cannot be mistaken for a step to a neighbour.
    const double second = addChannel(Msg_AddChannel_Voice);
    selectVoice(second);
    // Without this the test could pass by deleting a channel that was never current.
    ASSERT_EQ(strip.currentChannelID(), second);
    MsgParametersClass del;
    del.wChannelClassID = second;
    send(Msg_DeleteChannel, del);
    EXPECT_EQ(strip.currentChannelID(), voiceChannel(0)->ClassID());
    EXPECT_TRUE(strip.channelButton(0)->Value());

    // Deleting every channel shows the no-channels panel and hides Mute.
    while (project()->Chn_GetVoiceChannel_TotalN() > 0) {
        MsgParametersClass last;
        // Index 0 is looked up on each pass because the list closes up after a delete. The loop
        // therefore reaches the channels one after another without counting.
        last.wChannelClassID = voiceChannel(0)->ClassID();
        send(Msg_DeleteChannel, last);
    }
    // 0 is the ID that stands for no current channel.
    EXPECT_EQ(strip.currentChannelID(), 0);
    EXPECT_TRUE(strip.noChannelsPanel()->isVisibleTo(&strip));
    EXPECT_FALSE(strip.muteButton()->isVisibleTo(&strip));
}

TEST_F(ChannelStrips, SliderStepAndShortcutEditsOfOneChannelMakeOneUndoEntry)
{
    VoiceFrame_UserCtrl &strip = voice();
    const std::shared_ptr<Channel_Class> channel = voiceChannel(0);
    // Both the value and the title of the newest undo entry are noted before the first edit; the
    // single undo further down is measured against them.
    const int32_t volumeBefore = channel->volume;
    const QString before = project()->Undo()->CurUndo_Title();

    strip.volumeSlider()->setValue(30); // as a drag leaves it
    EXPECT_EQ(channel->volume, 30);
    EXPECT_EQ(strip.volumeLabel()->text(), QStringLiteral("30%"));
    // Steps are relative to the slider, so 30 + 5 gives 35.
    strip.stepVolume(5);
    EXPECT_EQ(channel->volume, 35);
    strip.stepPan(-10);
    EXPECT_EQ(channel->pan, -10);
    EXPECT_EQ(strip.panLabel()->text(), QStringLiteral("-10%"));
    strip.stepGain(3);
    EXPECT_EQ(channel->Gain, 3);
    EXPECT_EQ(strip.gainLabel()->text(), QStringLiteral("3dB"));
    // The window's volume shortcut: the same message from another sender moves the slider.
    MsgParametersClass shortcut;
    // Unlike the steps above, the message carries the new value itself: 50, not 35 + 50.
    shortcut.wChannelClassID = channel->ClassID();
    shortcut.newValue = 50;
    bed.window->setFocus();
    // The shortcut's change can only be seen to join the strip's entry if that entry is the newest
    // one at this moment. Otherwise the single undo below would prove nothing about the shortcut.
    if (project()->Undo()->CurUndo_SpecialID() != ChannelStripFrame::SliderUndoID)
        ADD_FAILURE() << "the strip's edits leave the shared slider entry newest";
    send(Msg_ChannelEdit_Volume, shortcut);
    EXPECT_EQ(strip.volumeSlider()->Value(), 50);
    EXPECT_EQ(strip.volumeLabel()->text(), QStringLiteral("50%"));

    EXPECT_EQ(project()->Undo()->CurUndo_Title(), QStringLiteral("Undo change channel properties"));
    // One undo has to take back all of it: the drag to 30, the volume, pan and gain steps and the
    // shortcut's 50.
    EXPECT_TRUE(oneUndoEntrySince(before));
    // The channel is fetched again by index, as the project may hold a different object after an
    // undo than the pointer taken at the start.
    EXPECT_EQ(voiceChannel(0)->volume, volumeBefore);
    EXPECT_EQ(strip.volumeSlider()->Value(), volumeBefore) << "the undo shows the restored channel";

    // A rename in between starts a new entry.
    strip.stepVolume(-5);
    // The blanks around the answer must be gone from both the channel's title and the label.
    bed.ui.inputBoxes->answers.push_back(QStringLiteral("  Lead vocal "));
    strip.renameChannel();
    EXPECT_EQ(voiceChannel(0)->Title, QStringLiteral("Lead vocal"));
    EXPECT_EQ(strip.titleLabel()->text(), QStringLiteral("Lead vocal"));
    strip.stepVolume(-5);
    EXPECT_EQ(project()->Undo()->CurUndo_Title(), QStringLiteral("Undo change channel properties"));
    // This removes the last volume step alone. The rename is then on top, which shows that the
    // step after it did not join the volume entry made before it.
    project()->Undo()->Undo();
    EXPECT_EQ(project()->Undo()->CurUndo_Title(), QStringLiteral("Undo change name"));
}

TEST_F(ChannelStrips, RenameAsksAsTheChannelsMenuDoesAndRecordsEvenTheSameTitle)
{
    VoiceFrame_UserCtrl &strip = voice();
    const std::shared_ptr<Channel_Class> channel = voiceChannel(0);
    const QString title = channel->Title;
    struct Row {
        const char *name;
        QString answer;
        QString expectedTitle;
        bool renamed;
    };
    // The rows run in order on one channel and each builds on the one before: the last two expect
    // the "Lead vocal" that the second row left behind.
    const Row rows[] = {
        {"same title", title, title, true},
        {"new title, trimmed", QStringLiteral("  Lead vocal "), QStringLiteral("Lead vocal"), true},
        {"blanks only", QStringLiteral("   "), QStringLiteral("Lead vocal"), false},
        {"cancel", QString(), QStringLiteral("Lead vocal"), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString undoBefore = project()->Undo()->CurUndo_Title();
        const QString shownBefore = strip.titleLabel()->text();
        // A new probe for each row starts its count at zero, so the count below belongs to this
        // rename alone.
        testing_core::BusProbe probe(*project()->MsgSender(), 200);
        // The recorded questions are emptied too, so that the lists compared below hold exactly
        // one entry.
        bed.ui.inputBoxes->prompts.clear();
        bed.ui.inputBoxes->titles.clear();
        bed.ui.inputBoxes->defaults.clear();
        bed.ui.inputBoxes->answers.push_back(row.answer);
        strip.renameChannel();
        EXPECT_EQ(bed.ui.inputBoxes->prompts, QStringList{QStringLiteral("Insert the channel's name:")});
        EXPECT_EQ(bed.ui.inputBoxes->titles, QStringList{QStringLiteral("Change name")});
        // The question offers the title shown before the rename, which from the third row on is
        // the trimmed one.
        EXPECT_EQ(bed.ui.inputBoxes->defaults, QStringList{shownBefore});
        // The same title still sends its message; only an answer without any text in it sends
        // none.
        EXPECT_EQ(probe.count(Msg_ChannelEdit_Title), row.renamed ? 1 : 0);
        EXPECT_EQ(project()->Undo()->CurUndo_Title(), row.renamed ? QStringLiteral("Undo change name") : undoBefore);
        EXPECT_EQ(channel->Title, row.expectedTitle);
        EXPECT_EQ(strip.titleLabel()->text(), row.expectedTitle);
    }
}

TEST_F(ChannelStrips, AnEditMadeWhileTheStripHandlesAMessageReachesTheChannel)
{
    VoiceFrame_UserCtrl &strip = voice();
    const std::shared_ptr<Channel_Class> channel = voiceChannel(0);
    // A later subscriber stands for the window messages processed during a delivery: the user's
    // slider drag and mute click land while the strip is still inside its handling of the message.
    testing_core::BusProbe userDuringDelivery(*project()->MsgSender(), 5);
    // The flag is cleared before the edits are made, so a pan message sent in consequence of them
    // could not start them again.
    bool once = true;
    userDuringDelivery.onMsg = [&](int32_t msg, MsgParametersClass &) {
        if (msg == Msg_ChannelEdit_Pan && once) {
            once = false;
            strip.volumeSlider()->setValue(20);
            // A click is made of two parts: the button takes its new state first, then the signal
            // tells the strip to read it.
            strip.muteButton()->setValue(true);
            emit strip.muteButton()->Click();
        }
    };
    // The pan message sent here triggers the probe, so the volume and mute edits are complete
    // before stepPan returns.
    strip.stepPan(10);
    EXPECT_EQ(channel->pan, 10);
    // The nested edits must survive the rest of the strip's handling. A strip that finished by
    // writing back values read before the delivery would restore the old volume and mute.
    EXPECT_EQ(channel->volume, 20);
    EXPECT_TRUE(channel->Mute);
    EXPECT_EQ(strip.volumeSlider()->Value(), 20);
    EXPECT_TRUE(strip.muteButton()->Value());
}

TEST_F(ChannelStrips, LevelBarsFollowTheMeanLevelAndTheMixerVolume)
{
    // The rows fit one bar for each decibel above a floor of -40 dB. The mean of the two sides is
    // scaled by the volume, rounded to a whole level and only then turned into decibels: 40 and
    // 30000 give 15020, which is -6.8 dB and so 33 bars.
    struct Row {
        int32_t left, right;
        double volume;
        int32_t bars;
    } rows[] = {
        {32767, 32767, 1.0, 40}, // full scale
        {328, 328, 1.0, 0},      // -40 dB
        {3277, 3277, 1.0, 20},   // -20 dB
        {32767, 32767, 0.0, 0},  // muted or soloed out
        {49, 49, 1.0, 0},        // below the floor
        {40, 30000, 1.0, 33},    // one side above it: the mean counts
        {695, 695, 0.5, 1},      // 347.5 rounds to 348 (-39.48 dB), not down to 347 (-39.50 dB)
        {1037, 1037, 0.75, 8},   // 777.75 rounds up to 778
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.left << "/" << row.right << " x " << row.volume);
        // The last two rows tell rounding from truncation: 778 is -32.49 dB and rounds to 8 bars,
        // while 777 is just below -32.5 dB and would give 7.
        EXPECT_EQ(ChannelStripFrame::levelBars(row.left, row.right, row.volume), row.bars);
    }
    // Each word of a pack's name gets a capital first letter, for display only.
    EXPECT_EQ(ChannelStripFrame::packCaption(QStringLiteral("my vocal pack")), QStringLiteral("My Vocal Pack"));
    EXPECT_EQ(ChannelStripFrame::packCaption(QString()), QStringLiteral("(Custom)"));
}

TEST_F(ChannelStrips, MusicFileLoadsAtZeroIntoShortMusicElseAsksForThePosition)
{
    MusicFrame_UserCtrl &strip = music();
    EXPECT_EQ(strip.fileBox()->text(), QStringLiteral("(none)"));
    const QString before = project()->Undo()->CurUndo_Title();
    // The probe lives through the whole test, so its counts add up. An undo takes back the music
    // but not the message that was counted.
    testing_core::BusProbe probe(*project()->MsgSender(), 200);
    bed.ui.fileDialogs->openAnswers.push_back(wav(QStringLiteral("song.wav"), 1500));
    // The button that closed the file dialog is still down for a while: the load waits for its release.
    bed.ui.pointerState->downForPolls = 3;
    strip.loadMusicFile();
    // The first three polls report the button as down and the fourth finds it up, hence at least
    // four polls and nothing left to count down.
    EXPECT_EQ(bed.ui.pointerState->downForPolls, 0);
    EXPECT_GE(bed.ui.pointerState->polls, 4);
    EXPECT_TRUE(bed.window->Enabled());
    // The next line dereferences the last delivery, so the test must stop here if there was none.
    ASSERT_EQ(probe.count(Msg_AddEvent_Wave), 1);
    EXPECT_EQ(probe.last(Msg_AddEvent_Wave)->record.AddWaveEvent_TimePos, 0);
    EXPECT_EQ(bed.ui.fileDialogs->titles.back(), QStringLiteral("Load music file"));
    const QList<corvanta::FileType> offered = bed.ui.fileDialogs->lastTypes;
    QStringList types;
    for (const corvanta::FileType &type : offered)
        types << type.description + QLatin1Char('|') + type.patterns;
    // The order of the types is checked as well as their patterns.
    EXPECT_EQ(types, (QStringList{QStringLiteral("Audio files|*.wav;*.mp3;*.wma"), QStringLiteral("Wave files|*.wav"),
                                  QStringLiteral("MP3 files|*.mp3"), QStringLiteral("Windows media audio files|*.wma"),
                                  QStringLiteral("All files|*.*")}));
    EXPECT_EQ(project()->Undo()->CurUndo_Title(), QStringLiteral("Undo load music file"));
    EXPECT_EQ(strip.fileBox()->text(), QStringLiteral("song.wav"));
    // The undo also empties the channel again, which the next load depends on.
    EXPECT_TRUE(oneUndoEntrySince(before));
    EXPECT_EQ(strip.fileBox()->text(), QStringLiteral("(none)"));

    // With a second of music or more the position is asked for; a cancel loads nothing.
    bed.ui.fileDialogs->openAnswers.push_back(bed.path(QStringLiteral("song.wav")));
    // The channel holds no music at this point, so this load goes to zero without a question. It
    // leaves 1.5 seconds of music, more than the one second from which the position is asked for.
    strip.loadMusicFile();
    int asked = 0;
    // This stands in for the position dialog: the first call answers -1, a cancel, and the second
    // 2500 ms.
    strip.askPosition = [&asked] { return ++asked == 1 ? -1.0 : 2500.0; };
    bed.ui.fileDialogs->openAnswers.push_back(wav(QStringLiteral("intro.wav"), 300));
    strip.loadMusicFile();
    EXPECT_EQ(asked, 1);
    // Still two, the first load and the repeated one: the cancelled load sent nothing.
    EXPECT_EQ(probe.count(Msg_AddEvent_Wave), 2);
    bed.ui.fileDialogs->openAnswers.push_back(bed.path(QStringLiteral("intro.wav")));
    strip.loadMusicFile();
    ASSERT_EQ(probe.count(Msg_AddEvent_Wave), 3);
    EXPECT_EQ(probe.last(Msg_AddEvent_Wave)->record.AddWaveEvent_TimePos, 2500);

    // A file no decoder opens.
    bed.writeFile(QStringLiteral("bad.wav"), QByteArray("not audio"));
    bed.ui.fileDialogs->openAnswers.push_back(bed.path(QStringLiteral("bad.wav")));
    strip.loadMusicFile();
    // The count stays at three, so the file was turned down before an event was added.
    EXPECT_EQ(probe.count(Msg_AddEvent_Wave), 3);
    EXPECT_TRUE(bed.boxTexts().contains(QStringLiteral("Invalid audio file")));
}

TEST_F(ChannelStrips, MusicFileBoxWithNoMusicChannelShowsNone)
{
    MusicFrame_UserCtrl &strip = music();
    MsgParametersClass del;
    del.wChannelClassID = project()->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
    send(Msg_DeleteChannel, del);
    ASSERT_EQ(strip.currentChannelID(), 0);
    // An event of a voice channel changes: the box refreshes with nothing to read.
    MsgParametersClass add;
    // The voice channel is named explicitly, so the event is added although the music strip has no
    // channel to show it for.
    add.wChannelClassID = voiceChannel(0)->ClassID();
    add.AddWaveEvent_FilePath = wav(QStringLiteral("take.wav"), 200);
    send(Msg_AddEvent_Wave, add);
    EXPECT_EQ(strip.fileBox()->text(), QStringLiteral("(none)"));
    // The queued answer is bait: it is the only one, and if a dialog opened it would be used up.
    bed.ui.fileDialogs->openAnswers.push_back(add.AddWaveEvent_FilePath);
    strip.loadMusicFile();
    EXPECT_EQ(bed.ui.fileDialogs->openAnswers.size(), 1u) << "no channel: no dialog";
}

// With the player's data set up first, as the program's start-up does.
class PlayingStrips : public ChannelStrips {
protected:
    void SetUp() override
    {
        // The player's data has to be there before the window and its project are loaded, so this
        // comes ahead of the base set-up.
        tambrel::initdata();
        ChannelStrips::SetUp();
    }
    void TearDown() override
    {
        // The project is let go while the player's data still exists. The bed is a member and is
        // destroyed only after TearDown, which would be too late for that.
        SetCurrentProject(nullptr);
        tambrel::freedata();
    }
};

TEST_F(PlayingStrips, MetersOfARealPlayingEvent)
{
    MusicFrame_UserCtrl &strip = music();
    const std::shared_ptr<Channel_Class> channel = project()->Chn_GetMusicChannelObj_by_Index(0);
    MsgParametersClass add;
    add.wChannelClassID = channel->ClassID();
    // Twenty seconds leave the meters enough to play while the checks below wait.
    add.AddWaveEvent_FilePath = wav(QStringLiteral("loud.wav"), 20000);
    send(Msg_AddEvent_Wave, add);
    MsgParametersClass volume;
    volume.wChannelClassID = channel->ClassID();
    // Set explicitly, so that the expected bars do not depend on the volume a new channel starts
    // with.
    volume.newValue = 100;
    send(Msg_ChannelEdit_Volume, volume);
    MsgParametersClass play;
    send(Msg_Player_Play, play);
    ASSERT_TRUE(strip.levelTimer()->isActive());

    // This returns the last value whether or not it was accepted, so running out of time shows up
    // as a failed expectation with the value in it.
    auto waitForBars = [&strip](auto accept) {
        for (int i = 0; i < 6000 && !accept(strip.levelMeter()->Value()); ++i) { // a minute at most
            // qWait keeps the event loop running. The level timer needs that to fire, and a plain
            // sleep would leave the meter where it was.
            QTest::qWait(10);
        }
        return strip.levelMeter()->Value();
    };
    // A full-scale wave stands at 40 bars; two bars below that are allowed.
    EXPECT_GE(waitForBars([](int v) { return v >= 38; }), 38) << "a full-scale square wave";
    MsgParametersClass mute;
    mute.wChannelClassID = channel->ClassID();
    // On/off messages carry -1 for on and 0 for off.
    mute.newValue = -1;
    send(Msg_ChannelEdit_Mute, mute);
    EXPECT_EQ(waitForBars([](int v) { return v == 0; }), 0) << "muted";
    MsgParametersClass stop;
    send(Msg_Player_Stop, stop);
}

TEST_F(ChannelStrips, RefusedLiveSwitchShowsTheChannelsRealState)
{
    VoiceFrame_UserCtrl &strip = voice();
    project()->Recorder()->InputDevice = 4711; // no such capture device: the recorder refuses
    // As in a real click, the button is already down when the strip handles it, so a refusal has
    // to bring it up again.
    strip.liveButton()->setValue(true);
    strip.liveClicked();
    EXPECT_FALSE(strip.liveButton()->Value());
    EXPECT_FALSE(voiceChannel(0)->LiveStatus);
    EXPECT_FALSE(strip.inputTimer()->isActive());
}

} // namespace

namespace {

// Adds the pack list of the voice strip to the fixture. The box works on the strip's current
// channel while the chain helpers use the first voice channel, so both mean the same one only
// while the first is selected.
class EffectPacks : public ChannelStrips {
protected:
    EffectPackBox &box() { return *voice().packBox(); }
    int chains() { return voiceChannel(0)->FXChannelContainerOBJ->TotalChannels(); }
    void addChain()
    {
        MsgParametersClass chain;
        chain.wChannelClassID = voiceChannel(0)->ClassID();
        send(Msg_FX_AddFXChain, chain);
    }
    void pickListed(const QString &shown)
    {
        // findText returns -1 for a text that is not listed. The assertion then leaves only this
        // helper, before the pick, and the calling test goes on to its own checks.
        const int at = box().findText(shown);
        ASSERT_GE(at, 0) << qPrintable(shown) << " is listed";
        box().pick(at);
    }
};

TEST_F(EffectPacks, SavedPacksAreListedAndLoadBackFromTheList)
{
    // Both packs are saved with this many chains, so it is the count that each load must bring
    // back.
    const int saved = chains();
    for (const char *name : {"take 2.5", "my mix"}) {
        bed.ui.inputBoxes->answers.push_back(QString::fromLatin1(name));
        box().save();
    }
    // The file keeps the name as typed; capitals appear only in the box.
    EXPECT_TRUE(QFile::exists(bed.path(QStringLiteral("presets/FxPacks-Voice/take 2.5.pack"))));
    EXPECT_TRUE(QFile::exists(bed.path(QStringLiteral("presets/FxPacks-Voice/my mix.pack"))));
    EXPECT_EQ(box().currentText(), QStringLiteral("My Mix"));
    EXPECT_EQ(bed.ui.inputBoxes->defaults.front(), QStringLiteral("New preset")) << "the default for \"(Custom)\"";

    // Listed again from the folder, as a new project does; each entry loads its own file.
    box().fill();
    ASSERT_EQ(box().count(), 2);
    // The list is in order of name, not of saving: "take 2.5" was saved first.
    EXPECT_EQ(box().itemText(0), QStringLiteral("My Mix"));
    EXPECT_EQ(box().itemText(1), QStringLiteral("Take 2.5"));
    for (const char *shown : {"Take 2.5", "My Mix"}) {
        SCOPED_TRACE(shown);
        // One chain more than the pack holds makes the load visible. Without it the count would be
        // right even if nothing had been loaded.
        addChain();
        ASSERT_EQ(chains(), saved + 1);
        pickListed(QString::fromLatin1(shown));
        EXPECT_EQ(chains(), saved) << "the pack replaced the chains";
        EXPECT_EQ(box().currentText(), QString::fromLatin1(shown));
    }
    EXPECT_TRUE(bed.boxTexts().isEmpty()) << qPrintable(bed.boxTexts().join(QLatin1Char('|')));

    // Refused, and nothing written: "(Custom)" in any case, and a name that is blank once cleaned.
    for (const char *name : {"(CUSTOM)", "   ", "/?*"}) {
        SCOPED_TRACE(name);
        // The shown boxes are cleared for each name, so that exactly one refusal is expected each
        // time.
        bed.ui.messageBoxes->shown.clear();
        bed.ui.inputBoxes->answers.push_back(QString::fromLatin1(name));
        box().save();
        EXPECT_EQ(bed.boxTexts(), QStringList{QStringLiteral("Invalid name")});
    }
    // Hidden files are counted too, because a file named only ".pack" would be hidden on Unix
    // systems and escape a plain listing.
    EXPECT_EQ(QDir(bed.path(QStringLiteral("presets/FxPacks-Voice"))).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(EffectPacks, ABadPackFileIsReportedAndLeavesTheChainsAlone)
{
    // The rows fail at different points: no content at all, XML that breaks off inside an element,
    // and well-formed XML with the wrong root element.
    struct Row {
        const char *file;
        QByteArray content;
        const char *message;
    } rows[] = {
        {"empty.pack", QByteArray(), "FXPack: Error loading file"},
        {"damaged.pack", QByteArray("<FX_ChainList><TotalN>2</TotalN><FxChain item=\"1\"><ID>x"), "FXPack: Error loading XML data"},
        {"project.pack", QByteArray("<Channel_Class><ID>1</ID><Title>Voice 1</Title></Channel_Class>"), "FXPack: Error loading XML data"},
    };
    // The added chain sets the channel apart from a new one, so a load that reset the chains would
    // be noticed as well.
    addChain();
    // The whole XML is compared, so a change inside a chain counts, not only a change in their
    // number.
    const QString before = voiceChannel(0)->FXChannelContainerOBJ->GetXMLData();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        bed.ui.messageBoxes->shown.clear();
        bed.writeFile(QStringLiteral("presets/FxPacks-Voice/") + QString::fromLatin1(row.file), row.content);
        // The folder is read again so that the file just written can be picked.
        box().fill();
        pickListed(EffectPackBox::displayName(QString::fromLatin1(row.file)));
        EXPECT_TRUE(bed.boxTexts().contains(QString::fromLatin1(row.message))) << qPrintable(bed.boxTexts().join(QLatin1Char('|')));
        EXPECT_EQ(voiceChannel(0)->FXChannelContainerOBJ->GetXMLData(), before);
    }
}

TEST_F(EffectPacks, AListedPackShowsUnderOneNameInTheListTheBoxAndTheChannel)
{
    bed.ui.inputBoxes->answers.push_back(QStringLiteral("seed"));
    // A real save supplies valid pack content. The same bytes are then written under each file
    // name below, so that only the names differ.
    box().save();
    QFile seed(bed.path(QStringLiteral("presets/FxPacks-Voice/seed.pack")));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    const QByteArray pack = seed.readAll();
    const double first = voiceChannel(0)->ClassID();
    const double second = addChannel(Msg_AddChannel_Voice);

    struct Row {
        const char *file;
        const char *listed;
        const char *channelName;
    } rows[] = {
        {"take 2.5.pack", "Take 2.5", "take 2.5"},
        {"a.pack.pack", "A.pack", "a.pack"},
        {"Vocal.PACK", "Vocal", "Vocal"},
        {"my mix.pack", "My Mix", "my mix"},
    };
    for (const Row &row : rows)
        bed.writeFile(QStringLiteral("presets/FxPacks-Voice/") + QString::fromLatin1(row.file), pack);
    box().fill();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        const QString listed = QString::fromLatin1(row.listed);
        selectVoice(first);
        pickListed(listed);
        // The channel keeps the file's own spelling without the final ending: "take 2.5", not
        // "Take 2.5".
        EXPECT_EQ(voiceChannel(0)->FXPack_Name, QString::fromLatin1(row.channelName));
        // Going away and back makes the box derive its text from the channel's stored name instead
        // of keeping what was picked.
        selectVoice(second);
        selectVoice(first);
        EXPECT_EQ(box().currentText(), listed) << "after a channel switch";

        // Loaded by another window: the box follows under the same name.
        selectVoice(second);
        // Here the message comes straight over the bus with a full path and nothing is picked, so
        // the box can only learn the name from the load itself.
        MsgParametersClass load;
        load.wChannelClassID = second;
        load.FXPack_FilePath = bed.path(QStringLiteral("presets/FxPacks-Voice/") + QString::fromLatin1(row.file));
        send(Msg_FXPack_Load, load);
        EXPECT_EQ(box().currentText(), listed) << "loaded from elsewhere";
    }
    EXPECT_TRUE(bed.boxTexts().isEmpty()) << qPrintable(bed.boxTexts().join(QLatin1Char('|')));
}

TEST_F(EffectPacks, ListedNamesCutOnlyAFinalPackOfAnyCase)
{
    // One ending is cut and no more: "a.pack.pack" becomes "a.pack" and then "A.pack".
    EXPECT_EQ(EffectPackBox::displayName(QStringLiteral("a.pack.pack")), QStringLiteral("A.pack"));
    EXPECT_EQ(EffectPackBox::displayName(QStringLiteral("Vocal.PACK")), QStringLiteral("Vocal"));
    EXPECT_EQ(EffectPackBox::displayName(QStringLiteral("take 2.5.pack")), QStringLiteral("Take 2.5"));
}

} // namespace

namespace {

TEST_F(ChannelStrips, PositionDialogPlacesTheMusic)
{
    {
        // No music event yet: nothing to come after.
        frmEvEd_LoadMusicFile dialog(*project());
        EXPECT_EQ(dialog.eventList()->count(), 0);
        EXPECT_FALSE(dialog.afterOption()->isEnabled());
        // Code can check a disabled option, unlike a user. The list must stay disabled even then,
        // as it has nothing to offer.
        dialog.afterOption()->setChecked(true);
        EXPECT_FALSE(dialog.eventList()->isEnabled());
    }
    // Two music events: "Intro" ending at 12.5 s on the first channel, an untitled one on a second.
    const std::shared_ptr<Channel_Class> first = project()->Chn_GetMusicChannelObj_by_Index(0);
    MsgParametersClass intro;
    intro.wChannelClassID = first->ClassID();
    intro.AddWaveEvent_FilePath = wav(QStringLiteral("intro.wav"), 2500);
    intro.AddWaveEvent_Title = QStringLiteral("Intro");
    // The start at 10000 ms plus 2500 ms of sound gives the end at 12500 ms that the dialog shows
    // and returns.
    intro.AddWaveEvent_TimePos = 10000;
    send(Msg_AddEvent_Wave, intro);
    const double second = addChannel(Msg_AddChannel_Music);
    MsgParametersClass untitled;
    untitled.wChannelClassID = second;
    untitled.AddWaveEvent_FilePath = bed.path(QStringLiteral("intro.wav"));
    send(Msg_AddEvent_Wave, untitled);
    {
        const std::shared_ptr<ChannelDataClass> events = project()->Chn_GetMusicChannelObj_by_ID(second)->CDC;
        std::shared_ptr<CDC_Event_Wave_Class> event;
        // The event comes back through the second argument, hence the check before it is used.
        events->GetEventOBJ(events->GetFirstEvent_ID(), event);
        ASSERT_TRUE(event);
        // Cleared on the event itself, so that the dialog meets an event without a title; it lists
        // this one as "--".
        event->Title.clear();
    }

    {
        frmEvEd_LoadMusicFile dialog(*project());
        EXPECT_EQ(dialog.currentOption()->text(), QStringLiteral("Current (00:00.00)"));
        // With the player at zero, the current position is the same as the start and is not
        // offered.
        EXPECT_FALSE(dialog.currentOption()->isEnabled());
        ASSERT_EQ(dialog.eventList()->count(), 2);
        EXPECT_EQ(dialog.eventList()->itemText(0), QStringLiteral("Intro (00:12.50)"));
        EXPECT_EQ(dialog.eventList()->itemText(1), QStringLiteral("-- (00:02.50)"));
        // Ok without any choice takes the start, position 0.
        dialog.ok();
        EXPECT_EQ(dialog.position(), 0) << "Start";
    }
    {
        // The first event is chosen from the start: "After:" then Ok places the music at its end.
        frmEvEd_LoadMusicFile dialog(*project());
        EXPECT_EQ(dialog.eventList()->currentIndex(), 0);
        EXPECT_FALSE(dialog.eventList()->isEnabled());
        dialog.afterOption()->setChecked(true);
        EXPECT_TRUE(dialog.eventList()->isEnabled());
        dialog.ok();
        EXPECT_EQ(dialog.position(), 12500);
        // No box so far, so the single one expected further down can only come from the typed
        // text.
        EXPECT_TRUE(bed.boxTexts().isEmpty());
    }
    MsgParametersClass at;
    // 75000 ms is one minute and fifteen seconds, shown as 01:15.00.
    at.Player_TimePos = 75000;
    send(Msg_Player_TimePos, at);
    {
        frmEvEd_LoadMusicFile dialog(*project());
        EXPECT_EQ(dialog.currentOption()->text(), QStringLiteral("Current (01:15.00)"));
        dialog.currentOption()->setChecked(true);
        dialog.ok();
        EXPECT_EQ(dialog.position(), 75000);
    }
    {
        frmEvEd_LoadMusicFile dialog(*project());
        dialog.afterOption()->setChecked(true);
        dialog.eventList()->setEditText(QStringLiteral("Intro"));
        dialog.ok();
        // The typed "Intro" is not the listed "Intro (00:12.50)", so Ok is refused. The position
        // stays at -1, the value for no choice, and the same dialog can be used again below.
        EXPECT_EQ(dialog.position(), -1) << "a typed text is no choice";
        EXPECT_EQ(bed.boxTexts(), QStringList{QStringLiteral("Please select an event from the list")});
        dialog.eventList()->setCurrentIndex(0);
        dialog.ok();
        EXPECT_EQ(dialog.position(), 12500);
    }
    {
        frmEvEd_LoadMusicFile dialog(*project());
        dialog.reject();
        EXPECT_EQ(dialog.position(), -1) << "Cancel";
    }
}

} // namespace

namespace {

TEST_F(ChannelStrips, VoiceMetersFollowLiveSelectionAndTransport)
{
    VoiceFrame_UserCtrl &strip = voice();
    // The button's state is set before the handler runs, since a real click changes it first.
    auto live = [&strip](bool on) {
        strip.liveButton()->setValue(on);
        strip.liveClicked();
    };
    auto message = [this](int32_t msg, double channel = 0, double value = 0) {
        MsgParametersClass p;
        p.wChannelClassID = channel;
        p.newValue = value;
        send(msg, p);
    };
    const double current = voiceChannel(0)->ClassID();
    const double other = voiceChannel(1)->ClassID();
    // The rows form one sequence, each starting from the state the previous one left. In them the
    // input meter needs Live, while the level meter runs for either Live or playing. The last row
    // starts with the other channel still selected from the row before it.
    struct Row {
        const char *situation;
        std::function<void()> act;
        bool button, input, level;
    } rows[] = {
        {"Live on while stopped", [&] { live(true); }, true, true, true},
        {"Live off", [&] { live(false); }, false, false, false},
        {"Live on, then playing stops", [&] { live(true); message(Msg_Player_Stop); }, true, true, true},
        {"Live off again", [&] { live(false); }, false, false, false},
        {"not live: play", [&] { message(Msg_Player_Play); }, false, false, true},
        {"not live: stop", [&] { message(Msg_Player_Stop); }, false, false, false},
        {"Live on from another window", [&] { message(Msg_ChannelEdit_LiveStatus, current, -1); }, true, true, true},
        {"all live off", [&] { message(Msg_ChannelEdit_LiveOffAll); }, false, false, false},
        {"Live on, then another channel selected", [&] { live(true); selectVoice(other); }, false, false, false},
        {"Live off for a channel not shown", [&] { live(true); message(Msg_ChannelEdit_LiveStatus, current, 0); }, true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.situation);
        // Each act finishes its messages before it returns, so the three states can be read at
        // once.
        row.act();
        EXPECT_EQ(strip.liveButton()->Value(), row.button);
        EXPECT_EQ(strip.inputTimer()->isActive(), row.input);
        EXPECT_EQ(strip.levelTimer()->isActive(), row.level);
    }
    EXPECT_TRUE(bed.boxTexts().isEmpty()) << qPrintable(bed.boxTexts().join(QLatin1Char('|')));
    EXPECT_EQ(VoiceFrame_UserCtrl::inputBars(32767, 32767), 40);
    EXPECT_EQ(VoiceFrame_UserCtrl::inputBars(328, 328), 0);
    // Silence has no finite decibel value, and it has to give zero bars as well.
    EXPECT_EQ(VoiceFrame_UserCtrl::inputBars(0, 0), 0);
}

} // namespace

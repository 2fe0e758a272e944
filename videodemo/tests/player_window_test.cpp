// The player window and the program start on the fake video: the command line, playing a script,
// the transport buttons, paged texts, one runner at a time, the volume and the layout.
#include "ScopedEnvironment.h"
#include "WindowRig.h"

#include "model/ScriptPaths.h"
#include "model/TimeText.h"
#include "windows/frmTestVideoWrapper.h"
#include "windows/PlivetPrompts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <sys/stat.h>

using namespace plivet;
using testing_fixtures::ScopedEnvironment;

namespace {

// These tests press the player's buttons by calling its click handlers, move script time with
// rig.play and read the result back from widgets, the clock and the rig's recorded prompts and
// video. The usual order is a rig, a script written into its folder, start with the arguments,
// then player and runner. A runner exists only once a script has been opened, so tests assert that
// it is there before using it. The window placement and message owner tests need no rig and call
// the functions directly.
constexpr std::int16_t T = EventKind_Text, TB = EventKind_TextButton;

TEST(PlayerStart, ScriptOnTheCommandLineOpensAndPlaysWithItsFirstTextAtItsTime)
{
    WindowRig rig;
    const QString script = rig.writeScript("show.videodemo", {{T, 1.0, 3, "Hello"}, {T, 6.0, 2, "Later"}});
    // The path goes in wrapped in quotes and blanks. The title expected below holds the bare path
    // without its extension, so start has to strip both before it opens the script.
    ASSERT_TRUE(rig.start({"  \"" + script + "\"  "}));

    EXPECT_EQ(rig.player().windowTitle(), "Plivet [" + Module1_Path_RemoveExtension(script) + "]");
    ASSERT_NE(rig.runner(), nullptr);
    EXPECT_TRUE(rig.runner()->IsPlaying());
    EXPECT_TRUE(rig.player().showsPauseIcon());
    // The jump to the start shows what play shows there: nothing yet.
    rig.play(0.9);
    EXPECT_EQ(rig.player().textPanel()->toPlainText(), "");
    // Together with the 0.9 before it this reaches 1.1, just past the first text at 1.0 and well
    // before the second at 6.0, so the two checks bracket the moment the text appears.
    rig.play(0.2);
    EXPECT_EQ(rig.player().textPanel()->toPlainText(), "Hello");
    EXPECT_TRUE(rig.player().flashBar(0)->isVisibleTo(&rig.player()));
    EXPECT_TRUE(rig.player().flashBar(1)->isVisibleTo(&rig.player()));
    // The timer's handler is called directly, so hiding the flash bars does not depend on real
    // time passing.
    rig.player().textBackTimerTick();
    EXPECT_FALSE(rig.player().flashBar(0)->isVisibleTo(&rig.player()));

    // The time display is refreshed by hand in the same way. Its left half is compared with the
    // clock through the program's own formatter, while the total is a literal: the rig's video
    // lasts 30 seconds.
    rig.player().timer3Tick();
    EXPECT_EQ(rig.player().lcd()->text(), Module1_Time_Format(rig.app->clock().GetCurTimePos(), false) + "/00:30.0");
}

TEST(PlayerStart, CommandLineTable)
{
    // A null refusal means that no message may appear. editMode also decides whether the editor
    // and the debug window are visible.
    struct Case {
        QStringList arguments;
        bool editMode;
        bool runner;
        const char *refusal = nullptr;
    };
    // This rig is never started. It only lends its folder, and it has to outlive the rigs made in
    // the loop because their arguments point into it.
    WindowRig fixtures;
    const QString script = fixtures.writeScript("x.videodemo", {{T, 1, 1, "a"}});
    // A folder that carries the script extension shows that the name alone does not make something
    // a script.
    ASSERT_TRUE(QDir(fixtures.dir.path()).mkpath("folder.videodemo"));
    const QString fifo = fixtures.path("fifo.videodemo");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
    // start has to recognise the kind of file before reading or the test would hang. /dev/zero in
    // the table is the counterpart that never ends.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const Case &c : {Case{{"  -EDIT "}, true, false}, Case{{"-edit"}, true, false}, Case{{}, false, false},
                          Case{{fixtures.path("missing.videodemo")}, false, false}, Case{{script}, false, true},
                          Case{{fixtures.path("folder.videodemo")}, false, false, "folder"},
                          Case{{fifo}, false, false, "device or a FIFO"}, Case{{"/dev/zero"}, false, false, "device or a FIFO"},
                          Case{{"http://host/x.videodemo"}, false, false, "web address"}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        WindowRig rig;
        // start succeeds for refused arguments too: a bad script leaves a running player without a
        // runner, it does not end the program.
        ASSERT_TRUE(rig.start(c.arguments));
        // Something that is there but is no script is refused aloud; a name that is nowhere, silently.
        if (c.refusal) {
            // Asserted rather than expected, because the next lines index the first message.
            ASSERT_EQ(rig.prompts->messages.size(), 1);
            EXPECT_TRUE(rig.prompts->messages[0].startsWith("Error loading file\r\n"));
            EXPECT_TRUE(rig.prompts->messages[0].contains(QLatin1String(c.refusal))) << rig.prompts->messages[0].toStdString();
        } else {
            EXPECT_TRUE(rig.prompts->messages.isEmpty());
        }
        EXPECT_EQ(rig.app->editMode(), c.editMode);
        EXPECT_EQ(rig.editor().isVisible(), c.editMode);
        EXPECT_EQ(rig.app->debugWindow().isVisible(), c.editMode);
        EXPECT_EQ(rig.runner() != nullptr, c.runner);
        if (!c.runner) {
            EXPECT_EQ(rig.player().windowTitle(), "Plivet");
            // The editor's start-up seeds its sample events in both modes.
            EXPECT_EQ(rig.editor().list()->count(), 5);
        }
    }
}

// In editing mode the debug window goes 4 pixels under the editor's frame; where the screen has no
// room there, beside the editor or under the player, and where it has none anywhere, up into the
// screen and above the editor, so that its title bar is never hidden under the editor's.
TEST(PlayerStart, TheDebugWindowGoesUnderBesideOrAboveTheEditorOnTheScreen)
{
    const QRect player(10, 30, 588, 607);
    const QRect editor(608, 30, 486, 482);
    const QSize debug(459, 310);
    struct Case {
        const char *name;
        QRect available;
        QPoint expected;
        bool overEditor;
    };
    // The editor ends at 30 + 482 = 512, so the first choice is y 516 and the debug window would
    // end at 826: fine for 1080, too low for 800. Beside the editor is x 608 + 486 + 10 = 1104,
    // ending at 1563, which needs the 1920 width. Under the player is y 30 + 607 + 4 = 641, ending
    // at 951, which fits 1100. When all three fail, y is the screen's bottom less 310: 490 for 800
    // and 470 for 780.
    for (const Case &c : {Case{"room under the editor", {0, 0, 1920, 1080}, {608, 516}, false},
                          Case{"short and wide", {0, 0, 1920, 800}, {1104, 30}, false},
                          Case{"narrow and tall", {0, 0, 1000, 1100}, {10, 641}, false},
                          Case{"no room anywhere", {0, 0, 1280, 800}, {608, 490}, true},
                          Case{"a panel at the bottom", {0, 0, 1280, 780}, {608, 470}, true}}) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected value, so a call that forgets to write the flag
        // fails in either direction.
        bool overEditor = !c.overEditor;
        const QPoint at = PlivetApp::DebugWindowPlace(player, editor, debug, c.available, &overEditor);
        EXPECT_EQ(at, c.expected);
        EXPECT_EQ(overEditor, c.overEditor);
        EXPECT_TRUE(c.available.contains(QRect(at, debug)));
    }
}

TEST(PlayerStart, AMessageOfAHiddenWindowStandsOverTheShownOne)
{
    // Qt needs its application object before the first widget is constructed.
    qtTestApp();
    QWidget player;
    QWidget editor;
    player.show();
    EXPECT_EQ(visibleOwner(&editor), &player) << "the hidden editor's box goes over the player";
    editor.show();
    EXPECT_EQ(visibleOwner(&editor), &editor);
    player.hide();
    editor.hide();
}

TEST(PlayerStart, WithoutVideoPlaybackTheProgramSaysSoAndEnds)
{
    qtTestApp();
    auto prompts = std::make_shared<ScriptedPrompts>();
    PlivetApp::Options options;
    // The prompts are shared with the program, so the test can still read the messages after the
    // options have been moved away. No video is supplied, which is what makes start fail.
    options.prompts = prompts;
    PlivetApp app(std::move(options));
    EXPECT_FALSE(app.start({}));
    EXPECT_EQ(prompts->messages, QStringList{PlivetApp::CantStartVideoText()});
}

TEST(PlayerStart, HoldsItsNamedMutexAndALockThatCannotBeMadeNeverStopsTheStart)
{
    WindowRig fixtures;
    const QByteArray runtime = QFile::encodeName(fixtures.path("run"));
    ASSERT_TRUE(QDir().mkpath(fixtures.path("run")));
    {
        // Declared before the two rigs, so it is destroyed after them and the variable stays set
        // for their whole life.
        const ScopedEnvironment env("XDG_RUNTIME_DIR", runtime.constData());
        WindowRig first;
        ASSERT_TRUE(first.start({}));
        EXPECT_TRUE(first.app->instanceMutex().isHeld());
        EXPECT_TRUE(QFileInfo::exists(fixtures.path("run/OrrindalePlivetCVT.lock")));
        // A second copy holds it as well.
        WindowRig second;
        // The first program is still alive here. Both report the mutex as held, so it marks a
        // running copy and does not keep a second one out.
        ASSERT_TRUE(second.start({}));
        EXPECT_TRUE(second.app->instanceMutex().isHeld());
    }
    // No runtime folder, and a temporary folder below which nothing can be made (a file stands in its
    // place, so this holds for any user): the program starts, without the mutex.
    QFile file(fixtures.path("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The parent of this path is a regular file, so creating anything below it fails even for
    // root, where a permission bit would not stop it.
    const QByteArray noFolder = QFile::encodeName(fixtures.path("file/tmp"));
    const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", nullptr);
    const ScopedEnvironment tmp("TMPDIR", noFolder.constData());
    WindowRig rig;
    ASSERT_TRUE(rig.start({}));
    EXPECT_FALSE(rig.app->instanceMutex().isHeld());
    EXPECT_TRUE(rig.prompts->messages.isEmpty());
}

// Back, Forward, Rewind and Play within the last half second, from a given script time.
TEST(PlayerTransport, ButtonTable)
{
    enum class Button { Back, Forward, Rewind, Play };
    struct Case {
        const char *name;
        double from;
        bool playing;
        Button button;
        double to;
        bool playingAfter;
    };
    // Back and Forward move 5 seconds and are clamped to the video: 3 - 5 gives 0, 12 - 5 gives 7,
    // 28 + 5 gives 30 and 10 + 5 gives 15. The position 29.7 is 0.3 from the end and so falls
    // inside the last half second.
    const Case cases[] = {
        {"back near the start", 3, false, Button::Back, 0, false},
        {"back", 12, false, Button::Back, 7, false},
        {"forward near the end", 28, false, Button::Forward, 30, false},
        {"forward", 10, true, Button::Forward, 15, true},
        {"rewind", 12, true, Button::Rewind, 0, true},
        {"play near the end while paused rewinds and plays", 29.7, false, Button::Play, 0, true},
        {"play near the end while playing rewinds and stops", 29.7, true, Button::Play, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        // The text lies at 40, beyond the 30 second video, so the script is valid but its event
        // cannot fire and disturb the state under test.
        const QString script = rig.writeScript("t.videodemo", {{T, 40, 1, "never"}});
        // Editing mode with "Update video" gives a runner that is not playing, which the paused
        // cases need. A script on the command line would start playing at once.
        ASSERT_TRUE(rig.start({"-edit"}));
        ASSERT_TRUE(rig.editor().loadScript(script, false));
        rig.player().button_UpdateVideo_Click();
        PlayerClass *runner = rig.runner();
        ASSERT_NE(runner, nullptr);
        runner->JumpToPos(c.from);
        if (c.playing) {
            rig.player().button_Play_Click();
            // Short enough to stay inside the 0.05 tolerance below: Forward from 10 lands near
            // 15.02, which still counts as 15.
            rig.play(0.02);
        }
        const double before = rig.app->clock().GetCurTimePos();
        switch (c.button) {
        case Button::Back: rig.player().button_Back_Click(); break;
        case Button::Forward: rig.player().button_Forward_Click(); break;
        case Button::Rewind: rig.player().button_Rewind_Click(); break;
        case Button::Play: rig.player().button_Play_Click(); break;
        }
        EXPECT_NEAR(rig.app->clock().GetCurTimePos(), c.to, 0.05) << "from " << before;
        // The position is read before this step and the playing state after it, so a change that
        // the runner carries out only when it next runs is counted.
        runner->step();
        EXPECT_EQ(runner->IsPlaying(), c.playingAfter);
    }
}

TEST(PlayerTransport, PlayWithoutAScriptDoesNothing)
{
    WindowRig rig;
    ASSERT_TRUE(rig.start({}));
    rig.player().button_Play_Click();
    EXPECT_EQ(rig.runner(), nullptr);
    EXPECT_FALSE(rig.player().showsPauseIcon());
    EXPECT_FALSE(rig.video->running);
}

TEST(PlayerTransport, PagedTextWaitsForNextAndPlaysOnAfterTheLastPage)
{
    WindowRig rig;
    const QString script = rig.writeScript("p.videodemo", {{TB, 2, 0, "one>>two>>three"}, {T, 10, 1, "after"}});
    ASSERT_TRUE(rig.start({script}));
    // Runs past the text at 2. The script has paused itself there, although its event has a
    // duration of 0.
    rig.play(3);
    ASSERT_FALSE(rig.runner()->IsPlaying());
    frmEdit_Plivet &player = rig.player();
    EXPECT_EQ(player.textPanel()->toPlainText(), "one");
    EXPECT_TRUE(player.nextButton()->isVisibleTo(&player));
    EXPECT_TRUE(player.autoPausedBox()->isVisibleTo(&player));
    player.button_Next_Click();
    EXPECT_EQ(player.textPanel()->toPlainText(), "two");
    player.button_Next_Click();
    EXPECT_EQ(player.textPanel()->toPlainText(), "three");
    // Three pages take three clicks: two turn the page, and the third, with no page left, hides
    // the button and the box and resumes play.
    player.button_Next_Click();
    EXPECT_FALSE(player.nextButton()->isVisibleTo(&player));
    EXPECT_FALSE(player.autoPausedBox()->isVisibleTo(&player));
    EXPECT_TRUE(rig.runner()->IsPlaying());
    rig.play(8);
    EXPECT_EQ(player.textPanel()->toPlainText(), "after");
}

// Opening another script while one plays stops and drops the playing runner: there is never a second
// one that the Play button cannot reach.
TEST(PlayerTransport, OpenWhilePlayingReplacesTheRunnerAfterStoppingIt)
{
    WindowRig rig;
    const QString first = rig.writeScript("a.videodemo", {{T, 1, 5, "first"}});
    const QString second = rig.writeScript("b.videodemo", {{T, 2, 5, "second"}});
    ASSERT_TRUE(rig.start({first}));
    rig.play(1.5);
    // A QPointer turns null when its object is deleted, so the check after opening proves that the
    // old runner is gone and not merely replaced.
    QPointer<PlayerClass> old = rig.runner();
    ASSERT_TRUE(old && old->IsPlaying());

    // The answer is queued before the click, because the Open button asks for the file during the
    // click itself.
    rig.dialogs->script.push_back({second, 1});
    rig.player().button_Open_Click();
    EXPECT_TRUE(old.isNull());
    ASSERT_NE(rig.runner(), nullptr);
    EXPECT_EQ(rig.player().windowTitle(), "Plivet [" + Module1_Path_RemoveExtension(second) + "]");
    EXPECT_TRUE(rig.runner()->IsPlaying());
    rig.play(2.2);
    EXPECT_EQ(rig.player().textPanel()->toPlainText(), "second");

    // The same in editor mode through "Update video".
    rig.player().button_Play_Click();
    rig.runner()->step();
    old = rig.runner();
    // The earlier click paused the runner and this one resumes it, so "Update video" meets a
    // playing runner. Unlike Open, it leaves the new one paused.
    rig.player().button_Play_Click();
    rig.player().button_UpdateVideo_Click();
    EXPECT_TRUE(old.isNull());
    EXPECT_FALSE(rig.runner()->IsPlaying());
    EXPECT_TRUE(rig.app->clock().IsPaused());
}

TEST(PlayerWindowLayout, VolumeReachesTheVideoAndTheLayoutFollowsTheSize)
{
    WindowRig rig;
    ASSERT_TRUE(rig.start({}));
    frmEdit_Plivet &player = rig.player();
    EXPECT_TRUE(player.textPanel()->toPlainText().startsWith("Orrindale Plivet 1.0\n"));
    // Set before a script is open, so the value has to be kept and handed to the video when Open
    // loads one. It arrives unscaled, in hundredths of a decibel: -3000 is -30 dB.
    player.volume()->setValue(-3000);
    const QString script = rig.writeScript("v.videodemo", {{T, 1, 1, "a"}});
    rig.dialogs->script.push_back({script, 1});
    player.button_Open_Click();
    EXPECT_EQ(rig.video->volumeCentiDb, -3000);

    player.resize(640, 480);
    // The text panel keeps its height of 65 at the bottom, so its top is 480 - 65 = 415, and it
    // leaves 53 pixels on the right for the Next button, which is 49 wide after a gap of 4. The
    // video takes what remains between 28 and 415.
    EXPECT_EQ(player.textPanel()->geometry(), QRect(0, 415, 640 - 53, 65));
    EXPECT_EQ(player.videoOwner()->geometry(), QRect(0, 28, 640, 415 - 28));
    EXPECT_EQ(player.nextButton()->geometry(), QRect(640 - 49, 415, 49, 65));
    const QWidget *paused = player.autoPausedBox();
    // The video area is 387 high and half of that, rounded down, is 193, so the box is centred
    // from the top of the video area and not of the window.
    EXPECT_EQ(paused->pos(), QPoint(320 - paused->width() / 2, 193 - paused->height() / 2));
    // Both lines of the box show whole in its font, whatever font stands in for the designed one.
    const QList<QLabel *> lines = paused->findChildren<QLabel *>();
    ASSERT_EQ(lines.size(), 2);
    for (const QLabel *line : lines) {
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width()) << line->text().toStdString();
        EXPECT_TRUE(paused->rect().contains(line->geometry())) << line->text().toStdString();
    }
    EXPECT_EQ(player.flashBar(1)->width(), 640 - 53);

    // Too small: the last layout stays.
    player.resize(300, 250);
    // These are still the numbers of the 640 by 480 layout, so a resize that is too small must
    // leave the panels untouched, not squeeze them to negative sizes.
    EXPECT_EQ(player.textPanel()->geometry(), QRect(0, 415, 640 - 53, 65));
}

} // namespace

// The marks box and the master panel on a real project.
#include "MainWindowTestBed.h"

#include "BusProbe.h"
#include "MarkEntryDelegate.h"
#include "imgButton.h"
#include "sliders/imgVScroll.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/MasterVolume_Class.h"
#include "project/MarkList_Class.h"
#include "util/NoneValue.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using mainwindow_testing::MainWindowTestBed;
using testing_core::BusProbe;

namespace {

// Fixture for the marks box and the master panel. Tests call the window's click handlers or send
// bus messages, then compare the controls, the project's values and the messages that the probe
// recorded. The main concern is feedback: a control that follows a message may itself send, so the
// tests count deliveries exactly. Many tests clear the probe's record just before the step they
// measure.
class MarksAndMaster : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        project = CurrentProject();
        requests = std::make_unique<BusProbe>(*project->MsgSender(), 101);
    }
    void TearDown() override
    {
        // The probe was built on the project's message sender, so it has to go before the test
        // gives up its hold on the project.
        requests.reset();
        project.reset();
    }
    void send(int32_t sender, int32_t msg, double value)
    {
        MsgParametersClass p;
        p.newValue = value;
        project->MsgSender()->SendMsg(sender, msg, p);
    }
    // Gives the volumes that were sent, repeats included, so a test can tell a button's own
    // message from the slider's echo.
    std::vector<double> volumesSent() const
    {
        std::vector<double> values;
        for (const BusProbe::Delivery *d : requests->all(Msg_MasterVolume))
            values.push_back(d->record.newValue);
        return values;
    }

    MainWindowTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    std::unique_ptr<BusProbe> requests;
};

TEST_F(MarksAndMaster, ThePlusAndMinusButtonsSendExactlyTheirSteps)
{
    EXPECT_EQ(bed.window->masterSlider()->Value(), 100.0f) << "a new project sets 100";

    send(Msg_AnonymousSender, Msg_MasterVolume, 95);
    ASSERT_EQ(project->MasterVolume()->GetVolume(), 95);
    requests->seen.clear();
    // Button 0 raises the volume and button 1 lowers it.
    bed.window->Button_MasterVol_Click(0);
    // The button's 100, then the slider following it sends 100 once more; nothing else.
    EXPECT_EQ(volumesSent(), (std::vector<double>{100, 100}));
    // The total count also rules out messages of other kinds, which the list of volumes would not
    // show.
    EXPECT_EQ(requests->seen.size(), 2u);
    EXPECT_EQ(bed.window->masterSlider()->Value(), 100.0f);

    requests->seen.clear();
    bed.window->Button_MasterVol_Click(0); // at 100: 100 again, the slider stays
    // The slider already stands at 100 and doesn't move, so its echo is missing and only the
    // button's message remains.
    EXPECT_EQ(volumesSent(), (std::vector<double>{100}));

    send(Msg_AnonymousSender, Msg_MasterVolume, 5);
    requests->seen.clear();
    bed.window->Button_MasterVol_Click(1);
    // From 5 the step down reaches 0, once from the button and once from the slider that follows
    // it.
    EXPECT_EQ(volumesSent(), (std::vector<double>{0, 0}));
    EXPECT_EQ(project->MasterVolume()->GetVolume(), 0);
}

TEST_F(MarksAndMaster, MuteFollowsOtherSendersWithoutSending)
{
    imgButton *mute = bed.window->masterMuteButton();
    // Setting the value and then emitting Click imitates a user's press, where the button has
    // already changed its state when the handler reads it.
    mute->setValue(true);
    emit mute->Click();
    ASSERT_EQ(requests->count(Msg_MasterMute), 1);
    EXPECT_EQ(requests->last(Msg_MasterMute)->record.newValue, -1);
    EXPECT_TRUE(mute->Value());

    requests->seen.clear();
    send(Msg_AnonymousSender, Msg_MasterMute, 0);
    EXPECT_FALSE(mute->Value());
    // If following the message made the button send its own, there would be a second delivery
    // here.
    EXPECT_EQ(requests->seen.size(), 1u) << "only the other sender's own message";
}

TEST_F(MarksAndMaster, TheMarksBoxListsTheMarksKeepsItsTextAndSeeks)
{
    QComboBox *box = bed.window->marksBox();
    box->setEditText(QStringLiteral("typed"));
    // The mark is added straight to the project's list, so the box learns of it only through the
    // refresh that follows.
    project->MarkList()->AddMark(83250, QStringLiteral("Intro"));
    MsgParametersClass refresh;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_RefreshAll, refresh);
    // 83250 ms is 1 minute and 23.25 seconds. findText gives -1 when the entry is missing.
    const int intro = box->findText(QStringLiteral("Intro  (01:23.25)"));
    ASSERT_GE(intro, 0);
    // Refilling the list must not replace what the user has typed into the edit field.
    EXPECT_EQ(box->currentText(), QStringLiteral("typed"));

    requests->seen.clear();
    box->setCurrentIndex(intro);
    bed.window->MarksCombo_Click();
    // Exactly one seek: choosing the index in code sends nothing, and only the click handler does.
    ASSERT_EQ(requests->count(Msg_Player_Seek), 1);
    EXPECT_EQ(requests->last(Msg_Player_Seek)->record.Player_Seek_TimePosMS, 83250);
    // A seek carries either a position or an offset. NoneValue in the offset marks this one as a
    // jump to a fixed position.
    EXPECT_EQ(requests->last(Msg_Player_Seek)->record.Player_Seek_AddTimeMS, NoneValue);

    // The list opens wide enough for a long title, though the box itself stays narrow.
    project->MarkList()->AddMark(8620, QStringLiteral("Verse two, the long way round"));
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_RefreshAll, refresh);
    const QString longCaption = QStringLiteral("Verse two, the long way round  (00:08.62)");
    ASSERT_GE(box->findText(longCaption), 0);
    EXPECT_GT(box->view()->minimumWidth(), QFontMetrics(box->view()->font()).horizontalAdvance(longCaption));
    EXPECT_LT(box->width(), QFontMetrics(box->view()->font()).horizontalAdvance(longCaption));

    // A mark deleted meanwhile seeks nowhere.
    project->MarkList()->DeleteMark(box->itemData(intro).toInt());
    requests->seen.clear();
    bed.window->MarksCombo_Click();
    EXPECT_EQ(requests->count(Msg_Player_Seek), 0);
}

// A title of 250 characters: the list stays within the screen, and its entry shows the mark's time
// with the title shortened before it.
TEST_F(MarksAndMaster, AVeryLongTitleKeepsTheListOnTheScreenAndItsTimeInView)
{
    QComboBox *box = bed.window->marksBox();
    // The phrase has 22 characters, so twelve copies make 264, which are then cut to 250.
    const QString title = QStringLiteral("An endless mark title ").repeated(12).left(250);
    project->MarkList()->AddMark(1000, title);
    MsgParametersClass refresh;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_RefreshAll, refresh);
    const QString caption = title + QStringLiteral("  (00:01.00)");
    ASSERT_GE(box->findText(caption), 0) << "the entry's text stays whole";
    const QFontMetrics metrics(box->view()->font());
    // Makes sure the whole caption really is wider than the screen; otherwise the limit checked
    // next would prove nothing.
    ASSERT_GT(metrics.horizontalAdvance(caption), box->screen()->availableGeometry().width());
    EXPECT_LE(box->view()->minimumWidth(), box->screen()->availableGeometry().width());
    ASSERT_NE(dynamic_cast<MarkEntryDelegate *>(box->view()->itemDelegate()), nullptr);

    // At both widths the text must fit and still end with the ellipsis, two spaces and the full
    // time, so only the title is shortened.
    for (const int width : {400, 120}) {
        const QString shown = MarkEntryDelegate::Fit(metrics, caption, width);
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
        EXPECT_TRUE(shown.endsWith(QStringLiteral("\u2026  (00:01.00)"))) << shown.toStdString();
    }
    // A caption that already fits comes back unchanged, with no ellipsis.
    EXPECT_EQ(MarkEntryDelegate::Fit(metrics, QStringLiteral("Intro  (01:23.25)"), 400), QStringLiteral("Intro  (01:23.25)"));
}

// After a mark is picked the marks box has the keys and holds the keyboard lock. A click on the
// timeline, a strip's background or the toolbar, none of which takes the focus itself, gives the keys
// back to the window, so the one-key shortcuts work again.
TEST_F(MarksAndMaster, AClickOutsideTheMarksBoxGivesTheKeysBack)
{
    bed.window->show();
    // Keyboard focus needs an active window, so the window is shown and activated, and the events
    // are processed before any click.
    bed.window->activateWindow();
    QCoreApplication::processEvents();
    QComboBox *box = bed.window->marksBox();
    const struct {
        const char *name;
        QWidget *area;
        QPoint at;
    } rows[] = {
        {"timeline", bed.window->eventsEditor(), QPoint(300, 100)},
        {"strip background", bed.window->musicFrame(), QPoint(bed.window->musicFrame()->width() - 3, 3)},
        {"toolbar", bed.window->toolBar(), QPoint(bed.window->toolBar()->width() - 20, 10)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(box->lineEdit()->hasFocus());
        // Taking the focus adds one to the lock, which keeps the one-key shortcuts from acting
        // while the user types.
        ASSERT_EQ(bed.window->Keypress_LockCounter, 1);

        // The press goes where the user's would: the deepest widget under the point.
        QWidget *target = row.area->childAt(row.at) ? row.area->childAt(row.at) : row.area;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(row.area, row.at));
        EXPECT_EQ(QApplication::focusWidget(), bed.window.get()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        EXPECT_EQ(bed.window->Keypress_LockCounter, 0);
    }
    requests->seen.clear();
    // The key goes to whatever holds the focus now. It has to start playback and must not end up
    // as a letter in the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
    EXPECT_EQ(requests->count(Msg_Player_Play), 1);
    EXPECT_EQ(box->currentText().contains(QLatin1Char('p'), Qt::CaseInsensitive), false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);

    // A click into the box itself keeps the keys there.
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    // The second click finds the box already focused, so the counter must stay at 1; a second lock
    // would not be released by leaving the box once.
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(box->lineEdit()->hasFocus());
    EXPECT_EQ(bed.window->Keypress_LockCounter, 1);
}

} // namespace

// The developer test windows: the channel list of "Test 1" holds only channels added while it is
// open, its channel buttons need a selection, its XML, undo, effect and stream buttons and its timer
// work and never stop the window, and "List test" lists marks and decibels.
#include "MainWindowTestBed.h"
#include "TestShots.h"

#include "BusProbe.h"
#include "audio_fixtures.h"
#include "aul.h"
#include "fx/FX_Module.h"
#include "model/ChannelDataClass.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "frmTest.h"
#include "project/MarkList_Class.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using mainwindow_testing::MainWindowTestBed;

namespace {

// The buttons' fixed files lie in the system's temporary folder; here that is the test's own folder.
class TempFolder {
public:
    explicit TempFolder(const QString &path) : before_(qgetenv("TMPDIR")), had_(qEnvironmentVariableIsSet("TMPDIR"))
    {
        QDir().mkpath(path);
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TempFolder()
    {
        if (had_)
            qputenv("TMPDIR", before_);
        else
            qunsetenv("TMPDIR");
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

private:
    QByteArray before_;
    bool had_;
};

class TestWindows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bed.window->Form_Load(QString())); }
    MsgSenderClass &bus() const { return *CurrentProject()->MsgSender(); }
    MainWindowTestBed bed;
};

TEST_F(TestWindows, TestOneListsOnlyChannelsAddedWhileOpenAndNeedsASelection)
{
    frmTest1 window;
    EXPECT_EQ(window.channelBox()->count(), 0);
    testing_core::BusProbe probe(bus(), 1);
    window.button(4)->click();
    window.button(17)->click();
    EXPECT_EQ(probe.count(Msg_AddEvent_Wave), 0);
    EXPECT_EQ(probe.count(Msg_DeleteChannel), 0);

    const int32_t channelsBefore = CurrentProject()->Chn_GetChannelClass_TotalN();
    MsgParametersClass add;
    bus().SendMsg(-1, Msg_AddChannel_Voice, add);
    ASSERT_EQ(window.channelBox()->count(), 1);
    const double id = add.Project_AddChannel_ClassID;
    EXPECT_EQ(window.channelBox()->currentIndex(), 0);
    EXPECT_TRUE(window.channelBox()->currentText().endsWith(QStringLiteral(" - ") + QString::number(id)));

    window.timeBox()->setText(QStringLiteral("abc"));
    window.button(4)->click();
    EXPECT_EQ(probe.count(Msg_AddEvent_Wave), 0) << "no number, nothing sent";
    window.button(17)->click();
    EXPECT_EQ(CurrentProject()->Chn_GetChannelClass_TotalN(), channelsBefore);
}

TEST_F(TestWindows, TestOneXmlUndoEffectAndStreamButtonsWorkAndTheWindowGoesOn)
{
    const TempFolder temp(bed.path(QStringLiteral("tmp")));
    frmTest1 window;
    window.show();
    EXPECT_EQ(window.fileBox()->text(), bed.path(QStringLiteral("tmp/test.wav")));

    // "Escribir XML" shows the typed document with its escapes; "Leer XML" reads it back.
    window.button(5)->click();
    const QString written = window.xmlBox()->toPlainText();
    EXPECT_TRUE(written.startsWith(QStringLiteral("<Group>"))) << qPrintable(written);
    EXPECT_TRUE(written.contains(QStringLiteral("<tmpStr2>str: &quot;I&apos;m &lt; &gt; &amp;</tmpStr2>"))) << qPrintable(written);
    window.button(6)->click();
    EXPECT_TRUE(window.readBack().tmpBool);
    EXPECT_EQ(window.readBack().tmpFloat, 1234.5678);
    EXPECT_EQ(window.readBack().tmpInt, 54321);
    EXPECT_EQ(window.readBack().tmpStr1, QStringLiteral("c:\\file.txt"));
    EXPECT_EQ(window.readBack().tmpStr2, QStringLiteral("\"I'm < > &"));
    window.xmlBox()->setPlainText(QStringLiteral("<Group></Group>"));
    window.button(6)->click();
    EXPECT_FALSE(window.readBack().tmpBool);
    EXPECT_EQ(window.readBack().tmpFloat, -1.2);
    EXPECT_EQ(window.readBack().tmpInt, -1);
    EXPECT_EQ(window.readBack().tmpStr2, QStringLiteral("--"));

    // "test Load XML" reads out-original.xml into an event store and shows that store's document.
    const QString stored = ChannelDataClass().GetXMLData();
    bed.writeFile(QStringLiteral("tmp/out-original.xml"), stored.toUtf8());
    window.xmlBox()->clear();
    window.button(8)->click();
    // The box keeps a line break as LF alone.
    EXPECT_EQ(window.xmlBox()->toPlainText(), QString(stored).remove(QLatin1Char('\r')));

    // "Test undo obj" writes each write-once property once: nothing refuses.
    window.button(12)->click();
    EXPECT_TRUE(bed.boxTexts().isEmpty()) << qPrintable(bed.boxTexts().join(QLatin1Char('|')));

    window.button(13)->click();
    EXPECT_EQ(window.xmlBox()->toPlainText(), FX_Module_GetDefaultFxXML(3).remove(QLatin1Char('\r')));
    testshots::save(&window, QStringLiteral("test1"));

    // "Play stream CRASH": without the file nothing happens; with it the stream joins the first
    // channel's mixer and the layer refuses to play it, which the window survives.
    window.button(16)->click();
    ASSERT_TRUE(testing_fixtures::writeWav(bed.path(QStringLiteral("tmp/test.wav")).toStdString(), testing_fixtures::tone(44100, 2, 0.2, 440)));
    window.button(16)->click();
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_DECODE);
    EXPECT_TRUE(window.isVisible());
    window.button(3)->click();
    EXPECT_TRUE(window.xmlBox()->toPlainText().contains(QStringLiteral("ProjectFile_Class"))) << "the window still works";
}

TEST_F(TestWindows, TestOneTimerShowsNoCopyBufferAndOnlyForANamedStream)
{
    frmTest1 window;
    EXPECT_TRUE(window.timer()->isActive());
    EXPECT_EQ(window.timer()->interval(), 20);
    window.Timer1_Timer();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Test 1"));
    window.GetBufferSize_wStream = 7;
    window.Timer1_Timer();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Buffer size: -1; 0"));
}

TEST_F(TestWindows, ListTestShowsMarksAndDecibels)
{
    frmTest2 window;
    window.RefreshMarkList();
    const int before = window.list()->count();
    window.button(1)->click();
    window.button(1)->click();
    ASSERT_EQ(window.list()->count(), before + 2);
    window.list()->setCurrentRow(0);
    window.button(2)->click();
    EXPECT_EQ(window.list()->count(), before + 1);

    window.button(6)->click();
    ASSERT_EQ(window.list()->count(), 20);
    EXPECT_EQ(window.list()->item(0)->text(), QStringLiteral("1; 0"));
    EXPECT_EQ(window.list()->item(2)->text(), QStringLiteral("3; 9.51"));
    EXPECT_EQ(window.list()->item(19)->text(), QStringLiteral("20; 25.93"));
}

} // namespace

// Channels added one by one through the bus with the real windows listening and the program's own event
// pump: every subscriber still hears the same messages in the same order, the windows' deferred redraws
// and the pump's gap between runs of the event loop notwithstanding.
#include "MainWindowTestBed.h"

#include "BusProbe.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "util/QtEventPump.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

using mainwindow_testing::MainWindowTestBed;

// Channels by name: m0, m1 ... for the music channels and v0, v1 ... for the voice channels, in the
// order of the project's lists.
QString channelName(const ProjectFile_Class &project, double id)
{
    for (int i = 0; i < project.Chn_GetMusicChannel_TotalN(); ++i)
        if (project.Chn_GetMusicChannelObj_by_Index(i)->ClassID() == id)
            return QStringLiteral("m%1").arg(i);
    for (int i = 0; i < project.Chn_GetVoiceChannel_TotalN(); ++i)
        if (project.Chn_GetVoiceChannelObj_by_Index(i)->ClassID() == id)
            return QStringLiteral("v%1").arg(i);
    return QString::number(id);
}

TEST(ChannelAddSequence, FiveChannelsAddedWithTheWindowsListeningDeliverTheRecordedSequence)
{
    MainWindowTestBed bed;
    ASSERT_TRUE(bed.window->Form_Load(QString()));
    bed.window->show();
    corvanta::Ui().setEventPump(std::make_shared<corvanta::QtEventPump>());
    QApplication::processEvents();

    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    ASSERT_EQ(project->Chn_GetChannelClass_TotalN(), 5); // a new project: 1 music, 4 voice
    // Served after every window and before the project's last handler: it sees each message once the
    // windows have had it, and every solo refresh that the last handler sends.
    testing_core::BusProbe probe(*project->MsgSender(), 1);

    for (const int32_t msg : {Msg_AddChannel_Music, Msg_AddChannel_Voice, Msg_AddChannel_Music, Msg_AddChannel_Voice, Msg_AddChannel_Music}) {
        MsgParametersClass add;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, msg, add);
    }
    QApplication::processEvents();
    ASSERT_EQ(project->Chn_GetMusicChannel_TotalN(), 4);
    ASSERT_EQ(project->Chn_GetVoiceChannel_TotalN(), 6);

    // Each new channel, then the project's solo refresh of every channel in list order (the music
    // channels first), the new one included; nothing else.
    const QString project0 = QString::number(static_cast<int32_t>(project->ClassID()));
    const char *const recorded[] = {
        "2000 from -1, new m1",
        "1100 from P to m0", "1100 from P to m1", "1100 from P to v0", "1100 from P to v1", "1100 from P to v2", "1100 from P to v3",
        "2100 from -1, new v4",
        "1100 from P to m0", "1100 from P to m1", "1100 from P to v0", "1100 from P to v1", "1100 from P to v2", "1100 from P to v3",
        "1100 from P to v4",
        "2000 from -1, new m2",
        "1100 from P to m0", "1100 from P to m1", "1100 from P to m2", "1100 from P to v0", "1100 from P to v1", "1100 from P to v2",
        "1100 from P to v3", "1100 from P to v4",
        "2100 from -1, new v5",
        "1100 from P to m0", "1100 from P to m1", "1100 from P to m2", "1100 from P to v0", "1100 from P to v1", "1100 from P to v2",
        "1100 from P to v3", "1100 from P to v4", "1100 from P to v5",
        "2000 from -1, new m3",
        "1100 from P to m0", "1100 from P to m1", "1100 from P to m2", "1100 from P to m3", "1100 from P to v0", "1100 from P to v1",
        "1100 from P to v2", "1100 from P to v3", "1100 from P to v4", "1100 from P to v5",
    };
    QStringList expected;
    for (const char *line : recorded)
        expected << QString::fromLatin1(line).replace(QStringLiteral("from P"), QStringLiteral("from ") + project0);
    QStringList seen;
    for (const testing_core::BusProbe::Delivery &d : probe.seen) {
        if (d.msg == Msg_AddChannel_Music || d.msg == Msg_AddChannel_Voice)
            seen << QStringLiteral("%1 from %2, new %3").arg(d.msg).arg(d.sender).arg(channelName(*project, d.record.Project_AddChannel_ClassID));
        else
            seen << QStringLiteral("%1 from %2 to %3").arg(d.msg).arg(d.sender).arg(channelName(*project, d.record.wChannelClassID));
    }
    EXPECT_EQ(seen.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

} // namespace

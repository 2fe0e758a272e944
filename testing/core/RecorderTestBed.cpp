/*
 * Runs each recorder test as a sequence of bus messages against a newly built project. SetUp
 * resets the process-wide state first, because the project is built on top of it; TearDown stops
 * the recorder before freeing the engine data. Tests act through send and read the replies from
 * what it returns.
 */
#include "RecorderTestBed.h"

#include "app/Settings.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "project/AudioInput_Class.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"

#include "aul.h"
#include "tambrel/TambrelBinding.h"

#include <cstdlib>

namespace testing_core {

void RecorderTestBed::SetUpTestSuite()
{
    // Set before aul_init so the layer finds it however early it reads the environment.
    setenv("AUL_VIRTUAL_INPUT", "tone:1000:0.5", 1);
    ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error();
}

void RecorderTestBed::TearDownTestSuite() { aul_free(); }

void RecorderTestBed::SetUp()
{
    tambrel::initdata();
    PositionTimer::instance().Reset();
    corvanta::resetSettings();
    BassBuffer_LengthMS = 100;
    adjustSettings();
    project = bed.newProject();
    ASSERT_TRUE(project);
    recorder = project->Recorder();
    select(project->Chn_GetVoiceChannelObj_by_Index(1)->ClassID());
    // Attached after the selection, so that message is not among what the probe sees.
    passed = std::make_unique<BusProbe>(*project->MsgSender(), 85);
}

void RecorderTestBed::TearDown()
{
    // TearDown also runs when SetUp stopped at its assertion, and recorder is then still null.
    if (recorder && recorder->isRecording())
        send(Msg_Recorder_Stop);
    tambrel::freedata();
    PositionTimer::instance().Reset();
    Recorder_Class::SetDiskFreeBytesProbe({});
    AudioInput_Class::SetFirstDataProbe(nullptr);
    corvanta::resetSettings();
}

MsgParametersClass RecorderTestBed::send(int32_t msg, MsgParametersClass p)
{
    project->MsgSender()->SendMsg(Msg_AnonymousSender, msg, p);
    return p;
}

void RecorderTestBed::select(double voiceChannelID)
{
    MsgParametersClass p;
    p.selectNewChannelID = voiceChannelID;
    send(Msg_SelectVoiceChannel, p);
}

} // namespace testing_core

// What the benchmarks that play or render a built project share: the program folder with the engine
// library beside the benchmark, the clocks, bus sends to the project, and a channel's sounding WAV event
// and default effect.
#pragma once

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace bench_project {

inline double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The build's program folder (../bin beside the benchmark) made the program's folder; false, with a
// message, when the engine library is not there.
inline bool useBuildProgramFolder()
{
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    if (!QFile::exists(folder + QStringLiteral("/libtambrel.so"))) {
        std::fprintf(stderr, "no engine library in %s\n", qPrintable(folder));
        return false;
    }
    setenv("CORVANTA_PROGRAM_DIR", folder.toLocal8Bit().constData(), 1);
    return true;
}

inline void send(ProjectFile_Class &project, int32_t msg, MsgParametersClass &record)
{
    project.MsgSender()->SendMsg(Msg_AnonymousSender, msg, record);
}

// A WAV event at atMs on the channel (its start by default), sounding until endMs.
inline void addWaveEvent(ProjectFile_Class &project, const Channel_Class &channel, const QString &file, double gain,
                         int32_t endMs, int32_t atMs = 0)
{
    MsgParametersClass event;
    event.wChannelClassID = channel.ClassID();
    event.Timepos = atMs;
    event.EventType = 0;
    event.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
    event.waveEventOBJ->FilePath = file;
    event.waveEventOBJ->GainFactor = gain;
    event.waveEventOBJ->EndMS = endMs;
    send(project, Msg_AddEvent, event);
}

// The effect's default settings, enabled, in the channel's first chain (made when it has none).
inline void addDefaultEffect(ProjectFile_Class &project, const Channel_Class &channel, int32_t fxType)
{
    if (channel.FXChannelContainerOBJ->TotalChannels() == 0) {
        MsgParametersClass chain;
        chain.wChannelClassID = channel.ClassID();
        send(project, Msg_FX_AddFXChain, chain);
    }
    MsgParametersClass fx;
    fx.wChannelClassID = channel.ClassID();
    fx.FX_FxChainID = channel.FXChannelContainerOBJ->Get_FXChainObj_by_Index(1)->ClassID();
    fx.FX_FxPriority = 10;
    fx.FX_FxStatus = true;
    fx.FX_FXDataOBJ = std::make_shared<FX_Data_Class>();
    fx.FX_FXDataOBJ->LoadXMLData(FX_Module_GetDefaultFxXML(fxType));
    send(project, Msg_FX_AddFX, fx);
}

} // namespace bench_project

// Project files of many events for the benchmarks that open them: written by the real project object
// (16 channels, 8 music and 8 voice, the events spread evenly over them, one second apart, on 16 takes
// that exist in the audio folder), and the yardstick they are measured against: one plain
// QXmlStreamReader pass over the same file.
#pragma once

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "xml/UTIL_XMLWrite.h"

#include "audio_fixtures.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace project_file_maker {

constexpr int kChannelsPerKind = 8;
constexpr int kTakes = 16;

inline std::shared_ptr<ProjectFile_Class> freshProject()
{
    SetCurrentProject(nullptr);
    Module1_ResetClassIDCounter();
    auto project = ProjectFile_Class::Create();
    SetCurrentProject(project);
    project->InitializeClass();
    return project;
}

// A channel's event store document with `count` events, one second apart, on the folder's takes.
inline QString storeDocument(int channel, int count)
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("ChannelData_Class"));
    w.Add_Element(QStringLiteral("ClassID"), 0.0);
    w.Add_Element(QStringLiteral("EventsA_Size"), static_cast<int32_t>(count - 1));
    w.Add_Element(QStringLiteral("EventIDCounter"), static_cast<int32_t>(10 + count));
    w.Add_Element(QStringLiteral("List_FirstItem"), 0);
    for (int i = 0; i < count; ++i) {
        CDC_Event_Wave_Class event;
        event.FilePath = QStringLiteral("a0- Record %1.wav").arg((channel + i) % kTakes + 1);
        event.GainFactor = 1;
        event.EndMS = 900;
        event.fadeIn_EndMS = NoneValue;
        event.fadeOut_StartMS = NoneValue;
        event.Title = QStringLiteral("Take %1").arg(i);
        UTIL_XMLWrite item;
        item.Add_Element(QStringLiteral("ID"), static_cast<int32_t>(10 + i));
        item.Add_Element(QStringLiteral("EventType"), 0);
        item.Add_Element(QStringLiteral("TimePos"), i * 1000.0);
        item.Add_Element(QStringLiteral("PrevItemI"), static_cast<int32_t>(i - 1));
        item.Add_Element(QStringLiteral("NextItemI"), static_cast<int32_t>(i + 1 < count ? i + 1 : -1));
        item.Add_Element(QStringLiteral("EventOBJData"), event.GetXMLData(), true);
        w.Add_Element(QStringLiteral("EventData item=\"%1\"").arg(i), item.GetXMLString(), true);
    }
    return w.GetXMLString();
}

// Writes `path` holding `events` events; its audio folder holds the takes.
inline bool makeProjectFile(const QString &path, int events)
{
    auto project = freshProject();
    for (int c = 0; c < 2 * kChannelsPerKind; ++c) {
        MsgParametersClass add;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, c < kChannelsPerKind ? Msg_AddChannel_Music : Msg_AddChannel_Voice, add);
    }
    const int perChannel = events / (2 * kChannelsPerKind);
    for (int c = 0; c < project->Chn_GetChannelClass_TotalN(); ++c)
        if (!project->Chn_GetChannelObj_by_Index(c)->CDC->LoadXMLData(storeDocument(c, perChannel), true, false))
            return false;
    if (!project->SaveProject(path))
        return false;
    const QString folder = ProjectFile_Class::AudioFolderOf(path);
    for (int t = 1; t <= kTakes; ++t)
        if (!testing_fixtures::writeWav(QStringLiteral("%1/a0- Record %2.wav").arg(folder).arg(t).toStdString(),
                                        testing_fixtures::tone(8000, 1, 1.0, 440)))
            return false;
    project.reset();
    SetCurrentProject(nullptr);
    return true;
}

// The yardstick: the file read and every token of it walked once by Qt's stream reader, nothing else
// (no token's text or attributes asked for, which would multiply the pass's cost). The number of
// tokens; -1 when the file cannot be read.
inline double streamPass(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader reader(&file);
    qsizetype tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        ++tokens;
    }
    if (reader.hasError())
        std::fprintf(stderr, "stream reader: %s\n", qPrintable(reader.errorString()));
    return static_cast<double>(tokens);
}

// A line of /proc/self/status in kB.
inline double statusKB(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string wanted = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(wanted, 0) == 0)
            return std::stod(line.substr(wanted.size()));
    return 0;
}

} // namespace project_file_maker

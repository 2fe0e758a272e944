// An audio event: a stretch of an audio file placed on a channel's timeline, with its own gain, the part
// of the file that is used and optional fades. Events are shared by reference between the event store,
// message records and the editor; whoever needs an independent event copies it with UTIL_CopyObj.
// UI thread only.
#pragma once

#include "aul.h"

#include <QString>

#include <cstdint>
#include <memory>

class ProjectLoadReport;

class CDC_Event_Wave_Class {
public:
    // Absolute, or relative to the project's audio folder (see ModelProject::FixAudioFilePath).
    QString FilePath;
    // Linear; 1 leaves the audio unchanged.
    double GainFactor = 0;
    // The used part of the file, ms from the file's start; the event lasts EndMS - StartMS.
    int32_t StartMS = 0;
    int32_t EndMS = 0;
    // Ms from the event's start; NoneValue (-2147483648) = no fade. A new object starts at 0, as its
    // creator fills every field.
    int32_t fadeIn_EndMS = 0;
    int32_t fadeOut_StartMS = 0;
    QString Title;
    // Kept by the fast export while it renders; never saved or copied.
    bool FastExport_Played = false;
    aul_handle FastExport_Handle = 0;

    bool Resizable() const { return true; }

    // Master tag "Event_Wave_Class".
    QString GetXMLData() const;
    // False, nothing read, when the master tag is another. With ShowWarnings a file that cannot be found
    // goes through the missing-file dialogue (Retry, Replace, Ignore) before the rest is read. With a
    // report (a project being loaded), values that do not read are noted there.
    bool LoadXMLData(const QString &XMLData, bool ShowWarnings, ProjectLoadReport *report = nullptr);

    // A new event loaded from this one's document: every saved field, not the fast-export ones.
    void UTIL_CopyObj(std::shared_ptr<CDC_Event_Wave_Class> &dest) const;

    double GetEventLength() const { return static_cast<double>(EndMS) - static_cast<double>(StartMS); }

    // Move the start (left) or the end (right) of the used part by AddMS and return the change actually
    // applied. Both keep 0 <= StartMS <= EndMS - 10, and keep the fades inside the new length.
    int32_t UTIL_ResizeEvent_Left(int32_t AddMS);
    int32_t UTIL_ResizeEvent_Right(int32_t AddMS);

private:
    void keepFadesInsideLength();
    void runMissingFileDialogue();
};

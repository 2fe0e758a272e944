// The open project as one object: it owns the project's bus and every model object of the project (the
// music and voice channel lists, the recorder, the marks, the master volume, the metronome, the undo
// lists, the clipboard, the snapshot cache and the bridge to the engine's player), answers the direct
// queries the rest of the program makes about channels, events and lengths, keeps the project file with
// its audio folder and lock file, and takes part in its own bus with two subscribers: one at 100, served
// before everyone, that creates and removes channels, turns a request to add an audio file into an event
// and keeps the selections; and one at 0, served after everyone, that loads a new channel's default
// effect pack and refreshes every channel's solo state.
//
// The implementation is split by concern: ProjectFile_Class.cpp (object, initialisation, channel lists,
// queries), ProjectFile_Class_Folder.cpp (audio folder, event paths, temporary folder, lock file),
// ProjectFile_Class_Document.cpp (the project's document), ProjectFile_Class_Damage.cpp (damage found in
// a file's text, the kept copy), ProjectFile_Class_Save.cpp, ProjectFile_Class_Load.cpp,
// ProjectFile_Class_Sweep.cpp (unused takes) and ProjectFile_Class_Handlers.cpp (the two subscribers and
// the windows the project opens).
//
// UI thread only; nothing is locked. The bus processes pending window messages while it delivers, so a
// click can run New or Open (which replace the current project) in the middle of any send: every
// method that sends holds a strong reference to the object until it returns, and re-reads state after
// each send rather than trusting what it read before.
#pragma once

#include "bus/MsgParametersClass.h"
#include "model/ModelProject.h"
#include "util/UtilLockFile.h"
#include "util/NoneValue.h"
#include "xml/ProjectLoadReport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CDC_Event_Wave_Class;
class Channel_Class;
class Clipboard_Class;
class MarkList_Class;
class MasterVolume_Class;
class Metronome_Class;
class MsgHandlerClass;
class MsgSenderClass;
class Recorder_Class;
class TakeDisposal;
class Tambrel_Class;
class Undo_Class;
class WaveSnapshotCacheSeam;

namespace corvanta {
class AddAudioFileSeam;
class AudioBrowserSeam;
class FxSetupSeam;
} // namespace corvanta

class ProjectFile_Class final : public ModelProject, public std::enable_shared_from_this<ProjectFile_Class> {
public:
    static constexpr int32_t MsgHandlerPriority = 100;
    static constexpr int32_t LastMsgHandlerPriority = 0;
    // The lock file in every audio folder, held for as long as the project is open.
    static constexpr const char *LockFileName = "accheck.dat";
    // The waveform snapshot cache beside the takes.
    static constexpr const char *WaveCacheFileName = "wavecache.dat";
    // Left in a temporary project's folder by a save under a name: the project file it was saved as
    // (UTF-8), so that the start-up purge finds the copies of its takes even when the program ended
    // without writing its recent list (a crash, a kill, a logout).
    static constexpr const char *SavedAsFileName = "saved as.txt";

    // Takes its ClassID, makes both (empty) channel lists and its two subscribers; nothing is
    // registered and nothing is sent until InitializeClass.
    static std::shared_ptr<ProjectFile_Class> Create();
    // Closes the held lock file and unloads the project's effect setup windows and audio browser. A
    // never saved project's temporary folder stays on disk for the next start's purge.
    ~ProjectFile_Class() override;
    ProjectFile_Class(const ProjectFile_Class &) = delete;
    ProjectFile_Class &operator=(const ProjectFile_Class &) = delete;

    // ---- The object and its parts -------------------------------------------------------------------

    // Once, right after the object became the current project: the bus and the two subscribers (100,
    // then 0), the recorder, marks, master volume and metronome, the windows' set-up, the player
    // bridge, then an absolute seek to 0 and the master volume at 100. Registration order is the order
    // in which equal priorities are served.
    void InitializeClass();
    // Fills a freshly initialised object as a new, never saved project in a temporary folder: one
    // music and four voice channels, the mark "Start" at 0, the lock file held. False, with nothing
    // else changed, when no temporary folder can be made.
    bool CreateNewProject();

    std::shared_ptr<MsgSenderClass> MsgSender() override { return msgSender_; }
    std::shared_ptr<Tambrel_Class> Player() const { return player_; }
    std::shared_ptr<Recorder_Class> Recorder() const { return recorder_; }
    std::shared_ptr<MarkList_Class> MarkList() const { return markList_; }
    std::shared_ptr<MasterVolume_Class> MasterVolume() override { return masterVolume_; }
    std::shared_ptr<Metronome_Class> Metronome() const { return metronome_; }
    // Made empty at first use.
    std::shared_ptr<Undo_Class> Undo();
    // Made empty at first use; every copy puts a new instance in place with SetClipboard.
    std::shared_ptr<Clipboard_Class> Clipboard();
    void SetClipboard(std::shared_ptr<Clipboard_Class> clipboard) { clipboard_ = std::move(clipboard); }
    std::shared_ptr<WaveSnapshotCacheSeam> waveSnapshotCache();

    // Changed since created, loaded or saved: set by recording an undo entry, cleared by a save.
    bool wasModified = false;
    // Start (ms) of the last take for the main window's "repeat last recording"; NoneValue = none.
    int32_t RepeatLastRecording_Stime = NoneValue;
    double RepeatLastRecording_ChannelID = 0;
    // Numbers for the next default channel titles ("Music 3", "Voice 2").
    int32_t chn_Music_ChannelCounter = 1;
    int32_t chn_Voice_ChannelCounter = 1;
    // Number for the next default mark title; one more for every added mark.
    int32_t Counter_MarkN = 1;

    double ClassID() const { return classID_; }
    QString ProjectPath() const { return projectPath_; }
    // The audio folder cannot be written, so nobody could lock it: the project is shown and played, and
    // a save has to go to another place. Cleared once a save under a new name holds a lock.
    bool ReadOnly() const { return readOnly_; }
    int32_t Player_LTimePos() const { return player_LTimePos_; }
    double Selected_MusicChannel() const { return selectedMusicChannel_; }
    double Selected_VoiceChannel() const { return selectedVoiceChannel_; }

    // ---- Channel lists and queries ------------------------------------------------------------------

    // Only the project's own handler of 2000 and 2100 calls these; the result is the new channel's ID.
    int32_t AddMusicChannelObj();
    int32_t AddVoiceChannelObj();
    // The channel leaves its list (the others keep their order); an unknown ID changes nothing.
    void Chn_RemoveChannel(double ClassID);

    int32_t Chn_GetMusicChannel_TotalN() const { return static_cast<int32_t>(musicChannels_.size()); }
    int32_t Chn_GetVoiceChannel_TotalN() const { return static_cast<int32_t>(voiceChannels_.size()); }
    int32_t Chn_GetChannelClass_TotalN() const { return Chn_GetMusicChannel_TotalN() + Chn_GetVoiceChannel_TotalN(); }
    // Null outside the list. The combined index runs over the music channels first, then the voices.
    std::shared_ptr<Channel_Class> Chn_GetMusicChannelObj_by_Index(int32_t index) const;
    std::shared_ptr<Channel_Class> Chn_GetVoiceChannelObj_by_Index(int32_t index) const;
    std::shared_ptr<Channel_Class> Chn_GetChannelObj_by_Index(int32_t index) const;
    std::shared_ptr<Channel_Class> Chn_GetMusicChannelObj_by_ID(double ClassID) const;
    std::shared_ptr<Channel_Class> Chn_GetVoiceChannelObj_by_ID(double ClassID) const;
    std::shared_ptr<Channel_Class> Chn_GetChannelClassObj_by_ID(double ClassID) const;

    bool util_ChannelExists(double ChannelID) const;
    bool util_EventExists(double ChannelID, int32_t EventID) const;
    // The channel's title; empty for a channel that does not exist.
    QString util_GetChannelTitle(double ChannelID) const;
    // 0 music, 1 voice; 0 when the channel does not exist.
    int32_t util_GetChannelType(double ChannelID) const;
    // The ID of channel index 0 over both lists; -1 without channels.
    double util_GetFirstChannelID() const;
    // -1 when the channel does not exist; 0 for an event the channel does not hold.
    double util_GetEvent_TimePos(double ChannelID, int32_t EventID) const;
    // 0 for an event (or channel) that does not exist.
    double util_GetEvent_Length(double ChannelID, int32_t EventID) const;
    bool util_GetEvent_ResizableProperty(double ChannelID, int32_t EventID) const;
    // The event object into `obj`; untouched when the channel or event does not exist.
    void util_GetEvent_OBJ(double ChannelID, int32_t EventID, std::shared_ptr<CDC_Event_Wave_Class> &obj) const;
    double util_GetEventOBJ_Length(const std::shared_ptr<CDC_Event_Wave_Class> &obj) const;
    // The change the left resize applied; 0 without an object.
    int32_t util_EventObj_ResizeLeft(int32_t AddMS, const std::shared_ptr<CDC_Event_Wave_Class> &obj) const;
    // Largest TimePos + length over the channel's events (ms); 0 without events.
    double util_GetChannelLength(double ChannelID) const;
    // Largest channel length over all channels (ms); 0 without channels.
    double util_GetProjectLength() const;
    double util_GetMusicChannels_MaxLength() const;
    bool util_SoloEnabled() override;

    // 1100 to every channel, so each recomputes whether another channel's solo silences it.
    void util_Send_SoloChangedMSG_toAllChannels();
    // 7701 while recording, else 7001 while playing, else nothing.
    void util_StopIfPlayingOrRecording();

    int32_t TakeChannelCounter(int32_t ChannelMode) override;

    // ---- Project file and audio folder --------------------------------------------------------------

    // The audio folder: the temporary folder of a new project or the folder beside the project file;
    // empty before CreateNewProject or LoadProject.
    QString GetAudioPath() const { return audioPath_; }
    // An event file's absolute path: an absolute path ("/..." or a Windows drive path, which names
    // nothing here) as it is; a relative one ("take.wav", "\take.wav", written with either separator)
    // inside the audio folder, found ignoring case when it is not there as written. Empty while the
    // project has no audio folder. The stored text is never rewritten.
    std::optional<QString> FixAudioFilePath(const QString &FilePath) override;
    bool AudioFileIsPresent(const QString &FilePath) override;
    // The audio folder of a project file: its path up to the first dot after the last separator (either
    // separator, so a dotted folder name is never cut), followed by " - Audio files".
    static QString AudioFolderOf(const QString &projectFilePath);
    // "newprojects" + "/Project N" for the first N from 1 to 10000 that names nothing yet (ignoring
    // case), created with its lock file already held by this project; empty when that fails.
    QString CreateTempProjectFolder();

    // Master tag "ProjectFile_Class": ID, counters, marks, recorder, metronome, both channel arrays.
    QString GetXMLData() const;
    // Replaces the project's data from its document: (True, True, True) when a file is opened, (False,
    // False, False) when a whole-project snapshot is restored. Channels that do not load are dropped;
    // the result is still True. What it could not read as it stood is told in one box.
    bool LoadXMLData(const QString &XMLData, bool AssignNewIDs, bool LoadRecorderData, bool ShowWarnings);
    // Saves to FilePath (empty: the project's own path). A new path carries the audio folder over: its
    // files are copied into the new folder beside the new file, and the project moves there.
    bool SaveProject(const QString &FilePath);
    // Opens a project file into a freshly initialised object. On False the caller discards the object.
    bool LoadProject(const QString &FilePath);
    // After a load: moves the .wav and .wma files of the audio folder that no event of the project uses
    // to the desktop's trash; nothing is deleted, and a file no trash takes stays. Only after a load
    // that read its file whole (its report noted nothing lost or read otherwise than written, the
    // document balanced), never when another project file shares the folder or the folder is a link,
    // never a take that is itself a link, and never a file whose name the project file's bytes hold in any encoding: whatever a
    // reader misses, a take the file names stays. A take newer than the project file (recorded after
    // the last save) stays too, and the user is told once which were found.
    void DeleteUnusedFiles();
    // Where the file a damaged open read is kept on the first save over it: beside it, sharing its audio
    // folder (so no open of either ever sweeps the takes the other names). A copy already there with the
    // same bytes is that place (`alreadyKept` then says so), so a damaged text is kept once; otherwise
    // the first free name. Empty when every name is taken.
    static QString KeptCopyPathOf(const QString &projectFilePath, bool *alreadyKept = nullptr);

    // ---- The project's subscribers and windows ------------------------------------------------------

    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);
    void LastMsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

    // One effect setup window per channel: opened or focused by the strips' buttons, forgotten when it
    // unloads, closed with its channel, all unloaded with the project.
    void FX_ShowSetupForm(double ClassID);
    void FX_UnloadSetupForm(double ClassID);
    void FX_CloseSetupForm(double ClassID);
    void FX_DisableSetupForms();
    void FX_EnableSetupForms();
    void UnloadAllFXSetupForms();
    bool FX_SetupFormOpen(double ClassID) const;

    // Asks for a file when FilePath is empty, checks that it opens as audio, then shows the
    // add-audio-file dialog, which records the undo entry and sends 5001 itself.
    void util_showAddAudioFile_Dialog(const QString &FilePath);
    void frmAddAudioFileOBJ_Closed(int32_t ButtonClicked);
    void ShowAudioBrowser();
    void frmBrowseAudioOBJ_Closed();

private:
    using ChannelList = std::vector<std::shared_ptr<Channel_Class>>;

    ProjectFile_Class();

    void send(int32_t Msg, MsgParametersClass &Parameters);
    int32_t addChannelObj(ChannelList &list, int32_t ChannelMode);
    void addWaveEvent(MsgParametersClass &Parameters);
    void cutOverlappedEvents(double ChannelID, double newTimePosMs, double newLengthMs);
    void moveEventToChannel(MsgParametersClass &Parameters);
    void loadDefaultEffectPack(const QString &packFolderName, double ChannelID);
    bool holdLockFile(const QString &audioFolder);
    void releaseLockFile();
    // The stored file path of every wave event of the project.
    QStringList waveEventFilePaths() const;
    // The files events use in subfolders of the audio folder, relative to it with "/".
    QStringList eventFilesInSubfolders();
    // The audio folder's own files and `subfolderFiles` into targetFolder, recording each file and
    // folder it makes and setting aside in `replaced` each file it replaces; false (after telling the
    // user) when one cannot be copied, or, before anything is touched, when no trash would take a file
    // it replaces.
    bool copyAudioFolder(const QString &targetFolder, const QStringList &subfolderFiles, QStringList &copiedFiles,
                         QStringList &createdFolders, TakeDisposal &replaced);
    bool audioFolderSharedWithAnotherProject() const;
    std::optional<QString> resolveAudioFilePath(const QString &FilePath) const;

    double classID_ = 0;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
    std::shared_ptr<MsgHandlerClass> lastMsgHandler_;
    std::shared_ptr<MsgSenderClass> msgSender_;
    std::shared_ptr<Tambrel_Class> player_;
    std::shared_ptr<Recorder_Class> recorder_;
    std::shared_ptr<MarkList_Class> markList_;
    std::shared_ptr<MasterVolume_Class> masterVolume_;
    std::shared_ptr<Metronome_Class> metronome_;
    std::shared_ptr<Undo_Class> undo_;
    std::shared_ptr<Clipboard_Class> clipboard_;
    std::shared_ptr<WaveSnapshotCacheSeam> waveSnapshotCache_;

    ChannelList musicChannels_;
    ChannelList voiceChannels_;

    QString projectPath_;
    QString audioPath_;
    LockFileHandle lockFile_ = InvalidLockFileHandle;
    bool inTempFolder_ = false;
    bool readOnly_ = false;
    bool createNewProjectCalled_ = false;
    // What the open of the project file found. Not whole: the sweep of unused takes keeps everything,
    // since what was not read may still need its takes, and the first save over that file keeps the
    // file as it was read beside it first. Emptied once a save wrote the file from what the project
    // holds; empty for a new project.
    ProjectLoadReport opened_;
    // While a project file loads: what was found out about the event files there, by stored path, so
    // that each is resolved and checked once however many parts of the load ask (the events, the
    // engine, the sweep of unused files, the snapshot cache). Only files found present are kept: a
    // missing one is looked for again, since the user may put it back before answering "Retry".
    struct LoadPathMemo;
    std::shared_ptr<LoadPathMemo> loadPaths_;
    // Damage LoadProject found in the file's text before its project document is read, told in that
    // load's one report: closing tags left out (within channels or elsewhere), and whether leaving
    // them out kept every element where it was written; text after the project's element (not read).
    struct FileTagDamage {
        // By channel item (its opening tag's text, lower case, blanks collapsed), in document order:
        // the channels whose stray closing tags were all left out safely, and the others, each with
        // the elements of its channel document (lower case) holding the strays, an empty name for its
        // own settings.
        QStringList channelsMended;
        std::vector<std::pair<QString, QStringList>> channelsUnread;
        bool projectMended = false;
        bool projectUnread = false;
        // The elements of the project's document (lower case: "marks", "metronome") holding strays
        // that may not have been left out safely.
        QStringList projectParts;
        bool textAfterRoot = false;
    };
    // Checks a project file's text, without its declaration, and leaves it mended when it can be and
    // ending with the project's element.
    static FileTagDamage fileTagDamageOf(QString &text);
    // A project file that starts as one but holds no closing tag of the project.
    static bool endsBeforeItsProject(const QString &text);
    // LoadXMLData noting everything that was not read as it stood in `report`, together with the damage
    // the open found in the file's text, for whoever owns the report to tell.
    bool LoadXMLData(const QString &XMLData, bool AssignNewIDs, bool LoadRecorderData, bool ShowWarnings, ProjectLoadReport &report,
                     const FileTagDamage &fileDamage);

    int32_t player_LTimePos_ = 0;
    double selectedMusicChannel_ = NoneValue;
    double selectedVoiceChannel_ = NoneValue;

    std::vector<std::pair<double, std::shared_ptr<corvanta::FxSetupSeam>>> fxSetupForms_;
    std::shared_ptr<corvanta::AudioBrowserSeam> frmBrowseAudioOBJ_;
    std::shared_ptr<corvanta::AddAudioFileSeam> frmAddAudioFileOBJ_;
};

// The project compression: every WAV file of the project's audio folder that a wave event names is
// converted to WMA and the events are pointed at the new files, as one undo step ("compress project");
// a cancel undoes it at once. Its outcome ("Done !" with the failures, "Compression cancelled", "There
// are no files to compress") is told through the message box seam; a view shows the file in work and
// its progress.
//
// The conversion itself runs on a worker thread (WmaTranscodeJob) while StartCompression waits for it,
// processing window messages (DoEvents), so the run still ends inside that call and a cancel arrives
// in the middle of a file. Each new file gets a name of its own: the source's name with only its last
// extension replaced, numbered when that name is taken on disk, by an event or by another file of the
// same run, so no audio is overwritten. A file whose conversion fails (unreadable source, encoder
// refused, a write or read error such as a full disk) keeps its WAV and its events; the incomplete WMA
// is removed and the failure is listed.
// UI thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ProjectFile_Class;
class WmaTranscodeJob;

// What the compression shows while it runs; the compression window implements it.
class CompressionView {
public:
    virtual ~CompressionView() = default;
    // A file's turn: its 1-based number, the count, and the source's file name.
    virtual void showFile(int number, int count, const QString &sourceName) = 0;
    // The destination's file name; empty when no free name was found.
    virtual void showDestination(const QString &destinationName) = 0;
    // The progress of the file in work, 0 to 100.
    virtual void showProgress(int percent) = 0;
};

class ProjectCompression {
public:
    enum class Outcome { NothingToCompress, Cancelled, Done };

    explicit ProjectCompression(CompressionView &view);
    ~ProjectCompression();
    ProjectCompression(const ProjectCompression &) = delete;
    ProjectCompression &operator=(const ProjectCompression &) = delete;

    // Runs the whole compression of `project` (a null project has nothing to compress).
    Outcome StartCompression(std::shared_ptr<ProjectFile_Class> project);
    // Asks the run to stop after the chunk in hand; it then undoes its step. Meant for a click that
    // arrives while the run processes window messages.
    void Cancel();

    // The offered bit rate nearest to `wanted` for the format (the first of equally near ones); 0 when
    // the encoder offers none.
    static uint32_t NearestBitrate(uint32_t channels, uint32_t rate, uint32_t wanted);
    // The same choice over a zero-terminated list; 0 for a null or empty list.
    static uint32_t NearestInList(const uint32_t *rates, uint32_t wanted);

private:
    struct Entry {
        QString source;      // as the events store it, relative to the audio folder
        QString destination; // planned new path, same form; empty until planned
        bool converted = false;
    };

    bool ConvertFile(const QString &source, const QString &destination);
    void AddError(const QString &text);
    // A free destination for `source`: its name with the last extension replaced by ".wma", numbered
    // "1 - ", "2 - " ... in front when that is taken. Empty when no name up to 1000 is free.
    QString planDestination(ProjectFile_Class &project, const QString &source, const std::vector<Entry> &entries) const;

    CompressionView &view_;
    bool cancelFlag_ = false;
    QString errorText_;
    WmaTranscodeJob *job_ = nullptr;
};

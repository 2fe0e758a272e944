// The "Compress project" window and the compression it runs: every WAV file of the project's audio
// folder that a wave event names is converted to WMA and the events are pointed at the new files, as
// one undo step ("compress project"); Cancel undoes it at once. The window shows the file in work, its
// source and destination names and the progress of that file.
//
// The conversion itself runs on a worker thread (WmaTranscodeJob) while StartCompression waits for it
// on the UI thread, processing window messages, so the run still ends inside that call. Each new file
// gets a name of its own: the source's name with only its last extension replaced, numbered when that
// name is taken on disk, by an event or by another file of the same run, so no audio is overwritten.
// A file whose conversion fails (unreadable source, encoder refused, a write or read error such as a
// full disk) keeps its WAV and its events; the incomplete WMA is removed and the failure is listed.
// UI thread only.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class VUMeter_UserCtrl;
class ProjectFile_Class;
class WmaTranscodeJob;

class frmCompressProject final : public QDialog {
    Q_OBJECT
public:
    explicit frmCompressProject(QWidget *owner = nullptr);
    ~frmCompressProject() override;

    // Runs the whole compression of the current project, then closes the window.
    void StartCompression();

    // File > "Compress project...": asks first; on Yes shows the window owned by `owner` and runs it.
    static void CompressCurrentProject(QWidget *owner);

    // The offered bit rate nearest to `wanted` for the format (the first of equally near ones); 0 when
    // the encoder offers none.
    static uint32_t NearestBitrate(uint32_t channels, uint32_t rate, uint32_t wanted);
    // The same choice over a zero-terminated list; 0 for a null or empty list.
    static uint32_t NearestInList(const uint32_t *rates, uint32_t wanted);

    std::array<QLabel *, 4> Label1{};
    QLabel *Label_FileN = nullptr;
    QLabel *Label_SrcFile = nullptr;
    QLabel *Label_DestFile = nullptr;
    VUMeter_UserCtrl *ProgressBar = nullptr;
    QPushButton *Command1 = nullptr;

signals:
    // A file's conversion has started (1-based number and count), for whoever watches the run.
    void fileStarted(int number, int count);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    struct Entry {
        QString source;      // as the events store it, relative to the audio folder
        QString destination; // planned new path, same form; empty until planned
        bool converted = false;
    };

    void Command1_Click();
    bool ConvertFile(const QString &source, const QString &destination);
    void AddError(const QString &text);
    void DisableOtherForms();
    void RestoreOtherForms();
    // A free destination for `source`: its name with the last extension replaced by ".wma", numbered
    // "1 - ", "2 - " ... in front when that is taken. Empty when no name up to 1000 is free.
    QString planDestination(ProjectFile_Class &project, const QString &source, const std::vector<Entry> &entries) const;
    // Closes the window as the program (the close box is refused).
    void closeByProgram();

    bool cancelFlag_ = false;
    QString errorText_;
    bool closingByProgram_ = false;
    bool othersDisabled_ = false;
    WmaTranscodeJob *job_ = nullptr;
    // Every other window and whether it was enabled before the run.
    std::vector<std::pair<QPointer<QWidget>, bool>> savedStates_;
};

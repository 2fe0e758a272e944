// The "Compress project" window: asks before a compression, then shows the file in work, its source
// and destination names and the progress of that file while the compression (ProjectCompression, in
// core) runs, and offers Cancel. While it runs every other window is disabled and the close box is
// refused; the window closes itself at the end.
// UI thread only.
#pragma once

#include "export/ProjectCompression.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class VUMeter_UserCtrl;

class frmCompressProject final : public QDialog, private CompressionView {
    Q_OBJECT
public:
    explicit frmCompressProject(QWidget *owner = nullptr);
    ~frmCompressProject() override;

    // Runs the whole compression of the current project, then closes the window.
    void StartCompression();

    // File > "Compress project...": asks first; on Yes shows the window owned by `owner` and runs it.
    static void CompressCurrentProject(QWidget *owner);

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
    // CompressionView
    void showFile(int number, int count, const QString &sourceName) override;
    void showDestination(const QString &destinationName) override;
    void showProgress(int percent) override;

    void Command1_Click();
    void DisableOtherForms();
    void RestoreOtherForms();
    // Closes the window as the program (the close box is refused).
    void closeByProgram();

    bool closingByProgram_ = false;
    bool othersDisabled_ = false;
    ProjectCompression compression_{*this};
    // Every other window and whether it was enabled before the run.
    std::vector<std::pair<QPointer<QWidget>, bool>> savedStates_;
};

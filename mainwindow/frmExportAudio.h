// The "Exporting audio" dialog: shows the file, the render position and the master level while the mix
// is rendered, with a Mute box for the master and Cancel, which stops the render and keeps what was
// written so far.
#pragma once

#include "MixExport.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class VUMeter_UserCtrl;
class ProjectFile_Class;

class frmExportAudio final : public QDialog {
    Q_OBJECT
public:
    explicit frmExportAudio(QWidget *parent = nullptr);

    // Renders with the dialog shown; returns what happened after telling the user (a "Done" box only
    // when the whole mix was written, else what failed).
    MixExportResult StartExport(ProjectFile_Class &project, const MixExportSettings &settings);

    // Asks for the output file (Wave or WMA), then exports the current project. Nothing happens when
    // the file dialog is cancelled.
    static void ExportCurrentProject(QWidget *parent, int32_t format);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    VUMeter_UserCtrl *VUMeter = nullptr;
    QCheckBox *muteCheck = nullptr;
    QPushButton *button_Cancel = nullptr;

signals:
    void Closed();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool cancelled_ = false;
    bool running_ = false;
    std::weak_ptr<ProjectFile_Class> project_;
};

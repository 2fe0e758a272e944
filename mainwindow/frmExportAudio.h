// The "Exporting audio" dialog: shows the file, the render position and the master level while the mix
// is rendered, with a Mute box for the master and Cancel, which stops the render and keeps what was
// written so far. The caller fills the encoder fields, shows nothing itself and calls StartExport.
#pragma once

#include "export/MixExport.h"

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

    // 1 a WAV file, 2 a WMA file; -1 until set. It can be set once per window: a second set keeps the
    // first value and says so.
    int32_t encoder_Format() const { return encoder_Format_; }
    void setEncoder_Format(int32_t format);
    // The file's rate and channel count (WAV), or those the WMA file is written in.
    int32_t encoder_Freq = 0;
    int32_t encoder_Channels = 0;
    QString encoder_outFile;
    int32_t encoder_BitRate = 0; // bits per second, WMA only

    // Shows the window (modal: the main window and the effect windows take no input meanwhile) and
    // renders the current project into encoder_outFile. True once the export started: by then it has
    // ended, the user has been told how, and the window has closed. False when it could not start; the
    // window is then still open.
    bool StartExport();
    const MixExportResult &LastResult() const { return result_; }

    // Asks for the output file (Wave or WMA), then exports the current project in the format the
    // settings give. Nothing happens when the file dialog is cancelled.
    static void ExportCurrentProject(QWidget *parent, int32_t format);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    VUMeter_UserCtrl *VUMeter = nullptr;
    QCheckBox *muteCheck = nullptr;
    QPushButton *button_Cancel = nullptr;

signals:
    // Raised once, when the window closes.
    void Closed();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void muteCheck_Click(bool checked);

    int32_t encoder_Format_ = -1;
    bool cancelled_ = false;
    bool running_ = false;
    bool closedRaised_ = false;
    std::weak_ptr<ProjectFile_Class> project_;
    MixExportResult result_;
};

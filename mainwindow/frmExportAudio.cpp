/*
 * Renders the current project to a file while an application-modal window shows progress.
 * ExportCurrentProject asks for the file, copies the configured settings into the dialog's public
 * fields and calls StartExport, which gives MixExport::Run a callback that updates the display,
 * pumps events and reports whether to go on. While running_ is set, Cancel and the close box
 * merely raise cancelled_; the window closes after Run has returned. Closing emits Closed, which
 * undoes the disabling done before the export.
 */
#include "frmExportAudio.h"

#include "FixedFrame.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "meter/VUMeter_UserCtrl.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/FileDialogSeam.h"
#include "seams/MainWindowSeam.h"
#include "seams/UiSeams.h"
#include "util/DoEvents.h"
#include "util/UtilPaths.h"
#include "util/UtilTime.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Export project");
const QString kWhere = QStringLiteral("frmExportAudio::StartExport\r\n");

} // namespace

frmExportAudio::frmExportAudio(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Exporting audio"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Modal rather than disabling the owner: a disabled owner would disable this window too, Cancel
    // with it.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(360, 120);
    setFixedFrame(this);

    Label1 = new QLabel(QStringLiteral("File: "), this);
    Label1->setGeometry(8, 8, 344, 16);
    Label2 = new QLabel(QStringLiteral("Pos:"), this);
    Label2->setGeometry(8, 28, 200, 16);
    VUMeter = new VUMeter_UserCtrl(this);
    VUMeter->setGeometry(8, 52, 344, 20);
    // The scale of 40 goes with the + 40 offset and the clamp in StartExport's progress callback;
    // change them together or the meter misreads.
    VUMeter->setMaxValue(40);
    VUMeter->setValue(40);
    VUMeter->setBarShapeWidth(3);
    VUMeter->setBarWidth(4);
    VUMeter->setColor2(33023);
    VUMeter->setBorderColor(4210752);
    VUMeter->setShowEmptyBars(true);
    VUMeter->setEmptyBarColor(15065312);
    VUMeter->setBackColor(12632256);
    muteCheck = new QCheckBox(QStringLiteral("Mute"), this);
    muteCheck->setGeometry(8, 84, 80, 24);
    button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    button_Cancel->setGeometry(272, 84, 80, 26);
    // A push button in a QDialog is auto-default, so Enter would otherwise press Cancel and stop
    // the render.
    button_Cancel->setAutoDefault(false);
    connect(button_Cancel, &QPushButton::clicked, this, &frmExportAudio::reject);
    // Clicks only: the box is never set by code.
    connect(muteCheck, &QCheckBox::clicked, this, &frmExportAudio::muteCheck_Click);
}

void frmExportAudio::setEncoder_Format(int32_t format)
{
    if (encoder_Format_ != -1) {
        corvanta::MsgBox(QStringLiteral("encoder_Format already set"));
        return;
    }
    encoder_Format_ = format;
}

void frmExportAudio::muteCheck_Click(bool checked)
{
    // During an export the mute goes to the project being rendered, even if another has become
    // current; before one has started it falls back to the current project.
    if (const std::shared_ptr<ProjectFile_Class> project = project_.lock() ? project_.lock() : CurrentProject()) {
        MsgParametersClass p;
        p.newValue = checked ? -1 : 0;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_MasterMute, p);
    }
}

// Cancel and Escape both arrive here. It goes through close() instead of the base class so that
// closeEvent decides and emits Closed.
void frmExportAudio::reject()
{
    cancelled_ = true;
    if (!running_)
        close();
}

void frmExportAudio::closeEvent(QCloseEvent *event)
{
    cancelled_ = true;
    if (running_) {
        event->ignore(); // the render ends at its next look at the window and closes it then
        return;
    }
    event->accept();
    // A repeated close is accepted but emits nothing, so the re-enabling handler runs once.
    if (!closedRaised_) {
        closedRaised_ = true;
        emit Closed();
    }
}

bool frmExportAudio::StartExport()
{
    using corvanta::MsgBox;
    using corvanta::MsgButtons;
    using corvanta::MsgIcon;
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    MixExportSettings settings;
    settings.format = encoder_Format_;
    settings.outFile = encoder_outFile;
    // A negative value is as invalid as 0.
    settings.freq = static_cast<uint32_t>(std::max(encoder_Freq, 0));
    settings.channels = static_cast<uint32_t>(std::max(encoder_Channels, 0));
    settings.bitRate = static_cast<uint32_t>(std::max(encoder_BitRate, 0));
    if (!project) {
        result_ = MixExportResult{};
        result_.error = QStringLiteral("Invalid parameters");
        result_.invalidParameters = true;
        MsgBox(kWhere + result_.error, MsgButtons::OkOnly, MsgIcon::Exclamation);
        return false;
    }
    // Held weakly for the Mute box; the local shared pointer keeps the project alive for the
    // length of the render.
    project_ = project;
    if (!isVisible()) {
        if (const QWidget *owner = parentWidget())
            move(owner->geometry().center() - rect().center());
        show();
    }
    // A close request made before this start would otherwise still be set and stop the render at
    // its first callback.
    cancelled_ = false;
    running_ = true;
    Label1->setText(QStringLiteral("File: ") + encoder_outFile);
    // The level is rounded, shifted by 40 and clamped: -12.4 dB gives 28 bars, -60 dB gives 0 and
    // +3 dB gives 40.
    result_ = MixExport::Run(*project, settings, [this](int32_t pos, double db) {
        Label2->setText(QStringLiteral("Pos: ") + Util_MSToTimeString(pos));
        // Bars for -40 to 0 dB.
        VUMeter->setValue(std::clamp(static_cast<int32_t>(std::nearbyint(db)) + 40, 0, 40));
        // Delivers waiting clicks first, so a press on Cancel is seen by the return value of this
        // same call.
        DoEvents();
        return !cancelled_;
    });
    // Must be cleared before close() below, since closeEvent refuses to close while it is set.
    running_ = false;

    if (!result_.started) {
        Label1->setText(QStringLiteral("File: "));
        // Invalid settings warn; an encoder that would not start is a plain box with the reason.
        MsgBox(kWhere + result_.error, MsgButtons::OkOnly,
               result_.invalidParameters ? MsgIcon::Exclamation : MsgIcon::None);
        return false;
    }
    // The gravest result wins: a write failure hides the list of missing files, and either one
    // hides Done. A started run with none of the three closes without a box.
    if (result_.writeFailed)
        MsgBox(result_.error + QStringLiteral(":\r\n") + encoder_outFile, MsgButtons::OkOnly, MsgIcon::Critical, kTitle);
    else if (!result_.missingFiles.isEmpty())
        MsgBox(QStringLiteral("Exported, but these files could not be opened and are missing from the mix:\r\n") +
                   result_.missingFiles.join(QStringLiteral("\r\n")),
               MsgButtons::OkOnly, MsgIcon::Exclamation, kTitle);
    else if (result_.completed)
        MsgBox(QStringLiteral("Done"), MsgButtons::OkOnly, MsgIcon::Information, kTitle);
    close();
    return true;
}

void frmExportAudio::ExportCurrentProject(QWidget *parent, int32_t format)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    const bool wma = format == MixExportSettings::Wma;
    const QList<corvanta::FileType> types = {
        wma ? corvanta::FileType{QStringLiteral("Windows media audio file"), QStringLiteral("*.wma")}
            : corvanta::FileType{QStringLiteral("Wave file"), QStringLiteral("*.wav")}};
    const QString file = corvanta::Ui().fileDialogs().saveFile(QStringLiteral("Export to"), types, QString());
    // Placed ahead of the empty-name return so that it also runs after a cancelled file dialog.
    Util_ChDirToAppPath();
    if (file.isEmpty())
        return;
    const MixExportSettings settings = MixExportSettings::FromConfig(format, file);
    frmExportAudio dialog(parent);
    dialog.setEncoder_Format(format);
    dialog.encoder_outFile = file;
    dialog.encoder_Freq = static_cast<int32_t>(settings.freq);
    dialog.encoder_Channels = static_cast<int32_t>(settings.channels);
    dialog.encoder_BitRate = static_cast<int32_t>(settings.bitRate);
    // Paired with the Closed handler below, so each way out from here on has to close the dialog.
    project->FX_DisableSetupForms();
    // The captured shared pointer makes sure the project whose forms were disabled is the one
    // enabled again, whatever is current by then.
    connect(&dialog, &frmExportAudio::Closed, &dialog, [project] {
        project->FX_EnableSetupForms();
        corvanta::MainWindowSeam &main = corvanta::Ui().mainWindow();
        main.SetEnabled(true);
        main.SetFocus();
    });
    // A failed start leaves the dialog unclosed, and without this call Closed would not be emitted
    // and the effect windows would stay disabled.
    if (!dialog.StartExport())
        dialog.close();
}

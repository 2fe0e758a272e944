#include "frmExportAudio.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "meter/VUMeter_UserCtrl.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/FileDialogSeam.h"
#include "seams/UiSeams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

QString positionText(int32_t ms)
{
    const int32_t minutes = ms / 60000;
    const double seconds = (ms % 60000) / 1000.0;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 5, 'f', 2, QLatin1Char('0'));
}

} // namespace

frmExportAudio::frmExportAudio(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Exporting audio"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(360, 120);

    Label1 = new QLabel(QStringLiteral("File: "), this);
    Label1->setGeometry(8, 8, 344, 16);
    Label2 = new QLabel(QStringLiteral("Pos:"), this);
    Label2->setGeometry(8, 28, 200, 16);
    VUMeter = new VUMeter_UserCtrl(this);
    VUMeter->setGeometry(8, 52, 344, 20);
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
    connect(button_Cancel, &QPushButton::clicked, this, &frmExportAudio::reject);
    connect(muteCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (const std::shared_ptr<ProjectFile_Class> project = project_.lock()) {
            MsgParametersClass p;
            p.newValue = on ? -1 : 0;
            project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_MasterMute, p);
        }
    });
}

void frmExportAudio::reject()
{
    cancelled_ = true;
    if (!running_)
        QDialog::reject();
}

void frmExportAudio::closeEvent(QCloseEvent *event)
{
    cancelled_ = true;
    if (running_) {
        event->ignore(); // the render ends at its next step and closes the window then
        return;
    }
    QDialog::closeEvent(event);
    emit Closed();
}

MixExportResult frmExportAudio::StartExport(ProjectFile_Class &project, const MixExportSettings &settings)
{
    using corvanta::MsgBox;
    project_ = project.weak_from_this();
    Label1->setText(QStringLiteral("File: ") + settings.outFile);
    show();
    cancelled_ = false;
    running_ = true;
    const MixExportResult r = MixExport::Run(project, settings, [this](int32_t pos, double db) {
        Label2->setText(QStringLiteral("Pos: ") + positionText(pos));
        VUMeter->setValue(std::clamp(static_cast<int32_t>(std::nearbyint(db)) + 40, 0, 40));
        QCoreApplication::processEvents();
        return !cancelled_;
    });
    running_ = false;

    const QString title = QStringLiteral("Export project");
    if (!r.started)
        MsgBox(QStringLiteral("frmExportAudio::StartExport\r\n") + r.error, corvanta::MsgButtons::OkOnly,
               corvanta::MsgIcon::Exclamation, title);
    else if (r.writeFailed)
        MsgBox(r.error, corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation, title);
    else if (!r.missingFiles.isEmpty())
        MsgBox(QStringLiteral("Exported, but these files could not be opened and are missing from the mix:\r\n") +
                   r.missingFiles.join(QStringLiteral("\r\n")),
               corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation, title);
    else if (r.completed)
        MsgBox(QStringLiteral("Done"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Information, title);
    close();
    return r;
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
    if (file.isEmpty())
        return;
    MixExportSettings settings;
    settings.format = format;
    settings.outFile = file;
    frmExportAudio dialog(parent);
    if (parent)
        parent->setEnabled(false);
    dialog.StartExport(*project, settings);
    if (parent)
        parent->setEnabled(true);
}

// The "Setup" dialog. Pages are placed at 12, 40 inside the frame.
#include "frmProgramSetup.h"

#include "FixedFrame.h"

#include "app/Module1.h"
#include "app/Settings.h"
#include "aul.h"
#include "project/AudioInput_Class.h"
#include "DialogCommon.h"
#include "meter/VUMeter_UserCtrl.h"
#include "model/SetBassChannelAttributes.h"
#include "tambrel/TambrelBinding.h"
#include "util/UtilNumbers.h"
#include "vb/Rounding.h"
#include "seams/MainWindowSeam.h"
#include "seams/UiSeams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

// Builds the three-page setup dialog, fills it from the program's settings and runs it modally.
// While it loads, the constructor opens each enabled recording device once to measure its latency.
// Selecting a recording device then rereads its inputs into the boxes and bars, with busy_ set so
// that these updates do not write back to the device. The input test feeds a capture into a mixer
// while a timer moves the level meter, and the capture is ended before the device is opened for
// anything else. Ok checks the bitrate first and then copies the widgets into the global settings.
// Closing and done both end in unload, which may run more than once.
template <class Widget>
Widget *placed(Widget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Text wraps only in labels taller than the default 16 pixels: the 44-pixel buffer note wraps,
// while the captions stay on one line.
QLabel *label(const QString &text, QWidget *parent, int left, int top, int width, int height = 16)
{
    auto *result = placed(new QLabel(text, parent), left, top, width, height);
    result->setWordWrap(height > 16);
    return result;
}

QString deviceName(const aul_device_info &info) { return QString::fromUtf8(info.name); }

} // namespace

// Widgets and connections come first and values are loaded last, so loading already triggers the
// handlers. Whatever a handler touches must therefore exist before the loading part starts.
frmProgramSetup::frmProgramSetup(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Setup"));
    setFixedSize(436, 300);
    setFixedFrame(this);
    applyFormFont(this);

    QLabel *heading = label(QStringLiteral("Settings:"), this, 8, 8, 80);
    QFont bold = this->font();
    bold.setBold(true);
    heading->setFont(bold);
    const QString captions[3] = {QStringLiteral("Output"), QStringLiteral("Input"), QStringLiteral("Export")};
    // Each lambda copies i, so every button keeps its own page number after the loop. The three
    // buttons share one parent, which makes Qt treat them as one exclusive group.
    for (int i = 0; i < 3; ++i) {
        Option1[i] = placed(new QRadioButton(captions[i], this), 8, 28 + 24 * i, 80, 20);
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Frame1 = placed(new QGroupBox(QStringLiteral("Output"), this), 96, 4, 332, 252);
    // The loop variable is a reference to the pointer, so the assignment fills Picture1 itself.
    // The pages lie on top of each other and stay hidden until Option1_Click shows one.
    for (QWidget *&page : Picture1) {
        page = placed(new QWidget(Frame1), 12, 20, 310, 226);
        page->hide();
    }

    // Output page.
    QWidget *out = Picture1[0];
    label(QStringLiteral("Output device:"), out, 0, 0, 200);
    List_OutputDevice = placed(new QListWidget(out), 0, 18, 306, 96);
    label(QStringLiteral("Buffer:"), out, 0, 124, 60);
    HScroll_bufferSize = placed(new QScrollBar(Qt::Horizontal, out), 0, 142, 240, 17);
    HScroll_bufferSize->setRange(5, 1000);
    HScroll_bufferSize->setSingleStep(5);
    HScroll_bufferSize->setPageStep(20);
    Label_bufferSize = label(QStringLiteral("1000 ms"), out, 248, 142, 58);
    label(QStringLiteral("A smaller buffer is better if you use the \"Live\" button, however  this also increases the "
                         "use of the CPU."),
          out, 0, 168, 306, 44);
    connect(HScroll_bufferSize, &QScrollBar::valueChanged, this,
            [this](int value) { Label_bufferSize->setText(QString::number(value) + QStringLiteral(" ms")); });

    // Input page.
    QWidget *in = Picture1[1];
    label(QStringLiteral("Input device:"), in, 0, 0, 200);
    List_InputDevice = placed(new QListWidget(in), 0, 18, 306, 80);
    Check_RecordasMono = placed(new QCheckBox(QStringLiteral("Record as mono"), in), 0, 104, 150, 20);
    label(QStringLiteral("Input:"), in, 0, 132, 100);
    label(QStringLiteral("Volume:"), in, 130, 132, 100);
    const QString inputs[2] = {QStringLiteral("Microphone"), QStringLiteral("Line In")};
    for (int i = 0; i < 2; ++i) {
        Check_InputSel[i] = placed(new QCheckBox(inputs[i], in), 0, 150 + 24 * i, 120, 20);
        HScroll_InputVolume[i] = placed(new QScrollBar(Qt::Horizontal, in), 130, 152 + 24 * i, 176, 17);
        HScroll_InputVolume[i]->setRange(0, 100);
        HScroll_InputVolume[i]->setPageStep(20);
        // clicked comes only from the user, not from setChecked, so ticks set while reading a
        // device switch nothing. The bar's valueChanged on the next line does fire for setValue,
        // and there busy_ has to stop the write-back.
        connect(Check_InputSel[i], &QCheckBox::clicked, this, [this, i] { Check_InputSel_Click(i); });
        connect(HScroll_InputVolume[i], &QScrollBar::valueChanged, this, [this, i] { HScroll_InputVolume_Change(i); });
    }
    button_InputTest = placed(new QPushButton(QStringLiteral("Test"), in), 160, 102, 60, 22);
    button_InputTest->setAutoDefault(false);
    VUMeter = placed(new VUMeter_UserCtrl(in), 226, 104, 80, 18);
    // The scale matches InputLevel_Timer_Timer, which adds 40 to the decibel value: 0 stands for
    // -40 dB or less and 40 for 0 dB or more.
    VUMeter->setMaxValue(40);
    VUMeter->setBarShapeWidth(1);
    VUMeter->setBarWidth(2);
    VUMeter->setColor1(8421504);
    VUMeter->setColor2(4210752);
    VUMeter->setBorderColor(7368816);
    VUMeter->setShowEmptyBars(true);
    VUMeter->setEmptyBarColor(15065312);
    VUMeter->setBackColor(12632256);
    InputLevel_Timer = new QTimer(this);
    InputLevel_Timer->setInterval(50);
    connect(InputLevel_Timer, &QTimer::timeout, this, &frmProgramSetup::InputLevel_Timer_Timer);
    connect(button_InputTest, &QPushButton::clicked, this, &frmProgramSetup::button_InputTest_Click);
    // This signal also fires when code changes the row, so the setCurrentRow call during loading
    // reads the device's inputs without a separate call.
    connect(List_InputDevice, &QListWidget::currentRowChanged, this, [this] { List_InputDevice_Click(); });

    // Export page.
    QWidget *exp = Picture1[2];
    label(QStringLiteral("Bitrate (WMA):"), exp, 0, 4, 90);
    Combo_Bitrate = placed(new QComboBox(exp), 94, 0, 80, 22);
    // Free text can be typed but does not join the list, so button_Ok_Click can still use the list
    // as the set of permitted rates.
    Combo_Bitrate->setEditable(true);
    Combo_Bitrate->setInsertPolicy(QComboBox::NoInsert);
    label(QStringLiteral("kbps"), exp, 180, 4, 40);
    label(QStringLiteral("A higher value offers better quality, but increases the disk space used by the file."), exp,
          0, 36, 306, 32);
    label(QStringLiteral("The default value is 128 kbps."), exp, 0, 74, 306);

    auto *ok = placed(new QPushButton(QStringLiteral("Ok"), this), 268, 266, 76, 26);
    auto *cancel = placed(new QPushButton(QStringLiteral("Cancel"), this), 352, 266, 76, 26);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the bitrate
    // box would then press one of them.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &frmProgramSetup::button_Ok_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    // Loading.
    Option1[0]->setChecked(true);
    // setChecked does not emit clicked, so the first page has to be shown by a direct call.
    Option1_Click(0);
    // A value from a hand-edited config.xml beyond the bar's range shows at the bar's end.
    HScroll_bufferSize->setValue(5); // makes the label follow even for the bar's first value
    HScroll_bufferSize->setValue(std::clamp(BassBuffer_LengthMS, 5, 1000));
    // Qt emits valueChanged only on a real change. With a stored length of 5, which the bar
    // already holds, the label would keep its initial "1000 ms" without this line.
    Label_bufferSize->setText(QString::number(HScroll_bufferSize->value()) + QStringLiteral(" ms"));
    Check_RecordasMono->setChecked(Global_Rec_RecordAsMono);
    // The silent test mixer pulls the input test's capture for as long as the dialog is open.
    testMixer_ = aul_mixer_create(static_cast<uint32_t>(BassDevice_Freq), 2, AUL_MIXER_NONSTOP);
    if (testMixer_ != 0) {
        SetBassChannelAttributes(testMixer_, BassDevice_Freq, 0, 0);
        aul_channel_play(testMixer_, false);
    }

    aul_device_info info{};
    // Disabled devices are skipped, so a row is not a device number: with device 2 disabled,
    // device 3 sits in row 1. The real number travels in the item's UserRole data, and that is
    // what gets compared and stored.
    for (int device = 1; aul_get_output_device_info(device, &info); ++device) {
        if (!(info.flags & AUL_DEVICE_ENABLED))
            continue;
        auto *item = new QListWidgetItem(deviceName(info), List_OutputDevice);
        item->setData(Qt::UserRole, device);
        if (device == Global_OutputDevice)
            List_OutputDevice->setCurrentItem(item);
    }
    if (List_OutputDevice->count() == 0) {
        // An empty list looks broken; say why there is nothing to choose. The entry carries no device.
        const bool soundOff = qEnvironmentVariable("AUL_OUTPUT") == QLatin1String("none");
        auto *why = new QListWidgetItem(soundOff ? QStringLiteral("(none: sound is switched off, AUL_OUTPUT=none)")
                                                 : QStringLiteral("(none: no output device was found)"),
                                        List_OutputDevice);
        // Without flags the entry cannot be selected, and without UserRole data button_Ok_Click
        // would pass over it even if it were current.
        why->setFlags(Qt::NoItemFlags);
    }
    // Blocked signals keep a row change during filling from starting List_InputDevice_Click while
    // MeasureInputLatency is opening devices.
    List_InputDevice->blockSignals(true);
    for (int device = 0; aul_record_get_device_info(device, &info); ++device) {
        if (!(info.flags & AUL_DEVICE_ENABLED))
            continue;
        auto *item = new QListWidgetItem(deviceName(info) + QStringLiteral(" (") + MeasureInputLatency(device) +
                                             QStringLiteral(" latency)"),
                                         List_InputDevice);
        item->setData(Qt::UserRole, device);
    }
    List_InputDevice->blockSignals(false);
    for (int row = 0; row < List_InputDevice->count(); ++row) {
        if (List_InputDevice->item(row)->data(Qt::UserRole).toInt() == Global_InputDevice)
            List_InputDevice->setCurrentRow(row);
    }
    // This also covers a stored device that is not in the list, since no row was selected for it
    // above.
    if (List_InputDevice->currentRow() < 0)
        List_InputDevice_Click(); // no device: both inputs unticked and disabled

    // The rates are in bits per second and end with a zero: 128000 is listed as "128". Without a
    // rate list the box has no entries, and Ok then leaves the stored bitrate alone.
    if (const uint32_t *rates = aul_wma_get_rates(static_cast<uint32_t>(EncWMAFormat.freq),
                                                  static_cast<uint32_t>(EncWMAFormat.nChannels), AUL_WMA_STANDARD)) {
        for (; *rates != 0; ++rates)
            Combo_Bitrate->addItem(QString::number(std::lround(*rates / 1000.0)));
    }
    Combo_Bitrate->setEditText(QString::number(std::lround(EncWMAFormat.bitrate / 1000.0)));
}

// Covers a dialog destroyed without being closed. After unload the mixer handle is 0, so it is not
// freed twice. Closed is not raised from here.
frmProgramSetup::~frmProgramSetup()
{
    if (input_)
        input_->EndCapture();
    if (testMixer_ != 0)
        aul_stream_free(testMixer_);
}

void frmProgramSetup::Option1_Click(int index)
{
    for (int i = 0; i < 3; ++i)
        Picture1[i]->setVisible(i == index);
    Frame1->setTitle(Option1[index]->text());
}

// The timer doubles as the test's running flag. input_ cannot serve for that, because it also
// exists after a latency measurement or a finished test.
bool frmProgramSetup::isInputTestRunning() const { return InputLevel_Timer->isActive(); }

// Returns at once when no test runs, so callers need not check first. input_ is kept after its
// capture ends, and MeasureInputLatency reuses it.
void frmProgramSetup::StopInputTest()
{
    if (!InputLevel_Timer->isActive())
        return;
    if (input_)
        input_->EndCapture();
    InputLevel_Timer->stop();
    VUMeter->setValue(0);
}

// Pressing Test during a test restarts it with a new capture object instead of switching it off.
// If the device does not open, the timer stays stopped and the test does not count as running.
void frmProgramSetup::button_InputTest_Click()
{
    const int32_t device = selectedInputDevice();
    if (device < 0 || busy_)
        return;
    StopInputTest();
    input_ = std::make_unique<AudioInput_Class>();
    input_->InputDevice = device;
    input_->RecordToFile = false;
    if (!input_->StartCapture()) {
        corvanta::MsgBox(QStringLiteral("Error opening device"));
        return;
    }
    aul_mixer_add(testMixer_, input_->OutStream(), 0);
    // Started last, because a running timer is what marks the test as active for StopInputTest and
    // isInputTestRunning.
    InputLevel_Timer->start();
}

void frmProgramSetup::InputLevel_Timer_Timer()
{
    if (!input_)
        return;
    int32_t left = 0;
    int32_t right = 0;
    tambrel::GetRMSLevel(input_->OutStream(), &left, &right);
    // A level of -12.5 dB rounds half to even to -12 and shows as 28. A level of -55 dB gives -15
    // and is clamped to 0.
    const double db = vb::RoundHalfEven(Util_LevelToDB(left, right));
    VUMeter->setValue(static_cast<int32_t>(Util_Clamp(db + 40, 0, 40)));
}

// Does a short trial capture and returns the text for the device list. One capture object serves
// all devices in turn, so the device number is set anew on each call. The latency is read after
// EndCapture and has to outlast it.
QString frmProgramSetup::MeasureInputLatency(int32_t device)
{
    StopInputTest();
    // StartCapture gives up on a device that delivers nothing within its bound, so a silent device
    // costs the dialog that bound and is listed like one that cannot start.
    if (!input_)
        input_ = std::make_unique<AudioInput_Class>();
    input_->Warning_EncoderPaused = false;
    input_->InputDevice = device;
    input_->RecordToFile = false;
    if (!input_->StartCapture())
        return QStringLiteral("--");
    input_->EndCapture();
    return QString::number(input_->DeviceLatencyMS()) + QStringLiteral(" ms");
}

// Gives the device number stored in the item, not its row, or -1 when nothing is selected.
int32_t frmProgramSetup::selectedInputDevice() const
{
    const QListWidgetItem *item = List_InputDevice->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

// Rebuilds the microphone and line controls from what the device reports. If there is no device or
// it cannot be opened, both boxes end up unticked and disabled.
void frmProgramSetup::List_InputDevice_Click()
{
    if (busy_)
        return;
    StopInputTest();
    const int32_t device = selectedInputDevice();
    bool foundMic = false;
    bool foundLine = false;
    // Held until the controls are final. Setting a bar below calls HScroll_InputVolume_Change, and
    // without this flag SetDeviceInput would reopen and free the recording device in the middle of
    // the reading loop.
    busy_ = true;
    for (QCheckBox *box : Check_InputSel)
        box->setChecked(false);
    if (device >= 0 && aul_record_init(device)) {
        aul_record_set_device(device);
        float volume = 0;
        for (int n = 0;; ++n) {
            const uint32_t result = aul_record_get_input(n, &volume);
            if (result == 0xFFFFFFFFu)
                break;
            // Index 0 is the microphone and 1 the line input; other types are skipped. If a device
            // has several inputs of one type, the last one supplies the number and volume, while
            // one that is switched on is enough for the tick.
            int k = -1;
            if ((result & AUL_INPUT_TYPE_MASK) == AUL_INPUT_TYPE_LINE) {
                k = 1;
                foundLine = true;
            } else if ((result & AUL_INPUT_TYPE_MASK) == AUL_INPUT_TYPE_MIC) {
                k = 0;
                foundMic = true;
            }
            if (k < 0)
                continue;
            if (!(result & AUL_INPUT_OFF))
                Check_InputSel[k]->setChecked(true);
            // Remembers the device's own number for this input, which SetDeviceInput needs to
            // address it later.
            inputNumber_[k] = n;
            // The device reports volume as a fraction and the bar uses percent: 0.75 becomes 75.
            HScroll_InputVolume[k]->setValue(static_cast<int>(std::lround(volume * 100)));
        }
        aul_record_free();
    }
    // The enabled state is also a guard: SetDeviceInput refuses a disabled box, and with it the
    // matching volume bar, so inputNumber_ is used only for an input found on this device.
    Check_InputSel[0]->setEnabled(foundMic);
    Check_InputSel[1]->setEnabled(foundLine);
    busy_ = false;
}

// True means that the change was attempted, even if the device rejected it and a message was
// shown. A running input test is stopped first, before the device is initialised again for this
// change.
bool frmProgramSetup::SetDeviceInput(int index, uint32_t flags, float volume)
{
    // Acts on the device at once: no setting, and Cancel does not undo it.
    const int32_t device = selectedInputDevice();
    if (busy_ || !Check_InputSel[index]->isEnabled() || device < 0)
        return false;
    StopInputTest();
    aul_record_init(device);
    aul_record_set_device(device);
    if (!aul_record_set_input(inputNumber_[index], flags, volume))
        corvanta::MsgBox(QString::number(aul_get_last_error()));
    aul_record_free();
    return true;
}

void frmProgramSetup::Check_InputSel_Click(int index)
{
    if (SetDeviceInput(index, Check_InputSel[index]->isChecked() ? AUL_INPUT_ON : AUL_INPUT_OFF, -1))
        List_InputDevice_Click(); // show what the device now reports
}

// Runs for each change of the bar and converts percent back to a fraction, 75 to 0.75. Flags of 0
// ask for no switching, and the device is not reread afterwards.
void frmProgramSetup::HScroll_InputVolume_Change(int index)
{
    SetDeviceInput(index, 0, static_cast<float>(HScroll_InputVolume[index]->value()) / 100.0f);
}

void frmProgramSetup::button_Ok_Click()
{
    // The bitrate is checked before anything is stored: a value that is not offered stores nothing.
    const QString typed = Combo_Bitrate->currentText().trimmed();
    int bitrateIndex = -1;
    // The comparison is by text after trimming, so " 128 " matches the entry "128" but "128.0"
    // does not.
    for (int i = 0; i < Combo_Bitrate->count(); ++i) {
        if (Combo_Bitrate->itemText(i).trimmed() == typed) {
            bitrateIndex = i;
            break;
        }
    }
    // With an empty list there is nothing to choose from, so the other settings can still be
    // stored.
    if (bitrateIndex < 0 && Combo_Bitrate->count() > 0) {
        corvanta::MsgBox(QStringLiteral("Invalid bitrate: ") + typed + QStringLiteral("\r\nPlease choose a value from the list."),
                         corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
        return;
    }

    if (const QListWidgetItem *item = List_OutputDevice->currentItem(); item && item->data(Qt::UserRole).isValid()) {
        const int32_t device = item->data(Qt::UserRole).toInt();
        if (device != Global_OutputDevice) {
            Global_OutputDevice = device;
            corvanta::MsgBox(QStringLiteral("You have to restart the program to use the \r\nselected output device"),
                             corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Information);
        }
    }
    // The bar holds the clamped value, so a stored 2000 differs from the 1000 shown, and Ok
    // replaces and applies it.
    if (HScroll_bufferSize->value() != BassBuffer_LengthMS) {
        BassBuffer_LengthMS = HScroll_bufferSize->value();
        Module1_ApplyBufferLength();
    }
    // With no row selected the stored device number is kept rather than overwritten with -1.
    if (List_InputDevice->currentItem())
        Global_InputDevice = selectedInputDevice();
    Global_Rec_RecordAsMono = Check_RecordasMono->isChecked();
    // The list is in kbps and the setting in bits per second: "128" is stored as 128000.
    if (bitrateIndex >= 0)
        EncWMAFormat.bitrate = static_cast<int32_t>(std::lround(Combo_Bitrate->itemText(bitrateIndex).toDouble())) * 1000;
    close();
}

// The base handler is not called, so this route does not pass through done and has to unload by
// itself.
void frmProgramSetup::closeEvent(QCloseEvent *event)
{
    event->accept();
    unload();
}

// The base call comes first, so the dialog is already hidden when Closed hands control back to the
// main window.
void frmProgramSetup::done(int result)
{
    QDialog::done(result);
    unload();
}

void frmProgramSetup::unload()
{
    // This does nothing when no test is running, so the capture is ended once more below. After a
    // running test EndCapture is therefore called twice and has to tolerate that.
    StopInputTest();
    if (input_)
        input_->EndCapture();
    if (testMixer_ != 0) {
        aul_stream_free(testMixer_);
        // Clearing the handle keeps a second unload, or the destructor, from freeing the mixer
        // again.
        testMixer_ = 0;
    }
    if (!closedRaised_) {
        closedRaised_ = true;
        emit Closed();
    }
}

// The dialog lives on the stack and exec blocks until it closes, so each call starts from the
// current settings.
void ShowProgramSetup(QWidget *owner)
{
    frmProgramSetup dialog(owner);
    // The main window is enabled before it gets the focus, since a disabled window cannot take it.
    QObject::connect(&dialog, &frmProgramSetup::Closed, &dialog, [] {
        corvanta::MainWindowSeam &main = corvanta::Ui().mainWindow();
        main.SetEnabled(true);
        main.SetFocus();
    });
    // Centres the dialog on its owner: at 436 by 300 its own centre is 217, 149, so an owner
    // centred at 800, 500 puts its corner at 583, 351.
    if (owner)
        dialog.move(owner->geometry().center() - dialog.rect().center());
    dialog.exec();
}

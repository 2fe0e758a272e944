// The program's "Setup" dialog: output device and playback buffer, recording device (each listed with
// its measured latency, "--" when it cannot start or delivers nothing within the capture's bound) with
// its microphone and line inputs, "Record as mono", and the WMA bitrate. Ok stores the settings (the
// buffer applied at once); Cancel stores nothing. Switching a device input or its volume acts on the
// device at once.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class AudioInput_Class;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QScrollBar;
class QTimer;
class QPushButton;
class QWidget;
class VUMeter_UserCtrl;

class frmProgramSetup : public QDialog {
    Q_OBJECT

public:
    explicit frmProgramSetup(QWidget *owner = nullptr);
    ~frmProgramSetup() override;

    QListWidget *outputList() const { return List_OutputDevice; }
    QListWidget *inputList() const { return List_InputDevice; }
    QScrollBar *bufferBar() const { return HScroll_bufferSize; }
    QLabel *bufferLabel() const { return Label_bufferSize; }
    QComboBox *bitrateBox() const { return Combo_Bitrate; }
    QCheckBox *monoBox() const { return Check_RecordasMono; }
    QCheckBox *inputBox(int index) const { return Check_InputSel[index]; }
    QScrollBar *volumeBar(int index) const { return HScroll_InputVolume[index]; }
    QRadioButton *pageButton(int index) const { return Option1[index]; }
    QPushButton *inputTestButton() const { return button_InputTest; }
    VUMeter_UserCtrl *meter() const { return VUMeter; }
    bool isInputTestRunning() const;
    void InputLevel_Timer_Timer();
    void button_Ok_Click();

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape ends the dialog without a close event; it unloads all the same.
    void done(int result) override;

private:
    // What every way of closing runs: the input test ends, the test stream goes, Closed is raised once.
    void unload();
    void Option1_Click(int index);
    void List_InputDevice_Click();
    void Check_InputSel_Click(int index);
    void HScroll_InputVolume_Change(int index);
    // Switches (flags) or sets the volume of the device input behind box `index`; false when it may
    // not act (while the inputs are being read, on a disabled box, with no device).
    bool SetDeviceInput(int index, uint32_t flags, float volume);
    QString MeasureInputLatency(int32_t device);
    int32_t selectedInputDevice() const;
    void button_InputTest_Click();
    void StopInputTest();

    bool busy_ = false;
    bool closedRaised_ = false;
    std::unique_ptr<AudioInput_Class> input_;
    QRadioButton *Option1[3] = {};
    QGroupBox *Frame1 = nullptr;
    QWidget *Picture1[3] = {};
    QListWidget *List_OutputDevice = nullptr;
    QScrollBar *HScroll_bufferSize = nullptr;
    QLabel *Label_bufferSize = nullptr;
    QListWidget *List_InputDevice = nullptr;
    QCheckBox *Check_RecordasMono = nullptr;
    QCheckBox *Check_InputSel[2] = {};
    int32_t inputNumber_[2] = {-1, -1};
    QScrollBar *HScroll_InputVolume[2] = {};
    QComboBox *Combo_Bitrate = nullptr;
    QPushButton *button_InputTest = nullptr;
    VUMeter_UserCtrl *VUMeter = nullptr;
    QTimer *InputLevel_Timer = nullptr;
    uint32_t testMixer_ = 0;
};

// Opens a fresh setup dialog, modal over `owner`, which is disabled while it is open.
void ShowProgramSetup(QWidget *owner);

// The voice channel strip: the shared strip with the gain row, the Live switch (live monitoring through
// the project's recorder) and the input meter of the capture.
#pragma once

#include "ChannelStripFrame.h"

#include "aul.h"

class imgHFill;

class VoiceFrame_UserCtrl : public ChannelStripFrame {
    Q_OBJECT
public:
    explicit VoiceFrame_UserCtrl(QWidget *parent = nullptr);

    void stepGain(int step);
    // The Live switch as a click leaves it: asks the recorder, then shows the channel's real state.
    void liveClicked();
    void inputTick();
    static int32_t inputBars(int32_t left, int32_t right);

    imgButton *liveButton() const { return liveButton_; }
    imgHFill *gainSlider() const { return gainSlider_; }
    QLabel *gainLabel() const { return gainLabel_; }
    VUMeter_UserCtrl *inputMeter() const { return inputMeter_; }
    QTimer *inputTimer() { return &inputTimer_; }

protected:
    void showKindRows(const Channel_Class &channel) override;
    void kindMessage(int32_t sender, int32_t msg, MsgParametersClass &parameters) override;

private:
    bool recording() const;
    bool currentIsLive() const;
    void startInputMeter();
    void stopInputMeter() { inputTimer_.stop(); }
    void stopLevelMeter() { levelTimer()->stop(); }

    imgButton *liveButton_ = nullptr;
    VUMeter_UserCtrl *inputMeter_ = nullptr;
    QTimer inputTimer_;
    aul_handle inputStream_ = 0;
    imgHFill *gainSlider_ = nullptr;
    QLabel *gainLabel_ = nullptr;
};

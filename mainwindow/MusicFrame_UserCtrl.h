// The music channel strip: the shared strip with the vocal-removal row, the hidden pitch row, the music
// file box and the button that loads a music file into the current channel.
#pragma once

#include "ChannelStripFrame.h"

#include <functional>

class imgHFill;
class QLineEdit;

class MusicFrame_UserCtrl : public ChannelStripFrame {
    Q_OBJECT
public:
    explicit MusicFrame_UserCtrl(QWidget *parent = nullptr);

    // The file name of the current channel's earliest audio event, or "(none)" (also with no channel).
    QString musicFileName() const;
    void refreshMusicFile();
    // Load music button: asks for a file, then places it at 0 ms when the music is shorter than a
    // second, else asks for the position (ms, or -1 when cancelled) in the position dialog, or
    // through `askPosition` when set.
    void loadMusicFile();
    void stepVoiceRemoval(int step);

    std::function<double()> askPosition;

    QLineEdit *fileBox() const { return fileBox_; }
    imgHFill *voiceRemovalSlider() const { return voiceRemovalSlider_; }
    imgHScroll *pitchSlider() const { return pitchSlider_; }
    QLabel *voiceRemovalLabel() const { return voiceRemovalLabel_; }

protected:
    void showKindRows(const Channel_Class &channel) override;
    void kindMessage(int32_t sender, int32_t msg, MsgParametersClass &parameters) override;

private:
    void sendAt(const QString &filePath, double timePos);

    QLineEdit *fileBox_ = nullptr;
    imgHFill *voiceRemovalSlider_ = nullptr;
    QLabel *voiceRemovalLabel_ = nullptr;
    imgHScroll *pitchSlider_ = nullptr;
    QLabel *pitchLabel_ = nullptr;
};

// What the music and the voice channel strip share: the channel number buttons (1-4 and "+" with its
// menu), the channel title, mute and solo, volume and pan with their step buttons, and the level meter.
// A strip never changes a channel itself: every edit leaves as a message on the project's bus, and the
// strip follows what the channels, the keyboard shortcuts, undo and other windows change.
//
// Controls written by the strip itself are written with their signals blocked, so a user edit is told
// apart from the strip's own refresh by where it comes from, not by whether a bus delivery happens to
// be running: an edit made while the strip is handling a message reaches the channel like any other.
#pragma once

#include "seams/ChannelStripSeam.h"

#include <QFrame>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class imgButton;
class imgHScroll;
class imgVScroll;
class Channel_Class;
class MsgHandlerClass;
class MsgParametersClass;
class ProjectFile_Class;
class VUMeter_UserCtrl;
class EffectPackBox;
class QLabel;

// The picture button of the strips: the switch-button pictures of controls/imgbutton with a caption.
imgButton *makeStripButton(QWidget *parent, const QString &caption, QRect place, bool switchMode);
class imgHFill;
// The fill slider of the strips' kind rows (vocal removal, gain): whole numbers over MinX 6..MaxX 114.
imgHFill *makeStripFillSlider(QWidget *parent, QRect place, int minValue, int maxValue);

class ChannelStripFrame : public QFrame, public corvanta::ChannelStripSeam {
    Q_OBJECT
public:
    enum Kind { Music = 0, Voice = 1 };
    static constexpr int MeterIntervalMs = 40;
    static constexpr int32_t SliderUndoID = 10;

    explicit ChannelStripFrame(Kind kind, QWidget *parent = nullptr);
    ~ChannelStripFrame() override;

    void Initialize_Class() override;

    Kind kind() const { return kind_; }
    double currentChannelID() const { return currentChannelID_; }
    double classID() const { return classID_; }

    // Bars of the level meter for a channel's engine levels and mixer volume: 0 when both levels are
    // below 50, else clamp(round(dB of the mean) + 40, 0, 40), each level times the volume rounded to
    // a whole number first; every rounding goes half to even.
    static int32_t levelBars(int32_t left, int32_t right, double volume);
    // "my vocal pack" -> "My Vocal Pack"; empty -> "(Custom)".
    // The engine's level table for one handle; 0 and 0 without the engine.
    static void readLevel(uint32_t handle, int32_t &left, int32_t &right);
    static QString packCaption(const QString &storedName);

    // For the window's shortcuts and tests.
    imgButton *channelButton(int index) const { return channelButtons_[static_cast<size_t>(index)]; }
    imgButton *muteButton() const { return muteButton_; }
    imgButton *soloButton() const { return soloButton_; }
    imgVScroll *volumeSlider() const { return volumeSlider_; }
    imgHScroll *panSlider() const { return panSlider_; }
    QLabel *volumeLabel() const { return volumeLabel_; }
    QLabel *panLabel() const { return panLabel_; }
    QLabel *titleLabel() const { return titleLabel_; }
    VUMeter_UserCtrl *levelMeter() const { return levelMeter_; }
    QTimer *levelTimer() { return &levelTimer_; }
    QWidget *noChannelsPanel() const { return noChannelsPanel_; }
    EffectPackBox *packBox() const { return packBox_; }
    // The "+" button's menu as it would be shown now.
    struct MoreItem {
        QString caption;
        double channelID;
        bool checked;
    };
    std::vector<MoreItem> moreChannelsMenu() const;

    void stepVolume(int step);
    void stepPan(int step);
    void pickChannelButton(int index);
    void renameChannel();
    void levelTick();

protected:
    std::shared_ptr<ProjectFile_Class> project() const;
    std::shared_ptr<Channel_Class> channel(double channelID) const;
    std::shared_ptr<Channel_Class> currentChannel() const { return channel(currentChannelID_); }
    int32_t channelCount() const;
    std::shared_ptr<Channel_Class> channelAt(int32_t index) const;
    int32_t selectMessage() const;

    // Sends a message from the strip with the current channel filled in.
    void sendEdit(int32_t msg, double newValue);
    void send(int32_t msg, MsgParametersClass &parameters);
    // The undo entry shared by a run of slider edits of one channel.
    void addSliderUndo();
    // A slider moved: its label shows `text`; a user's move records the shared undo entry and sends
    // `msg` with the value for the current channel.
    void sliderMoved(QLabel *label, const QString &text, int32_t msg, float value);
    // A "+" and a "-" picture button that step a slider by `amount` up and down.
    void makeStepButtons(QRect plus, QRect minus, const QString &plusTip, const QString &minusTip, std::function<void(int)> step, int amount);
    void selectChannel(double channelID);
    void startLevelMeter();

    // The kinds' additions.
    virtual void showKindRows(const Channel_Class &) {}
    virtual void kindMessage(int32_t sender, int32_t msg, MsgParametersClass &parameters) { (void)sender, (void)msg, (void)parameters; }
    virtual void channelChanging() {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The text field sends 11001 when it gets the focus and 11000 when it loses it, so the window's
    // keyboard shortcuts stay off while the user types.
    void sendFocusMessages(QWidget *field);
    // While true, the strip is writing its own controls: their change signals are not user edits.
    bool refreshing() const { return refreshing_ > 0; }

    struct Refreshing {
        explicit Refreshing(ChannelStripFrame &s) : strip(s) { ++strip.refreshing_; }
        ~Refreshing() { --strip.refreshing_; }
        ChannelStripFrame &strip;
    };

    QFrame *body_ = nullptr;

private:
    void messageReceived(int32_t sender, int32_t msg, MsgParametersClass &parameters);
    void refreshAll();
    void packMessage(bool fromOther, int32_t msg, MsgParametersClass &parameters);
    void refreshChannelButtons();
    void selectFirstChannelIfNone();
    void showChannel();
    void volumeChanged(float value);
    void panChanged(float value);

    Kind kind_;
    double classID_ = 0;
    double currentChannelID_ = 0;
    double meteredChannelID_ = 0;
    int refreshing_ = 0;
    std::shared_ptr<MsgHandlerClass> handler_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);

    std::array<imgButton *, 5> channelButtons_{};
    QLabel *heading_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    imgButton *muteButton_ = nullptr;
    imgButton *soloButton_ = nullptr;
    imgVScroll *volumeSlider_ = nullptr;
    QLabel *volumeLabel_ = nullptr;
    imgHScroll *panSlider_ = nullptr;
    QLabel *panLabel_ = nullptr;
    VUMeter_UserCtrl *levelMeter_ = nullptr;
    EffectPackBox *packBox_ = nullptr;
    std::vector<QObject *> focusFields_;
    QWidget *noChannelsPanel_ = nullptr;
    QTimer levelTimer_;
};

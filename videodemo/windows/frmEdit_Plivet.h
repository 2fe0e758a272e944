// The player window: the video with the script's texts below it and the transport above it. It owns
// the script runner and drives it; there is only ever one runner, and a running one is stopped
// before it is replaced.
#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

class PlayerClass;
class QLabel;
class QPlainTextEdit;
class QScrollBar;
class QPushButton;
class QToolButton;

namespace plivet {

class PlivetApp;

class frmEdit_Plivet final : public QWidget {
    Q_OBJECT
public:
    explicit frmEdit_Plivet(PlivetApp &app);
    ~frmEdit_Plivet() override;

    void button_Play_Click();
    void button_UpdateVideo_Click();
    void button_Open_Click();
    void button_Rewind_Click();
    void button_Back_Click();
    void button_Forward_Click();
    void button_Next_Click();
    void setUpdateVideoVisible(bool visible);
    // Stops a running runner and drops it (before the script or the clock are replaced).
    void dropRunner();
    PlayerClass *runner() const { return runner_.get(); }

    // The area the video is shown in.
    QWidget *videoOwner() const { return videoOwner_; }
    // Steps of the 10 ms time display and the 300 ms flash end, for tests.
    void timer3Tick();
    void textBackTimerTick();

    QLabel *lcd() const { return lcd_; }
    QPlainTextEdit *textPanel() const { return text_; }
    QPushButton *nextButton() const { return next_; }
    QWidget *autoPausedBox() const { return autoPaused_; }
    QWidget *flashBar(int index) const { return flash_[index]; }
    QScrollBar *volume() const { return volume_; }
    bool showsPauseIcon() const { return showsPause_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setPlayIcon(bool pause);
    void flash();
    void startEditorTimers(bool start);

    PlivetApp &app_;
    std::unique_ptr<PlayerClass> runner_;
    QToolButton *open_, *play_, *rewind_, *back_, *forward_;
    QWidget *lcdPanel_;
    QLabel *lcd_;
    QScrollBar *volume_;
    QPushButton *updateVideo_;
    QWidget *videoOwner_;
    QPlainTextEdit *text_;
    QPushButton *next_;
    QWidget *flash_[2];
    QWidget *autoPaused_;
    QTimer timer3_;
    QTimer textBackTimer_;
    bool showsPause_ = false;
};

} // namespace plivet

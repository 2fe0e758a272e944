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
    PlayerClass *runner() const { return m_runner.get(); }

    // The area the video is shown in.
    QWidget *videoOwner() const { return m_videoOwner; }
    // Steps of the 10 ms time display and the 300 ms flash end, for tests.
    void timer3Tick();
    void textBackTimerTick();

    QLabel *lcd() const { return m_lcd; }
    QPlainTextEdit *textPanel() const { return m_text; }
    QPushButton *nextButton() const { return m_next; }
    QWidget *autoPausedBox() const { return m_autoPaused; }
    QWidget *flashBar(int index) const { return m_flash[index]; }
    QScrollBar *volume() const { return m_volume; }
    bool showsPauseIcon() const { return m_showsPause; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setPlayIcon(bool pause);
    void flash();
    void startEditorTimers(bool start);

    PlivetApp &m_app;
    std::unique_ptr<PlayerClass> m_runner;
    QToolButton *m_open, *m_play, *m_rewind, *m_back, *m_forward;
    QWidget *m_lcdPanel;
    QLabel *m_lcd;
    QScrollBar *m_volume;
    QPushButton *m_updateVideo;
    QWidget *m_videoOwner;
    QPlainTextEdit *m_text;
    QPushButton *m_next;
    QWidget *m_flash[2];
    QWidget *m_autoPaused;
    QTimer m_timer3;
    QTimer m_textBackTimer;
    bool m_showsPause = false;
};

} // namespace plivet

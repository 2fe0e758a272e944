// The clock debug window: drives a script clock of its own by hand (on the program's one script and
// one video) and shows what the clocks trace. Each trace box keeps only its last MaxTraceLines lines,
// as the window exists unseen for the whole session outside editor mode.
#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class VideoPosWrapperClass;

namespace plivet {

class PlivetApp;

class frmTestVideoWrapper final : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxTraceLines = 1000;

    explicit frmTestVideoWrapper(PlivetApp &app);
    ~frmTestVideoWrapper() override;

    void trace(const QString &line);
    void traceBlocks(const QString &line);

    void setVideoLength();   // "Set (Update video length)"
    void showAbsoluteTimes(); // "debug show absolute time"
    void timerTick();

    VideoPosWrapperClass &clock() { return *m_clock; }
    QLineEdit *lengthBox() const { return m_text1; }
    QScrollBar *slider() const { return m_slider; }
    QLabel *posLabel() const { return m_pos; }
    QPlainTextEdit *traceBox(int index) const { return index == 0 ? m_dbg : m_dbg2; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    PlivetApp &m_app;
    std::unique_ptr<VideoPosWrapperClass> m_clock;
    bool m_timerMovesSlider = false;
    QLineEdit *m_text1;
    QScrollBar *m_slider;
    QLabel *m_pos;
    QPlainTextEdit *m_dbg, *m_dbg2;
    QTimer m_timer;
};

} // namespace plivet

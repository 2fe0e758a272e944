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

    VideoPosWrapperClass &clock() { return *clock_; }
    QLineEdit *lengthBox() const { return text1_; }
    QScrollBar *slider() const { return slider_; }
    QLabel *posLabel() const { return pos_; }
    QPlainTextEdit *traceBox(int index) const { return index == 0 ? dbg_ : dbg2_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    PlivetApp &app_;
    std::unique_ptr<VideoPosWrapperClass> clock_;
    bool timerMovesSlider_ = false;
    QLineEdit *text1_;
    QScrollBar *slider_;
    QLabel *pos_;
    QPlainTextEdit *dbg_, *dbg2_;
    QTimer timer_;
};

} // namespace plivet

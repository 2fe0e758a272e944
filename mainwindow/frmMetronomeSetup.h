// The modeless "Metronome setup" dialog: BPM, click volume and click file of the project's metronome,
// and a test that plays the click at the set speed, driven by a timer (one tick a beat). It stores nothing itself: changes go out on
// the bus, and it follows the metronome through its own subscription, which lives only while the
// window is open. Opening it sends nothing, so an interval that is no whole BPM is kept as it is.
// It works on the project that was open when it opened, undo entries included: the main window closes
// it when that project ends, and should one outlive its project, its changes reach nobody rather than
// half of them landing in the next project.
#pragma once

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <memory>

class MsgHandlerClass;
class MsgParametersClass;
class MsgSenderClass;
class ProjectFile_Class;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class imgButton;

class frmMetronomeSetup : public QDialog {
    Q_OBJECT

public:
    explicit frmMetronomeSetup(QWidget *owner = nullptr);
    ~frmMetronomeSetup() override;

    double ClassID() const { return classID_; }
    QScrollBar *bpmBar() const { return HScroll_BPM; }
    QLabel *bpmLabel() const { return Label_Bpm; }
    QScrollBar *volumeBar() const { return HScroll_Volume; }
    QLineEdit *filePathBox() const { return Text_FilePath; }
    QPushButton *loadButton() const { return button_LoadFile; }
    QPushButton *testButton() const { return button_Test; }
    imgButton *helpButton() const { return button_Help; }
    bool isTesting() const { return testing_; }
    // The test's beat timer and the clicks it played since Test was pressed.
    const QTimer &testTimer() const { return testTimer_; }
    int testClicks() const { return testClicks_; }
    // One beat of the test: plays the click and waits one interval. The timer calls it; tests call it
    // to step beats exactly.
    void testTick();

    // BPM for an interval: 60000 / interval rounded half to even.
    static int32_t BpmOfInterval(double intervalMs);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void RegisterMsgHandler();
    void UnregisterMsgHandler();
    void MsgReceived(int32_t sender, int32_t msg, MsgParametersClass &parameters);
    void FillFromMetronome();
    void HScroll_BPM_Change();
    void HScroll_Volume_Change();
    void button_LoadFile_Click();
    void Text_FilePath_Enter();
    void button_Test_Click();
    void stopTest();
    // Makes the next beat follow the metronome's interval now, counted from the last click.
    void retimeTest();
    void sendFile(const QString &path);
    void send(int32_t msg, MsgParametersClass &parameters);
    bool quiet() const;

    double classID_ = 0;
    std::shared_ptr<MsgHandlerClass> handler_;
    std::weak_ptr<MsgSenderClass> bus_;
    std::weak_ptr<ProjectFile_Class> project_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    bool testing_ = false;
    int testClicks_ = 0;
    // How long the wait for the next beat had run when the interval last changed (ms).
    int waitedBefore_ = 0;
    QTimer testTimer_;
    bool filling_ = false;
    QScrollBar *HScroll_BPM = nullptr;
    QLabel *Label_Bpm = nullptr;
    QScrollBar *HScroll_Volume = nullptr;
    QLineEdit *Text_FilePath = nullptr;
    QPushButton *button_LoadFile = nullptr;
    imgButton *button_Help = nullptr;
    QPushButton *button_Test = nullptr;
    QPushButton *button_Set = nullptr;
};

// Opens a fresh metronome setup dialog, modeless over `owner`; it goes when it is closed.
frmMetronomeSetup *ShowMetronomeSetup(QWidget *owner);

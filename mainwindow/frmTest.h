// Developer test windows: "Test 1" drives the project, the events editor, the bus and the engine from
// buttons; "List test" drives the mark list and a few utilities. Nothing in the program opens them;
// only the main window's test button (shown when debug.txt lies in the program folder) is reachable,
// and it runs the engine's guarded-copy self-test. The fixed files the buttons use live in the
// system's temporary folder.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

class MsgHandlerClass;
class MsgParametersClass;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class frmTest1 : public QDialog {
    Q_OBJECT

public:
    explicit frmTest1(QWidget *owner = nullptr);
    ~frmTest1() override;
    QComboBox *channelBox() const { return Combo1; }
    QLineEdit *fileBox() const { return Text1; }
    QLineEdit *timeBox() const { return Text4; }
    QPlainTextEdit *xmlBox() const { return Text5; }
    QPushButton *button(int number) const;
    // A scratch file of that name in the system's temporary folder.
    static QString tempFile(const QString &name);

    // What "Leer XML" read last; nothing shows it.
    struct ReadBack {
        bool tmpBool = false;
        double tmpFloat = -1.2;
        int32_t tmpInt = -1;
        QString tmpStr1 = QStringLiteral("--");
        QString tmpStr2 = QStringLiteral("--");
    };
    const ReadBack &readBack() const { return readBack_; }

    // The stream whose copy buffer the timer reports; 0 for none.
    int32_t GetBufferSize_wStream = 0;
    QTimer *timer() const { return Timer1; }
    void Timer1_Timer();

private:
    void MsgReceived(int32_t sender, int32_t msg, MsgParametersClass &parameters);
    QPushButton *addButton(int number, const QString &caption, int left, int top);

    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    std::shared_ptr<MsgHandlerClass> handler_;
    QComboBox *Combo1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text4 = nullptr;
    QPlainTextEdit *Text5 = nullptr;
    QPushButton *buttons_[18] = {};
    QTimer *Timer1 = nullptr;
    ReadBack readBack_;
};

class frmTest2 : public QDialog {
    Q_OBJECT

public:
    explicit frmTest2(QWidget *owner = nullptr);
    QListWidget *list() const { return List1; }
    QPushButton *button(int number) const { return buttons_[number]; }
    void RefreshMarkList();

private:
    QListWidget *List1 = nullptr;
    QPushButton *buttons_[8] = {};
    int32_t randomItems_ = 0;
    int32_t randomMarks_ = 0;
};

// The main window's test button: the engine copies through its fault guard once validly and once to a
// null destination, which the guard reports instead of crashing. Returns the first copy's result (8).
int32_t RunGuardedCopySelfTest();

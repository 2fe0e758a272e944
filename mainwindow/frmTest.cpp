// The developer test windows. The windows' sizes are the forms' twips; the controls in them are placed
// in pixels as at 96 dpi.
#include "frmTest.h"

#include "FixedFrame.h"
#include "Twips.h"

#include "EventsEditor_UserCtrl.h"
#include "frmMain.h"

#include "aul.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_Module.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/MarkList_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/UndoData_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilNumbers.h"
#include "util/UtilTextFiles.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"
#include "tambrel/TambrelBinding.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <vector>

namespace {

// Two dialogs whose buttons call straight into the open project, the events editor, the message
// bus and the audio layer, plus a small copy check. Most handlers fetch the current project again
// on each click and do nothing, beep or show a box when there is none. In the first dialog Text5
// is the exchange box that XML is written to and read from, and Combo1 is filled by channel
// messages from the bus and supplies the class ID for adding events and deleting channels. The
// second dialog's list is rebuilt from the project on request. The events editor is reached
// through the main window, found among the top-level widgets.
frmMain *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<frmMain *>(widget))
            return window;
    }
    return nullptr;
}

} // namespace

QString frmTest1::tempFile(const QString &name) { return QDir::tempPath() + QLatin1Char('/') + name; }

// The number is the index in buttons_, which the constructor's connect calls and button() use, so
// it must lie within 1 to 17 and be used once. The dialog is the parent and deletes the button.
QPushButton *frmTest1::addButton(int number, const QString &caption, int left, int top)
{
    auto *button = new QPushButton(caption, this);
    button->setGeometry(left, top, 150, 24);
    // In a QDialog push buttons are auto-default, so Enter in one of the line edits would
    // otherwise click one of them.
    button->setAutoDefault(false);
    buttons_[number] = button;
    return button;
}

// Slot 0 stays null because the numbering starts at 1; a number outside 1 to 17 gives null instead
// of reading past the array.
QPushButton *frmTest1::button(int number) const { return number >= 1 && number <= 17 ? buttons_[number] : nullptr; }

frmTest1::frmTest1(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Test 1"));
    setFixedSize(TwipsSize(9615, 4110));
    setFixedFrame(this);

    auto *channelLabel = new QLabel(QStringLiteral("Channel:"), this);
    channelLabel->move(8, 12);
    Combo1 = new QComboBox(this);
    Combo1->setGeometry(70, 8, 230, 22);
    auto *fileLabel = new QLabel(QStringLiteral("File:"), this);
    fileLabel->move(8, 40);
    Text1 = new QLineEdit(tempFile(QStringLiteral("test.wav")), this);
    Text1->setGeometry(70, 36, 230, 22);
    auto *timeLabel = new QLabel(QStringLiteral("TimePos:"), this);
    timeLabel->move(8, 68);
    Text4 = new QLineEdit(QStringLiteral("0"), this);
    Text4->setGeometry(70, 64, 80, 22);
    Text5 = new QPlainTextEdit(this);
    Text5->setGeometry(8, 124, 292, 142);
    auto *editorLabel = new QLabel(QStringLiteral("Events editor:"), this);
    editorLabel->move(320, 8);

    // Two columns of eight rows beside the exchange box.
    const auto row = [](int n) { return 26 + 30 * n; };
    // The rows run from row(0) = 26 to row(7) = 236 in steps of 30. The columns start at 320 and
    // 476, so the 150-pixel buttons leave a gap of 6.
    addButton(2, QStringLiteral("GetXmlData"), 320, row(0));
    addButton(10, QStringLiteral("LoadXmlData"), 476, row(0));
    addButton(3, QStringLiteral("Project.GetXmlData"), 320, row(1));
    addButton(1, QStringLiteral("Project.LoadxmlData"), 476, row(1));
    addButton(4, QStringLiteral("Add Event"), 160, 92);
    addButton(17, QStringLiteral("Delete"), 320, row(2));
    addButton(9, QStringLiteral("Speed test"), 476, row(2));
    addButton(11, QStringLiteral("Print event list"), 320, row(3));
    addButton(14, QStringLiteral("Save project"), 476, row(3));
    addButton(7, QStringLiteral("Save to d:\\temp\\out.xml"), 320, row(4));
    addButton(15, QStringLiteral("Load Project"), 476, row(4));
    addButton(5, QStringLiteral("Escribir XML"), 320, row(5));
    addButton(6, QStringLiteral("Leer XML"), 476, row(5));
    addButton(8, QStringLiteral("test Load XML"), 320, row(6));
    addButton(12, QStringLiteral("Test undo obj"), 476, row(6));
    addButton(13, QStringLiteral("Gen FX Xml Data"), 320, row(7));
    addButton(16, QStringLiteral("Play stream CRASH"), 476, row(7));

    // A missing project and a refused load end in the same message box, because the || skips the
    // load when there is no project.
    connect(buttons_[1], &QPushButton::clicked, this, [this] {
        if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
            !project || !project->LoadXMLData(Text5->toPlainText(), false, true, true))
            corvanta::MsgBox(QStringLiteral("Error loading project"));
    });
    connect(buttons_[2], &QPushButton::clicked, this, [this] {
        if (frmMain *window = mainWindow())
            Text5->setPlainText(window->eventsEditor()->GetXMLData());
    });
    connect(buttons_[3], &QPushButton::clicked, this, [this] {
        if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
            Text5->setPlainText(project->GetXMLData());
    });
    connect(buttons_[4], &QPushButton::clicked, this, [this] {
        const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
        bool isNumber = false;
        const double timePosMs = Text4->text().trimmed().toDouble(&isNumber);
        // This check comes before the number check, so without a project or a chosen channel the
        // click ends silently even when the time text is bad. An empty time text does not convert
        // and gets the message box below.
        if (!project || Combo1->currentIndex() < 0)
            return;
        if (!isNumber) {
            corvanta::MsgBox(QStringLiteral("Invalid value: ") + Text4->text(), corvanta::MsgButtons::OkOnly,
                             corvanta::MsgIcon::Exclamation);
            return;
        }
        MsgParametersClass add;
        // The item data is the channel's class ID that MsgReceived stored with the entry, not the
        // entry's position in the box.
        add.wChannelClassID = Combo1->currentData().toInt();
        add.AddWaveEvent_FilePath = Text1->text();
        add.AddWaveEvent_TimePos = timePosMs;
        project->MsgSender()->SendMsg(-1, Msg_AddEvent_Wave, add);
    });
    // Writes one element for each value type. The last string holds a quote, an apostrophe, angle
    // brackets and an ampersand, so the writer's escaping is exercised; the result in Text5 is the
    // input "Leer XML" expects.
    connect(buttons_[5], &QPushButton::clicked, this, [this] {
        UTIL_XMLWrite w;
        w.SetMasterTag(QStringLiteral("Group"));
        w.Add_Element(QStringLiteral("tmpBool"), true);
        w.Add_Element(QStringLiteral("tmpFloat"), 1234.5678);
        w.Add_Element(QStringLiteral("tmpInt"), int32_t{54321});
        w.Add_Element(QStringLiteral("tmpStr1"), QStringLiteral("c:\\file.txt"));
        w.Add_Element(QStringLiteral("tmpStr2"), QStringLiteral("\"I'm < > &"));
        Text5->setPlainText(w.GetXMLString());
    });
    connect(buttons_[6], &QPushButton::clicked, this, [this] {
        UTIL_XMLRead r;
        r.SetXMLString(Text5->toPlainText());
        r.SetHasMasterTag(true);
        r.MasterTag();
        // The defaults passed below differ from the values "Escribir XML" writes (-1.2 against
        // 1234.5678, -1 against 54321), so a missing element can be told from one that was read.
        // Filling a fresh struct keeps results of an earlier click from lingering.
        ReadBack read;
        r.ReadElement(QStringLiteral("tmpBool"), read.tmpBool, false);
        r.ReadElement(QStringLiteral("tmpFloat"), read.tmpFloat, -1.2);
        r.ReadElement(QStringLiteral("tmpInt"), read.tmpInt, int32_t{-1});
        r.ReadElement(QStringLiteral("tmpStr1"), read.tmpStr1, QStringLiteral("--"));
        r.ReadElement(QStringLiteral("tmpStr2"), read.tmpStr2, QStringLiteral("--"));
        readBack_ = read;
    });
    connect(buttons_[7], &QPushButton::clicked, this, [this] {
        QFile out(tempFile(QStringLiteral("out.xml")));
        // Truncate drops the old content, so a shorter text leaves no tail of the previous one. If
        // the file cannot be opened, nothing is written and no message appears.
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Text5->toPlainText().toUtf8());
    });
    connect(buttons_[8], &QPushButton::clicked, this, [this] {
        // The store is a local object, so this round trip from file to XML needs no project and
        // leaves the open one alone. It reads out-original.xml, a different file from the out.xml
        // that button 7 writes.
        ChannelDataClass store;
        store.LoadXMLData(Util_ReadTextFile(tempFile(QStringLiteral("out-original.xml"))), false, false);
        Text5->setPlainText(store.GetXMLData());
    });
    connect(buttons_[9], &QPushButton::clicked, this, [this] {
        QElapsedTimer clock;
        clock.start();
        // A 101 x 101 grid laid out row by row: cell (i, j) sits at i * 101 + j, so (2, 5) is
        // element 207 and holds 5 + 167 * 2 = 339.
        std::vector<int32_t> table(101 * 101);
        for (int i = 0; i <= 100; ++i)
            for (int j = 0; j <= 100; ++j)
                table[static_cast<size_t>(i * 101 + j)] = j + 167 * i;
        // Volatile makes every addition a real read and write, so the timed loop cannot be
        // optimised away. The sum reaches roughly 97 billion, too much for 32 bits.
        volatile int64_t sink = 0;
        // i stops at 98 because the loop reads row i + 2, and 100 is the last row. That makes 101
        // * 99 * 101 = 1,009,899 roundings per click.
        for (int pass = 0; pass < 101; ++pass)
            for (int i = 0; i <= 98; ++i)
                for (int j = 0; j <= 100; ++j)
                    sink = sink + std::lround(table[static_cast<size_t>((i + 2) * 101 + j)] * 25.8 / 2.3);
        setWindowTitle(QString::number(clock.nsecsElapsed() / 1e9));
    });
    connect(buttons_[10], &QPushButton::clicked, this, [this] {
        frmMain *window = mainWindow();
        // Only a refused load beeps; when no main window is found the click does nothing.
        if (window && !window->eventsEditor()->LoadXMLData(Text5->toPlainText()))
            QApplication::beep();
    });
    connect(buttons_[11], &QPushButton::clicked, this, [] { tambrel::dbg_PrintEventList(); });
    connect(buttons_[12], &QPushButton::clicked, this, [] {
        // Each write-once property written once: none of them may refuse.
        UndoData_Class entry;
        entry.Mode = 1;
        entry.SetTitle(QStringLiteral("hola"));
        entry.SetUndoDataType(2);
        entry.Set_wChannelClassID(3);
        entry.ID = 4;
        entry.SetSpecialID(5);
        entry.SetXMLData(QStringLiteral("XML"));
        entry.SetEventsEditorXMLData(QStringLiteral("EvEdXML"));
    });
    connect(buttons_[13], &QPushButton::clicked, this, [this] { Text5->setPlainText(FX_Module_GetDefaultFxXML(3)); });
    connect(buttons_[14], &QPushButton::clicked, this, [] {
        if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
            project->SaveProject(tempFile(QStringLiteral("tempproject.xml")));
    });
    connect(buttons_[15], &QPushButton::clicked, this, [] {
        const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
        // Reads the same file that "Save project" writes. Having no project and failing to load
        // both give the beep.
        if (!project || !project->LoadProject(tempFile(QStringLiteral("tempproject.xml"))))
            QApplication::beep();
    });
    connect(buttons_[16], &QPushButton::clicked, this, [] {
        const aul_handle stream = aul_stream_open_file(QFile::encodeName(tempFile(QStringLiteral("test.wav"))).constData(), AUL_STREAM_DECODE);
        if (stream == 0)
            return;
        const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
        const std::shared_ptr<Channel_Class> first = project ? project->Chn_GetChannelObj_by_Index(0) : nullptr;
        // With no project or no first channel this is false without touching the mixer, and the
        // stream is then released at the end.
        const bool mixed = first && aul_mixer_add(first->BassMixStreamIN_Handle, stream, 0);
        // The button is named after the crash this once caused. The audio layer refuses to play a
        // decoding stream (AUL_ERROR_DECODE) and leaves it as it was, so the window goes on; in the
        // channel's mixer the stream plays with the channel.
        aul_channel_play(stream, false);
        // A stream that joined the mixer has to stay open to be heard with the channel. One that
        // did not join belongs to nobody else, so it is freed here.
        if (!mixed)
            aul_stream_free(stream);
    });
    connect(buttons_[17], &QPushButton::clicked, this, [this] {
        const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
        if (!project || Combo1->currentIndex() < 0)
            return;
        // The undo step is recorded before the delete message goes out, while the project still
        // contains the channel.
        project->Undo()->AddUndo(QStringLiteral("delete channel"), Undo_Class::DataType_Project, -1, -1);
        MsgParametersClass remove;
        remove.wChannelClassID = Combo1->currentData().toInt();
        project->MsgSender()->SendMsg(-1, Msg_DeleteChannel, remove);
    });

    Timer1 = new QTimer(this);
    Timer1->setInterval(20);
    connect(Timer1, &QTimer::timeout, this, &frmTest1::Timer1_Timer);
    Timer1->start();

    // The handler joins the bus of the project that is open at this moment. Without one, handler_
    // stays null and no channel messages reach Combo1.
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject()) {
        handler_ = std::make_shared<MsgHandlerClass>();
        // The callback captures this, so the handler is also given a weak pointer to lifetime_,
        // which expires once the destructor resets the token.
        handler_->SetOwner(std::weak_ptr<const void>(lifetime_),
                           [this](int32_t sender, int32_t msg, MsgParametersClass &p) { MsgReceived(sender, msg, p); });
        project->MsgSender()->Add_MsgHandlerOBJ(20, handler_);
    }
}

// The token is dropped first, so the handler's weak pointer has expired before the members go. The
// handler is then taken off the bus by its class ID, which is skipped when there is no project now
// or none was open at construction.
frmTest1::~frmTest1()
{
    lifetime_.reset();
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject(); project && handler_)
        project->MsgSender()->Remove_MsgHandleOBJ(static_cast<int32_t>(handler_->ClassID()));
}

// Runs every 20 ms. Once GetBufferSize_wStream is nonzero, each tick rewrites the caption as
// "Buffer size: -1; 0", so a speed test result is soon replaced.
void frmTest1::Timer1_Timer()
{
    // The engine has no copy stage (a channel wires one effect chain), so no stream has a copy buffer
    // to report: a stream named here reads -1, with 0 for the second value. With none named the
    // caption is left alone, so it keeps "Test 1" or the speed test's result.
    if (GetBufferSize_wStream == 0)
        return;
    const int32_t secondValue = 0;
    const int32_t size = -1;
    setWindowTitle(QStringLiteral("Buffer size: ") + QString::number(size) + QStringLiteral("; ") + QString::number(secondValue));
}

// The bus handler passes its messages here whoever sent them, and those other than the two
// channel-added ones are dropped. The title is looked up in the project that is current when the
// message arrives.
void frmTest1::MsgReceived(int32_t, int32_t msg, MsgParametersClass &parameters)
{
    if (msg != Msg_AddChannel_Music && msg != Msg_AddChannel_Voice)
        return;
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    // The ID arrives as a double but is stored as an int32_t, the form in which "Add Event" and
    // "Delete" read it back with toInt().
    const double id = parameters.Project_AddChannel_ClassID;
    Combo1->addItem(project->util_GetChannelTitle(id) + QStringLiteral(" - ") + QString::number(id), static_cast<int32_t>(id));
    // Each added channel moves the selection back to the first entry, even if another one had been
    // picked.
    Combo1->setCurrentIndex(0);
}

frmTest2::frmTest2(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("List test"));
    setFixedSize(TwipsSize(5685, 3495));
    setFixedFrame(this);
    List1 = new QListWidget(this);
    List1->setGeometry(8, 8, 200, 216);
    // The captions are indexed by button number, so the empty first entry only keeps slot 0 in
    // step with buttons_, where it stays null.
    const QString captions[8] = {QString(),
                                 QStringLiteral("Add random item"),
                                 QStringLiteral("Remove item"),
                                 QStringLiteral("Add random mark (msg)"),
                                 QStringLiteral("Test Open File"),
                                 QStringLiteral("Show all channels"),
                                 QStringLiteral("Test db"),
                                 QStringLiteral("Command7")};
    for (int i = 1; i < 8; ++i) {
        buttons_[i] = new QPushButton(captions[i], this);
        buttons_[i]->setGeometry(216, 8 + 30 * (i - 1), 158, 24);
        buttons_[i]->setAutoDefault(false);
    }
    connect(buttons_[1], &QPushButton::clicked, this, [this] {
        const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
        if (!project)
            return;
        ++randomItems_;
        // generateDouble() is at least 0 and below 1, so the position is a whole number from 0 to
        // 99: 0.537 gives 53. The mark goes straight into the list object, without a bus message,
        // so the view is refreshed by hand.
        project->MarkList()->AddMark(std::floor(QRandomGenerator::global()->generateDouble() * 100),
                                     QStringLiteral("Mark ") + QString::number(randomItems_));
        RefreshMarkList();
    });
    connect(buttons_[2], &QPushButton::clicked, this, [this] {
        const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
        // The mark is deleted by the ID kept in the row, not by its row number. With no row
        // selected the click just refreshes the list.
        if (project && List1->currentItem())
            project->MarkList()->DeleteMark(List1->currentItem()->data(Qt::UserRole).toInt());
        RefreshMarkList();
    });
    connect(buttons_[3], &QPushButton::clicked, this, [this] {
        const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
        if (!project)
            return;
        // This counter is separate from randomItems_, so both buttons can produce a "Mark 1". The
        // mark travels as a bus message and the list is not refreshed here; a later
        // RefreshMarkList() rereads the marks.
        ++randomMarks_;
        MsgParametersClass mark;
        mark.Mark_TimePos = QRandomGenerator::global()->bounded(100);
        mark.Mark_Title = QStringLiteral("Mark ") + QString::number(randomMarks_);
        project->MsgSender()->SendMsg(-1, Msg_AddMark, mark);
    });
    connect(buttons_[4], &QPushButton::clicked, this, [] {
        const QList<corvanta::FileType> types = {{QStringLiteral("Wave file"), QStringLiteral("*.wav")},
                                                 {QStringLiteral("MP3 file"), QStringLiteral("*.mp3")},
                                                 {QStringLiteral("All files"), QStringLiteral("*.*")}};
        // Asks for a name to save under and shows the answer in a box; no file is written here.
        corvanta::MsgBox(corvanta::Ui().fileDialogs().saveFile(QStringLiteral("Save audio file"), types, QString()));
    });
    connect(buttons_[5], &QPushButton::clicked, this, [this] {
        List1->clear();
        const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
        // Testing project in the loop condition covers the case of no project: the list has been
        // cleared and simply stays empty.
        for (int32_t i = 0; project && i < project->Chn_GetChannelClass_TotalN(); ++i) {
            const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelObj_by_Index(i);
            auto *row = new QListWidgetItem(channel->Title + QStringLiteral(" ; Handle = ") +
                                                QString::number(channel->BassMixStreamIN_Handle),
                                            List1);
            row->setData(Qt::UserRole, channel->ClassID());
        }
    });
    connect(buttons_[6], &QPushButton::clicked, this, [this] {
        List1->clear();
        for (int i = 1; i <= 20; ++i) {
            // "#0.##": at most two decimals, none when whole.
            const double db = std::round(Util_GainFactorToDB(i) * 100) / 100;
            // Formatting with two fixed decimals guarantees a decimal point, so the pattern strips
            // zeros after it and not those of a whole number: "20.00" becomes "20", "9.50" becomes
            // "9.5" and "6.02" stays.
            List1->addItem(QString::number(i) + QStringLiteral("; ") + QString::number(db, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
        }
    });
}

// Rebuilds the whole list from the project's marks, so the selection is lost. With no project the
// list ends up empty.
void frmTest2::RefreshMarkList()
{
    List1->clear();
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    int32_t id = 0;
    double timePosMs = 0;
    QString title;
    // There is no count to ask for first: the call fills id, timePosMs and title for each index
    // and ends the loop by returning false.
    for (int32_t index = 0; project->MarkList()->GetMark_by_Index(index, id, timePosMs, title); ++index) {
        auto *row = new QListWidgetItem(title + QStringLiteral("  (") + QString::number(timePosMs) + QStringLiteral(")"), List1);
        // "Remove item" reads this ID back to know which mark to delete.
        row->setData(Qt::UserRole, id);
    }
}

int32_t RunGuardedCopySelfTest()
{
    // The two values differ so that the result shows whether the copy happened: 8 if the four
    // bytes of second arrived, 12 if first was left alone. The second call does not involve first,
    // so it cannot change the answer.
    int32_t first = 12;
    int32_t second = 8;
    tambrel::safeRtlCopyMemory(&first, &second, 4, -1);
    // The guard turns the bad destination into its fault report for tag -1; the program goes on.
    tambrel::safeRtlCopyMemory(nullptr, &second, 4, -1);
    return first;
}

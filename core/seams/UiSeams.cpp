// The registry of seams and the headless defaults used where nothing is installed.
#include "seams/UiSeams.h"

#include "util/LinuxDriveProbe.h"
#include "util/QtEventPump.h"

#include <cstdio>

namespace corvanta {

namespace {

// Without a window system the text still reaches somebody: the terminal that started the program.
class StderrMessageBoxes final : public MessageBoxSeam {
public:
    MsgAnswer show(const MessageBoxRequest &request) override
    {
        // The request is const and replace() edits in place, so the line breaks are changed in a
        // copy. Only the text is printed, not the caption or the buttons offered.
        std::fprintf(stderr, "[message box] %s\n", qPrintable(QString(request.text).replace(QLatin1String("\r\n"), QLatin1String("\n"))));
        // Nothing waits for input. YesNo (4) with default button 2 reads sets[4][1] and answers
        // No; a default button outside 1 to 3 counts as the first.
        return defaultAnswer(request);
    }
};

// Empty text is what Cancel gives; the default text is not handed back, so callers take the cancel
// path.
class CancelledInputBoxes final : public InputBoxSeam {
public:
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
};

class CancelledFileDialogs final : public FileDialogSeam {
public:
    QString openFile(const QString &, const QList<FileType> &) override { return {}; }
    QString saveFile(const QString &, const QList<FileType> &, const QString &) override { return {}; }
};

class NoHelp final : public HelpSeam {
public:
    void showTopic(const QString &, int32_t) override {}
};

class DismissedPopupMenus final : public PopupMenuSeam {
public:
    int32_t trackPopupMenu(const PopupMenuModel &, int32_t, int32_t) override { return 0; }
};

class ButtonsUp final : public PointerStateSeam {
public:
    bool isLeftButtonDown() override { return false; }
    // Far above and left of the screen origin, so a hit test against an area near the origin
    // misses.
    QPoint cursorPos() override { return {-10000, -10000}; }
};

class NoMainWindow final : public MainWindowSeam {
public:
    void Class_Initialize() override {}
    void SetEnabled(bool) override {}
    bool SetFocus() override { return false; }
    // The toggle is kept even without a window, so a value set here reads back unchanged; it
    // starts unchecked.
    bool JumpBackChecked() const override { return jumpBack_; }
    void SetJumpBackChecked(bool checked) override { jumpBack_ = checked; }

private:
    bool jumpBack_ = false;
};

class NoChannelStrip final : public ChannelStripSeam {
public:
    void Initialize_Class() override {}
};

class NoEventsEditor final : public EventsEditorSeam {
public:
    void Initialize_Class() override {}
    // An empty document that still carries the master tag, so whoever stores it gets the editor's
    // outer form and not an empty string.
    QString GetXMLData() override { return QStringLiteral("<EventsEditor_UserCtrl>\r\n</EventsEditor_UserCtrl>\r\n"); }
    // Accepts the document unread, since there is no editor state to rebuild, and reports success
    // to the caller.
    bool LoadXMLData(const QString &) override { return true; }
};

class NoOverviewStrip final : public OverviewStripSeam {
public:
    void Initialize_Class() override {}
};

class NoAudioBrowser final : public AudioBrowserSeam {
public:
    void Show() override {}
    void SetFocus() override {}
    void Unload() override {}
};

class NoFxSetup final : public FxSetupSeam {
public:
    double wChannelClassID() const override { return channel_; }
    void SetwChannelClassID(double channelClassID) override { channel_ = channelClassID; }
    void SetCaption(const QString &) override {}
    // Writes the same field as SetwChannelClassID, so the channel reads back whichever way it was
    // given. A double holds every int32_t exactly.
    void InitData(int32_t channelClassID) override { channel_ = channelClassID; }
    void Show() override {}
    void SetFocus() override {}
    void SetEnabled(bool) override {}
    void Unload() override {}

private:
    double channel_ = 0;
};

class NoAddAudioFile final : public AddAudioFileSeam {
public:
    void SetFilePath(const QString &) override {}
    void Show() override {}
    void Unload() override {}
};

// Nobody can choose a replacement without a window: the missing file is ignored.
class IgnoringFileNotFound final : public FileNotFoundSeam {
public:
    int32_t ShowDialog(const QString &) override { return Ignore; }
    QString NewFilePath() const override { return {}; }
    void Unload() override {}
};

// Each call makes a fresh object, as the interface asks. The callbacks are dropped: these windows
// never open, so they never report closing, and a caller must not wait for that report.
class HeadlessDialogs final : public DialogsSeam {
public:
    std::shared_ptr<AudioBrowserSeam> createAudioBrowser(std::function<void()>) override { return std::make_shared<NoAudioBrowser>(); }
    std::shared_ptr<FxSetupSeam> createFxSetup(std::function<void(double)>) override { return std::make_shared<NoFxSetup>(); }
    std::shared_ptr<AddAudioFileSeam> createAddAudioFile(std::function<void(int32_t)>) override { return std::make_shared<NoAddAudioFile>(); }
    std::shared_ptr<FileNotFoundSeam> createFileNotFound() override { return std::make_shared<IgnoringFileNotFound>(); }
};

// Returns the installed object or a shared fallback, so callers need no null check. Each Seam and
// Default pair has one fallback, made at first need and kept until the program ends, so any state
// in it outlives a project. The reference does not keep an installed object alive: do not hold it
// across a replacement.
template <class Seam, class Default>
Seam &orDefault(const std::shared_ptr<Seam> &installed)
{
    if (installed)
        return *installed;
    static Default fallback;
    return fallback;
}

} // namespace

MessageBoxSeam &UiSeams::messageBoxes() const { return orDefault<MessageBoxSeam, StderrMessageBoxes>(messageBoxes_); }
InputBoxSeam &UiSeams::inputBoxes() const { return orDefault<InputBoxSeam, CancelledInputBoxes>(inputBoxes_); }
FileDialogSeam &UiSeams::fileDialogs() const { return orDefault<FileDialogSeam, CancelledFileDialogs>(fileDialogs_); }
HelpSeam &UiSeams::help() const { return orDefault<HelpSeam, NoHelp>(help_); }
PointerStateSeam &UiSeams::pointerState() const { return orDefault<PointerStateSeam, ButtonsUp>(pointerState_); }
PopupMenuSeam &UiSeams::popupMenus() const { return orDefault<PopupMenuSeam, DismissedPopupMenus>(popupMenus_); }
// Unlike most fallbacks, this one and the event pump's below are working implementations, not
// inert ones.
DriveProbe &UiSeams::driveProbe() const { return orDefault<DriveProbe, LinuxDriveProbe>(driveProbe_); }
EventPump &UiSeams::eventPump() const { return orDefault<EventPump, QtEventPump>(eventPump_); }
MainWindowSeam &UiSeams::mainWindow() const { return orDefault<MainWindowSeam, NoMainWindow>(mainWindow_); }
ChannelStripSeam &UiSeams::musicStrip() const { return orDefault<ChannelStripSeam, NoChannelStrip>(musicStrip_); }
EventsEditorSeam &UiSeams::eventsEditor() const { return orDefault<EventsEditorSeam, NoEventsEditor>(eventsEditor_); }
OverviewStripSeam &UiSeams::overviewStrip() const { return orDefault<OverviewStripSeam, NoOverviewStrip>(overviewStrip_); }
DialogsSeam &UiSeams::dialogs() const { return orDefault<DialogsSeam, HeadlessDialogs>(dialogs_); }

ChannelStripSeam &UiSeams::voiceStrip() const
{
    // A separate fallback object from the music strip's, although neither keeps state.
    if (voiceStrip_)
        return *voiceStrip_;
    // orDefault with the same two types would return the very object musicStrip() falls back to,
    // hence the static here.
    static NoChannelStrip fallback;
    return fallback;
}

UiSeams &Ui()
{
    // One registry for the whole program, built at the first call, so it is ready however early a
    // caller needs it.
    static UiSeams registry;
    return registry;
}

MsgAnswer MsgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &caption, int defaultButton)
{
    MessageBoxRequest request;
    request.text = text;
    request.buttons = buttons;
    request.icon = icon;
    request.caption = caption;
    request.defaultButton = defaultButton;
    // The seam is looked up at each call, so a newly installed one serves the next box. The call
    // returns only once there is an answer.
    return Ui().messageBoxes().show(request);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    // An empty result means either Cancel or a field left empty; callers cannot tell which.
    return Ui().inputBoxes().inputBox(prompt, title, defaultText);
}

} // namespace corvanta

// The main menus beyond the File menu: Edit, Playback, Channels, Marks, Metronome, Options and Help.
// The channel and mark submenus and the states shown in the menus are read from the open project each
// time their top menu opens; a shortcut key runs that builder before its item, so every command acts on
// what the builder has just set. UI thread only.
#include "frmMain.h"

#include "UTIL_GenChannelsSubMenu.h"
#include "frmMetronomeSetup.h"
#include "frmProgramSetup.h"

#include "EventsEditor_UserCtrl.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "project/CurrentProject.h"
#include "project/MarkList_Class.h"
#include "project/Metronome_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "util/NoneValue.h"
#include "util/UtilHelp.h"
#include "util/UtilTime.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <functional>

// A submenu whose items grow at run time and are only ever hidden, never removed; each carries an ID.
struct frmMain::ListMenu {
    QMenu *menu = nullptr;
    std::vector<QAction *> items;
    std::function<void(double id)> onClick;

    QAction *item(size_t i)
    {
        while (items.size() <= i) {
            QAction *action = menu->addAction(QString());
            const size_t index = items.size();
            QObject::connect(action, &QAction::triggered, menu, [this, index] {
                if (onClick)
                    onClick(items[index]->data().toDouble());
            });
            items.push_back(action);
        }
        return items[i];
    }
    void hideFrom(size_t first)
    {
        for (size_t i = first; i < items.size(); ++i)
            items[i]->setVisible(false);
    }
};

struct frmMain::CommandMenus {
    QAction *undo = nullptr;
    QAction *redo = nullptr;
    QAction *addMark = nullptr;
    QAction *metronomePlayback = nullptr;
    QAction *metronomeRecording = nullptr;
    ListMenu clearChannel;
    ListMenu changeName;
    ListMenu deleteChannel;
    ListMenu jumpToMark;
    ListMenu deleteMark;
};

namespace {

// An item shows its key at the right, after a tab, where a menu lays out an item's key. The item takes
// no shortcut itself: its key is the window's (addKeyedItem). Bound on both, the key has two
// candidates whenever the menu bar holds the focus (after Alt, or after Escape closed a menu), and Qt
// then runs neither.
const char *const ItemKeyProperty = "itemKey";

void setCaption(QAction *item, const QString &caption)
{
    const QString keys = item->property(ItemKeyProperty).toString();
    item->setText(keys.isEmpty() ? caption : caption + QLatin1Char('\t') + keys);
}

} // namespace

QAction *frmMain::addKeyedItem(QMenu *top, const QString &caption, const QKeySequence &keys)
{
    QAction *item = top->addAction(QString());
    item->setProperty(ItemKeyProperty, keys.toString(QKeySequence::NativeText));
    setCaption(item, caption);
    // A key reaches its item without the menu opening, so the top menu's builder runs first: the item
    // then acts on the state the builder has just set (the position Add mark shows, Undo's state). The
    // item's own enabled state is read only after that, which is why the key cannot be the item's.
    auto *shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this, top, item] {
        if (!enabled_)
            return;
        emit top->aboutToShow();
        if (item->isEnabled())
            item->trigger();
    });
    menuKeys_.push_back(keys);
    return item;
}

bool frmMain::isMenuKey(const QKeyEvent &event) const
{
    const QKeySequence pressed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(event.key())));
    return std::find(menuKeys_.begin(), menuKeys_.end(), pressed) != menuKeys_.end();
}

void frmMain::buildCommandMenus(QMenuBar *bar)
{
    menus_ = std::make_shared<CommandMenus>();
    CommandMenus &m = *menus_;

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    m.undo = addKeyedItem(edit, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(m.undo, &QAction::triggered, this, [this] { mnuEdit_Click(0); });
    m.redo = edit->addAction(QStringLiteral("Redo"));
    connect(m.redo, &QAction::triggered, this, [this] { mnuEdit_Click(1); });
    edit->addSeparator();
    // The events editor's own commands, always enabled: they act on its selection and paste at the
    // play position; the editor says so itself when there is nothing to paste into.
    QAction *cut = addKeyedItem(edit, QStringLiteral("Cut selected events"), QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(cut, &QAction::triggered, this, [this] { eventsEditor_->pub_CutEvents(); });
    QAction *copy = addKeyedItem(edit, QStringLiteral("Copy selected events"), QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copy, &QAction::triggered, this, [this] { eventsEditor_->pub_CopyEvents(); });
    QAction *paste = addKeyedItem(edit, QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(paste, &QAction::triggered, this, [this] { eventsEditor_->pub_PasteEvents(); });
    edit->addSeparator();
    QAction *addFile = addKeyedItem(edit, QStringLiteral("Add audio file..."), QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(addFile, &QAction::triggered, this, [] {
        if (const auto project = CurrentProject())
            project->util_showAddAudioFile_Dialog(QString());
    });
    QAction *browse = addKeyedItem(edit, QStringLiteral("Browse project audio..."), QKeySequence(Qt::CTRL | Qt::Key_B));
    connect(browse, &QAction::triggered, this, [] {
        if (const auto project = CurrentProject())
            project->ShowAudioBrowser();
    });
    edit->addSeparator();
    m.clearChannel.menu = edit->addMenu(QStringLiteral("Clear channel"));
    m.clearChannel.onClick = [this](double id) { mnuClearChannel_Click(id); };
    connect(edit, &QMenu::aboutToShow, this, &frmMain::mnuEditTop_Click);

    QMenu *playback = bar->addMenu(QStringLiteral("&Playback"));
    mnuJumpBack_ = playback->addAction(QStringLiteral("Jump back to original position"));
    mnuJumpBack_->setCheckable(true); // the check mark toggles itself; the player bridge reads it

    QMenu *channels = bar->addMenu(QStringLiteral("&Channels"));
    m.changeName.menu = channels->addMenu(QStringLiteral("Change name"));
    m.changeName.onClick = [this](double id) { mnuChangeChannelName_Click(id); };
    channels->addSeparator();
    QMenu *add = channels->addMenu(QStringLiteral("Add channel"));
    connect(add->addAction(QStringLiteral("Music")), &QAction::triggered, this, [this] { mnuAddChannel_Click(0); });
    connect(add->addAction(QStringLiteral("Voice")), &QAction::triggered, this, [this] { mnuAddChannel_Click(1); });
    m.deleteChannel.menu = channels->addMenu(QStringLiteral("Delete channel"));
    m.deleteChannel.onClick = [this](double id) { mnuDeleteChannel_Click(id); };
    connect(channels, &QMenu::aboutToShow, this, &frmMain::mnuChannelsTop_Click);

    QMenu *marks = bar->addMenu(QStringLiteral("&Marks"));
    m.addMark = addKeyedItem(marks, QStringLiteral("Add mark at:"), QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(m.addMark, &QAction::triggered, this, [this] { mnuAddMarkAt_Click(); });
    m.jumpToMark.menu = marks->addMenu(QStringLiteral("Jump to mark"));
    m.jumpToMark.onClick = [this](double id) { mnuJumpToMark_Click(static_cast<int32_t>(id)); };
    marks->addSeparator();
    m.deleteMark.menu = marks->addMenu(QStringLiteral("Delete mark"));
    m.deleteMark.onClick = [this](double id) { mnuDeleteMark_Click(static_cast<int32_t>(id)); };
    connect(marks, &QMenu::aboutToShow, this, &frmMain::mnuMarksTop_Click);

    QMenu *metronome = bar->addMenu(QStringLiteral("Me&tronome"));
    mnuMetronomeEnabled_ = addKeyedItem(metronome, QStringLiteral("Enabled"), QKeySequence(Qt::CTRL | Qt::Key_T));
    mnuMetronomeEnabled_->setCheckable(true);
    connect(mnuMetronomeEnabled_, &QAction::triggered, this, [this] { metronomeSwitch(mnuMetronomeEnabled_, Msg_Metronome_Enable); });
    QMenu *useOn = metronome->addMenu(QStringLiteral("Use on"));
    m.metronomePlayback = useOn->addAction(QStringLiteral("Playback"));
    m.metronomePlayback->setCheckable(true);
    connect(m.metronomePlayback, &QAction::triggered, this, [this] { metronomeSwitch(menus_->metronomePlayback, Msg_Metronome_UseOnPlayback); });
    m.metronomeRecording = useOn->addAction(QStringLiteral("Recording"));
    m.metronomeRecording->setCheckable(true);
    connect(m.metronomeRecording, &QAction::triggered, this, [this] { metronomeSwitch(menus_->metronomeRecording, Msg_Metronome_UseOnRecording); });
    metronome->addSeparator();
    connect(metronome->addAction(QStringLiteral("Setup...")), &QAction::triggered, this, &frmMain::mnuMetronomeSetup_Click);
    connect(metronome, &QMenu::aboutToShow, this, &frmMain::mnuMetronomeTop_Click);

    QMenu *options = bar->addMenu(QStringLiteral("&Options"));
    connect(options->addAction(QStringLiteral("Setup...")), &QAction::triggered, this, &frmMain::mnuOptionsSetup_Click);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Contents..."), QKeySequence(Qt::Key_F1), this,
                    [] { Util_ShowHelp(QStringLiteral("html\\introduction.html"), corvanta::HelpDisplayToc); });
    help->addAction(QStringLiteral("Shortcut keys"), this,
                    [] { Util_ShowHelp(QStringLiteral("html\\shortcut keys.html"), corvanta::HelpDisplayTopic); });
    help->addSeparator();
    help->addAction(QStringLiteral("About..."), this, [] {
        corvanta::MsgBox(QStringLiteral("Corvanta\r\nVersion: 1.0.5"), corvanta::MsgButtons::OkOnly,
                         corvanta::MsgIcon::Information, QStringLiteral("About..."));
    });
}

void frmMain::fillChannelLists(std::initializer_list<ListMenu *> lists)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    UTIL_GenChannelsSubMenu order(project.get());
    size_t filled = 0;
    QString caption;
    double channel = 0;
    while (order.GetNextItem(caption, channel)) {
        for (ListMenu *list : lists) {
            QAction *item = list->item(filled);
            item->setSeparator(caption == QStringLiteral("-"));
            item->setText(caption);
            item->setData(channel);
            item->setVisible(true);
            item->setEnabled(true);
        }
        ++filled;
    }
    for (ListMenu *list : lists) {
        if (filled == 0) {
            QAction *item = list->item(0);
            item->setSeparator(false);
            item->setText(QStringLiteral("--"));
            item->setVisible(true);
            item->setEnabled(false);
        }
        list->hideFrom(std::max<size_t>(filled, 1));
    }
}

void frmMain::mnuEditTop_Click()
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const QString undo = project ? project->Undo()->CurUndo_Title() : QString();
    const QString redo = project ? project->Undo()->CurRedo_Title() : QString();
    setCaption(menus_->undo, undo.isEmpty() ? QStringLiteral("Undo") : undo);
    menus_->undo->setEnabled(!undo.isEmpty());
    menus_->redo->setText(redo.isEmpty() ? QStringLiteral("Redo") : redo);
    menus_->redo->setEnabled(!redo.isEmpty());
    fillChannelLists({&menus_->clearChannel});
}

void frmMain::mnuChannelsTop_Click()
{
    fillChannelLists({&menus_->changeName, &menus_->deleteChannel});
}

void frmMain::mnuMarksTop_Click()
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const int32_t positionMs = project ? project->Player_LTimePos() : 0;
    setCaption(menus_->addMark, QStringLiteral("Add mark at: ") + Util_FormatTimeMS(positionMs, false));
    menus_->addMark->setData(positionMs);
    size_t count = 0;
    if (project && project->MarkList()) {
        int32_t id = 0;
        double timePos = 0;
        QString title;
        while (project->MarkList()->GetMark_by_Index(static_cast<int32_t>(count), id, timePos, title)) {
            const QString caption = markCaption(title, timePos);
            for (ListMenu *list : {&menus_->jumpToMark, &menus_->deleteMark}) {
                QAction *item = list->item(count);
                item->setText(caption);
                item->setData(id);
                item->setVisible(true);
            }
            ++count;
        }
    }
    menus_->jumpToMark.hideFrom(count);
    menus_->deleteMark.hideFrom(count);
}

void frmMain::mnuMetronomeTop_Click()
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const std::shared_ptr<Metronome_Class> metronome = project ? project->Metronome() : nullptr;
    menus_->metronomePlayback->setChecked(metronome && metronome->Metronome_PlayerEnabled());
    menus_->metronomeRecording->setChecked(metronome && metronome->Metronome_RecorderEnabled());
}

void frmMain::mnuMetronomeSetup_Click()
{
    if (frmMetronomeSetup *open = metronomeSetup()) {
        open->raise();
        open->activateWindow();
        return;
    }
    metronomeSetup_ = ShowMetronomeSetup(this);
}

void frmMain::mnuOptionsSetup_Click()
{
    // The setup may change the devices under a running take or a live input.
    stopAndTurnLiveOff();
    SetEnabled(false);
    if (showProgramSetup)
        showProgramSetup(this);
}

void frmMain::mnuEdit_Click(int index)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    project->util_StopIfPlayingOrRecording();
    if (index == 0)
        project->Undo()->Undo();
    else
        project->Undo()->Redo();
}

void frmMain::mnuClearChannel_Click(double channelID)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    project->util_StopIfPlayingOrRecording();
    project->Undo()->AddUndo(QStringLiteral("clear channel"), Undo_Class::DataType_Project, -1, -1);
    MsgParametersClass p;
    p.wChannelClassID = channelID;
    sendOnBus(Msg_ClearChannel, p);
}

void frmMain::mnuChangeChannelName_Click(double channelID)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    const QString name = corvanta::InputBox(QStringLiteral("Insert the channel's name:"), QStringLiteral("Change name"),
                                            project->util_GetChannelTitle(channelID))
                             .trimmed();
    if (name.isEmpty())
        return;
    project->Undo()->AddUndo(QStringLiteral("change name"), Undo_Class::DataType_ChannelProperties, channelID, -1);
    MsgParametersClass p;
    p.wChannelClassID = channelID;
    p.newValueString = name;
    sendOnBus(Msg_ChannelEdit_Title, p);
}

void frmMain::mnuAddChannel_Click(int index)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    project->util_StopIfPlayingOrRecording();
    project->Undo()->AddUndo(index == 0 ? QStringLiteral("add music channel") : QStringLiteral("add voice channel"),
                             Undo_Class::DataType_Project, -1, -1);
    MsgParametersClass p;
    sendOnBus(index == 0 ? Msg_AddChannel_Music : Msg_AddChannel_Voice, p);
}

void frmMain::mnuDeleteChannel_Click(double channelID)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    // A take running on the channel would be lost with it: stopping files the take first, so the
    // delete's snapshot holds it and undoing the delete brings it back.
    project->util_StopIfPlayingOrRecording();
    project->Undo()->AddUndo(QStringLiteral("delete channel"), Undo_Class::DataType_Project, -1, -1);
    MsgParametersClass p;
    p.wChannelClassID = channelID;
    sendOnBus(Msg_DeleteChannel, p);
}

void frmMain::mnuAddMarkAt_Click()
{
    // The position the menu showed when it opened, even when playback has moved on since.
    addMarkAsked(menus_->addMark->data().toDouble(), QStringLiteral("Add mark"));
}

void frmMain::mnuJumpToMark_Click(int32_t markID)
{
    seekToMark(markID);
}

void frmMain::mnuDeleteMark_Click(int32_t markID)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    double timePos = 0;
    QString title;
    if (!project || !project->MarkList() || !project->MarkList()->GetMark_by_ID(markID, timePos, title))
        return;
    project->Undo()->AddUndo(QStringLiteral("delete mark"), Undo_Class::DataType_Marks, -1, -1);
    MsgParametersClass p;
    p.Mark_ID = markID;
    sendOnBus(Msg_DeleteMark, p);
}

void frmMain::metronomeSwitch(QAction *item, int32_t Msg)
{
    // The click has toggled the check mark already; it is put back, and follows the message instead.
    const bool wasChecked = !item->isChecked();
    item->setChecked(wasChecked);
    MsgParametersClass p;
    p.newValue = wasChecked ? 0 : -1;
    sendOnBus(Msg, p);
}

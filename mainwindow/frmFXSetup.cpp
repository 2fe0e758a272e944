/*
 * Shows the effects of one chain as a checkable list sorted by priority and turns list edits into
 * bus messages. Buttons that add, remove or move an effect leave the list alone:
 * MsgHandler_MsgReceived refills it from the model when the message comes round and selects the
 * effect again by its ID. fillingFxList_ mutes the list's signals during such refills, so they are
 * not taken for user input. Selecting an effect first sends any slider change still waiting, then
 * loads the new effect's type, values and presets. Unload ends the subscription and reports back
 * through the callback given to create.
 */
#include "frmFXSetup.h"

#include "FixedFrame.h"

#include "ControlPictures.h"
#include "OwnedWindow.h"
#include "imgButton.h"
#include "StdFont.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "seams/MessageBoxSeam.h"
#include "seams/PopupMenuSeam.h"
#include "seams/UiSeams.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>

namespace {

// Passed to addUndo: 20 marks status changes that may share one undo entry, while -1 asks for a
// new entry each time.
constexpr int32_t kUndoMerged_Settings = 20;
constexpr int32_t kUndoAlways = -1;

QLabel *makeLabel(QWidget *parent, const QString &text, int x, int y, bool heading)
{
    auto *label = new QLabel(text, parent);
    StdFont font;
    if (heading) {
        font.Name = QStringLiteral("Trebuchet MS");
        font.Size = 9.75;
        font.Bold = true;
        font.Weight = 700;
    }
    label->setFont(qtFontForStdFont(font, 96));
    label->move(x, y);
    // Comes after setFont because the size is measured from the text in the current font.
    label->adjustSize();
    return label;
}

// A button picture at the button's size with its rounded ends kept: the picture's end columns are
// drawn as they are and only its middle is stretched.
QImage buttonPicture(const QString &name, QSize size)
{
    const QImage source = controlPicture(QStringLiteral("imgbutton/") + name + QStringLiteral(".svg"), QSize(24, size.height()));
    // The slicing below needs a target wider than the 24 pixel source; a narrower button, or a
    // picture that did not load, takes the plain scaled path. For a 99 pixel button the two 7
    // pixel ends are copied and the 10 columns between them are stretched to 85.
    if (source.isNull() || size.width() <= source.width())
        return controlPicture(QStringLiteral("imgbutton/") + name + QStringLiteral(".svg"), size);
    constexpr int end = 7;
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawImage(QRect(0, 0, end, size.height()), source, QRect(0, 0, end, size.height()));
    painter.drawImage(QRect(end, 0, size.width() - 2 * end, size.height()), source,
                      QRect(end, 0, source.width() - 2 * end, size.height()));
    painter.drawImage(QRect(size.width() - end, 0, end, size.height()), source,
                      QRect(source.width() - end, 0, end, size.height()));
    return picture;
}

imgButton *makeButton(QWidget *parent, const QString &caption, const QString &tip, QRect place)
{
    imgButton *button = makeFxSetupButton(parent, caption, place);
    // The arrow captions are a single character and keep the button's default font; worded
    // captions get the text font.
    if (caption.size() > 1) {
        StdFont font;
        font.Name = QStringLiteral("Palatino Linotype");
        font.Size = 9;
        button->setFont(font);
    }
    button->setToolTip(tip);
    return button;
}

} // namespace

imgButton *makeFxSetupButton(QWidget *parent, const QString &caption, QRect place)
{
    auto *button = new imgButton(parent);
    // The order must match the values of imgButton::Picture, because the loop index is cast to
    // that enum.
    static const char *const names[] = {"on-click", "on-normal", "on-mouseover", "off-click", "off-normal", "off-mouseover"};
    for (int i = 0; i < 6; ++i)
        button->setPicture(static_cast<imgButton::Picture>(i), buttonPicture(QLatin1String(names[i]), place.size()));
    button->setCaption(caption);
    button->setGeometry(place);
    // Loaded from its own properties, as a form loads its controls: it then shows its normal picture.
    PropertyBag properties;
    button->WriteProperties(properties);
    button->ReadProperties(properties);
    return button;
}

std::shared_ptr<frmFXSetup> frmFXSetup::create(std::function<void(double)> unloaded, QWidget *owner)
{
    auto *window = new frmFXSetup(std::move(unloaded));
    SetOwnerWindow(window, owner);
    return std::shared_ptr<frmFXSetup>(window, [](frmFXSetup *w) { w->deleteLater(); });
}

frmFXSetup::frmFXSetup(std::function<void(double)> unloaded)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      unloadedCallback_(std::move(unloaded))
{
    // Sent along as the sender of each message, which is how the handler later tells this window's
    // own changes from those of others.
    classID_ = Module1_NewClassID();
    // 509 x 375 outside: the client area within a thin frame and the title bar.
    setFixedSize(509 - 2, 375 - 30);
    setFixedFrame(this);

    makeLabel(this, QStringLiteral("FX List:"), 16, 11, true);
    makeLabel(this, QStringLiteral("Effects in Channel:"), 12, 36, false);
    makeLabel(this, QStringLiteral("Effect Properties:"), 280, 11, true);

    fxList_ = new QListWidget(this);
    fxList_->setGeometry(12, 52, 209, 197);
    fxList_->setToolTip(QStringLiteral("FX List"));
    fxList_->setFont(qtFontForStdFont(StdFont(), 96));
    buttonUp_ = makeButton(this, QStringLiteral("\u25B2"), QStringLiteral("Move FX up"), QRect(224, 52, 26, 23));
    buttonDown_ = makeButton(this, QStringLiteral("\u25BC"), QStringLiteral("Move FX down"), QRect(224, 76, 26, 23));
    buttonDelete_ = makeButton(this, QStringLiteral("Remove FX"), QStringLiteral("Remove selected FX"), QRect(11, 252, 99, 23));
    buttonAdd_ = makeButton(this, QStringLiteral("Add FX"), QStringLiteral("Add new FX"), QRect(120, 252, 99, 23));

    // Both list signals also fire while code refills or reselects rows; their handlers return
    // early when fillingFxList_ is set.
    connect(fxList_, &QListWidget::itemSelectionChanged, this, [this] { onFxSelected(); });
    connect(fxList_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { onItemChanged(item); });
    connect(buttonUp_, &imgButton::Click, this, [this] { moveFx(0); });
    connect(buttonDown_, &imgButton::Click, this, [this] { moveFx(1); });
    connect(buttonDelete_, &imgButton::Click, this, [this] { deleteFx(); });
    connect(buttonAdd_, &imgButton::Click, this, [this] { showAddFxMenu(); });

    buildParameterPanel();
    buildChainControls();

    msgHandler_ = std::make_shared<MsgHandlerClass>();
    // The handler is tied to a weak token and not to the window's shared pointer, so being
    // subscribed does not keep the window alive.
    msgHandler_->SetOwner(std::weak_ptr<const void>(lifetime_), [this](int32_t sender, int32_t msg, MsgParametersClass &p) {
        MsgHandler_MsgReceived(sender, msg, p);
    });
    // Subscribes once, to the bus of the project that is current at construction. With no project
    // the window still opens but is not told of changes.
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->Add_MsgHandlerOBJ(20, msgHandler_);
}

frmFXSetup::~frmFXSetup()
{
    // The subscriber acts no more once this token is gone; the bus retires its slot.
    lifetime_.reset();
}

// Fills the window as well as storing the ID. SetwChannelClassID alone stores it and leaves the
// old channel's effects on show.
void frmFXSetup::InitData(int32_t channelClassID)
{
    wChannelClassID_ = channelClassID;
    showFirstChain();
}

void frmFXSetup::Show()
{
    // Centres over the active window, which need not be the owner. The client area is 507 x 345
    // with its centre at (253, 172), so a 1000 x 700 window at the origin, centre (499, 349), puts
    // it at (246, 177). With no other active window the position is left alone.
    if (QWidget *owner = QApplication::activeWindow(); owner && owner != this)
        move(owner->geometry().center() - rect().center());
    show();
}

void frmFXSetup::SetFocus()
{
    show();
    raise();
    activateWindow();
}

void frmFXSetup::Unload()
{
    // The close box, the program and the handler for a vanished channel can all end up here, so
    // later calls must do nothing: the callback has been given away by then.
    if (unloaded_)
        return;
    applyPendingUpdate(); // a change still waiting on the timer is not lost
    // Set before the rest of the teardown so that a message arriving during it is ignored by the
    // handler.
    unloaded_ = true;
    hide();
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->Remove_MsgHandleOBJ(static_cast<int32_t>(msgHandler_->ClassID()));
    // The callback can drop the project's reference, the last one: nothing of this object after it.
    const std::function<void(double)> callback = std::move(unloadedCallback_);
    if (callback)
        callback(wChannelClassID_);
}

// Brings the close box to the same teardown as a call from the program. Unload hides the window
// and does not close it, so it does not lead back here.
void frmFXSetup::closeEvent(QCloseEvent *event)
{
    event->accept();
    Unload();
}

void frmFXSetup::paintEvent(QPaintEvent *)
{
    // Two framed light panels, each under a header band that holds its heading, and the separator
    // line between them. Rectangles are filled to their exact size: Qt's outline would add a pixel.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xE8, 0xE8, 0xE8));
    // With the fixed height of 345 this is 340, so both panels cover rows 4 to 339.
    const int bottom = height() - 5;
    for (const QRect &panel : {QRect(8, 4, 249, bottom - 4), QRect(268, 4, 237, bottom - 4)}) {
        painter.fillRect(panel, QColor(0x90, 0x96, 0x9E));
        // The darker fill shows through as a one pixel frame because this one is inset by a pixel
        // on each side.
        painter.fillRect(panel.adjusted(1, 1, -1, -1), QColor(0xF6, 0xF6, 0xF6));
        // The band covers rows 5 to 29 inside the frame, and its dividing line falls on row 30.
        const QRect header(panel.left() + 1, panel.top() + 1, panel.width() - 2, 25);
        QLinearGradient band(header.topLeft(), header.bottomLeft());
        band.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        band.setColorAt(1, QColor(0xDC, 0xE2, 0xE9));
        painter.fillRect(header, band);
        painter.fillRect(QRect(header.left(), header.bottom() + 1, header.width(), 1), QColor(0xB8, 0xC0, 0xCA));
    }
    painter.fillRect(QRect(257, 4, 1, bottom - 4), QColor(0xFF, 0xFF, 0xFF));
}

bool frmFXSetup::channelExists() const
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    return project && project->Chn_GetChannelClassObj_by_ID(wChannelClassID_) != nullptr;
}

// Looked up by ID on each call and not cached, since an undo can replace the channel's objects.
// The result is null when the project, channel, container or chain is absent, so callers test it.
std::shared_ptr<FX_Chain_Class> frmFXSetup::currentChain() const
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return nullptr;
    const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelClassObj_by_ID(wChannelClassID_);
    if (!channel || !channel->FXChannelContainerOBJ)
        return nullptr;
    return channel->FXChannelContainerOBJ->Get_FXChainObj_by_ID(currentChainID_);
}

// Rebuilds the rows from the model. Clearing drops the selection and the signal for that is muted,
// so callers follow up with a selection call to bring currentFxID_ and the panel back in step.
void frmFXSetup::fillFxList(double chainID)
{
    fillingFxList_ = true;
    fxList_->clear();
    std::shared_ptr<FX_Chain_Class> chain;
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelClassObj_by_ID(wChannelClassID_))
            if (channel->FXChannelContainerOBJ)
                chain = channel->FXChannelContainerOBJ->Get_FXChainObj_by_ID(chainID);
    if (chain) {
        // FX_TotalN serves as an inclusive last index here, hence <=; an index that yields no
        // effect is skipped.
        for (int32_t i = 0; i <= chain->FX_TotalN(); ++i) {
            double id = 0;
            bool enabled = false;
            int32_t priority = 0;
            std::shared_ptr<FX_Data_Class> effect;
            if (!chain->GetFxClass_by_Index(i, id, enabled, priority, effect))
                continue;
            // Ascending priority; equal priorities keep the storage order.
            int row = 0;
            // Finds the first row with a higher priority and inserts before it. Effects stored
            // with priorities 10, 20, 10 come out as first, third, second: the third stops at the
            // 20 but passes the equal 10.
            for (; row < fxList_->count(); ++row) {
                bool e = false;
                int32_t p = 0;
                std::shared_ptr<FX_Data_Class> d;
                if (chain->GetFxClass_by_ID(fxList_->item(row)->data(Qt::UserRole).toDouble(), e, p, d) && p > priority)
                    break;
            }
            auto *item = new QListWidgetItem(FX_Module_GetFxTypeName(effect ? effect->FxType() : FxType_Unknown));
            // Narrowed to a whole number before it is stored, so that selectCurrentFx can compare
            // IDs with plain equality.
            item->setData(Qt::UserRole, static_cast<double>(static_cast<int32_t>(id)));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(enabled ? Qt::Checked : Qt::Unchecked);
            fxList_->insertItem(row, item);
        }
    }
    fillingFxList_ = false;
}

// Mutes the list's signals and then calls onFxSelected itself, so the panel is loaded once even if
// the row was already current. A row outside the list leaves nothing selected.
void frmFXSetup::selectFxRow(int row)
{
    fillingFxList_ = true;
    fxList_->clearSelection();
    if (row >= 0 && row < fxList_->count())
        fxList_->setCurrentRow(row);
    // Has to be released before the call below, which would otherwise return at once.
    fillingFxList_ = false;
    onFxSelected();
}

// Finds the effect by ID because its row may have changed in a refill. If it has gone, -1 is
// passed on, which clears the selection, resets currentFxID_ to NoID and empties the panel.
void frmFXSetup::selectCurrentFx()
{
    int found = -1;
    for (int row = 0; row < fxList_->count(); ++row)
        if (fxList_->item(row)->data(Qt::UserRole).toDouble() == currentFxID_) {
            found = row;
            break;
        }
    selectFxRow(found);
}

void frmFXSetup::onFxSelected()
{
    if (fillingFxList_)
        return;
    const QList<QListWidgetItem *> selected = fxList_->selectedItems();
    const double fxID = selected.isEmpty() ? NoID : selected.first()->data(Qt::UserRole).toDouble();
    // A change waiting on the timer belongs to the values shown so far: it goes out before they are
    // replaced.
    applyPendingUpdate();
    currentFxID_ = fxID;
    const QString document = effectDocument(fxID);
    // No selection and an effect without a document are treated alike: the panel is left with no
    // type shown.
    if (fxID == NoID || document.isEmpty()) {
        SetEffectType(-1);
        return;
    }
    bool enabled = false;
    int32_t priority = 0;
    std::shared_ptr<FX_Data_Class> effect;
    if (const std::shared_ptr<FX_Chain_Class> chain = currentChain(); chain && chain->GetFxClass_by_ID(fxID, enabled, priority, effect) && effect) {
        // The order matters: the type determines the slider rows, the values are loaded into those
        // rows, and the preset list is filled before a match is picked from it.
        SetEffectType(effect->FxType());
        LoadSliderValues(document);
        FillPresetList();
        SelectMatchingPreset();
    }
}

void frmFXSetup::onItemChanged(QListWidgetItem *item)
{
    if (fillingFxList_ || !item)
        return;
    // Recorded before the message goes out, so that the entry is taken while the model still has
    // the old state.
    addUndo(QStringLiteral("change FX settings"), kUndoMerged_Settings);
    // Uses the ID of the ticked row, since a box can be clicked on an effect other than the
    // selected one.
    MsgParametersClass p = fxParameters(item->data(Qt::UserRole).toDouble());
    p.FX_FxStatus = item->checkState() == Qt::Checked;
    send(Msg_FX_SetStatus, p);
}

void frmFXSetup::showAddFxMenu()
{
    corvanta::PopupMenuModel menu;
    for (int32_t t = 0; t <= FxType_Reverb; ++t) {
        corvanta::PopupMenuItem item;
        item.caption = FX_Module_GetFxTypeName(t);
        // Shifted by one so that type 0 does not share its ID with a result of 0, which the range
        // check below drops. A chosen ID of 3 adds type 2.
        item.id = t + 1;
        menu.items.push_back(item);
    }
    const QPoint at = QCursor::pos();
    const int32_t chosen = corvanta::Ui().popupMenus().trackPopupMenu(menu, at.x(), at.y());
    if (chosen >= 1 && chosen <= FxType_Reverb + 1)
        addFx(chosen - 1);
}

// Starts from 0, so an empty or absent chain gives 0 and addFx then uses 10 for the first effect.
int32_t frmFXSetup::highestPriority() const
{
    int32_t highest = 0;
    if (const std::shared_ptr<FX_Chain_Class> chain = currentChain())
        for (int32_t i = 0; i <= chain->FX_TotalN(); ++i) {
            double id = 0;
            bool enabled = false;
            int32_t priority = 0;
            std::shared_ptr<FX_Data_Class> effect;
            if (chain->GetFxClass_by_Index(i, id, enabled, priority, effect))
                highest = std::max(highest, priority);
        }
    return highest;
}

void frmFXSetup::addFx(int32_t fxType)
{
    addUndo(QStringLiteral("change FX priority"), kUndoAlways);
    auto effect = std::make_shared<FX_Data_Class>();
    effect->LoadXMLData(FX_Module_GetDefaultFxXML(fxType));
    MsgParametersClass p;
    p.wChannelClassID = wChannelClassID_;
    p.FX_FxChainID = currentChainID_;
    p.FX_FXDataOBJ = effect;
    // Puts the new effect last and leaves a gap of 10: after a highest priority of 20 it gets 30.
    // moveFx relies on such gaps.
    p.FX_FxPriority = highestPriority() + 10;
    p.FX_FxStatus = true;
    send(Msg_FX_AddFX, p);
}

void frmFXSetup::deleteFx()
{
    if (currentFxID_ == NoID) {
        corvanta::MessageBoxRequest request;
        request.text = QStringLiteral("Select the effect you want to delete");
        corvanta::Ui().messageBoxes().show(request);
        return;
    }
    addUndo(QStringLiteral("change FX priority"), kUndoAlways);
    MsgParametersClass p = fxParameters(currentFxID_);
    send(Msg_FX_DeleteFX, p);
}

void frmFXSetup::moveFx(int index)
{
    // With a single effect there is nothing to pass. This and the lookup below return before
    // addUndo, so a move that cannot happen leaves no undo entry.
    if (fxList_->count() < 2 || currentFxID_ == NoID)
        return;
    const std::shared_ptr<FX_Chain_Class> chain = currentChain();
    bool enabled = false;
    int32_t priority = 0;
    std::shared_ptr<FX_Data_Class> effect;
    if (!chain || !chain->GetFxClass_by_ID(currentFxID_, enabled, priority, effect))
        return;
    addUndo(QStringLiteral("change FX priority"), kUndoAlways);
    MsgParametersClass p = fxParameters(currentFxID_);
    // One more than the usual gap of 10, just enough to pass a neighbour. With 10, 20 and 30,
    // moving the last up gives 19, ahead of 20, and moving the first down gives 21, behind it.
    p.FX_FxPriority = priority + (index == 0 ? -11 : 11);
    send(Msg_FX_ChangePriority, p);
}

MsgParametersClass frmFXSetup::fxParameters(double fxID) const
{
    MsgParametersClass p;
    p.wChannelClassID = wChannelClassID_;
    p.FX_FxChainID = currentChainID_;
    p.FX_FxID = fxID;
    return p;
}

// Ticking two effects in a row on one channel finds ID 20 and the same channel the second time and
// adds nothing, so a single undo takes back both.
void frmFXSetup::addUndo(const QString &title, int32_t specialID)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    const std::shared_ptr<Undo_Class> undo = project->Undo();
    if (!undo)
        return;
    // A run of like changes on this channel makes one entry; another channel's run does not count.
    if (specialID != kUndoAlways && undo->CurUndo_SpecialID() == specialID && undo->CurUndo_ChannelID() == wChannelClassID_)
        return;
    undo->AddUndo(title, Undo_Class::DataType_ChannelFX, wChannelClassID_, specialID);
}

// Without a project or a bus the change is dropped silently.
void frmFXSetup::send(int32_t msg, MsgParametersClass &parameters)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
        bus->SendMsg(static_cast<int32_t>(classID_), msg, parameters, true);
}

void frmFXSetup::MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters)
{
    // A message can still reach the handler while the window is being torn down, or before it is
    // destroyed on the event loop.
    if (unloaded_)
        return;
    // A channel can go without a message naming it (an undo replaces the channel list): whatever the
    // message, a window whose channel is gone closes.
    if (!channelExists()) {
        Unload();
        return;
    }
    // A whole-project undo rebuilds every channel from its snapshot, whichever channel its entry names:
    // the chain shown may hold other effects now, and other chains.
    const bool projectRestored = Msg == Msg_Undo_Applied && Parameters.Undo_DataType == Undo_Class::DataType_Project;
    // A whole-project undo may name another channel, so it has to be let past this test.
    if (Parameters.wChannelClassID != wChannelClassID_ && !projectRestored)
        return;
    const bool own = SenderClass_ID == static_cast<int32_t>(classID_);
    const bool currentChainNamed = Parameters.FX_FxChainID == currentChainID_;

    switch (Msg) {
    // The window's own messages are acted on too, because the buttons do not touch the list; this
    // refill is what shows their effect.
    case Msg_FX_AddFX:
    case Msg_FX_DeleteFX:
    case Msg_FX_ChangePriority:
        if (currentChainNamed) {
            fillFxList(currentChainID_);
            selectCurrentFx();
        }
        break;
    case Msg_FX_AddFXChain:
        // The argument asks to keep the chosen chain, as a chain added elsewhere should not switch
        // the view.
        FillFxChannelCombo(true);
        if (chainCombo_->count() > 1) {
            chainPan_->setEnabled(true);
            chainVolume_->setEnabled(true);
            ShowChainPanVolume();
        }
        break;
    // The chain on show may be the one removed, so the view returns to the first.
    case Msg_FX_RemoveFXChain:
        showFirstChain();
        break;
    case Msg_FX_UpdateFX:
        // Another sender's parameters: the panel shows what the model now holds.
        if (currentChainNamed && Parameters.FX_FxID == currentFxID_ && !own)
            onFxSelected();
        break;
    case Msg_FX_SetStatus:
        // The window's own switch is already on its row.
        if (currentChainNamed && !own) {
            fillFxList(currentChainID_);
            selectCurrentFx();
        }
        break;
    case Msg_FX_ChainPan:
    case Msg_FX_ChainVolume:
        // Another sender's value is shown, not sent again nor recorded a second time as the window's.
        if (currentChainNamed && !own) {
            // The former value is put back instead of false, so that an outer piece of code which
            // had already set the flag keeps its protection.
            const bool wasSetting = settingChainSliders_;
            settingChainSliders_ = true;
            (Msg == Msg_FX_ChainPan ? chainPan_ : chainVolume_)->setValue(Parameters.FX_FxChainPanVol_Value);
            settingChainSliders_ = wasSetting;
        }
        break;
    // The channel's effects may all be different after a load, so the chain named in the message
    // is not compared. The reselection clears the panel if the ID is no longer in the list.
    case Msg_FXPack_Load:
        showFirstChain();
        selectCurrentFx();
        break;
    case Msg_Undo_Applied:
        // A channel undo gets this far just for this window's channel, thanks to the test above
        // the switch; entries of other data types change nothing shown here.
        if (Parameters.Undo_DataType == Undo_Class::DataType_ChannelFX || projectRestored) {
            showFirstChain();
            selectCurrentFx();
        }
        break;
    default:
        break;
    }
}

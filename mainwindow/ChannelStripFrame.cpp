/*
 * Runs one mixer strip for the music or the voice channels, the kind being fixed at construction.
 * Edits are not written to the channel here: a control's handler puts the new value and the
 * current channel's ID into a message and sends it through the project's message sender. Messages
 * coming back through messageReceived change the selection and refill the controls from the
 * channel's own fields. The selected channel is held as an ID, with 0 for none, and is looked up
 * again when needed, so a deleted channel shows up as a null pointer. Initialize_Class ties the
 * strip to the current project.
 */
#include "ChannelStripFrame.h"

#include "ControlPictures.h"
#include "EffectPackBox.h"
#include "imgButton.h"
#include "meter/VUMeter_UserCtrl.h"
#include "sliders/SliderPictures.h"
#include "sliders/imgHFill.h"
#include "sliders/imgHScroll.h"
#include "sliders/imgVScroll.h"

#include "aul.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "project/Tambrel_Class.h"
#include "tambrel/TambrelBinding.h"
#include "util/PortPaths.h"
#include "util/UtilNumbers.h"
#include "vb/Rounding.h"

#include <QCursor>
#include <QHash>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The top byte is zero, which would mean fully transparent if alpha counted. QColor::fromRgb
// ignores alpha, so the colours have to go through it to come out opaque.
constexpr QRgb StripFill = 0xFAFAFB; // &HFBFAFA as RGB
constexpr QRgb StripBorder = 0x808080;
constexpr QRgb PanBorder = 0xC0C0C0;

// The font height is set in pixels as pointSize + 3, so the default 8 gives 11 pixels and the
// fixed coordinates below hold at any screen density. The label is sized once to its first text;
// whoever changes the text later must call adjustSize again.
QLabel *makeLabel(QWidget *parent, const QString &text, QPoint at, int pointSize = 8, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pointSize + 3);
    font.setBold(bold);
    label->setFont(font);
    label->move(at);
    label->adjustSize();
    return label;
}

// Double clicks on the title label rename the channel.
class TitleLabel : public QLabel {
public:
    // The callback must not be empty, since it is called without a test and an empty std::function
    // throws.
    TitleLabel(QWidget *parent, std::function<void()> onDoubleClick) : QLabel(parent), onDoubleClick_(std::move(onDoubleClick)) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override { onDoubleClick_(); }

private:
    std::function<void()> onDoubleClick_;
};

// The strip's body: the filled frame and the two group rectangles.
class StripBody : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QColor::fromRgb(StripBorder));
        painter.setBrush(QColor::fromRgb(StripFill));
        // A one-pixel outline reaches one column and row past the given size, so this ends at
        // column 324 and row 331, the last ones of the 325 by 332 body. The rows above 11 stay
        // unfilled, so the heading and channel buttons straddle the frame's top edge.
        painter.drawRect(0, 11, 324, 320);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(4, 47, 92, 256);
        painter.setPen(QColor::fromRgb(PanBorder));
        painter.drawRect(104, 251, 216, 52);
    }
};

// A strip button's picture, drawn from its SVG once per program folder, file and size: the two strips
// hold dozens of buttons of a few sizes, and parsing the same file for each of them was a good part of
// the main window's construction.
QImage stripButtonPicture(const QString &relativePath, QSize size)
{
    // Shared by all strips and never emptied. The program folder is part of the key, so a change
    // of folder gives new entries instead of pictures from the old one. There is no lock, so calls
    // belong on the GUI thread.
    static QHash<QString, QImage> drawn;
    const QString key = corvanta::programFolder() + QLatin1Char('|') + relativePath + QLatin1Char('|') + QString::number(size.width())
                        + QLatin1Char('x') + QString::number(size.height());
    const auto found = drawn.constFind(key);
    if (found != drawn.constEnd())
        return *found;
    const QImage picture = controlPicture(relativePath, size);
    // An empty picture is not remembered, so a file that could not be drawn is tried again at the
    // next request.
    if (!picture.isNull())
        drawn.insert(key, picture);
    return picture;
}

} // namespace

// A switchMode button gets mode 1 and is used where an on or off state is shown or read, as with
// Mute, Solo and the numbered channel buttons. The others get mode 0 and are used for their click
// alone.
imgButton *makeStripButton(QWidget *parent, const QString &caption, QRect place, bool switchMode)
{
    auto *button = new imgButton(parent);
    // The order must match the numbering of imgButton::Picture, because the loop casts the index
    // straight to that enum.
    static const char *const names[] = {"on-click", "on-normal", "on-mouseover", "off-click", "off-normal", "off-mouseover"};
    for (int i = 0; i < 6; ++i)
        button->setPicture(static_cast<imgButton::Picture>(i),
                           stripButtonPicture(QStringLiteral("imgbutton/%1.svg").arg(QLatin1String(names[i])), place.size()));
    button->setCaption(caption);
    button->setMode(switchMode ? 1 : 0);
    button->setGeometry(place);
    // Under a dialog the strip's labels fade to the palette's disabled text; its buttons go with them.
    button->setFadedCaptionFromPalette(true);
    // Loaded from its own properties, as a form loads its controls: it then shows its normal picture
    // rather than the mouse-over one it starts with.
    PropertyBag properties;
    // The bag is filled from the button itself, so this round trip has to follow the setters
    // above; a setting made afterwards would not be part of it.
    button->WriteProperties(properties);
    button->ReadProperties(properties);
    return button;
}

// The travel limits 6 and 114 are constants, not worked out from place, so a slider of another
// width still gets the same two limits.
imgHFill *makeStripFillSlider(QWidget *parent, QRect place, int minValue, int maxValue)
{
    auto *slider = new imgHFill(parent);
    slider->setBackgroundIMG(sliderPicture(QStringLiteral("fill-track")));
    slider->setFillImg(sliderPicture(QStringLiteral("fill-bar")));
    slider->setFillBorderImg(sliderPicture(QStringLiteral("fill-edge")));
    slider->setGeometry(place);
    slider->setMinX(6);
    slider->setMaxX(114);
    slider->setMinValue(static_cast<float>(minValue));
    slider->setMaxValue(static_cast<float>(maxValue));
    slider->setUseIntValue(true);
    return slider;
}

// All controls are placed at fixed coordinates inside body_. Later siblings lie above earlier ones
// in Qt, so the panel for an empty project is created last in order to cover the rest.
ChannelStripFrame::ChannelStripFrame(Kind kind, QWidget *parent) : QFrame(parent), kind_(kind)
{
    const bool music = kind == Music;
    resize(325, 332);
    body_ = new StripBody(this);
    body_->setGeometry(0, 0, 325, 332);

    heading_ = makeLabel(body_, music ? QStringLiteral("Music") : QStringLiteral("Voice"), QPoint(music ? 16 : 20, 0), 12, true);
    const QString kindWord = music ? QStringLiteral("music") : QStringLiteral("voice");
    // Indices 0 to 3 are the numbered buttons, 28 pixels apart from x 92 (92, 120, 148, 176).
    // Index 4 is the "+" button, set apart at x 216, which opens a menu instead of selecting a
    // channel.
    for (int i = 0; i < 5; ++i) {
        const bool more = i == 4;
        const QRect place = more ? QRect(216, 0, 26, 24) : QRect(92 + 28 * i, 0, 26, 24);
        imgButton *button = makeStripButton(body_, more ? QStringLiteral("+") : QString::number(i + 1), place, !more);
        button->setToolTip(more ? (music ? QStringLiteral("More channels...  (Shortcut: Shift + 5...0)")
                                         : QStringLiteral("More channels...  (Shortcut: '5...9')"))
                                : (music ? QStringLiteral("Select music channel %1 (Shortcut: Shift + %1)").arg(i + 1)
                                         : QStringLiteral("Select voice channel %1 (Shortcut: '%1')").arg(i + 1)));
        // Hidden until refreshChannelButtons knows how many channels there are.
        button->hide();
        connect(button, &imgButton::Click, this, [this, i] { pickChannelButton(i); });
        channelButtons_[static_cast<size_t>(i)] = button;
    }

    titleLabel_ = new TitleLabel(body_, [this] { renameChannel(); });
    titleLabel_->setFont(heading_->font());
    titleLabel_->move(music ? 108 : 110, 24);
    if (music)
        titleLabel_->setToolTip(QStringLiteral("Channel's name"));

    muteButton_ = makeStripButton(body_, QStringLiteral("Mute"), QRect(216, 28, 51, 24), true);
    soloButton_ = makeStripButton(body_, QStringLiteral("Solo"), QRect(270, 28, 51, 24), true);
    muteButton_->setToolTip(music ? QStringLiteral("Mute music channel (Shortcut: Shift + M)") : QStringLiteral("Mute voice channel (Shortcut: 'M')"));
    soloButton_->setToolTip(music ? QStringLiteral("Solo music channel (Shortcut: Shift + S)") : QStringLiteral("Solo voice channel (Shortcut: 'S')"));
    muteButton_->hide();
    // On travels as -1 and off as 0 in the message's newValue.
    connect(muteButton_, &imgButton::Click, this, [this] { sendEdit(Msg_ChannelEdit_Mute, muteButton_->Value() ? -1 : 0); });
    connect(soloButton_, &imgButton::Click, this, [this] { sendEdit(Msg_ChannelEdit_Solo, soloButton_->Value() ? -1 : 0); });

    makeLabel(body_, QStringLiteral("Volume:"), QPoint(8, 35));
    volumeSlider_ = new imgVScroll(body_);
    volumeSlider_->setEmpty_Img(sliderPicture(QStringLiteral("level-tile-unlit")));
    volumeSlider_->setFilled_Img(sliderPicture(QStringLiteral("level-tile-lit")));
    volumeSlider_->setGeometry(16, 67, 38, 222);
    volumeSlider_->setMinValue(0);
    volumeSlider_->setMaxValue(100);
    volumeSlider_->setUseIntValue(true);
    connect(volumeSlider_, &imgVScroll::ValueChanged, this, &ChannelStripFrame::volumeChanged);
    // The button handlers move the slider by 5 and leave the label, undo entry and message to the
    // slider's own change handler.
    makeStepButtons(QRect(60, 67, 33, 23), QRect(60, 91, 33, 23),
                    music ? QStringLiteral("Increase music channel volume (Shortcut: Shift + '+')") : QStringLiteral("Increase voice channel volume (Shortcut: '+')"),
                    music ? QStringLiteral("Decrease music channel volume (Shortcut: Shift + '-')") : QStringLiteral("Decrease voice channel volume (Shortcut: '-')"),
                    [this](int step) { stepVolume(step); }, 5);
    volumeLabel_ = makeLabel(body_, QStringLiteral("80%"), QPoint(58, 119));

    makeLabel(body_, QStringLiteral("Pan:"), QPoint(110, 261));
    panSlider_ = new imgHScroll(body_);
    panSlider_->setBackgroundIMG(sliderPicture(QStringLiteral("knob-track")));
    panSlider_->setButtonIMG(sliderPicture(QStringLiteral("knob")));
    panSlider_->setGeometry(154, 263, 119, 22);
    panSlider_->setMinValue(-100);
    panSlider_->setMaxValue(100);
    panSlider_->setUseIntValue(true);
    connect(panSlider_, &imgHScroll::ValueChanged, this, &ChannelStripFrame::panChanged);
    // The plus button stands to the right of the minus button, unlike the volume pair, so that
    // each lies on the side it pans to. One click is 10 of the slider's 200 units.
    makeStepButtons(QRect(132, 284, 24, 19), QRect(108, 284, 24, 19),
                    music ? QStringLiteral("Pan music channel right (Shortcut: Shift + '*')") : QStringLiteral("Pan voice channel right (Shortcut: '*')"),
                    music ? QStringLiteral("Pan music channel left (Shortcut: Shift + '/')") : QStringLiteral("Pan voice channel left (Shortcut: '/')"),
                    [this](int step) { stepPan(step); }, 10);
    makeLabel(body_, QStringLiteral("Left"), QPoint(156, 287), 7);
    makeLabel(body_, QStringLiteral("Center"), QPoint(198, 287), 7);
    makeLabel(body_, QStringLiteral("Right"), QPoint(252, 287), 7);
    // Designed at x 272, which is under the slider's last column (154 + 119 = 273): a knob at full right
    // would cover the label's first pixels. At 276 it stands clear of the slider, and in the music strip
    // in line with the vocal-removal label above it.
    panLabel_ = makeLabel(body_, QStringLiteral("+0%"), QPoint(276, 263));

    makeLabel(body_, QStringLiteral("FX:"), music ? QPoint(108, 126) : QPoint(110, 73));
    packBox_ = new EffectPackBox(kind, body_);
    packBox_->setGeometry(music ? QRect(136, 124, 149, 21) : QRect(136, 71, 141, 21));
    // Gives 0 when the selected ID no longer leads to a channel, so the pack box does not work
    // with a stale ID.
    packBox_->currentChannel = [this] { return currentChannel() ? currentChannelID_ : 0.0; };
    // The box's messages go out under this strip's sender ID. They therefore count as the strip's
    // own in messageReceived, and packMessage ignores them except for saves.
    packBox_->send = [this](int32_t msg, MsgParametersClass &p) { send(msg, p); };
    sendFocusMessages(packBox_);
    imgButton *saveFx = makeStripButton(body_, QStringLiteral("Save"), QRect(music ? 218 : 212, music ? 145 : 92, 33, 23), false);
    imgButton *setupFx = makeStripButton(body_, QStringLiteral("FX"), QRect(music ? 252 : 244, music ? 145 : 92, 33, 23), false);
    saveFx->setToolTip(QStringLiteral("Save fx settings"));
    setupFx->setToolTip(QStringLiteral("Setup FX"));
    connect(saveFx, &imgButton::Click, packBox_, &EffectPackBox::save);
    connect(setupFx, &imgButton::Click, this, [this] {
        // Project and channel are looked up at the click, because either may have changed since
        // the button was built.
        if (const std::shared_ptr<ProjectFile_Class> p = project(); p && currentChannel())
            p->FX_ShowSetupForm(currentChannelID_);
    });

    makeLabel(body_, QStringLiteral("Level:"), QPoint(4, 308));
    levelMeter_ = new VUMeter_UserCtrl(body_);
    levelMeter_->setGeometry(52, 308, 237, 21);
    levelMeter_->setBackColor(12632256);
    levelMeter_->setBarShapeWidth(3);
    levelMeter_->setBarWidth(4);
    // Matches the upper limit of levelBars, so a full result fills the whole meter.
    levelMeter_->setMaxValue(40);
    levelMeter_->setColor2(33023);
    levelMeter_->setBorderColor(4210752);
    levelMeter_->setShowEmptyBars(true);
    levelMeter_->setEmptyBarColor(15065312);

    // Covers everything from y 24 down with the strip's own fill colour. The controls are hidden
    // by being overlaid, not one by one, which is why the background must be filled; the heading
    // above stays visible.
    noChannelsPanel_ = new QWidget(body_);
    noChannelsPanel_->setGeometry(4, 24, 317, 305);
    noChannelsPanel_->setAutoFillBackground(true);
    QPalette palette = noChannelsPanel_->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(StripFill));
    noChannelsPanel_->setPalette(palette);
    QLabel *none = makeLabel(noChannelsPanel_, music ? QStringLiteral("No music channels present in the project.")
                                                     : QStringLiteral("No voice channels present in the project."),
                             QPoint(56, 92));
    none->setWordWrap(true);
    none->resize(213, 25);

    levelTimer_.setInterval(MeterIntervalMs);
    connect(&levelTimer_, &QTimer::timeout, this, &ChannelStripFrame::levelTick);
}

ChannelStripFrame::~ChannelStripFrame()
{
    // The message handler holds a weak pointer to this token next to a callback that captures
    // this. Letting go of it first ends the strip's hold before any other member is torn down.
    lifetime_.reset();
}

// ---- Channels of the kind -----------------------------------------------------------------------------

std::shared_ptr<ProjectFile_Class> ChannelStripFrame::project() const
{
    return CurrentProject();
}

// ID 0 means no channel and is never looked up. The search covers the strip's own kind only, so
// the ID of a voice channel is not looked for among the music channels.
std::shared_ptr<Channel_Class> ChannelStripFrame::channel(double channelID) const
{
    const std::shared_ptr<ProjectFile_Class> p = project();
    if (!p || channelID == 0)
        return nullptr;
    return kind_ == Music ? p->Chn_GetMusicChannelObj_by_ID(channelID) : p->Chn_GetVoiceChannelObj_by_ID(channelID);
}

int32_t ChannelStripFrame::channelCount() const
{
    const std::shared_ptr<ProjectFile_Class> p = project();
    if (!p)
        return 0;
    return kind_ == Music ? p->Chn_GetMusicChannel_TotalN() : p->Chn_GetVoiceChannel_TotalN();
}

// The index counts from 0 within the strip's kind: the channel on button 5 of a longer strip would
// be index 4.
std::shared_ptr<Channel_Class> ChannelStripFrame::channelAt(int32_t index) const
{
    const std::shared_ptr<ProjectFile_Class> p = project();
    if (!p)
        return nullptr;
    return kind_ == Music ? p->Chn_GetMusicChannelObj_by_Index(index) : p->Chn_GetVoiceChannelObj_by_Index(index);
}

int32_t ChannelStripFrame::selectMessage() const
{
    return kind_ == Music ? Msg_SelectMusicChannel : Msg_SelectVoiceChannel;
}

// ---- Per project -------------------------------------------------------------------------------------

void ChannelStripFrame::Initialize_Class()
{
    // Each call starts afresh with a new sender ID, no selection and a new handler, and drops the
    // strip's reference to the previous handler. The ID is taken before the handler is registered,
    // so that the first message to arrive is already compared with the new one.
    classID_ = Module1_NewClassID();
    currentChannelID_ = 0;
    handler_ = std::make_shared<MsgHandlerClass>();
    handler_->SetOwner(std::weak_ptr<const void>(lifetime_),
                       [this](int32_t sender, int32_t msg, MsgParametersClass &p) { messageReceived(sender, msg, p); });
    if (const std::shared_ptr<ProjectFile_Class> p = project())
        p->MsgSender()->Add_MsgHandlerOBJ(10, handler_);
    for (imgButton *button : channelButtons_)
        button->hide();
    levelMeter_->setValue(0);
    packBox_->fill();
    // Widgets added to the body after construction would otherwise lie above the panel.
    noChannelsPanel_->raise();
}

// ---- Sending -----------------------------------------------------------------------------------------

void ChannelStripFrame::send(int32_t msg, MsgParametersClass &parameters)
{
    // The ID is kept as a double and rounded here just as in messageReceived; the two must agree,
    // or the strip would take its own messages for those of another sender. Without a project the
    // message is dropped.
    if (const std::shared_ptr<ProjectFile_Class> p = project())
        p->MsgSender()->SendMsg(static_cast<int32_t>(std::lround(classID_)), msg, parameters);
}

// Nothing is sent while showChannel fills the controls, since those changes come from the channel
// and would only be echoed back as edits.
void ChannelStripFrame::sendEdit(int32_t msg, double newValue)
{
    if (refreshing() || !currentChannel())
        return;
    MsgParametersClass parameters;
    parameters.wChannelClassID = currentChannelID_;
    parameters.newValue = newValue;
    send(msg, parameters);
}

// Joins a run of slider changes on one channel into a single undo entry. Dragging the volume from
// 80 to 60 adds an entry at the first change and none after it. A pan change right after that
// joins the same entry, because both sliders share SliderUndoID; a change on another channel
// starts a new one.
void ChannelStripFrame::addSliderUndo()
{
    const std::shared_ptr<ProjectFile_Class> p = project();
    if (!p || !currentChannel())
        return;
    const std::shared_ptr<Undo_Class> undo = p->Undo();
    if (undo->CurUndo_SpecialID() == SliderUndoID && undo->CurUndo_ChannelID() == currentChannelID_)
        return;
    undo->AddUndo(QStringLiteral("change channel properties"), Undo_Class::DataType_ChannelProperties, currentChannelID_, SliderUndoID);
}

// Only asks for the selection. currentChannelID_ changes when the message arrives in
// messageReceived, and not at all if the message was cancelled.
void ChannelStripFrame::selectChannel(double channelID)
{
    MsgParametersClass parameters;
    parameters.selectNewChannelID = channelID;
    send(selectMessage(), parameters);
}

// ---- User edits --------------------------------------------------------------------------------------

void ChannelStripFrame::sliderMoved(QLabel *label, const QString &text, int32_t msg, float value)
{
    // The label is written before the refreshing test on purpose: showChannel sets only the
    // sliders and leaves their percentage texts to this step.
    if (label) {
        label->setText(text);
        label->adjustSize();
    }
    // sendEdit makes the same test, but addSliderUndo does not look at refreshing, so without this
    // line merely showing a channel could add an undo entry.
    if (refreshing() || !currentChannel())
        return;
    // The entry has to come before the message, while the channel still has its old values.
    addSliderUndo();
    sendEdit(msg, value);
}

// Both buttons share one callback, which gets +amount from the first and -amount from the second.
void ChannelStripFrame::makeStepButtons(QRect plus, QRect minus, const QString &plusTip, const QString &minusTip,
                                        std::function<void(int)> step, int amount)
{
    imgButton *up = makeStripButton(body_, QStringLiteral("+"), plus, false);
    imgButton *down = makeStripButton(body_, QStringLiteral("-"), minus, false);
    up->setToolTip(plusTip);
    down->setToolTip(minusTip);
    connect(up, &imgButton::Click, this, [step, amount] { step(amount); });
    connect(down, &imgButton::Click, this, [step, amount] { step(-amount); });
}

void ChannelStripFrame::volumeChanged(float value)
{
    sliderMoved(volumeLabel_, QString::number(std::lround(value)) + QLatin1Char('%'), Msg_ChannelEdit_Volume, value);
}

void ChannelStripFrame::panChanged(float value)
{
    // Zero and positive values get a plus sign, while negative ones bring their own minus: 0 gives
    // "+0%", 25 gives "+25%" and -30 gives "-30%". The message carries the unrounded value.
    const long v = std::lround(value);
    sliderMoved(panLabel_, (v >= 0 ? QStringLiteral("+") : QString()) + QString::number(v) + QLatin1Char('%'), Msg_ChannelEdit_Pan, value);
}

void ChannelStripFrame::stepVolume(int step)
{
    // Goes through the slider, so a step takes the same route as a drag, and quick steps on one
    // channel share an undo entry.
    volumeSlider_->setValue(volumeSlider_->Value() + static_cast<float>(step));
}

void ChannelStripFrame::stepPan(int step)
{
    panSlider_->setValue(panSlider_->Value() + static_cast<float>(step));
}

void ChannelStripFrame::pickChannelButton(int index)
{
    if (index == 4) {
        corvanta::PopupMenuModel menu;
        const std::vector<MoreItem> items = moreChannelsMenu();
        // Menu IDs are the list position plus 1, so that 0 is left to mean no choice. With six
        // channels the list holds the fifth and sixth; choosing ID 2 picks items[1], the sixth
        // channel.
        for (size_t i = 0; i < items.size(); ++i)
            menu.items.push_back({items[i].caption, corvanta::MenuTypeText,
                                  items[i].checked ? corvanta::MenuStateChecked : corvanta::MenuStateNormal,
                                  static_cast<int32_t>(i + 1), false, {}});
        const QPoint at = QCursor::pos();
        const int32_t chosen = corvanta::Ui().popupMenus().trackPopupMenu(menu, at.x(), at.y());
        if (chosen >= 1 && chosen <= static_cast<int32_t>(items.size()))
            selectChannel(items[static_cast<size_t>(chosen - 1)].channelID);
        return;
    }
    if (const std::shared_ptr<Channel_Class> c = channelAt(index))
        selectChannel(c->ClassID());
    // Puts the pressed state back on the current channel, whatever the click did to the button,
    // also when the selection was cancelled or the channel was not found.
    refreshChannelButtons();
}

void ChannelStripFrame::renameChannel()
{
    const std::shared_ptr<Channel_Class> c = currentChannel();
    if (!c)
        return;
    // The same title again still makes an entry and a message: the user asked for a rename.
    const QString name = corvanta::Ui().inputBoxes().inputBox(QStringLiteral("Insert the channel's name:"),
                                                              QStringLiteral("Change name"), titleLabel_->text()).trimmed();
    // A name that is empty after trimming ends here, with neither an undo entry nor a message.
    if (name.isEmpty())
        return;
    // Added before the message goes out, so the entry is made while the old title still stands.
    project()->Undo()->AddUndo(QStringLiteral("change name"), Undo_Class::DataType_ChannelProperties, currentChannelID_, -1);
    MsgParametersClass parameters;
    parameters.wChannelClassID = currentChannelID_;
    parameters.newValueString = name;
    send(Msg_ChannelEdit_Title, parameters);
}

// Lists the channels that have no numbered button, so position 0 is channel index 4. Seven
// channels give indices 4, 5 and 6; fewer than five give an empty list.
std::vector<ChannelStripFrame::MoreItem> ChannelStripFrame::moreChannelsMenu() const
{
    std::vector<MoreItem> items;
    const int32_t n = channelCount();
    if (n < 5)
        return items;
    for (int32_t i = 4; i < n; ++i) {
        const std::shared_ptr<Channel_Class> c = channelAt(i);
        items.push_back({c->Title, c->ClassID(), c->ClassID() == currentChannelID_});
    }
    return items;
}

// ---- Showing -----------------------------------------------------------------------------------------

void ChannelStripFrame::refreshChannelButtons()
{
    const int32_t n = channelCount();
    for (int i = 0; i < 4; ++i) {
        imgButton *button = channelButtons_[static_cast<size_t>(i)];
        // A single channel gets no button, as there is nothing to choose between. With three
        // channels buttons 1 to 3 show and the fourth is hidden. The index is tested before
        // channelAt is called, so it is asked only for positions below the count.
        const std::shared_ptr<Channel_Class> c = n >= 2 && i < n ? channelAt(i) : nullptr;
        button->setVisible(c != nullptr);
        // If the current channel is the fifth or later, none of the four is shown as pressed.
        button->setValue(c && c->ClassID() == currentChannelID_);
    }
    channelButtons_[4]->setVisible(n >= 5);
}

void ChannelStripFrame::selectFirstChannelIfNone()
{
    if (currentChannel())
        return;
    // Drops an ID whose channel is gone before asking for another, so a project with no channels,
    // or a cancelled selection, ends with 0 and not a stale ID.
    currentChannelID_ = 0;
    if (const std::shared_ptr<Channel_Class> first = channelAt(0))
        selectChannel(first->ClassID());
}

// Capitalises letters only at the start or right after white space: "deep VOICE" becomes "Deep
// Voice", and "lo-fi 2nd room" becomes "Lo-fi 2nd Room", since the hyphen and the digit each end
// the word start. An empty name stands for settings that belong to no stored pack.
QString ChannelStripFrame::packCaption(const QString &storedName)
{
    if (storedName.isEmpty())
        return QStringLiteral("(Custom)");
    QString caption = storedName.toLower();
    bool wordStart = true;
    for (QChar &ch : caption) {
        if (wordStart && ch.isLetter())
            ch = ch.toUpper();
        wordStart = ch.isSpace();
    }
    return caption;
}

void ChannelStripFrame::showChannel()
{
    // Marks the strip as refreshing until the function returns, so the setValue calls below send
    // no edits and add no undo entries.
    Refreshing guard(*this);
    const std::shared_ptr<Channel_Class> c = currentChannel();
    noChannelsPanel_->setVisible(channelCount() == 0);
    muteButton_->setVisible(c != nullptr);
    // Without a channel the sliders keep their last values; sendEdit and sliderMoved then refuse
    // to send anything.
    if (!c) {
        titleLabel_->clear();
        return;
    }
    showKindRows(*c);
    titleLabel_->setText(c->Title);
    titleLabel_->adjustSize();
    panSlider_->setValue(static_cast<float>(c->pan));
    volumeSlider_->setValue(static_cast<float>(c->volume));
    muteButton_->setValue(c->Mute);
    soloButton_->setValue(c->Solo);
    packBox_->setEditText(packCaption(c->FXPack_Name));
}

void ChannelStripFrame::packMessage(bool fromOther, int32_t msg, MsgParametersClass &p)
{
    // IDs travel as doubles, so they are compared after rounding.
    const bool forCurrent = currentChannel() && std::lround(p.wChannelClassID) == std::lround(currentChannelID_);
    if (msg == Msg_FXPack_Save) {
        // A saved pack joins the list of its own kind whichever channel it came from; the shown
        // text changes only if that channel is the current one.
        if (p.FXPack_ChannelMode != kind_ || p.CancelMessage)
            return;
        const QString shown = packBox_->addPack(p.FXPack_FilePath);
        if (forCurrent)
            packBox_->setEditText(shown);
        return;
    }
    // For the strip's own load or effect messages the box text is left as it is.
    if (!fromOther || !forCurrent)
        return;
    // A pack loaded by another window shows under its file's name; an effect edit makes "(custom)".
    if (msg == Msg_FXPack_Load && !p.CancelMessage)
        packBox_->setEditText(EffectPackBox::displayName(QFileInfo(p.FXPack_FilePath).fileName()));
    else
        packBox_->setEditText(packCaption(currentChannel()->FXPack_Name));
}

// The stored pointers are only compared in eventFilter, which turns focus changes of these fields
// into messages.
void ChannelStripFrame::sendFocusMessages(QWidget *field)
{
    focusFields_.push_back(field);
    field->installEventFilter(this);
}

bool ChannelStripFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and still goes to the base class, so the field gets its focus
    // change as usual.
    if (std::find(focusFields_.begin(), focusFields_.end(), watched) != focusFields_.end() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        MsgParametersClass parameters;
        send(event->type() == QEvent::FocusIn ? Msg_TextFocus_Got : Msg_TextFocus_Lost, parameters);
    }
    return QFrame::eventFilter(watched, event);
}

// A channel has to be chosen before showChannel runs. The buttons are drawn before that choice,
// and the select message it causes redraws them with the new one pressed.
void ChannelStripFrame::refreshAll()
{
    refreshChannelButtons();
    noChannelsPanel_->setVisible(channelCount() == 0);
    selectFirstChannelIfNone();
    showChannel();
}

// ---- Level meter -------------------------------------------------------------------------------------

void ChannelStripFrame::readLevel(uint32_t handle, int32_t &left, int32_t &right)
{
    // Zeroed first, so the caller has defined values even if the call throws before writing them.
    left = right = 0;
    try {
        tambrel::GetRMSLevel(handle, &left, &right);
    } catch (const tambrel::BindingError &) {
        // Without the engine there is no level to show.
    }
}

// Turns two raw levels into 0 to 40 bars, one per decibel over the top 40. The volume is applied
// before the conversion, so a level of 8000 at volume 0.5 counts as 4000. A result of -12 dB gives
// 28 bars, -45 dB is clamped to 0 and anything above 0 dB to 40. If both sides are under 50 the
// conversion is skipped.
int32_t ChannelStripFrame::levelBars(int32_t left, int32_t right, double volume)
{
    if (left < 50 && right < 50)
        return 0;
    const auto scaled = [volume](int32_t level) { return static_cast<int32_t>(vb::RoundHalfEven(level * volume)); };
    const double dB = vb::RoundHalfEven(Util_LevelToDB(scaled(left), scaled(right)));
    return static_cast<int32_t>(vb::RoundHalfEven(Util_Clamp(dB + 40, 0, 40)));
}

void ChannelStripFrame::startLevelMeter()
{
    // The metered channel is kept apart from the selected one and follows it only when this is
    // called. If the timer already runs, just the channel changes and the ticking goes on.
    meteredChannelID_ = currentChannelID_;
    if (!levelTimer_.isActive())
        levelTimer_.start();
}

void ChannelStripFrame::levelTick()
{
    int32_t bars = 0;
    // If the metered channel is gone, bars stays 0 and the meter falls to empty.
    if (const std::shared_ptr<Channel_Class> c = channel(meteredChannelID_)) {
        int32_t left = 0;
        int32_t right = 0;
        readLevel(c->BassMixStreamOUT_Handle, left, right);
        // An unreadable volume counts as full: the levels alone then decide, as they do for a
        // channel the engine no longer knows (no level, no bar).
        float volume = 1.0f;
        if (!aul_attr_get(c->BassMixStreamOUT_Handle, AUL_ATTR_VOL, &volume))
            volume = 1.0f;
        bars = levelBars(left, right, volume);
    }
    // The meter is touched only when the number of bars differs, which spares it needless updates
    // on steady or silent ticks.
    if (bars != levelMeter_->Value())
        levelMeter_->setValue(bars);
}

// ---- Messages ----------------------------------------------------------------------------------------

void ChannelStripFrame::messageReceived(int32_t sender, int32_t msg, MsgParametersClass &p)
{
    const bool fromOther = sender != static_cast<int32_t>(std::lround(classID_));
    switch (msg) {
    case Msg_RefreshAll:
        // A refresh from another sender drops the selection, so refreshAll goes to the first
        // channel; the strip's own refresh keeps the current one.
        if (fromOther)
            currentChannelID_ = 0;
        refreshAll();
        break;
    case Msg_AddChannel_Music:
    case Msg_AddChannel_Voice:
        // True when both sides agree: a music channel added for the music strip, or a voice
        // channel for the voice strip.
        if ((msg == Msg_AddChannel_Music) == (kind_ == Music))
            refreshAll();
        break;
    case Msg_DeleteChannel:
        // Cleared before the refresh, so that selectFirstChannelIfNone looks for a replacement.
        if (std::lround(p.wChannelClassID) == std::lround(currentChannelID_))
            currentChannelID_ = 0;
        refreshAll();
        break;
    case Msg_ChannelEdit_Pan:
    case Msg_ChannelEdit_Volume:
    case Msg_ChannelEdit_Mute:
    case Msg_ChannelEdit_Solo:
    case Msg_ChannelEdit_Title:
        if (std::lround(p.wChannelClassID) == std::lround(currentChannelID_)) {
            showChannel();
            if (msg == Msg_ChannelEdit_Title)
                refreshChannelButtons();
        }
        break;
    case Msg_SelectMusicChannel:
    case Msg_SelectVoiceChannel:
        if (msg == selectMessage() && !p.CancelMessage) {
            // Called before the ID changes, so it still runs with the old channel as the current
            // one.
            channelChanging();
            // An ID not found in this kind leaves the old selection in place.
            if (channel(p.selectNewChannelID))
                currentChannelID_ = p.selectNewChannelID;
            refreshChannelButtons();
            showChannel();
            const std::shared_ptr<ProjectFile_Class> pr = project();
            // While nothing plays, the meter stays on its former channel; the next play message
            // moves it to the selected one.
            if (pr && pr->Player() && pr->Player()->isPlaying())
                startLevelMeter();
        }
        break;
    case Msg_Player_Play:
        startLevelMeter();
        break;
    case Msg_FX_AddFX:
    case Msg_FX_AddFXChain:
    case Msg_FX_DeleteFX:
    case Msg_FX_RemoveFXChain:
    case Msg_FX_UpdateFX:
    case Msg_FX_ChangePriority:
    case Msg_FX_ChainPan:
    case Msg_FX_ChainVolume:
    case Msg_FXPack_Load:
    case Msg_FXPack_Save:
        packMessage(fromOther, msg, p);
        break;
    case Msg_Undo_Applied:
        if (p.Undo_DataType == 1 || p.Undo_DataType == 4) {
            // For type 1 the channel is the one named in the message, for type 4 the current one.
            // The selection is cleared only if that is the current channel and the undo has
            // removed it; otherwise it survives the refresh.
            const double target = p.Undo_DataType == 1 ? std::round(p.wChannelClassID) : currentChannelID_;
            if (target == currentChannelID_ && !channel(currentChannelID_))
                currentChannelID_ = 0;
            refreshAll();
        }
        break;
    default:
        break;
    }
    // Runs after the common handling and for each message, including those the switch passes over,
    // so it sees the selection already updated.
    kindMessage(sender, msg, p);
}

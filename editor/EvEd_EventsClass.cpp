// The event object: drawing, the copies to its picture, the play-position line and the event menu.
#include "EvEd_EventsClass.h"

#include "EventMenu.h"
#include "menus/UTIL_cVBPopUpMenu.h"

#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgParametersClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilNumbers.h"
#include "vb/Rounding.h"


#include <exception>

namespace {

// Keeps one event's picture on an off-screen surface and copies parts of it out through target_.
// The setters store placement, scale, height and event; Draw_vDC renders once these are known,
// first the frame, then the waveform into the inner area the frame leaves. Drawing does not copy:
// UpdatePictureBox or UpdatePictureBoxArea has to follow. Mouse events go to the frame first,
// which sets Cancel when its close button takes them, and the resulting commands leave through
// passMsg.
struct WaveColours {
    int32_t background, foreground, fadeIn, fadeOut;
};
constexpr WaveColours kSelectedColours{0xFFFFFF, 0xE34040, 0xCDF3FF, 0xA5E9FF};
constexpr WaveColours kUnselectedColours{0xF1F0F0, 0x838080, 0xDFD9D9, 0xCECED6};

// The editor's picture boxes as the surfaces are made like them: text on a transparent background.
DeviceContext *pictureBoxDC()
{
    // Built on the first call and shared by all event surfaces afterwards.
    static DeviceContext dc = [] {
        DeviceContext made;
        made.backMode = DeviceContext::kTransparent;
        return made;
    }();
    return &dc;
}

} // namespace

EvEd_EventsClass::EvEd_EventsClass()
{
    // Both callbacks hold this, so the object must stay at its address and not be copied or moved.
    drawBackOBJ_.UpdatehDC = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        UpdatePictureBoxArea(x1, y1, x2, y2);
    };
    drawBackOBJ_.CloseButtonClicked = [this] { passMsg(Msg_EvEdPriv_CloseButton, nullptr); };
}

void EvEd_EventsClass::setClassID(double value)
{
    // -1 means not set yet. A second call is refused and the first ID stays, unlike setEventID,
    // which warns but takes the new value.
    if (classID_ != -1) {
        corvanta::MsgBox(QStringLiteral("EvEd_EventsClass::ClassID\r\nID already set"));
        return;
    }
    classID_ = value;
}

void EvEd_EventsClass::setEventID(int32_t value)
{
    if (!Special_IgnoreSetIDWarning && eventIDSetCount_ > 0)
        corvanta::MsgBox(
            QStringLiteral("EvEd_EventsClass:EventID already set, it is recommended to use another instantce"));
    eventID_ = value;
    ++eventIDSetCount_;
}

void EvEd_EventsClass::setSelected(bool value)
{
    // Keeps the object alive until the method returns, even if the callback drops the last outside
    // reference. It helps only when a shared_ptr owns the object; otherwise lock() gives null.
    const std::shared_ptr<EvEd_EventsClass> keep = weak_from_this().lock();
    selected_ = value;
    if (selected_ != prevSelected_) {
        Draw_vDC();
        UpdatePictureBox();
        if (onSelectedChanged)
            onSelectedChanged(selected_);
    }
    prevSelected_ = selected_;
}

// Hiding gives up the target and the surface. Showing sets just the flag, so Draw_vDC does nothing
// until there is a target again.
void EvEd_EventsClass::setVisible(bool value)
{
    visible_ = value;
    if (!value) {
        target_ = nullptr;
        drawBackOBJ_.Remove_vDC();
        releaseSurface();
    }
}

void EvEd_EventsClass::releaseSurface()
{
    surface_.Destroy();
    surfaceValid_ = false;
    // Without a key the next Draw_vDC cannot mistake the destroyed picture for a current one.
    drawnKey_.reset();
    lineX_ = NoneValue;
}

// Turns the placement into the range of picture columns in view. With a container of 600 and a
// width of 1000, picLeft -50 gives 50 to 650 and picLeft 100 gives 0 to 500.
void EvEd_EventsClass::Set_VisibleArea(int32_t picLeft, int32_t picWidth, int32_t ContainerWidth, bool Update_vDC)
{
    lastPicLeft_ = picLeft;
    lastPicWidth_ = picWidth;
    lastContainerWidth_ = ContainerWidth;
    visibleStartX_ = picLeft < 0 ? -picLeft : 0;
    if (picLeft + picWidth <= ContainerWidth)
        visibleEndX_ = picWidth;
    else
        visibleEndX_ = picLeft < 0 ? visibleStartX_ + ContainerWidth : visibleStartX_ + ContainerWidth - picLeft;
    // The previous range is updated below even when Update_vDC is false, so a caller passing false
    // has to call Draw_vDC itself.
    if (Update_vDC && (visibleStartX_ != prevVisibleStartX_ || visibleEndX_ != prevVisibleEndX_))
        Draw_vDC();
    prevVisibleStartX_ = visibleStartX_;
    prevVisibleEndX_ = visibleEndX_;
}

// With Update_vDC false the value is only stored, so several settings can change before a single
// drawing.
void EvEd_EventsClass::Set_Scale(double workScale, bool Update_vDC)
{
    scaleMS_ = workScale;
    if (Update_vDC)
        Draw_vDC();
}

void EvEd_EventsClass::Set_BackColor(int32_t wColor, bool Update_vDC)
{
    // Draw_vDC returns early as long as this is UnsetBackColor.
    backColor_ = wColor;
    if (Update_vDC)
        Draw_vDC();
}

void EvEd_EventsClass::Set_Height(int32_t vNewValue, bool Update_vDC)
{
    pictureHeight_ = vNewValue;
    if (Update_vDC)
        Draw_vDC();
}

void EvEd_EventsClass::Set_EventType(int32_t EventType)
{
    drawBackOBJ_.SetEventType(EventType);
    curEventType_ = EventType;
    if (EventType != 0)
        corvanta::MsgBox(QStringLiteral("EvEd_EventsClass::Set_EventType   Invalid event type"));
}

void EvEd_EventsClass::bind(std::shared_ptr<CDC_Event_Wave_Class> event)
{
    waveEvent_ = std::move(event);
    snapshot_ = MakeEventWaveSnapshot();
    // The key compares the event and snapshot by address, and a new object can land on a freed
    // one's address. Clearing it forces the next drawing.
    drawnKey_.reset();
    if (waveEvent_)
        snapshot_->GenerateSnapshot(waveEvent_->FilePath);
}

void EvEd_EventsClass::Set_EventObj_From_CDC(double ChannelClassID)
{
    const std::shared_ptr<EvEd_EventsClass> keep = weak_from_this().lock();
    std::shared_ptr<CDC_Event_Wave_Class> event;
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelClassObj_by_ID(ChannelClassID))
            channel->CDC->GetEventOBJ(eventID_, event);
    // Without a project or channel the event is null, and the picture becomes a frame with an
    // empty title and no waveform. The lookup uses eventID_, so that must be set first.
    bind(std::move(event));
}

void EvEd_EventsClass::Set_EventObj(std::shared_ptr<CDC_Event_Wave_Class> waveEventOBJ)
{
    const std::shared_ptr<EvEd_EventsClass> keep = weak_from_this().lock();
    try {
        bind(std::move(waveEventOBJ));
    } catch (const std::exception &) {
        // A live resize passes changed copies; one that cannot be drawn keeps the previous picture.
    }
}

QString EvEd_EventsClass::TitleWithGain(const QString &title, double gainFactor)
{
    // Only a factor of exactly 1 leaves the title bare; a gain of 3 dB turns "Intro" into "Intro
    // (Gain: 3.0 dB)".
    if (gainFactor == 1.0)
        return title;
    // The number always shows a point and the title is left exactly as it is.
    return title + QStringLiteral(" (Gain: ") + QString::number(Util_GainFactorToDB(gainFactor), 'f', 1) +
           QStringLiteral(" dB)");
}

void EvEd_EventsClass::Draw_vDC()
{
    if (pictureHeight_ == NoneValue || scaleMS_ == NoneValue || visibleStartX_ == NoneValue ||
        visibleEndX_ == NoneValue || !target_ || backColor_ == UnsetBackColor)
        return;
    const QString title = waveEvent_ ? TitleWithGain(waveEvent_->Title, waveEvent_->GainFactor) : QString();
    // Holds what the picture depends on. The position enters only as the hidden parts left and
    // right: in a container of 800, an event 200 wide gives 0 and 0 at both 100 and 140, but 0 and
    // 100 at 700. The scale is rounded half to even, so 12.5 counts as 12, and the waveform is
    // drawn with that same number.
    const DrawKey key{visibleStartX_,
                      visibleEndX_,
                      pictureHeight_,
                      static_cast<int32_t>(vb::RoundHalfEven(scaleMS_)),
                      lastPicWidth_,
                      std::min(lastPicLeft_, 0),
                      std::max(0, lastPicLeft_ + lastPicWidth_ - lastContainerWidth_),
                      selected_,
                      title,
                      waveEvent_ ? waveEvent_->GainFactor : 1.0,
                      waveEvent_ ? waveEvent_->fadeIn_EndMS : 0,
                      waveEvent_ ? waveEvent_->fadeOut_StartMS : 0,
                      waveEvent_ ? waveEvent_->StartMS : 0,
                      waveEvent_ ? waveEvent_->EndMS : 0,
                      waveEvent_.get(),
                      snapshot_.get()};
    // A placement that changes nothing the picture shows (a scroll step of an event wholly in view)
    // keeps the picture; only the play-position line starts afresh.
    lineX_ = NoneValue;
    if (surfaceValid_ && drawnKey_ && *drawnKey_ == key)
        return;
    ++drawCount_;
    // The surface is as wide as the visible columns, not the event: the range 50 to 650 makes it
    // 600 wide.
    surface_.Create(pictureBoxDC(), visibleEndX_ - visibleStartX_, pictureHeight_);
    // Needed on each drawing, since hiding the event took the surface away from the frame.
    drawBackOBJ_.Set_vDC(&surface_);
    drawBackOBJ_.Draw(title, lastPicLeft_, lastPicWidth_, lastContainerWidth_, pictureHeight_);
    // Must come after the frame's Draw, which works out the inner area the waveform is fitted
    // into.
    drawBackOBJ_.GetContainerArea(innerLeft_, innerRight_, innerTop_, innerBottom_);
    if (snapshot_ && waveEvent_ && surface_.IsCreated()) {
        const WaveColours &c = selected_ ? kSelectedColours : kUnselectedColours;
        snapshot_->BackgroundColor = c.background;
        snapshot_->ForegroundColor = c.foreground;
        snapshot_->FadeIn_BackColor = c.fadeIn;
        snapshot_->FadeOut_BackColor = c.fadeOut;
        snapshot_->fadeIn_EndMS = waveEvent_->fadeIn_EndMS;
        snapshot_->fadeOut_StartMS = waveEvent_->fadeOut_StartMS;
        snapshot_->GainFactor = waveEvent_->GainFactor;
        snapshot_->Draw(surface_, innerLeft_, innerTop_, innerRight_, innerBottom_, lastPicLeft_, waveEvent_->StartMS,
                        waveEvent_->EndMS, key.scale);
    }
    drawnKey_ = key;
    surfaceValid_ = true;
}

void EvEd_EventsClass::UpdatePictureBox()
{
    if (PictureBox_skipUpdate || !target_ || !surfaceValid_)
        return;
    target_(QRect(0, 0, surface_.Width(), surface_.Height()));
    PictureBox_UpdatedFlag = true;
}

// Copies unless a whole copy has already set the flag; partial copies do not set it.
void EvEd_EventsClass::UpdarePictureBox_UsingFlagCheck()
{
    if (!PictureBox_UpdatedFlag)
        UpdatePictureBox();
}

void EvEd_EventsClass::UpdatePictureBoxArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (PictureBox_skipUpdate || !target_ || !surfaceValid_)
        return;
    // x2 and y2 are exclusive: 70 to 71 copies one column.
    target_(QRect(x1, y1, x2 - x1, y2 - y1));
}

// X counts from the event's start, not from the surface. The line is not drawn into the surface;
// lineX_ records its column, and copying the old column from the surface again removes it there.
void EvEd_EventsClass::Draw_TimePosLine(int32_t X)
{
    if (!target_ || !surfaceValid_)
        return;
    if (lineX_ != NoneValue)
        UpdatePictureBoxArea(lineX_, innerTop_, lineX_ + 1, innerBottom_);
    // With visibleStartX_ at 50, X = 120 becomes surface column 70.
    X -= visibleStartX_;
    if (X < innerLeft_ || X > innerRight_) {
        // Outside the waveform there is no line, and the next call has no old column to restore.
        lineX_ = NoneValue;
        return;
    }
    lineX_ = X;
    UpdatePictureBoxArea(X, innerTop_, X + 1, innerBottom_);
}

void EvEd_EventsClass::passMsg(int32_t Msg, MsgParametersClass *Parameters)
{
    if (!Owner_MsgHandler)
        return;
    MsgParametersClass none;
    // PassMsg gets an object in every case, an empty one when the caller has no parameters.
    Owner_MsgHandler->PassMsg(static_cast<int32_t>(classID_), Msg, Parameters ? *Parameters : none);
}

void EvEd_EventsClass::Mouse_Click(bool &Cancel)
{
    const std::shared_ptr<EvEd_EventsClass> keep = weak_from_this().lock();
    drawBackOBJ_.Mouse_Click(Cancel);
    // A click carries no button, so the one from the last release the frame did not claim decides;
    // only button 2 opens the menu.
    if (Cancel || lastMouseButton_ != 2)
        return;
    passMsg(Msg_EvEdPriv_RightClick, nullptr);
    UTIL_cVBPopUpMenu menu;
    EventMenu_Build(menu, waveEvent_ ? waveEvent_->GainFactor : 1.0);
    const int32_t chosen = menu.ShowMenu(nullptr);
    // The menu is unloaded before the command goes out; a choice without a command sends nothing.
    menu.MenuUnload();
    if (const std::optional<EventMenuCommand> command = EventMenu_CommandFor(chosen)) {
        MsgParametersClass parameters;
        parameters.EventEditorPrivMSG_NewValue = command->newValue;
        passMsg(command->msg, &parameters);
    }
}

void EvEd_EventsClass::Mouse_DblClick(bool &Cancel)
{
    drawBackOBJ_.Mouse_DblClick(Cancel);
}

void EvEd_EventsClass::Mouse_MouseDown(int32_t Button, int32_t Shift, int32_t X, int32_t Y, bool &Cancel)
{
    drawBackOBJ_.Mouse_MouseDown(Button, Shift, X, Y, Cancel);
}

void EvEd_EventsClass::Mouse_MouseMove(int32_t Button, int32_t Shift, int32_t X, int32_t Y, bool &Cancel)
{
    drawBackOBJ_.Mouse_MouseMove(Button, Shift, X, Y, Cancel);
}

void EvEd_EventsClass::Mouse_MouseUp(int32_t Button, int32_t Shift, int32_t X, int32_t Y, bool &Cancel)
{
    drawBackOBJ_.Mouse_MouseUp(Button, Shift, X, Y, Cancel);
    // A release taken by the close button leaves the earlier value.
    if (!Cancel)
        lastMouseButton_ = Button;
}

void EvEd_EventsClass::Mouse_OutsideControlArea()
{
    drawBackOBJ_.Mouse_OutsideControlArea();
}

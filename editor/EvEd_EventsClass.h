// The drawable object of one audio event on the timeline. It draws the event into an offscreen surface
// that holds only the event's visible columns: the skinned frame with the title (and the gain, when
// there is one) and the close button, then the waveform overview in the frame's inner area. The editor
// paints that surface where the event's picture lies; the play-position line inside the event is an
// overlay the editor paints from LineX, so moving it never touches the surface.
//
// The object changes nothing in the project: a command chosen on the event (its popup menu, its close
// button) goes as one of the editor's private messages straight to the editor's unregistered
// subscriber, Owner_MsgHandler, with the object's ClassID as the sender.
//
// Coordinates: picture x = 0 is the event's logical left (its time on the screen), even left of the
// area; surface x = 0 is the first visible column, picture x = VisibleStartX.
//
// UI thread only. Hold by shared_ptr: the editor may release the object inside the handler of a
// message the object itself passed, so every public operation keeps it alive until it returns.
#pragma once

#include "EvEd_DrawEvent_Background.h"
#include "EventWaveSnapshot.h"
#include "UTIL_VirtualDC.h"

#include "util/NoneValue.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CDC_Event_Wave_Class;
class MsgHandlerClass;
class MsgParametersClass;

class EvEd_EventsClass : public std::enable_shared_from_this<EvEd_EventsClass> {
public:
    // The picture the surface is copied to: it receives the changed rectangle in surface coordinates.
    using PictureTarget = std::function<void(const QRect &surfaceRect)>;
    // Always 4: the pixels an event picture is wider than the event's length at the current scale.
    static constexpr int32_t PictureBox_AddX_Width = 4;
    // The colour that means "not set yet".
    static constexpr int32_t UnsetBackColor = 0xFF00FF;

    EvEd_EventsClass();

    std::shared_ptr<MsgHandlerClass> Owner_MsgHandler;
    bool Special_IgnoreSetIDWarning = false;
    bool PictureBox_skipUpdate = false;
    bool PictureBox_UpdatedFlag = false;
    // Told of every change of Selected (the editor keeps its selection set with it).
    std::function<void(bool selected)> onSelectedChanged;

    double ClassID() const { return classID_; }
    void setClassID(double value);
    int32_t EventID() const { return eventID_; }
    void setEventID(int32_t value);
    bool Selected() const { return selected_; }
    void setSelected(bool value);
    bool Resizable() const { return resizable_; }
    void setResizable(bool value) { resizable_ = value; }
    bool Visible() const { return visible_; }
    void setVisible(bool value);
    bool isResizing() const { return isResizing_; }
    void setIsResizing(bool value) { isResizing_ = value; }
    bool AllowSplit() const { return true; }
    bool AllowTimeposLine() const { return true; }

    void Set_VisibleArea(int32_t picLeft, int32_t picWidth, int32_t ContainerWidth, bool Update_vDC);
    void Set_Scale(double workScale, bool Update_vDC);
    void Set_BackColor(int32_t wColor, bool Update_vDC);
    void Set_Height(int32_t vNewValue, bool Update_vDC);
    void Set_Hdc(PictureTarget target) { target_ = std::move(target); }
    void Set_EventType(int32_t EventType);
    int32_t Get_EventType() const { return curEventType_; }
    // Binds to event EventID of that channel of the current project and makes its overview.
    void Set_EventObj_From_CDC(double ChannelClassID);
    // Binds to this (possibly changed copy of an) event; errors are ignored.
    void Set_EventObj(std::shared_ptr<CDC_Event_Wave_Class> waveEventOBJ);
    std::shared_ptr<CDC_Event_Wave_Class> WaveEvent() const { return waveEvent_; }

    void UpdatePictureBox();
    void UpdarePictureBox_UsingFlagCheck();
    void Draw_vDC();
    // X in picture coordinates.
    void Draw_TimePosLine(int32_t X);

    void Mouse_Click(bool &Cancel);
    void Mouse_DblClick(bool &Cancel);
    void Mouse_MouseDown(int32_t Button, int32_t Shift, int32_t X, int32_t Y, bool &Cancel);
    void Mouse_MouseMove(int32_t Button, int32_t Shift, int32_t X, int32_t Y, bool &Cancel);
    void Mouse_MouseUp(int32_t Button, int32_t Shift, int32_t X, int32_t Y, bool &Cancel);
    void Mouse_OutsideControlArea();

    // The title as drawn: the event's title, and " (Gain: n.n dB)" when the gain is not exactly 1.
    static QString TitleWithGain(const QString &title, double gainFactor);

    // For the editor's painting and tests.
    bool SurfaceValid() const { return surfaceValid_; }
    const UTIL_VirtualDC &Surface() const { return surface_; }
    int32_t VisibleStartX() const { return visibleStartX_; }
    int32_t VisibleEndX() const { return visibleEndX_; }
    // Surface x of the play-position line, NoneValue when none is shown.
    int32_t LineX() const { return lineX_; }
    QRect InnerArea() const { return QRect(QPoint(innerLeft_, innerTop_), QPoint(innerRight_ - 1, innerBottom_ - 1)); }
    // The surface is redrawn only when something it shows changed; this counts the real drawings.
    int32_t DrawCount() const { return drawCount_; }
    EvEd_DrawEvent_Background &Frame() { return drawBackOBJ_; }
    EventWaveSnapshot *Snapshot() const { return snapshot_.get(); }

private:
    struct DrawKey {
        int32_t visibleStartX, visibleEndX, height, scale, picWidth, leftPart, rightOverflow;
        bool selected;
        QString title;
        double gain;
        int32_t fadeIn, fadeOut, startMS, endMS;
        const void *event;
        const void *snapshot;
        bool operator==(const DrawKey &) const = default;
    };

    void UpdatePictureBoxArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void bind(std::shared_ptr<CDC_Event_Wave_Class> event);
    void releaseSurface();
    void passMsg(int32_t Msg, MsgParametersClass *Parameters);
    int32_t boxOffsetX() const { return std::min(visibleStartX_, 100); }

    double classID_ = -1;
    int32_t lineX_ = NoneValue;
    std::shared_ptr<CDC_Event_Wave_Class> waveEvent_;
    std::unique_ptr<EventWaveSnapshot> snapshot_;
    bool surfaceValid_ = false;
    UTIL_VirtualDC surface_;
    std::optional<DrawKey> drawnKey_;
    int32_t eventID_ = 0;
    bool selected_ = false;
    bool prevSelected_ = false;
    bool resizable_ = false;
    double scaleMS_ = NoneValue;
    int32_t backColor_ = UnsetBackColor;
    int32_t pictureHeight_ = NoneValue;
    PictureTarget target_;
    bool visible_ = false;
    bool isResizing_ = false;
    int32_t visibleStartX_ = NoneValue;
    int32_t visibleEndX_ = NoneValue;
    int32_t lastPicLeft_ = 0, lastPicWidth_ = 0, lastContainerWidth_ = 0;
    int32_t prevVisibleStartX_ = 0, prevVisibleEndX_ = 0;
    int32_t lastMouseButton_ = 0;
    int32_t curEventType_ = 0;
    int32_t innerLeft_ = 0, innerRight_ = 0, innerTop_ = 0, innerBottom_ = 0;
    EvEd_DrawEvent_Background drawBackOBJ_;
    int32_t eventIDSetCount_ = 0;
    int32_t drawCount_ = 0;
};

// The frame of one event picture: the skin of the event's type drawn onto the event's surface (white
// ground, tiled edges, corners, title, close button), the inner area it leaves for the waveform, and
// the close button's normal, mouse-over and pressed pictures under the mouse with a click after a left
// click on it. It never paints the screen: it reports the surface rectangle it changed through
// UpdatehDC, and its owner copies that.
//
// Surface coordinates: x = 0 is the event's first visible column. The frame's left and right ends may
// lie outside the surface (an event that starts left of the area or ends right of it); no tile starts
// more than one corner width outside, so drawing costs the visible width, not the event's length.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class EvEd_DrawStyleData_Class;
class UTIL_VirtualDC;

class EvEd_DrawEvent_Background {
public:
    // The rectangle (x1, y1)-(x2, y2) of the surface changed.
    std::function<void(int32_t x1, int32_t y1, int32_t x2, int32_t y2)> UpdatehDC;
    std::function<void()> CloseButtonClicked;

    // Picks the style of the type from the loaded skins (by name, ignoring case).
    void SetEventType(int32_t EventType);
    // Uses this skin directly (tests, and a later skin switch).
    void SetDrawStyle(std::shared_ptr<const EvEd_DrawStyleData_Class> style);

    void Draw(const QString &Title, int32_t picLeft, int32_t picWidth, int32_t ContainerWidth, int32_t Height);
    void GetContainerArea(int32_t &left, int32_t &right, int32_t &top, int32_t &bottom) const;

    void Mouse_Click(bool &Cancel);
    void Mouse_DblClick(bool &Cancel);
    void Mouse_MouseDown(int32_t Button, int32_t Shift, int32_t X, int32_t Y, bool &Cancel);
    void Mouse_MouseMove(int32_t Button, int32_t Shift, int32_t X, int32_t Y, bool &Cancel);
    void Mouse_MouseUp(int32_t Button, int32_t Shift, int32_t X, int32_t Y, bool &Cancel);
    void Mouse_OutsideControlArea();

    // The surface to draw on; the owner keeps it and hands over each new one.
    void Set_vDC(UTIL_VirtualDC *surface) { surface_ = surface; }
    void Remove_vDC() { surface_ = nullptr; }

    bool StyleFound() const { return styleFound_; }
    int32_t CloseButtonState() const { return closeButtonState_; }

private:
    bool HitTestCloseButton(int32_t X, int32_t Y) const;
    void SetCloseButtonState(int32_t State);

    int32_t closeButtonState_ = 0; // 0 normal, 1 mouse over, 2 pressed
    std::shared_ptr<const EvEd_DrawStyleData_Class> drawStyle_;
    bool styleFound_ = false;
    int32_t innerLeft_ = 0, innerRight_ = 0, innerTop_ = 0, innerBottom_ = 0;
    int32_t closeBtnLeft_ = 0, closeBtnRight_ = 0, closeBtnTop_ = 0, closeBtnBottom_ = 0;
    int32_t closeButtonReleased_ = 0;
    UTIL_VirtualDC *surface_ = nullptr;
};

// One event skin: the frame image cut into eight slices (three along the top, the two sides, three
// along the bottom), the three pictures of the close button, the title font with its colour and place,
// and the close button's place. It is read once from a style file of the program folder's styles/
// folder and never changes afterwards; every event frame of that type draws from it.
//
// A skin that cannot be used is refused, never half used: a style file or picture that cannot be read
// or decoded, or a picture 8192 pixels or wider (which the drawing surface cannot hold), makes
// LoadStyle return false and the start-up leaves that skin out.
#pragma once

#include "UTIL_VirtualDC.h"

#include "app/DrawStyleSeam.h"

#include <QImage>
#include <QString>

#include <cstdint>

class UTIL_XMLRead;

class EvEd_DrawStyleData_Class final : public corvanta::DrawStyleSeam {
public:
    UTIL_VirtualDC vDC_TopBar_Left;
    UTIL_VirtualDC vDC_TopBar_Fill;
    UTIL_VirtualDC vDC_TopBar_Right;
    UTIL_VirtualDC vDC_VerticalBar_Left;
    UTIL_VirtualDC vDC_VerticalBar_right;
    UTIL_VirtualDC vDC_BottomBar_Left;
    UTIL_VirtualDC vDC_BottomBar_Fill;
    UTIL_VirtualDC vDC_BottomBar_Right;
    StdFont wFont; // made by the load
    int32_t TitleX = 0;
    int32_t TitleY = 0;
    int32_t FontColor = 0xFFFFFF; // 0xBBGGRR
    bool hasCloseButton = false;
    UTIL_VirtualDC vDC_CloseButton_Normal;
    UTIL_VirtualDC vDC_CloseButton_MouseOver;
    UTIL_VirtualDC vDC_CloseButton_Clicked;
    int32_t CloseButton_X = 0;
    int32_t CloseButton_Y = 0;

    // The style file's name with its extension, as passed to a successful LoadStyle; empty before.
    QString StyleName() const { return styleName_; }
    // XMLFile is the full path of the style file; true when the whole skin loaded.
    bool LoadStyle(const QString &XMLFile) override;

private:
    static bool loadPicture(const QString &folder, const QString &file, UTIL_VirtualDC &into);
    bool loadCloseButton(UTIL_XMLRead &reader, const QString &folder);
    void loadFont(UTIL_XMLRead &reader);

    QString styleName_;
};

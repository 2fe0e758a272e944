// The frames of the program's fixed-size windows (a title bar with only a close box) and the width a
// small box needs so that the window manager shows its whole title.
#pragma once

class QWidget;
class QDialog;

// A dialog frame with a title and a close box, no minimise or maximise box. Keeps the window's owner;
// the caller fixes the size. Call before the window is first shown.
void setFixedFrame(QWidget *window);

// Widens `box` (a message or input box, sized by its contents) so that its title is not cut short in
// the title bar: the title's width in the title bar's bold font plus room for the frame's boxes.
void fitTitle(QDialog *box);

// The width `fitTitle` gives a box with this title.
int titleFitWidth(const QWidget *box);

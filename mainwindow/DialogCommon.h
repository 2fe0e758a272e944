// What the dialogs of this folder share: the forms' 8.25-point sans serif, and the file types offered
// wherever an audio file is chosen.
#pragma once

#include "seams/FileDialogSeam.h"

#include <QList>

class QWidget;

// Sets the forms' font (Liberation Sans, the MS Sans Serif stand-in, 8.25 points) on `dialog`.
void applyFormFont(QWidget *dialog);

// "Audio files", "Wave files", "MP3 files", "Windows media audio files", "All files".
QList<corvanta::FileType> audioFileTypes();

// The pictures of Plivet's buttons, painted in code in one look: dark slate glyphs on a transparent
// ground, with one blue accent.
#pragma once

#include <QIcon>

namespace plivet {

enum class Picture {
    Open, Play, Pause, Rewind, Back, Forward,
    New, Save, SaveAs,
    AddText, AddTextButton, AddPause, AddResume, AddSkip, AddBookmark,
    Undo, Redo, MoveUp, MoveDown, Delete,
};

QIcon pictureIcon(Picture picture);

} // namespace plivet

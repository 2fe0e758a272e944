// The add-audio-file dialog: shows a file and, when the user adds it, records the undo entry and sends
// the add message itself. It reports how it closed (1 added, 0 cancelled) through the callback given at
// creation.
#pragma once

#include <QString>

namespace corvanta {

class AddAudioFileSeam {
public:
    virtual ~AddAudioFileSeam() = default;
    virtual void SetFilePath(const QString &filePath) = 0;
    virtual void Show() = 0; // modeless, owned by the main window
    virtual void Unload() = 0;
};

} // namespace corvanta

// The add-audio-file dialog for tests: keeps the file it shows; the test adds or cancels.
#pragma once

#include "seams/AddAudioFileSeam.h"

#include <QString>

#include <functional>

namespace testing_core {

class FakeAddAudioFile final : public corvanta::AddAudioFileSeam {
public:
    void SetFilePath(const QString &path) override { filePath = path; }
    void Show() override { ++showCalls; }
    void Unload() override { finish(0); }
    // The user adds (1) or cancels (0); the window closes.
    void finish(int32_t buttonClicked);

    std::function<void(int32_t)> closed;
    QString filePath;
    int showCalls = 0;
    bool isClosed = false;
};

} // namespace testing_core

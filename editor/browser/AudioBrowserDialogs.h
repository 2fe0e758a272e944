// The program's dialogs with the audio browser window in place: the browser comes from here, every
// other window from `others`, which must outlive the result.
#pragma once

#include "seams/DialogsSeam.h"

#include <memory>

std::shared_ptr<corvanta::DialogsSeam> WithAudioBrowser(corvanta::DialogsSeam &others);

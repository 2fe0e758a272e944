// The utility module in one include: paths and files, text files, lock files, XML text helpers, time
// texts, numbers and decibels, colours, help and the mouse. The audio-file procedures are separate
// (util/UtilAudio.h) because they bring in the audio layer.
#pragma once

#include "util/NoneValue.h"
#include "util/UtilColors.h"
#include "util/UtilHelp.h"
#include "util/UtilLockFile.h"
#include "util/UtilMouse.h"
#include "util/UtilNumbers.h"
#include "util/UtilPaths.h"
#include "util/UtilTextFiles.h"
#include "util/UtilTime.h"
#include "util/UtilXmlText.h"

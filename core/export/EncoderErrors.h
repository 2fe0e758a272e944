// What an encoder's refusal to start adds to the message the user sees, by the audio layer's error code.
#pragma once

#include "aul.h"

#include <QString>

// " [Error creating file]", " [Invalid format]", or for a WMA encoder " [Windows media player 9 needed]";
// empty for any other code.
inline QString encoderErrorSuffix(int code, bool wma)
{
    switch (code) {
    case AUL_ERROR_CREATE:
        return QStringLiteral(" [Error creating file]");
    case AUL_ERROR_NOTAVAIL:
        return QStringLiteral(" [Invalid format]");
    case AUL_ERROR_WMA:
        return wma ? QStringLiteral(" [Windows media player 9 needed]") : QString();
    default:
        return {};
    }
}

// What the dialogs of this folder share.
#include "DialogCommon.h"

#include <QFont>
#include <QWidget>

// Sets the font in points, so its pixel size follows the screen's resolution, and builds a file
// type list whose first entry joins three patterns with semicolons.
void applyFormFont(QWidget *dialog)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8.25);
    dialog->setFont(font);
}

QList<corvanta::FileType> audioFileTypes()
{
    return {
        {QStringLiteral("Audio files"), QStringLiteral("*.wav;*.mp3;*.wma")},
        {QStringLiteral("Wave files"), QStringLiteral("*.wav")},
        {QStringLiteral("MP3 files"), QStringLiteral("*.mp3")},
        {QStringLiteral("Windows media audio files"), QStringLiteral("*.wma")},
        {QStringLiteral("All files"), QStringLiteral("*.*")},
    };
}

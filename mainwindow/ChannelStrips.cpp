/*
 * Each place widget loses its own look and gets a strip as its child. The strip is then registered
 * with the UI seam without ownership: Qt's parent deletes it, and its destroyed signal clears the
 * seam's pointer.
 */
#include "ChannelStrips.h"

#include "MusicFrame_UserCtrl.h"
#include "VoiceFrame_UserCtrl.h"

#include "seams/UiSeams.h"

#include <QLabel>

namespace {

// The place's own caption and look give way to the strip.
void clearPlace(QWidget *place)
{
    place->setStyleSheet(QString());
    for (QLabel *label : place->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        label->hide();
}

template <class Strip>
std::shared_ptr<corvanta::ChannelStripSeam> borrowedStrip(Strip *strip)
{
    // The aliasing constructor with an empty owner yields a pointer that counts no references, so
    // dropping it never deletes the widget.
    return std::shared_ptr<corvanta::ChannelStripSeam>(std::shared_ptr<void>(), strip);
}

} // namespace

ChannelStrips ChannelStrips_Install(QWidget *musicPlace, QWidget *voicePlace)
{
    ChannelStrips strips;
    clearPlace(musicPlace);
    clearPlace(voicePlace);
    strips.music = new MusicFrame_UserCtrl(musicPlace);
    strips.voice = new VoiceFrame_UserCtrl(voicePlace);
    corvanta::Ui().setMusicStrip(borrowedStrip(strips.music));
    corvanta::Ui().setVoiceStrip(borrowedStrip(strips.voice));
    QObject::connect(strips.music, &QObject::destroyed, [] { corvanta::Ui().setMusicStrip(nullptr); });
    QObject::connect(strips.voice, &QObject::destroyed, [] { corvanta::Ui().setVoiceStrip(nullptr); });
    return strips;
}

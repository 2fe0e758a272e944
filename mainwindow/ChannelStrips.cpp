#include "ChannelStrips.h"

#include "MusicStrip.h"
#include "VoiceStrip.h"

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
    return std::shared_ptr<corvanta::ChannelStripSeam>(std::shared_ptr<void>(), strip);
}

} // namespace

ChannelStrips ChannelStrips_Install(QWidget *musicPlace, QWidget *voicePlace)
{
    ChannelStrips strips;
    clearPlace(musicPlace);
    clearPlace(voicePlace);
    strips.music = new MusicStrip(musicPlace);
    strips.voice = new VoiceStrip(voicePlace);
    corvanta::Ui().setMusicStrip(borrowedStrip(strips.music));
    corvanta::Ui().setVoiceStrip(borrowedStrip(strips.voice));
    QObject::connect(strips.music, &QObject::destroyed, [] { corvanta::Ui().setMusicStrip(nullptr); });
    QObject::connect(strips.voice, &QObject::destroyed, [] { corvanta::Ui().setVoiceStrip(nullptr); });
    return strips;
}

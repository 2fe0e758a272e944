// Puts the music and the voice strip into their places on the main window and registers them as the
// strips the project initialises; each unregisters itself when it is destroyed.
#pragma once

class MusicStrip;
class VoiceStrip;
class QWidget;

struct ChannelStrips {
    MusicStrip *music = nullptr;
    VoiceStrip *voice = nullptr;
};

ChannelStrips ChannelStrips_Install(QWidget *musicPlace, QWidget *voicePlace);

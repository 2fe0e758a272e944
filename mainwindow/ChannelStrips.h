// Puts the music and the voice strip into their places on the main window and registers them as the
// strips the project initialises; each unregisters itself when it is destroyed.
#pragma once

class MusicFrame_UserCtrl;
class VoiceFrame_UserCtrl;
class QWidget;

struct ChannelStrips {
    MusicFrame_UserCtrl *music = nullptr;
    VoiceFrame_UserCtrl *voice = nullptr;
};

ChannelStrips ChannelStrips_Install(QWidget *musicPlace, QWidget *voicePlace);

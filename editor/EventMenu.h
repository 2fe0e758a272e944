// The popup menu of an event picture: its items, built into a popup menu of the controls layer (which
// shows it through core's popup-menu seam, so tests answer it), and the private message each choice
// passes to the editor.
#pragma once

#include <cstdint>
#include <optional>

class UTIL_cVBPopUpMenu;

// Cut, Copy, Split, Gain (None, 1..12 dB), Fade in, Fade out, Delete, with separators; the gain item
// that matches the event's gain factor is checked.
void EventMenu_Build(UTIL_cVBPopUpMenu &menu, double GainFactor);

struct EventMenuCommand {
    int32_t msg = 0;
    double newValue = 0; // EventEditorPrivMSG_NewValue, for the gain
};
// The private message a chosen ID stands for; none for 0 (dismissed), separators and unknown IDs.
std::optional<EventMenuCommand> EventMenu_CommandFor(int32_t chosenID);

// The audio browser window as the project opens, focuses and unloads it. It subscribes to the bus
// itself when it loads and stays subscribed after it closes; it tells the project when it closed
// through the callback given when it was created.
#pragma once

namespace corvanta {

class AudioBrowserSeam {
public:
    virtual ~AudioBrowserSeam() = default;
    virtual void Show() = 0; // modeless, owned by the main window
    virtual void SetFocus() = 0;
    virtual void Unload() = 0;
};

} // namespace corvanta

// The effect setup window of one channel as the project opens and manages it. When it unloads it
// reports its channel through the callback given at creation, so the project forgets the window.
#pragma once

#include <QString>

#include <cstdint>

namespace corvanta {

class FxSetupSeam {
public:
    virtual ~FxSetupSeam() = default;
    virtual double wChannelClassID() const = 0;
    virtual void SetwChannelClassID(double channelClassID) = 0;
    virtual void SetCaption(const QString &caption) = 0;
    // Binds the window to the channel, fills its chains and selects the first.
    virtual void InitData(int32_t channelClassID) = 0;
    virtual void Show() = 0; // modeless, owned by the main window
    virtual void SetFocus() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void Unload() = 0;
};

} // namespace corvanta

// Mouse-button polling with DoEvents, on a monotonic clock.
#include "util/UtilMouse.h"

#include "seams/UiSeams.h"
#include "util/DoEvents.h"

#include <chrono>
#include <thread>

bool Util_IsLeftMouseButtonDown()
{
    return corvanta::Ui().pointerState().isLeftButtonDown();
}

void Util_WaitWhileMouseDown(float maxSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::duration<double> limit(maxSeconds);
    // The button is asked first, so a wait with the button up returns at once. The limit is
    // checked only between passes: a slow handler run by DoEvents can outlast it.
    while (Util_IsLeftMouseButtonDown() && std::chrono::steady_clock::now() - start < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        DoEvents();
    }
}

// The left mouse button, for code that must not let the click that closed a file dialog reach the
// window below it.
#pragma once

bool Util_IsLeftMouseButtonDown();

// Returns once the left button is up or `maxSeconds` have passed; each pass sleeps 10 ms and then
// processes pending window messages (which may run timers and other handlers). UI thread.
void Util_WaitWhileMouseDown(float maxSeconds);

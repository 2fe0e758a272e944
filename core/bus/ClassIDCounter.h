// The program-wide identifier counter behind every ClassID: buses, subscribers, channels, event stores,
// effect chains and the windows that take part in messages all draw from it. It lives here, beside the
// bus, because the bus keys its slots on these identifiers; the start-up module owns the names.
#pragma once

// Returns the current value, then counts on. Identifiers are whole numbers held in a double, as stored
// in project files. UI thread only.
double Module1_NewClassID();

// Back to 0; New and Open call it before they create the next project object, so identifiers are unique
// only within one project object's life.
void Module1_ResetClassIDCounter();

// Where the events editor meets the start-up's skin list: it installs the skin class as the factory
// the start-up loads styles/*.xml with, and finds a loaded skin by its file name.
#pragma once

#include <QString>

#include <memory>

class EvEd_DrawStyleData_Class;

// Makes the start-up's Module1_LoadDrawStyles create editor skins. Call once before the start-up loads
// the skins.
void EventSkins_Install();

// The first loaded skin whose file name, in lower case, equals `lowerCaseName`; null when none.
std::shared_ptr<const EvEd_DrawStyleData_Class> EventSkins_Find(const QString &lowerCaseName);

// The stored design of the program's two picture toolbars, as their windows hand it to
// CoolToolBar::ReadProperties: the main window's horizontal toolbar (13 buttons, dividers, the
// highlighted style, keyboard access) and the events editor's vertical one (6 buttons).
#pragma once

#include "PropertyBag.h"

PropertyBag mainWindowToolbarDesign();
PropertyBag eventsEditorToolbarDesign();

// The seven stored keys of toolbar slot `index` ("ButtonsDataA<index>" to "ButtonsDataG<index>").
void writeToolbarSlot(PropertyBag &bag, int index, int x, int y, int width, int height, const QString &caption,
                      bool used, int special = 0);

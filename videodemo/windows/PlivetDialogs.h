// Plivet's open and save dialogs over the common dialog procedures of the controls layer.
#pragma once

#include <QString>

class QWidget;

namespace plivet {

class PlivetPrompts;

inline const QString ScriptExtension = QStringLiteral("videodemo");

// Asks for an existing file of the given type (or any file). With the first type chosen and no file
// of the typed name, "." + extension is appended. A path with no file behind it is refused with
// "Can't open file: " + path. Empty when cancelled or refused.
QString showOpenDialog(QWidget *owner, PlivetPrompts &prompts, const QString &description, const QString &extension);
// Asks where to save a script; ".videodemo" is appended to a name that does not contain it. The
// question about replacing a file concerns that final name. Empty when cancelled.
QString showSaveScriptDialog(QWidget *owner, PlivetPrompts &prompts);

} // namespace plivet

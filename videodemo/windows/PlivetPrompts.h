// Message boxes and questions of Plivet's windows, behind one small interface so that tests script the
// answers; real runs show Qt's message boxes.
#pragma once

#include <QString>

class QWidget;

namespace plivet {

class PlivetPrompts {
public:
    enum class Icon { None, Information, Exclamation, Critical };
    enum class SaveAnswer { Save, Discard, Cancel };

    virtual ~PlivetPrompts() = default;
    // A message with an OK button.
    virtual void message(QWidget *owner, const QString &text, Icon icon) = 0;
    // Unsaved edits: save them first, throw them away, or do not go on.
    virtual SaveAnswer askSaveChanges(QWidget *owner, const QString &text) = 0;
    // A yes/no question; true for yes.
    virtual bool askYesNo(QWidget *owner, const QString &text) = 0;
};

// The window a message stands over: the owner's window when it is shown; otherwise (a hidden editor
// during the start-up) the active window or the first shown one, so the box is not left at the
// screen's corner. nullptr when nothing is shown.
QWidget *visibleOwner(QWidget *owner);

class QtPlivetPrompts final : public PlivetPrompts {
public:
    void message(QWidget *owner, const QString &text, Icon icon) override;
    SaveAnswer askSaveChanges(QWidget *owner, const QString &text) override;
    bool askYesNo(QWidget *owner, const QString &text) override;
};

} // namespace plivet

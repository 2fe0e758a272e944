/*
 * Shows Plivet's messages and questions as modal Qt message boxes and turns the button pressed
 * into the interface's own answer. Each method first asks visibleOwner for a parent, and each call
 * returns only once the user has answered.
 */
#include "windows/PlivetPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace plivet {

QWidget *visibleOwner(QWidget *owner)
{
    // The owner may be a child widget, so the test and the result both use its top-level window.
    if (owner && owner->window()->isVisible())
        return owner->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        // Popups, tool tips and splash screens have other window types and are passed over, as a
        // box should not hang on something that vanishes.
        if (top->isVisible() && !top->isMinimized() && (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog))
            return top;
    }
    return nullptr;
}

void QtPlivetPrompts::message(QWidget *owner, const QString &text, Icon icon)
{
    QMessageBox box(visibleOwner(owner));
    box.setWindowTitle(QStringLiteral("Plivet"));
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    box.exec();
}

PlivetPrompts::SaveAnswer QtPlivetPrompts::askSaveChanges(QWidget *owner, const QString &text)
{
    const auto answer = QMessageBox::question(visibleOwner(owner), QStringLiteral("Plivet"), text,
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return SaveAnswer::Save;
    if (answer == QMessageBox::Discard)
        return SaveAnswer::Discard;
    // Escape or closing the box also ends here, so leaving without a choice never discards edits.
    return SaveAnswer::Cancel;
}

bool QtPlivetPrompts::askYesNo(QWidget *owner, const QString &text)
{
    // No is the default button, so a stray Enter does not confirm.
    return QMessageBox::question(visibleOwner(owner), QStringLiteral("Plivet"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace plivet

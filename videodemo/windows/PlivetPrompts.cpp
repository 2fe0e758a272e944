#include "windows/PlivetPrompts.h"

#include <QMessageBox>

namespace plivet {

void QtPlivetPrompts::message(QWidget *owner, const QString &text, Icon icon)
{
    QMessageBox box(owner);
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
    const auto answer = QMessageBox::question(owner, QStringLiteral("Plivet"), text,
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return SaveAnswer::Save;
    if (answer == QMessageBox::Discard)
        return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

bool QtPlivetPrompts::askYesNo(QWidget *owner, const QString &text)
{
    return QMessageBox::question(owner, QStringLiteral("Plivet"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace plivet

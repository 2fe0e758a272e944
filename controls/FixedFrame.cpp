// Window frames on X11: without Qt::CustomizeWindowHint Qt asks the window manager for every box of
// the frame, minimise and maximise included, whatever the dialog's own hints say.
#include "FixedFrame.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>

void setFixedFrame(QWidget *window)
{
    const Qt::WindowFlags keep = window->windowFlags() & (Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint | keep);
}

int titleFitWidth(const QWidget *box)
{
    QFont bold = box->font();
    bold.setBold(true);
    // Room for the window icon, the close box and the frame's margins on both sides.
    constexpr int kFrameBoxes = 110;
    return QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + kFrameBoxes;
}

void fitTitle(QDialog *box)
{
    const int wanted = titleFitWidth(box);
    // Message and input boxes take their size from their layouts when shown, so the width goes there.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      std::max(1, grid->columnCount()));
        return;
    }
    if (QLayout *layout = box->layout()) {
        layout->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
        return;
    }
    // A box that builds its layout when shown (an input box) keeps a size given before.
    box->setMinimumWidth(std::max(box->minimumWidth(), wanted));
    box->resize(std::max(box->sizeHint().width(), wanted), box->sizeHint().height());
}

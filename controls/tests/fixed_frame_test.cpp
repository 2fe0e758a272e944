// The fixed dialog frame and the room a small box leaves for its title.
#include "FixedFrame.h"

#include "WidgetTestApp.h"

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

TEST(FixedFrame, HasATitleAndACloseBoxOnlyAndKeepsItsOwner)
{
    widgetTestApp();
    QWidget owner;
    QDialog dialog(&owner);
    setFixedFrame(&dialog);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_EQ(dialog.parentWidget(), &owner);
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    // Without the customise hint the window manager is asked for every box of the frame.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST(FixedFrame, SmallBoxesAreWideEnoughForTheirWholeTitle)
{
    widgetTestApp();
    const QString title = QStringLiteral("Add mark at the current position (00:08.62)");
    QMessageBox message;
    message.setWindowTitle(title);
    message.setText(QStringLiteral("OK?"));
    fitTitle(&message);
    message.show();
    EXPECT_GE(message.width(), titleFitWidth(&message));

    QInputDialog input;
    input.setWindowTitle(title);
    input.setLabelText(QStringLiteral("Title:"));
    fitTitle(&input);
    input.show();
    EXPECT_GE(input.width(), titleFitWidth(&input));
}

} // namespace

// The program's answers to core's seams for message boxes, input boxes, the mouse button state and
// the help window: Qt's dialogs owned by the main window, and the help pages in a QTextBrowser.
#pragma once

#include "seams/HelpSeam.h"
#include "seams/InputBoxSeam.h"
#include "seams/MessageBoxSeam.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class QTextBrowser;

class QtMessageBoxes final : public corvanta::MessageBoxSeam {
public:
    corvanta::MsgAnswer show(const corvanta::MessageBoxRequest &request) override;
};

class QtInputBoxes final : public corvanta::InputBoxSeam {
public:
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
};


// The room a usual title bar and border take around a window's client area; the real frame is not
// known before the window is first shown.
inline QMargins UsualWindowFrame()
{
    return QMargins(8, 32, 8, 8);
}

// Where a window of the client geometry `wanted` goes so that it and its frame (`frame`, the title bar
// and borders around the client area) stay inside `available`: the designed size where it fits, else
// cut to the room there is; the position moved in as little as needed.
QRect FitWindowInto(const QRect &wanted, const QRect &available, const QMargins &frame);

// Once the window manager has put `window` up with its frame, the frame is moved whole onto the
// window's screen where it runs past an edge. Before the first showing the frame is not known, and
// window managers differ in taking a position asked then as the frame's or as the client area's (one
// that takes it as the client area's puts the title bar above the screen). Done once, after which the
// user places the window.
void KeepFrameOnScreen(QWidget *window);
// Where a frame at `frame` goes to lie within `available`: moved in as little as needed; its top-left
// edge stays on the screen when it is larger than the screen.
QPoint FrameMovedInto(const QRect &frame, const QRect &available);
// Puts `window`, before its first showing, where its client area takes `client` (a FitWindowInto
// place for the usual frame; a window's position is its frame's), and keeps its frame on the screen.
void PlaceWindow(QWidget *window, const QRect &client);

// One help window for the program's life; a topic replaces the page shown. With the contents command
// the contents page stands beside the topic.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *owner = nullptr);
    void showPage(const QString &pagePath, bool withContents);
    QTextBrowser *page() const { return page_; }
    QTextBrowser *contents() const { return contents_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeOnScreen();

    QTextBrowser *contents_ = nullptr;
    QTextBrowser *page_ = nullptr;
};

class QtHelp final : public corvanta::HelpSeam {
public:
    QtHelp() = default;
    QtHelp(const QtHelp &) = delete;
    QtHelp &operator=(const QtHelp &) = delete;
    ~QtHelp() override;
    void showTopic(const QString &pagePath, int32_t command) override;
    HelpWindow *window() const { return window_; }

private:
    QPointer<HelpWindow> window_;
};

// Qt's message boxes, input boxes and the help window.
#include "QtUiServices.h"

#include "FixedFrame.h"
#include "OwnedWindow.h"
#include "seams/UiSeams.h"

#include <QApplication>
#include <QCursor>
#include <QWindow>
#include <algorithm>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <vector>

namespace {

using corvanta::MsgAnswer;
using corvanta::MsgButtons;

// The active window; during the start-up the splash window, so that a question stands above it
// rather than under it; else the main window.
QWidget *ownerWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        if (top->isVisible() && top->windowType() == Qt::SplashScreen)
            return top;
    }
    for (QWidget *top : tops) {
        if (top->isVisible() && top->inherits("QMainWindow"))
            return top;
    }
    return nullptr;
}

// The program's main window, also before it is first shown.
QWidget *mainWindow()
{
    if (auto *window = dynamic_cast<QWidget *>(&corvanta::Ui().mainWindow()))
        return window;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits("QMainWindow"))
            return top;
    }
    return nullptr;
}

std::vector<std::pair<QMessageBox::StandardButton, MsgAnswer>> buttonsOf(MsgButtons set)
{
    using B = QMessageBox::StandardButton;
    switch (set) {
    case MsgButtons::OkCancel:
        return {{B::Ok, MsgAnswer::Ok}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{B::Abort, MsgAnswer::Abort}, {B::Retry, MsgAnswer::Retry}, {B::Ignore, MsgAnswer::Ignore}};
    case MsgButtons::YesNoCancel:
        return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::YesNo:
        return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}};
    case MsgButtons::RetryCancel:
        return {{B::Retry, MsgAnswer::Retry}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::OkOnly:
        break;
    }
    return {{B::Ok, MsgAnswer::Ok}};
}

QMessageBox::Icon iconOf(corvanta::MsgIcon icon)
{
    switch (icon) {
    case corvanta::MsgIcon::Critical:
        return QMessageBox::Critical;
    case corvanta::MsgIcon::Question:
        return QMessageBox::Question;
    case corvanta::MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case corvanta::MsgIcon::Information:
        return QMessageBox::Information;
    case corvanta::MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The texts carry their own line breaks; a box narrower than its longest line wraps that line again
// mid-sentence. The box grows to the longest line instead, as long as that fits well on the screen and
// within the width QMessageBox allows itself: past that width it does not wrap a label held wider, it
// cuts the lines off (on a 1400-pixel desktop at 120 dpi, 640 of its 1120 pixels). Its icon and frame
// are counted, so this is called once they are set.
void keepOwnLineBreaks(QMessageBox &box, const QString &text)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QScreen *screen = box.screen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 800;
    // QMessageBox's own limit, from the same screen.
    const int boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    const int besideLabel = std::max(0, box.sizeHint().width() - label->sizeHint().width());
    const int room = std::min(screenWidth - 160, boxLimit - besideLabel);
    if (widest + metrics.averageCharWidth() <= room)
        label->setMinimumWidth(widest + metrics.averageCharWidth());
}

} // namespace

corvanta::MsgAnswer QtMessageBoxes::show(const corvanta::MessageBoxRequest &request)
{
    QMessageBox box(ownerWindow());
    box.setWindowTitle(request.caption.isEmpty() ? QStringLiteral("Corvanta") : request.caption);
    setFixedFrame(&box);
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    box.setIcon(iconOf(request.icon));
    keepOwnLineBreaks(box, text);
    const auto buttons = buttonsOf(request.buttons);
    QMessageBox::StandardButtons set;
    for (const auto &b : buttons)
        set |= b.first;
    box.setStandardButtons(set);
    const size_t defaultIndex = static_cast<size_t>(std::clamp(request.defaultButton, 1, static_cast<int>(buttons.size())) - 1);
    box.setDefaultButton(buttons[defaultIndex].first);
    // Last: the box lays itself out anew for its text, icon and buttons, and that would drop the room.
    fitTitle(&box);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto &b : buttons) {
        if (b.first == pressed)
            return b.second;
    }
    // Closed with the title bar or Escape: the set's way out.
    for (const auto &b : buttons) {
        if (b.second == MsgAnswer::Cancel || b.second == MsgAnswer::No)
            return b.second;
    }
    return buttons.back().second;
}

QString QtInputBoxes::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    QInputDialog box(ownerWindow());
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Corvanta") : title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    setFixedFrame(&box);
    fitTitle(&box);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

QRect FitWindowInto(const QRect &wanted, const QRect &available, const QMargins &frame)
{
    const QRect room = available.marginsRemoved(frame);
    if (room.isEmpty())
        return wanted;
    QRect fit(wanted.topLeft(), wanted.size().boundedTo(room.size()));
    fit.moveLeft(std::clamp(fit.left(), room.left(), room.right() - fit.width() + 1));
    fit.moveTop(std::clamp(fit.top(), room.top(), room.bottom() - fit.height() + 1));
    return fit;
}

QPoint FrameMovedInto(const QRect &frame, const QRect &available)
{
    return QPoint(std::max(available.left(), std::min(frame.left(), available.right() - frame.width() + 1)),
                  std::max(available.top(), std::min(frame.top(), available.bottom() - frame.height() + 1)));
}

namespace {

class FrameOnScreenWatch final : public QObject {
public:
    explicit FrameOnScreenWatch(QWidget *window)
        : QObject(window), window_(window)
    {
        window->installEventFilter(this);
        // The frame may arrive without the window moving: looked at a while after the showing as well.
        poll_.setInterval(50);
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (++polls_ > 40)
                deleteLater();
            else
                check();
        });
        if (window->isVisible())
            poll_.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Move)) {
            if (!poll_.isActive())
                poll_.start();
            check();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void check()
    {
        if (done_ || !window_->isVisible() || !window_->windowHandle())
            return;
        // No frame yet (or no window manager to draw one): nothing is known to stick out.
        if (window_->windowHandle()->frameMargins().isNull())
            return;
        done_ = true;
        poll_.stop();
        if (const QScreen *screen = window_->screen()) {
            const QRect frame = window_->frameGeometry();
            const QPoint inside = FrameMovedInto(frame, screen->availableGeometry());
            if (inside != frame.topLeft())
                window_->move(inside); // a shown window's position is its frame's
        }
        deleteLater();
    }

    QWidget *window_;
    QTimer poll_;
    int polls_ = 0;
    bool done_ = false;
};

} // namespace

void KeepFrameOnScreen(QWidget *window)
{
    if (window)
        new FrameOnScreenWatch(window);
}

void PlaceWindow(QWidget *window, const QRect &client)
{
    const QMargins frame = UsualWindowFrame();
    window->resize(client.size());
    // The window manager puts the frame at the position asked, not the client area.
    window->move(client.topLeft() - QPoint(frame.left(), frame.top()));
    KeepFrameOnScreen(window);
}

HelpWindow::HelpWindow(QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    setWindowTitle(QStringLiteral("Corvanta Help"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(this);
    contents_ = new QTextBrowser(splitter);
    page_ = new QTextBrowser(splitter);
    // Pages open inside the window; nothing is handed to an outside program.
    contents_->setOpenLinks(false);
    page_->setOpenExternalLinks(false);
    connect(contents_, &QTextBrowser::anchorClicked, page_, [this](const QUrl &url) {
        if (url.isLocalFile() || url.isRelative())
            page_->setSource(contents_->source().resolved(url));
    });
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter);
    resize(820, 560);
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes it, as it closes the program's dialogs; the window stays for the next topic.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::showPage(const QString &pagePath, bool withContents)
{
    if (QFileInfo(pagePath).isFile()) {
        page_->setSource(QUrl::fromLocalFile(pagePath));
    } else {
        page_->setHtml(QStringLiteral("<h2>Help page not found</h2><p>%1</p>").arg(pagePath.toHtmlEscaped()));
    }
    const QString contentsPage = QFileInfo(pagePath).absolutePath() + QStringLiteral("/contents.html");
    // Decided here, not read back from the pane: before the window's first showing no pane is visible.
    const bool showContents = withContents && QFileInfo(contentsPage).isFile();
    contents_->setVisible(showContents);
    if (showContents) {
        contents_->setSource(QUrl::fromLocalFile(contentsPage));
        // A pane that was hidden comes back with no width of its own.
        if (auto *splitter = qobject_cast<QSplitter *>(contents_->parentWidget()); splitter && contents_->width() < 50)
            splitter->setSizes({200, std::max(400, width() - 200)});
    }
    if (!isVisible())
        placeOnScreen();
    show();
    raise();
    activateWindow();
}

void HelpWindow::placeOnScreen()
{
    // Centred over its owner where it has one, on the owner's screen; its size (the designed one at
    // first) is kept wherever that screen has room for it.
    QWidget *owner = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != this && top->isVisible() && top->windowHandle() && windowHandle()
            && windowHandle()->transientParent() == top->windowHandle())
            owner = top;
    }
    QScreen *screen = owner ? owner->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect wanted(QPoint(), size());
    wanted.moveCenter(owner ? owner->frameGeometry().center() : available.center());
    PlaceWindow(this, FitWindowInto(wanted, available, UsualWindowFrame()));
}

QtHelp::~QtHelp()
{
    delete window_.data();
}

void QtHelp::showTopic(const QString &pagePath, int32_t command)
{
    // Owned by the main window, whatever window asked: the splash and the dialogs that ask for a topic
    // go away while the help stays open. Not its child, so that a main window disabled under a dialog
    // leaves the help usable.
    if (!window_) {
        window_ = new HelpWindow;
        SetOwnerWindow(window_, mainWindow());
    }
    window_->showPage(pagePath, command == corvanta::HelpDisplayToc);
}

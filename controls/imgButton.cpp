/*
 * Draws and drives a button made of six pictures: normal, mouse-over and pressed, once for on and
 * once for off. Mouse and key handlers hand a state to ShowState, which picks the picture and the
 * places of caption and icon for the next paintEvent. A real push button kept below the visible
 * area holds the keyboard focus, and its clicks end in the same clickStep as a mouse release. A
 * timer started by the first mouse move watches the cursor and brings the normal look back once it
 * has left. Pressed positions are counted from home positions that are set anew whenever caption
 * or icon is centred.
 */
#include "imgButton.h"

#include "CDPI_Class.h"
#include "DisabledLook.h"
#include "ShapePainter.h"
#include "UTIL_MouseCursorPos_Class.h"

#include "seams/UiSeams.h"
#include "vb/ColorRef.h"
#include "vb/Rounding.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {

// The index is the Picture value, so this order must follow that enum: the on pictures at 0 to 2,
// the off pictures at 3 to 5. The texts are also the names under which the pictures are stored, so
// a changed text no longer finds a stored picture.
const char *const kPictureKeys[6] = {"onClickImg", "onNormalImg", "onMouseOverImg",
                                     "offClickImg", "offNormalImg", "offMouseOverImg"};

QString pictureKey(int which) { return QString::fromLatin1(kPictureKeys[which]); }

// Half of the inner size less half of the element's, rounded down.
int centred(int inner, int element) { return static_cast<int>(std::floor(inner / 2.0 - element / 2.0)); }

} // namespace

imgButton::imgButton(QWidget *parent) : UserControl(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    focusButton_ = new QPushButton(this);
    focusButton_->setFocusPolicy(Qt::StrongFocus);
    // Lies 10 pixels below the bottom edge, where the parent's clipping hides it. It must not be
    // hidden with hide(), since a hidden widget cannot take the focus.
    focusButton_->setGeometry(0, height() + 10, 40, 20);
    focusButton_->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to this control goes to the push button, whose focus and key events come back
    // through eventFilter.
    setFocusProxy(focusButton_);
    connect(focusButton_, &QPushButton::clicked, this, &imgButton::clickStep);

    mousePosTimer_.setInterval(20);
    connect(&mousePosTimer_, &QTimer::timeout, this, &imgButton::hoverTick);
    lastState_ = MouseOverState;
}

imgButton::~imgButton() = default;

// ---- display ----

QFont imgButton::captionFont() const { return qtFontForStdFont(font_, CDPI_Class::instance().GetDpiY()); }

QSize imgButton::captionSize() const
{
    const QFontMetrics metrics(captionFont());
    return QSize(metrics.horizontalAdvance(caption_), metrics.height());
}

// Applies a look and remembers it. With keepLast the `state` argument is ignored and the last look
// is worked out again, which is how setters show a changed value or picture without disturbing a
// hover or a press.
void imgButton::ShowState(int state, bool keepLast)
{
    if (keepLast)
        state = lastState_;
    // In click mode the button counts as on at all times, so only the on pictures are used and
    // value_ is true after any call.
    if (mode_ == ButtonMode_Click() && !value_)
        value_ = true;
    const int set = value_ ? 0 : 3; // on pictures first, then off
    switch (state) {
    case MouseOverState:
        captionPos_ = captionHome_;
        iconPos_ = iconHome_;
        shownPicture_ = set + onMouseOver;
        break;
    case ClickedState:
        // The shift is added to the home position, not to the current one, so repeated calls in
        // the pressed state do not move the caption further and further.
        captionPos_ = captionHome_ + QPoint(clickTextAddX_, clickTextAddY_);
        iconPos_ = iconHome_ + QPoint(clickTextAddX_, clickTextAddY_);
        shownPicture_ = set + onClick;
        break;
    default:
        captionPos_ = captionHome_;
        iconPos_ = iconHome_;
        shownPicture_ = set + onNormal;
        break;
    }
    // -1 makes paintEvent draw no picture, leaving the back colour. The next call looks again, so
    // a picture set later does appear.
    if (!HasPicture(holders_[size_t(shownPicture_)]))
        shownPicture_ = -1;
    lastState_ = state;
    update();
}

// Fills gaps within the on set and within the off set, never from one to the other. A mouse-over
// picture serves for a missing pressed one; without it the normal picture serves for both. A
// missing normal picture stays missing, and a set with only a pressed picture is left alone.
void imgButton::FillMissingStatePictures()
{
    for (int set : {0, 3}) {
        PictureHolder &normal = holders_[size_t(set + onNormal)];
        PictureHolder &over = holders_[size_t(set + onMouseOver)];
        PictureHolder &clicked = holders_[size_t(set + onClick)];
        auto take = [](PictureHolder &to, const PictureHolder &from) {
            to.picture = from.picture;
            // A stretched holder keeps its scaled size; taking over the picture's own size would
            // draw it unscaled.
            if (!to.stretch) {
                to.width = from.picture.width();
                to.height = from.picture.height();
            }
        };
        if (HasPicture(over)) {
            if (!HasPicture(clicked))
                take(clicked, over);
        } else if (HasPicture(normal)) {
            if (!HasPicture(clicked))
                take(clicked, normal);
            take(over, normal);
        }
    }
}

// In a control 100 wide, a caption 41 wide starts at 29.5, rounded down to 29, plus textAddX_. A
// caption 105 wide starts at -3 and is cut on both sides. The home position is renewed too, as
// ShowState goes back to it.
void imgButton::CentreCaption()
{
    const QSize size = captionSize();
    captionPos_ = QPoint(centred(width(), size.width()) + textAddX_, centred(height(), size.height()) + textAddY_);
    captionHome_ = captionPos_;
    update();
}

void imgButton::CentreIcon()
{
    iconPos_ = QPoint(centred(width(), icon_.width()) + iconAddX_, centred(height(), icon_.height()) + iconAddY_);
    iconHome_ = iconPos_;
    update();
}

// ---- mouse and keyboard ----

void imgButton::mousePressEvent(QMouseEvent *event)
{
    raiseMouseEvent(event);
    ShowState(ClickedState, false);
}

void imgButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    // While a button is held, Qt keeps sending moves from outside the control; those must not
    // start a hover.
    if (p.x() < 0 || p.x() > width() || p.y() < 0 || p.y() > height())
        return;
    // A running timer means the hover has already begun. Leaving here keeps a move during a press
    // from replacing the pressed look, and it also means mouse-move events are raised only when a
    // hover starts.
    if (mousePosTimer_.isActive())
        return;
    raiseMouseEvent(event);
    const int cx = UTIL_MouseCursorPos_Class::instance().GetX();
    const int cy = UTIL_MouseCursorPos_Class::instance().GetY();
    // Whole pixels as VB rounds a Single into a Long: halves to even.
    const int left = static_cast<int>(vb::RoundHalfEven(cx - p.x()));
    const int top = static_cast<int>(vb::RoundHalfEven(cy - p.y()));
    // Cursor position less the position within the control gives the control's corner in cursor
    // coordinates: 510 less 10 is 500, and with a width of 100 the right edge is 600. setCoords
    // takes edges, not sizes. hoverTick compares against this rectangle, which is worked out once
    // per hover.
    hoverRect_.setCoords(left, top, width() + left, height() + top);
    mousePosTimer_.start();
    if (highlighText_)
        captionColor_ = mouseOverForeColor_;
    ShowState(MouseOverState, false);
}

// Ends the hover once the cursor is outside the rectangle; a cursor exactly on an edge still
// counts as inside. The caption colour goes back to foreColor_ whether or not it was highlighted.
void imgButton::hoverTick()
{
    const int cx = UTIL_MouseCursorPos_Class::instance().GetX();
    const int cy = UTIL_MouseCursorPos_Class::instance().GetY();
    if (cx < hoverRect_.left() || cx > hoverRect_.right() || cy < hoverRect_.top() || cy > hoverRect_.bottom()) {
        captionColor_ = foreColor_;
        ShowState(NormalState, false);
        mousePosTimer_.stop();
    }
}

void imgButton::mouseReleaseEvent(QMouseEvent *event)
{
    raiseMouseEvent(event);
    // A running timer stands for "the cursor is still over the control", so the look after a
    // release needs no position test of its own.
    ShowState(mousePosTimer_.isActive() ? MouseOverState : NormalState, false);
    clickStep();
}

// Both ways of clicking meet here: the mouse release calls it directly, and the keyboard reaches
// it through the push button's clicked signal. A switch flips before Click is emitted, so a
// listener already reads the new value.
void imgButton::clickStep()
{
    if (mode_ == ButtonMode_Switch()) {
        value_ = !value_;
        ShowState(MouseOverState, false);
    }
    emit Click();
}

bool imgButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != focusButton_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Another window or a popup taking the focus moves nothing within this window: the frame stays.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool elsewhere = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        // Gaining the focus always shows the frame. Losing it hides the frame only when the focus
        // moved to another widget of this window.
        if (event->type() == QEvent::FocusIn || !elsewhere) {
            focusFrameVisible_ = event->type() == QEvent::FocusIn;
            update();
        }
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Repeats of a held key are skipped here, so holding Enter clicks once.
        if (key->isAutoRepeat())
            break;
        // Only the look changes here. The event goes on to the push button, which itself clicks
        // when Space is released; a switch then ends in the mouse-over look set by clickStep.
        if (key->key() == Qt::Key_Space)
            ShowState(event->type() == QEvent::KeyPress ? ClickedState : NormalState, false);
        // A push button clicks on Enter too; Qt's does so only in dialogs.
        if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // click() leads to clickStep. Returning true ends the event here, so the push button
            // cannot act on the same Enter a second time.
            focusButton_->click();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void imgButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Moved along with the bottom edge; a control made taller would otherwise uncover the push
    // button.
    focusButton_->move(0, height() + 10);
    CentreIcon();
    CentreCaption();
}

void imgButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(vb::ColorRefToArgb(backColor_)));
    // Disabled: the picture, icon and frame show through over the back colour.
    const bool enabled = isEnabled();
    if (!enabled)
        painter.setOpacity(disabledlook::Opacity);
    if (shownPicture_ >= 0) {
        const PictureHolder &h = holders_[size_t(shownPicture_)];
        // Smoothing is needed only where the picture is scaled; an unscaled one is drawn pixel for
        // pixel.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, h.stretch);
        if (h.stretch)
            painter.drawImage(QRect(0, 0, h.width, h.height), h.picture);
        else
            painter.drawImage(QPoint(0, 0), h.picture);
    }
    if (focusFrameVisible_)
        paintShape(painter, rect(), {focusShape_, focusBorderStyle_, focusBorderColor_, std::nullopt});
    if (!icon_.isNull())
        painter.drawImage(iconPos_, icon_);
    // The caption has its own colour for the disabled look, so it is drawn at full opacity and not
    // faded twice.
    painter.setOpacity(1.0);
    painter.setFont(captionFont());
    if (enabled)
        painter.setPen(QColor::fromRgb(vb::ColorRefToArgb(captionColor_)));
    else if (fadedCaptionFromPalette_)
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    else
        painter.setPen(QColor(disabledlook::Caption));
    // drawText cuts at the rectangle; two extra pixels leave room for a last letter that reaches
    // past its measured width.
    painter.drawText(QRect(captionPos_, captionSize() + QSize(2, 0)), Qt::AlignLeft | Qt::AlignTop, caption_);
}

// ---- properties ----

void imgButton::setForeColor(uint32_t v)
{
    // captionColor_ is what gets painted, foreColor_ is what hoverTick restores; both are set so
    // the new colour shows now and after the next hover.
    foreColor_ = v;
    captionColor_ = v;
    update();
    report(QStringLiteral("ForeColor"));
}


void imgButton::setFont(const StdFont &v)
{
    font_ = v;
    update();
    report(QStringLiteral("Font"));
}

void imgButton::setCaption(const QString &v)
{
    caption_ = v;
    CentreCaption();
    report(QStringLiteral("Caption"));
}


void imgButton::setMouseOverForeColor(uint32_t v)
{
    mouseOverForeColor_ = v;
    FillMissingStatePictures();
    report(QStringLiteral("MouseOverForeColor"));
}


void imgButton::setPicture(Picture which, const QImage &image)
{
    PictureHolder &h = holders_[which];
    h.picture = image;
    // A stretched holder keeps its size, so a new image is drawn into the old scaled rectangle.
    if (!h.stretch) {
        h.width = image.width();
        h.height = image.height();
    }
    // The normal on picture decides the size of the control, and the resize centres caption and
    // icon again through resizeEvent. No other picture changes the size, and an empty image leaves
    // it as it is.
    if (which == onNormal && HasPicture(h))
        resize(image.size());
    ShowState(0, true);
    report(pictureKey(which));
}

// The mode numbers are fixed; the setter only shows a message and ignores its argument.
void imgButton::setButtonMode_Click(int32_t)
{
    corvanta::MsgBox(QStringLiteral("ButtonMode_Click Read-only"), corvanta::MsgButtons::OkOnly);
}

void imgButton::setButtonMode_Switch(int32_t)
{
    corvanta::MsgBox(QStringLiteral("ButtonMode_Switch Read-only"), corvanta::MsgButtons::OkOnly);
}

// In click mode ShowState turns the value back to true, so false lasts only in other modes.
void imgButton::setValue(bool v)
{
    value_ = v;
    ShowState(0, true);
    report(QStringLiteral("Value"));
}

void imgButton::setToolTip(const QString &v)
{
    toolTip_ = v;
    QWidget::setToolTip(v);
    focusButton_->setText(v);
}

void imgButton::setText_AddX(int32_t v) { textAddX_ = v; CentreCaption(); report(QStringLiteral("Text_AddX")); }
void imgButton::setText_AddY(int32_t v) { textAddY_ = v; CentreCaption(); report(QStringLiteral("Text_AddY")); }
void imgButton::setIcon_AddX(int32_t v) { iconAddX_ = v; CentreIcon(); report(QStringLiteral("Icon_AddX")); }
void imgButton::setIcon_AddY(int32_t v) { iconAddY_ = v; CentreIcon(); report(QStringLiteral("Icon_AddY")); }

// The pressed shift applies to the icon as well as the caption. ShowState is repeated so that a
// button held down moves at once.
void imgButton::setClick_Text_AddX(int32_t v)
{
    clickTextAddX_ = v;
    ShowState(0, true);
    report(QStringLiteral("Click_Text_AddX"));
}

void imgButton::setClick_Text_AddY(int32_t v)
{
    clickTextAddY_ = v;
    ShowState(0, true);
    report(QStringLiteral("Click_Text_AddY"));
}

void imgButton::setIcon(const QImage &v)
{
    icon_ = v;
    CentreIcon();
    report(QStringLiteral("Icon"));
}

// ---- stored properties ----

void imgButton::InitProperties()
{
    enabledProperty_ = false;
    mode_ = 0;
    mouseOverForeColor_ = 0;
    highlighText_ = false;
    textAddX_ = textAddY_ = clickTextAddX_ = clickTextAddY_ = iconAddX_ = iconAddY_ = 0;
}

// Loads the stored values in an order that matters. The font comes before the caption, which is
// measured with it; mode and value come before the pictures, because setPicture calls ShowState
// and that chooses the on or off set from them.
void imgButton::ReadProperties(const PropertyBag &bag, const StdFont &holderFont)
{
    foreColor_ = captionColor_ = bag.readColor(QStringLiteral("ForeColor"), 0x80000012);
    enabledProperty_ = bag.readBool(QStringLiteral("Enabled"), false);
    font_ = bag.readFont(QStringLiteral("Font"), holderFont);
    setCaption(bag.readString(QStringLiteral("Caption"), QStringLiteral("ButtonCaption")));
    mode_ = bag.readLong(QStringLiteral("Mode"), 0);
    mouseOverForeColor_ = bag.readColor(QStringLiteral("MouseOverForeColor"), 0);
    highlighText_ = bag.readBool(QStringLiteral("HighlighText"), false);
    value_ = bag.readBool(QStringLiteral("Value"), false);
    for (int which = 0; which < 6; ++which)
        setPicture(Picture(which), bag.readPicture(pictureKey(which)));
    setToolTip(bag.readString(QStringLiteral("ToolTip"), QString()));
    focusBorderStyle_ = bag.readInteger(QStringLiteral("FocusShape_BorderStyle"), 3);
    focusBorderColor_ = bag.readColor(QStringLiteral("FocusShape_BorderColor"), 0x800000);
    focusShape_ = bag.readInteger(QStringLiteral("FocusShape_Shape"), 0);
    backColor_ = bag.readColor(QStringLiteral("BackColor"), 0x8000000F);
    textAddX_ = bag.readLong(QStringLiteral("Text_AddX"), 0);
    textAddY_ = bag.readLong(QStringLiteral("Text_AddY"), 0);
    clickTextAddX_ = bag.readLong(QStringLiteral("Click_Text_AddX"), 0);
    clickTextAddY_ = bag.readLong(QStringLiteral("Click_Text_AddY"), 0);
    iconAddX_ = bag.readLong(QStringLiteral("Icon_AddX"), 0);
    iconAddY_ = bag.readLong(QStringLiteral("Icon_AddY"), 0);
    icon_ = bag.readPicture(QStringLiteral("Icon"));
    // Centred again because the offsets were read after the caption was set. ShowState follows
    // because it copies the home positions these two calls renew. Filling the gaps afterwards does
    // no harm to the look shown, as normal pictures are never filled in.
    CentreCaption();
    CentreIcon();
    ShowState(NormalState, false);
    FillMissingStatePictures();

    const CDPI_Class &dpi = CDPI_Class::instance();
    // Scaling comes after the filling, so copied pictures are scaled with the rest. From here on
    // setPicture and FillMissingStatePictures keep these sizes, whatever a new image measures.
    if (dpi.GetDpiX() != 96 || dpi.GetDpiY() != 96) {
        for (PictureHolder &h : holders_) {
            h.stretch = true;
            h.width = dpi.ScaleX(h.width);
            h.height = dpi.ScaleY(h.height);
        }
    }
    update();
}

void imgButton::WriteProperties(PropertyBag &bag) const
{
    bag.writeColor(QStringLiteral("ForeColor"), captionColor_, 0x80000012);
    bag.writeBool(QStringLiteral("Enabled"), enabledProperty_, false);
    bag.writeFont(QStringLiteral("Font"), font_, StdFont());
    // From here on the defaults are those ReadProperties uses and must be changed in both places,
    // so that a value left out for equalling its default reads back the same.
    bag.writeString(QStringLiteral("Caption"), caption_, QStringLiteral("ButtonCaption"));
    bag.writeLong(QStringLiteral("Mode"), mode_, 0);
    bag.writeColor(QStringLiteral("MouseOverForeColor"), mouseOverForeColor_, 0);
    bag.writeBool(QStringLiteral("HighlighText"), highlighText_, false);
    bag.writeBool(QStringLiteral("Value"), value_, false);
    // Pictures copied in by FillMissingStatePictures are written like the others, so they come
    // back as pictures of their own. The drawn sizes are not stored; reading works them out again
    // for the screen in use.
    for (int which = 0; which < 6; ++which)
        bag.writePicture(pictureKey(which), holders_[size_t(which)].picture);
    bag.writeString(QStringLiteral("ToolTip"), toolTip_, QString());
    bag.writeLong(QStringLiteral("FocusShape_BorderStyle"), focusBorderStyle_, 3);
    bag.writeColor(QStringLiteral("FocusShape_BorderColor"), focusBorderColor_, 0x800000);
    bag.writeLong(QStringLiteral("FocusShape_Shape"), focusShape_, 0);
    bag.writeColor(QStringLiteral("BackColor"), backColor_, 0x8000000F);
    bag.writeLong(QStringLiteral("Text_AddX"), textAddX_, 0);
    bag.writeLong(QStringLiteral("Text_AddY"), textAddY_, 0);
    bag.writeLong(QStringLiteral("Click_Text_AddX"), clickTextAddX_, 0);
    bag.writeLong(QStringLiteral("Click_Text_AddY"), clickTextAddY_, 0);
    bag.writeLong(QStringLiteral("Icon_AddX"), iconAddX_, 0);
    bag.writeLong(QStringLiteral("Icon_AddY"), iconAddY_, 0);
    bag.writePicture(QStringLiteral("Icon"), icon_);
}

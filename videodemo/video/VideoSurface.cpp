// The child widget that paints the backend's current picture.
#include "video/VideoSurface.h"

#include "video/VideoBackend.h"

#include <QPainter>

VideoSurface::VideoSurface(VideoBackend &backend, QWidget *holder) : QWidget(holder), backend_(backend)
{
    // paintEvent() fills the whole widget in both branches, so Qt need not erase the background
    // before each frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&backend_, &VideoBackend::frameChanged, this, &VideoSurface::refresh);
}

void VideoSurface::refresh()
{
    if (width() <= 0 || height() <= 0)
        return;
    // The backend scales to the image's size, so the image must match the widget before
    // renderFrame(). A new QImage starts with undefined pixels, which the picture or the black
    // fill then overwrites.
    if (picture_.size() != size())
        picture_ = QImage(size(), QImage::Format_RGB32);
    if (!backend_.renderFrame(picture_))
        picture_.fill(Qt::black);
    update();
}

void VideoSurface::resizeEvent(QResizeEvent *)
{
    refresh();
}

void VideoSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (picture_.size() == size())
        painter.drawImage(0, 0, picture_);
    else
        painter.fillRect(rect(), Qt::black);
}

// The child widget that paints the backend's current picture.
#include "video/VideoSurface.h"

#include "video/VideoBackend.h"

#include <QPainter>

VideoSurface::VideoSurface(VideoBackend &backend, QWidget *holder) : QWidget(holder), m_backend(backend)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_backend, &VideoBackend::frameChanged, this, &VideoSurface::refresh);
}

void VideoSurface::refresh()
{
    if (width() <= 0 || height() <= 0)
        return;
    if (m_picture.size() != size())
        m_picture = QImage(size(), QImage::Format_RGB32);
    if (!m_backend.renderFrame(m_picture))
        m_picture.fill(Qt::black);
    update();
}

void VideoSurface::resizeEvent(QResizeEvent *)
{
    refresh();
}

void VideoSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.size() == size())
        painter.drawImage(0, 0, m_picture);
    else
        painter.fillRect(rect(), Qt::black);
}

// The video control's flag, duration and position rules over the backend.
#include "video/ActiveMovieControl.h"

#include "video/FitRect.h"
#include "video/VideoBackend.h"
#include "video/VideoSurface.h"

#include "vb/Rounding.h"

#include <QWidget>

ActiveMovieControl::ActiveMovieControl(VideoBackend &backend) : m_backend(backend) {}

ActiveMovieControl::~ActiveMovieControl()
{
    delete m_surface;
}

bool ActiveMovieControl::Open(const QString &FileName, QWidget *HolderControl, bool /*FullScreenMode*/,
                              bool AutoStart)
{
    Close();
    m_fileName = FileName;
    if (!m_backend.open(FileName, OpenTimeoutMs)) {
        m_backend.close();
        m_duration = 0;
        m_nativeWidth = m_nativeHeight = 0;
        return false;
    }
    m_backend.setVolume(m_volumeCentiDb);
    const QSize native = m_backend.nativeSize();
    m_nativeWidth = native.width();
    m_nativeHeight = native.height();
    if (HolderControl) {
        m_surface = new VideoSurface(m_backend, HolderControl);
        FitVideo(HolderControl);
        m_surface->show();
        m_surface->refresh();
    }
    m_duration = vb::Round(m_backend.duration(), 2);
    if (AutoStart)
        Run();
    return true;
}

void ActiveMovieControl::FitVideo(QWidget *HolderControl)
{
    if (!m_surface || !HolderControl)
        return;
    const QRect inner = HolderControl->contentsRect();
    if (const auto place = fitRect(inner.size(), QSize(m_nativeWidth, m_nativeHeight)))
        m_surface->setGeometry(place->translated(inner.topLeft()));
}

void ActiveMovieControl::Close()
{
    m_playing = false;
    m_backend.close();
    delete m_surface;
}

void ActiveMovieControl::Run()
{
    if (const auto position = m_backend.position()) {
        if (*position < 0 || *position >= m_duration - EndToleranceSec)
            m_backend.seek(0);
    }
    m_playing = m_backend.run();
}

void ActiveMovieControl::Pause()
{
    if (m_playing && m_backend.pause())
        m_playing = false;
}

void ActiveMovieControl::SetVolume(int Volume)
{
    m_volumeCentiDb = Volume;
    if (m_backend.isOpen())
        m_backend.setVolume(Volume);
}

double ActiveMovieControl::GetPosition()
{
    if (const auto position = m_backend.position())
        m_lastPosition = *position;
    return m_lastPosition;
}

void ActiveMovieControl::Poll()
{
    if (!m_playing)
        return;
    if (m_backend.waitForCompletion(PollTimeoutMs) != VideoBackend::Completion::None) {
        m_playing = false;
        return;
    }
    if (const auto position = m_backend.position())
        m_lastPosition = *position;
}

bool ActiveMovieControl::AtEnd() const
{
    return m_backend.isOpen() && m_lastPosition >= m_backend.duration();
}

void ActiveMovieControl::SetPosition(double Position)
{
    m_backend.seek(Position);
    Poll();
}

// Plivet, the video-demonstration player and editor. "plivet" plays; "plivet <script>" opens a
// script and plays it; "plivet -edit" opens the editor beside the player.
#include "desktop/DesktopScaling.h"
#include "video/MpvVideoBackend.h"
#include "windows/PlivetApp.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    corvanta::UseDesktopScaling();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plivet"));
    QApplication::setOrganizationName(QStringLiteral("Corvanta"));

    plivet::PlivetApp::Options options;
    options.backend = MpvVideoBackend::create({});
    options.configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    plivet::PlivetApp app(std::move(options));
    if (!app.start(QApplication::arguments().mid(1)))
        return 1;
    if (app.ended())
        return 0;
    return QApplication::exec();
}

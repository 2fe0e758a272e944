// Special folders through QStandardPaths, which follows $HOME and the XDG variables. Its test mode is
// not used: it renames the folders.
#include "app/PathsModule.h"

#include "util/PortPaths.h"

#include <QStandardPaths>

// Resolves special folders to paths and expands their placeholders in text. The replacer walks a
// fixed table of lookup functions and calls one only when its placeholder occurs, so paths are
// computed anew on each call and none are cached.
QString PathsModule_GetSpecialFolder(PathsModule_SpecialFolder folder)
{
    switch (folder) {
    case PathsModule_SpecialFolder::MyDocuments:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case PathsModule_SpecialFolder::ApplicationData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case PathsModule_SpecialFolder::LocalApplicationData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case PathsModule_SpecialFolder::CommonApplicationData: {
        // The first entry is the user's own folder; the system ones follow.
        const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        // With ~/.local/share, /usr/local/share and /usr/share listed, this gives
        // /usr/local/share; with the user's entry alone, an empty string.
        return all.size() > 1 ? all.at(1) : QString();
    }
    }
    return {};
}

QString PathsModule_ReplacePlaceholders(const QString &text)
{
    struct Placeholder {
        const char *name;
        QString (*folder)();
    };
    static const Placeholder placeholders[] = {
        {"{AppEXE}", [] { return corvanta::programFolder(); }},
        {"{MyDocuments}", [] { return PathsModule_GetSpecialFolder(PathsModule_SpecialFolder::MyDocuments); }},
        {"{ApplicationData}", [] { return PathsModule_GetSpecialFolder(PathsModule_SpecialFolder::ApplicationData); }},
        {"{CommonApplicationData}", [] { return PathsModule_GetSpecialFolder(PathsModule_SpecialFolder::CommonApplicationData); }},
        {"{LocalApplicationData}", [] { return PathsModule_GetSpecialFolder(PathsModule_SpecialFolder::LocalApplicationData); }},
    };
    QString result = text;
    // Each pass works on the previous result, so a placeholder inside an inserted path is expanded
    // too if its row comes later. The opening brace keeps {ApplicationData} from matching inside
    // {CommonApplicationData}.
    for (const Placeholder &p : placeholders) {
        const QString name = QLatin1String(p.name);
        // An empty folder just removes the placeholder: {CommonApplicationData}/x becomes /x.
        if (result.contains(name, Qt::CaseInsensitive))
            result.replace(name, p.folder(), Qt::CaseInsensitive);
    }
    return result;
}

// Pictures the tests leave for a person to look at: written only when CORVANTA_SHOTS_DIR names a
// folder, never read back by a test, so a run without the variable writes nothing anywhere.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace testshots {

// The folder pictures go to, made on first use; empty when none was asked for.
inline QString folder()
{
    const QString dir = qEnvironmentVariable("CORVANTA_SHOTS_DIR");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

inline bool wanted() { return !qEnvironmentVariableIsEmpty("CORVANTA_SHOTS_DIR"); }

// Saves <name>.png (or <name> as given when it carries an extension) in the folder, if there is one.
inline void save(const QImage &image, const QString &name)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return;
    const QString file = name.contains(QLatin1Char('.')) ? name : name + QStringLiteral(".png");
    image.save(dir + QLatin1Char('/') + file);
}

inline void save(QWidget *widget, const QString &name) { save(widget->grab().toImage(), name); }

} // namespace testshots

// Help topics resolved in the program folder and shown through the help seam.
#include "util/UtilHelp.h"

#include "seams/UiSeams.h"
#include "util/PortPaths.h"

QString Util_HelpPagePath(const QString &topic)
{
    QString relative = topic;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return corvanta::resolvePathIgnoringCase(corvanta::programFolder() + QLatin1String("/help/") + relative);
}

void Util_ShowHelp(const QString &topic, int32_t command)
{
    corvanta::Ui().help().showTopic(Util_HelpPagePath(topic), command);
}

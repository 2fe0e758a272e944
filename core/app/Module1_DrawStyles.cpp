// The event skins of the program folder's styles/ folder, loaded once at start.
#include "app/Module1.h"

#include "app/AppSeams.h"
#include "util/PortPaths.h"

#include <exception>

namespace {

std::vector<std::shared_ptr<corvanta::DrawStyleSeam>> &drawStyles()
{
    static std::vector<std::shared_ptr<corvanta::DrawStyleSeam>> styles;
    return styles;
}

} // namespace

void Module1_LoadDrawStyles()
{
    drawStyles().clear();
    const corvanta::AppSeams::DrawStyleFactory &create = corvanta::App().drawStyleFactory();
    if (!create)
        return;
    const QString folder = corvanta::resolveCaseInsensitive(corvanta::programFolder(), QStringLiteral("styles"));
    for (const QString &name : corvanta::listPlainFiles(folder, QStringLiteral("*.xml"))) {
        std::shared_ptr<corvanta::DrawStyleSeam> style = create();
        if (!style)
            continue;
        bool loaded = false;
        try {
            loaded = style->LoadStyle(folder + QLatin1Char('/') + name);
        } catch (const std::exception &) {
            // One unreadable skin must not stop the program from starting; it is left out.
        }
        if (loaded)
            drawStyles().push_back(std::move(style));
    }
}

const std::vector<std::shared_ptr<corvanta::DrawStyleSeam>> &Module1_DrawStyles()
{
    return drawStyles();
}

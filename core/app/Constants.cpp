// The skin-file and preset-folder lookups.
#include "app/Constants.h"

#include "app/AppPaths_Class.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"

// Maps small type numbers to a skin file name or a presets subfolder, the latter through the
// shared folder table, which must be loaded beforehand.
QString CONST_EvEd_EventsOBJ_StyleToUse(int32_t EventType)
{
    if (EventType == 0)
        return QStringLiteral("waveEvent.xml");
    corvanta::MsgBox(QStringLiteral("Constants.CONST_EvEd_EventsOBJ_StyleToUse\r\nStyle not defined"));
    return {};
}

QString Constants_GetFXPresetsFolder(int32_t Kind)
{
    // The table is asked inside the two known cases, so an unknown kind returns empty without a
    // message or exception.
    switch (Kind) {
    case 0: return corvanta::resolveCaseInsensitive(AppPaths().GetPath(QStringLiteral("presets")), QStringLiteral("Fx"));
    case 1: return corvanta::resolveCaseInsensitive(AppPaths().GetPath(QStringLiteral("presets")), QStringLiteral("fxpacks"));
    default: return {};
    }
}

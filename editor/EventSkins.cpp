// The skin factory and the look-up by name.
#include "EventSkins.h"

#include "EvEd_DrawStyleData_Class.h"

#include "app/AppSeams.h"
#include "app/Module1.h"

// Registers the editor's skin class as the start-up's style factory and searches the loaded styles
// by name.
void EventSkins_Install()
{
    corvanta::App().setDrawStyleFactory([] { return std::make_shared<EvEd_DrawStyleData_Class>(); });
}

std::shared_ptr<const EvEd_DrawStyleData_Class> EventSkins_Find(const QString &lowerCaseName)
{
    for (const std::shared_ptr<corvanta::DrawStyleSeam> &loaded : Module1_DrawStyles()) {
        // Styles of another class cast to null and are skipped. Only the stored name is lowered
        // here, so an argument with capitals never matches.
        auto style = std::dynamic_pointer_cast<const EvEd_DrawStyleData_Class>(loaded);
        if (style && style->StyleName().toLower() == lowerCaseName)
            return style;
    }
    return nullptr;
}

// VB's InputBox as core and its windows use it: a prompt, a title and a default text; Cancel gives an
// empty text, which callers cannot tell from an emptied field (as in VB).
#pragma once

#include <QString>

namespace corvanta {

class InputBoxSeam {
public:
    virtual ~InputBoxSeam() = default;
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) = 0;
};

} // namespace corvanta

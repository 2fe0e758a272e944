// The engine's life calls through the binding that loads libtambrel.so by name from the program
// folder. A missing library or export surfaces as the binding's exception.
#pragma once

#include "app/EngineLifeSeam.h"

namespace corvanta {

class TambrelEngineLife final : public EngineLifeSeam {
public:
    int32_t GetDLLVersion() override;
    void initdata() override;
    void freedata() override;
};

} // namespace corvanta

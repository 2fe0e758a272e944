// Forwarding to the engine binding.
#include "app/TambrelEngineLife.h"

#include "tambrel/TambrelBinding.h"

namespace corvanta {

int32_t TambrelEngineLife::GetDLLVersion()
{
    return tambrel::GetDLLVersion();
}

void TambrelEngineLife::initdata()
{
    tambrel::initdata();
}

void TambrelEngineLife::freedata()
{
    tambrel::freedata();
}

} // namespace corvanta

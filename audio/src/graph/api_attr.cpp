// C API: attributes and slides. None of these waits for a block: values live behind the attributes'
// own spin lock, so the UI can read a volume every few ms while the graph is being pulled.
#include "aul.h"
#include "graph/channel.h"
#include "graph/graph_ops.h"

using namespace aul;

extern "C" {

AUL_API bool aul_attr_set(aul_handle h, uint32_t attr, float value) {
    auto ch = lookupChannel(h);
    return ch && ch->attributes().set(attr, value);
}

AUL_API bool aul_attr_get(aul_handle h, uint32_t attr, float *value) {
    auto ch = lookupChannel(h);
    return ch && ch->attributes().get(attr, value);
}

AUL_API bool aul_attr_slide(aul_handle h, uint32_t attr, float target, uint32_t ms) {
    auto ch = lookupChannel(h);
    return ch && ch->attributes().slide(attr, target, ms);
}

AUL_API bool aul_attr_is_sliding(aul_handle h, uint32_t attr) {
    auto ch = lookupChannel(h);
    return ch && ch->attributes().isSliding(attr);
}

} // extern "C"

// C API: DSP callbacks and effects, which share one chain per channel.
#include <mutex>
#include <vector>

#include "aul.h"
#include "common/error.h"
#include "fx/effect.h"
#include "graph/channel.h"
#include "graph/graph_ops.h"
#include "graph/host_hooks.h"
#include "graph/registry.h"

using namespace aul;

namespace {

// Copies the chain with the new entry under the structure mutex, then holds the process mutex just
// for the swap, so a block in progress is held up as briefly as possible.
aul_fxh addEntry(aul_handle h, ChainEntry entry) {
    Registry &reg = Registry::instance();
    std::lock_guard structure(reg.structureMutex());
    auto ch = lookupChannel(h);
    if (!ch) return 0;
    entry.handle = newHandle();
    // The handle and effect are copied out first because the move below hands `entry` over to the
    // new list.
    const aul_fxh handle = entry.handle;
    auto effect = entry.effect;
    std::vector<ChainEntry> list = ch->chain().withAdded(std::move(entry));
    {
        std::lock_guard lk(ch->processMutex());
        // Failing here returns before addChainRef, so no registry entry is left for a handle that
        // never joined a chain.
        if (ch->freedLocked()) return fail(AUL_ERROR_HANDLE, 0u);
        ch->chain().swap(list);
    }
    // For a DSP callback the effect is null, which is how removeEntry and findEffect tell the two
    // kinds apart.
    reg.addChainRef(handle, Registry::ChainRef{h, std::move(effect)});
    setError(AUL_OK);
    return handle;
}

bool removeEntry(aul_handle h, aul_fxh handle, bool effect) {
    Registry &reg = Registry::instance();
    // Declared outside the locked scope so that it outlives both locks.
    std::vector<ChainEntry> old;
    {
        std::lock_guard structure(reg.structureMutex());
        auto ch = lookupChannel(h);
        if (!ch) return false;
        Registry::ChainRef ref;
        // The handle must belong to this channel and be of the kind asked for: an effect's handle
        // given to aul_dsp_remove fails here.
        if (!reg.findChainRef(handle, &ref) || ref.channel != h || (ref.effect != nullptr) != effect)
            return fail(AUL_ERROR_HANDLE, false);
        // Fills `old` with the shortened list; the swap below then leaves the previous list,
        // removed entry included, in it.
        if (!ch->chain().without(handle, &old)) return fail(AUL_ERROR_HANDLE, false);
        {
            // Waits for a block in progress; after this the entry is never called again.
            std::lock_guard lk(ch->processMutex());
            ch->chain().swap(old);
        }
        reg.removeChainRef(handle);
    }
    setError(AUL_OK);
    return true; // `old` (and with it a removed effect) is destroyed here, with no lock held
}

// Returns shared ownership, so an effect removed by another thread meanwhile stays alive until the
// caller is done with it.
std::shared_ptr<fx::Effect> findEffect(aul_fxh fx) {
    Registry::ChainRef ref;
    if (!Registry::instance().findChainRef(fx, &ref) || !ref.effect) {
        setError(requireInit() ? AUL_ERROR_HANDLE : AUL_ERROR_INIT);
        return nullptr;
    }
    return ref.effect;
}

} // namespace

extern "C" {

AUL_API aul_fxh aul_dsp_set(aul_handle h, aul_dsp_proc proc, void *user, int priority) {
    if (!proc) return lookupChannel(h) ? fail(AUL_ERROR_ILLPARAM, 0u) : 0u;
    ChainEntry e;
    e.priority = priority;
    e.proc = proc;
    e.user = user;
    return addEntry(h, std::move(e));
}

AUL_API bool aul_dsp_remove(aul_handle h, aul_fxh dsp) { return removeEntry(h, dsp, false); }

AUL_API aul_fxh aul_fx_set(aul_handle h, uint32_t type, int priority) {
    auto ch = lookupChannel(h);
    if (!ch) return 0;
    // Built before addEntry takes any lock; if adding fails, the entry destroys the effect on the
    // way out.
    std::unique_ptr<fx::Effect> effect = fx::createEffect(type, ch->rateHz(), ch->chans());
    if (!effect) return fail(AUL_ERROR_ILLPARAM, 0u);
    ChainEntry e;
    e.priority = priority;
    e.effect = std::move(effect);
    return addEntry(h, std::move(e));
}

AUL_API bool aul_fx_remove(aul_handle h, aul_fxh fx) { return removeEntry(h, fx, true); }

AUL_API bool aul_fx_set_parameters(aul_fxh fx, const void *record) {
    auto effect = findEffect(fx);
    if (!effect) return false;
    if (!record) return fail(AUL_ERROR_ILLPARAM, false);
    effect->setParameters(record);
    setError(AUL_OK);
    return true;
}

AUL_API bool aul_fx_get_parameters(aul_fxh fx, void *record) {
    auto effect = findEffect(fx);
    if (!effect) return false;
    if (!record) return fail(AUL_ERROR_ILLPARAM, false);
    // For a RecordEffect this is the clamped record last set, even if no block has taken it yet: a
    // reverb in_gain_db set to 6 reads back as 0.
    effect->getParameters(record);
    setError(AUL_OK);
    return true;
}

} // extern "C"

#include "utilities/xml/internal/selection_cache.h"

#include <atomic>
#include <new>
#include <utility>

#include <pthread.h>

#include "utilities/xml/internal/selection_query.h"

namespace kelvo::detail {

const pugi::xpath_query* SelectionCache::find(const std::wstring& query) {
    if (const auto found = entries_.find(query); found != entries_.end()) {
        return found->second ? &*found->second : nullptr;
    }
    const std::optional<std::string> xpath = translateSelectionQuery(query);
    if (entries_.size() >= kCapacity) {
        entries_.clear();
    }
    if (!xpath) {
        entries_.try_emplace(query);
        return nullptr;
    }
    // Compiled in place, so that a compile that throws leaves no entry behind.
    const auto entry = entries_.try_emplace(query, std::in_place, xpath->c_str()).first;
    return &*entry->second;
}

namespace {

void freeCache(void* cache) {
    delete static_cast<SelectionCache*>(cache);
}

// Plain data: valid from the moment the module is loaded until it is unmapped.
pthread_once_t g_keyOnce = PTHREAD_ONCE_INIT;
pthread_key_t g_key;
std::atomic<bool> g_keyLive{false};

void makeKey() {
    g_keyLive.store(pthread_key_create(&g_key, &freeCache) == 0, std::memory_order_release);
}

// Deletes the key when the module unloads or the program ends. Registered as the module loads, it
// runs after the statics made later are gone (the worker thread is stopped with its context), and
// a thread that outlives the module then never calls back into it as it ends. The cache of the
// thread that unloads goes with the key; one of a thread still running then is left behind.
struct KeyRemover {
    ~KeyRemover() {
        if (g_keyLive.exchange(false)) {
            freeCache(pthread_getspecific(g_key));
            pthread_key_delete(g_key);
        }
    }
};
constinit KeyRemover g_keyRemover;

}  // namespace

SelectionCache* threadSelectionCache() {
    if (pthread_once(&g_keyOnce, &makeKey) != 0 || !g_keyLive.load(std::memory_order_acquire)) {
        return nullptr;
    }
    if (void* cache = pthread_getspecific(g_key)) {
        return static_cast<SelectionCache*>(cache);
    }
    SelectionCache* cache = new (std::nothrow) SelectionCache;
    if (cache == nullptr || pthread_setspecific(g_key, cache) != 0) {
        delete cache;
        return nullptr;
    }
    return cache;
}

}  // namespace kelvo::detail

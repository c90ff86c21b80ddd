// The compiled XPath of the selections a thread has run, by query text.
//
// Almost every query is a fixed text, so translating and compiling it once per thread instead of
// on every call saves most of a selection's own cost. Some texts are built from counts the host
// sends ("link[5]/from"), so a cache forgets everything once it holds kCapacity texts rather than
// grow without bound. A cache belongs to one thread: nothing in it is locked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include <pugixml.hpp>

namespace kelvo::detail {

class SelectionCache {
  public:
    static constexpr std::size_t kCapacity = 256;

    // The compiled form of `query`; null when the translator refuses it, which is remembered as
    // well. Throws what the engine throws for a translation it cannot compile
    // (pugi::xpath_exception, std::bad_alloc) and remembers nothing then, so the next call
    // compiles again. The query stays valid until the next call of find.
    const pugi::xpath_query* find(const std::wstring& query);

    std::size_t size() const { return entries_.size(); }

  private:
    // Empty for a query the translator refuses.
    std::unordered_map<std::wstring, std::optional<pugi::xpath_query>> entries_;
};

// The calling thread's cache, made on its first call and freed when the thread ends; null when
// none can be made. Not a thread_local object: the runtime would then keep the module loaded until
// the thread that touched it ends, and a host that unloads and loads the module again would get
// the old one back, statics and all.
SelectionCache* threadSelectionCache();

}  // namespace kelvo::detail

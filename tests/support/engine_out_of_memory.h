// Makes every allocation of the XML engine fail for the length of a scope.
#pragma once

#include <cstddef>

#include <pugixml.hpp>

namespace testing_support {

// Memory the engine already holds is released as usual.
class EngineOutOfMemory {
  public:
    EngineOutOfMemory()
        : allocate_(pugi::get_memory_allocation_function()),
          deallocate_(pugi::get_memory_deallocation_function()) {
        pugi::set_memory_management_functions([](std::size_t) -> void* { return nullptr; },
                                              deallocate_);
    }
    ~EngineOutOfMemory() { pugi::set_memory_management_functions(allocate_, deallocate_); }
    EngineOutOfMemory(const EngineOutOfMemory&) = delete;
    EngineOutOfMemory& operator=(const EngineOutOfMemory&) = delete;

  private:
    pugi::allocation_function allocate_;
    pugi::deallocation_function deallocate_;
};

}  // namespace testing_support

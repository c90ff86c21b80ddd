// The root of the notification classes: a unit of work that nothing in the applet runs.
#pragma once

namespace velmora {

class JobBase {
  public:
    virtual ~JobBase() = default;

    // Not overridden and not called; false.
    [[nodiscard]] virtual bool execute() { return false; }
};

}  // namespace velmora

// A process-wide object of the module that outlives its static destructor while a worker thread
// is alive.
//
// At process exit a worker still inside a host call past the last stop is detached, not joined,
// and the host may yet return into it, or call the module from inside that call, while the
// module's statics are torn down. So the objects such a worker can reach are deleted at exit only
// once no worker is alive; otherwise they stay for as long as the process lasts.
#pragma once

#include <utility>

#include "core/worker/worker_gate.h"

namespace velmora {

template <typename T>
class KeptWhileWorkersLive {
  public:
    template <typename... Args>
    explicit KeptWhileWorkersLive(Args&&... args) : object_(new T(std::forward<Args>(args)...)) {}
    ~KeptWhileWorkersLive() {
        if (!worker_gate::anyWorkerAlive()) {
            delete object_;
        }
    }
    KeptWhileWorkersLive(const KeptWhileWorkersLive&) = delete;
    KeptWhileWorkersLive& operator=(const KeptWhileWorkersLive&) = delete;

    T& operator*() const { return *object_; }
    T* operator->() const { return object_; }

  private:
    // Owned; a plain pointer, since its deletion is skipped while a worker lives.
    T* object_;
};

}  // namespace velmora

// Wake-up events: one thread signals, another waits. The event is auto-reset and private to the
// process: one `SetEvnt` releases exactly one `WaitforEvent`, a signal with no waiter is kept for
// the next wait, and every wait leaves the event unsignalled when it returns. A waiter that loops
// must therefore re-check its own condition after each wake-up rather than count signals.
//
// Failures are logged with the class tag "KelvoEvents" ("KelvoEventsIntl" for the creation step).
#pragma once

#include <memory>

#include "platform/auto_reset_event.h"

namespace kelvo {

// Made by `CreateEvnt`, freed by `DestroyEvent`; whoever holds the pointer owns the record. It must
// not be destroyed while a thread still waits on it.
struct KELVO_Event_t {
    std::unique_ptr<platform::AutoResetEvent> handle;
};

// A new unsignalled event; null (logged) when it cannot be created.
KELVO_Event_t* CreateEvnt();

// Creates the record's event, unsignalled, into `record->handle`. 0 on success; -1 (logged) when
// it cannot be created or `record` is null.
int createEventInternal(KELVO_Event_t* record);

// Signals the event, from any thread. A null event is logged and ignored.
void SetEvnt(KELVO_Event_t* event);

// Waits with no time limit until the event is signalled. 0 when signalled; 2 (logged when the
// event is null) when the wait could not be made.
int WaitforEvent(KELVO_Event_t* event);

// Frees the record and its event: 0; -1 (logged) for a null event.
int DestroyEvent(KELVO_Event_t* event);

// For owners that hold an event for their lifetime.
struct KelvoEventDeleter {
    void operator()(KELVO_Event_t* event) const { DestroyEvent(event); }
};
using KelvoEventPtr = std::unique_ptr<KELVO_Event_t, KelvoEventDeleter>;

}  // namespace kelvo

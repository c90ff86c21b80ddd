#include "utilities/threading/events.h"

#include <exception>
#include <new>

#include "utilities/logging/log_routing.h"

namespace kelvo {
namespace {

constexpr const wchar_t* kClassTag = L"KelvoEvents";
constexpr const wchar_t* kInternalClassTag = L"KelvoEventsIntl";

}  // namespace

KELVO_Event_t* CreateEvnt() {
    auto* record = new (std::nothrow) KELVO_Event_t;
    if (record == nullptr || createEventInternal(record) != 0) {
        kelvoLog(LogLevel::Warn, kClassTag, L"Failed in CreateEvnt");
        delete record;
        return nullptr;
    }
    return record;
}

int createEventInternal(KELVO_Event_t* record) {
    if (record != nullptr) {
        try {
            record->handle = std::make_unique<platform::AutoResetEvent>();
            return 0;
        } catch (const std::exception&) {
        }
    }
    kelvoLog(LogLevel::Error, kInternalClassTag, L"Failed to create Event");
    return -1;
}

void SetEvnt(KELVO_Event_t* event) {
    if (event == nullptr || !event->handle) {
        kelvoLog(LogLevel::Error, kClassTag, L"NULL KELVO_Event_t object passed in SetEvnt ");
        return;
    }
    try {
        event->handle->set();
    } catch (const std::exception&) {
        // Locking the event's mutex failed; the signal is lost like any other failed set.
    }
}

int WaitforEvent(KELVO_Event_t* event) {
    if (event == nullptr || !event->handle) {
        kelvoLog(LogLevel::Error, kClassTag, L"NULL KELVO_Event_t object passed in WaitforEvent ");
        return 2;
    }
    try {
        // The wait consumes the signal under the event's own lock, which is the reset.
        event->handle->wait();
        return 0;
    } catch (const std::exception&) {
        return 2;
    }
}

int DestroyEvent(KELVO_Event_t* event) {
    if (event == nullptr) {
        kelvoLog(LogLevel::Error, kClassTag, L"NULL KELVO_Event_t object passed in DestroyEvent ");
        return -1;
    }
    delete event;
    return 0;
}

}  // namespace kelvo

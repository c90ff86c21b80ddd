#include "core/worker/message_queue.h"

#include <mutex>
#include <utility>

#include "utilities/xml/xml_parser.h"

namespace velmora {

MessageQueue::MessageQueue(std::wstring lockId, const kelvo::KelvoEventPtr* wakeUpEvent)
    : lock_(std::move(lockId)), wakeUpEvent_(wakeUpEvent) {}

bool MessageQueue::push(const std::wstring& document) {
    kelvo::XMLParser check;
    if (!check.initWithXMLString(document)) {
        return false;
    }
    pushLoaded(document);
    return true;
}

void MessageQueue::pushLoaded(std::wstring document) {
    std::scoped_lock lock(lock_);
    entries_.push_back(std::move(document));
    // Signalled under the lock, so the worker cannot miss an entry between its pop and its wait.
    kelvo::SetEvnt(wakeUpEvent_ != nullptr ? wakeUpEvent_->get() : nullptr);
}

bool MessageQueue::pop(std::wstring& document) {
    std::scoped_lock lock(lock_);
    if (entries_.empty()) {
        return false;
    }
    document = std::move(entries_.front());
    entries_.pop_front();
    return true;
}

void MessageQueue::clear() {
    std::scoped_lock lock(lock_);
    entries_.clear();
}

std::size_t MessageQueue::size() {
    std::scoped_lock lock(lock_);
    return entries_.size();
}

}  // namespace velmora

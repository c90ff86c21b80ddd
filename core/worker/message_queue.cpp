#include "core/worker/message_queue.h"

#include <mutex>
#include <utility>

namespace velmora {

MessageQueue::MessageQueue(std::wstring lockId, const kelvo::KelvoEventPtr* wakeUpEvent)
    : lock_(std::move(lockId)), wakeUpEvent_(wakeUpEvent) {}

MessageQueue::~MessageQueue() = default;

bool MessageQueue::push(const std::wstring& document) {
    kelvo::XMLParser check;
    if (!check.initWithXMLString(document)) {
        return false;
    }
    pushLoaded(document);
    return true;
}

void MessageQueue::pushLoaded(std::wstring document) {
    append(QueuedBatch{std::move(document), nullptr});
}

void MessageQueue::pushLoaded(std::wstring document, std::unique_ptr<kelvo::XMLParser> loaded) {
    append(QueuedBatch{std::move(document), std::move(loaded)});
}

void MessageQueue::append(QueuedBatch batch) {
    // Declared before the lock, so that a load not kept is freed after the lock is let go.
    std::unique_ptr<kelvo::XMLParser> notKept;
    std::scoped_lock lock(lock_);
    if (batch.loaded) {
        // A load with none waiting before it is always kept: the worker is about to take it.
        const bool kept = heldDocuments_ == 0 ||
                          (heldDocuments_ < kMaxHeldDocuments && heldText_ <= kMaxHeldText &&
                           batch.text.size() <= kMaxHeldText - heldText_);
        if (kept) {
            ++heldDocuments_;
            heldText_ += batch.text.size();
        } else {
            notKept = std::move(batch.loaded);
        }
    }
    entries_.push_back(std::move(batch));
    // Signalled under the lock, so the worker cannot miss an entry between its pop and its wait.
    kelvo::SetEvnt(wakeUpEvent_ != nullptr ? wakeUpEvent_->get() : nullptr);
}

bool MessageQueue::pop(std::wstring& document) {
    QueuedBatch batch;
    if (!pop(batch)) {
        return false;
    }
    document = std::move(batch.text);
    return true;
}

bool MessageQueue::pop(QueuedBatch& batch) {
    std::scoped_lock lock(lock_);
    if (entries_.empty()) {
        return false;
    }
    QueuedBatch& oldest = entries_.front();
    if (oldest.loaded) {
        --heldDocuments_;
        heldText_ -= oldest.text.size();
    }
    batch = std::move(oldest);
    entries_.pop_front();
    return true;
}

void MessageQueue::clear() {
    // Freed after the lock is let go.
    std::deque<QueuedBatch> dropped;
    std::scoped_lock lock(lock_);
    dropped.swap(entries_);
    heldDocuments_ = 0;
    heldText_ = 0;
}

std::size_t MessageQueue::size() {
    std::scoped_lock lock(lock_);
    return entries_.size();
}

std::size_t MessageQueue::heldDocuments() {
    std::scoped_lock lock(lock_);
    return heldDocuments_;
}

}  // namespace velmora

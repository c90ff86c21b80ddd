/*
 * Builds a raw message whose pointers refer to strings the object owns. Version 2 and later get a
 * whole record on the heap, while version 1 gets a shortened one placed against a protected page.
 */
#include "tools/host/raw_record.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <new>

namespace velmora::host {

std::size_t RawRecord::version1Size() {
    return offsetof(RawMessage, flag2) + 1;
}

RawRecord::RawRecord(const IncomingMessage& message, int version) : strings_(message) {
    RawMessage full{};
    full.version = version;
    // These point into the member copy, so the record outlives the caller's message.
    full.targetKind = strings_.targetKind.c_str();
    full.targetId = strings_.targetId.c_str();
    full.targetVersion = strings_.targetVersion.c_str();
    full.targetInstanceId = strings_.targetInstanceId.c_str();
    full.senderId = strings_.senderId.c_str();
    full.senderVersion = strings_.senderVersion.c_str();
    full.senderInstanceId = strings_.senderInstanceId.c_str();
    full.name = strings_.name.c_str();
    full.payload = strings_.payload.c_str();
    full.flag0 = strings_.flags[0];
    full.flag1 = strings_.flags[1];
    full.flag2 = strings_.flags[2];
    full.extraText = strings_.extraText.c_str();
    full.flag3 = strings_.flags[3];
    full.flag4 = strings_.flags[4];
    full.flag5 = strings_.flags[5];

    if (version >= 2) {
        record_ = new RawMessage(full);
        return;
    }
    // Two pages: the record's bytes end exactly at the first page's end, the second is
    // inaccessible.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    mappingSize_ = 2 * page;
    mapping_ =
        mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        // MAP_FAILED is not null, and the destructor takes a non-null mapping as one to unmap.
        mapping_ = nullptr;
        throw std::bad_alloc();
    }
    auto* base = static_cast<unsigned char*>(mapping_);
    mprotect(base + page, page, PROT_NONE);
    // A RawMessage needs pointer alignment; the tail past version1Size() is what falls off.
    const std::size_t offset = (page - version1Size()) & ~(alignof(RawMessage) - 1);
    unsigned char* start = base + offset;
    std::memcpy(start, &full, page - offset);
    record_ = reinterpret_cast<RawMessage*>(start);
}

RawRecord::~RawRecord() {
    // The mapping tells which way the record was allocated; the two must not be mixed.
    if (mapping_ != nullptr) {
        munmap(mapping_, mappingSize_);
    } else {
        delete record_;
    }
}

}  // namespace velmora::host

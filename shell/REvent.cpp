/*
 * Keeps the subscriptions as a singly linked list that owns its records through raw pointers.
 * Firing takes two passes: the first calls clones and notes which ones could not be invoked, the
 * second walks the live list, which handlers may have changed meanwhile, and deletes the noted
 * records still in it.
 */
#include "REvent.h"

#include <map>
#include <set>
#include <utility>

REvent::~REvent() {
    RDelegate* record = m_head;
    m_head = nullptr;
    while (record) {
        RDelegate* next = record->next;
        delete record;
        record = next;
    }
}

// Takes ownership of record. It does not lock, so the caller must already hold m_lock, as
// Subscribe does.
void REvent::Link(RDelegate* record) {
    record->serial = m_nextSerial++;
    record->next = m_head;
    m_head = record;
}

void REvent::Remove(const void* target, const RDelegate* probe, bool all) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RDelegate* previous = nullptr;
    RDelegate* record = m_head;
    while (record) {
        RDelegate* next = record->next;
        if (record->Matches(target, probe)) {
            (previous ? previous->next : m_head) = next;
            delete record;
            if (!all) return;
        } else {
            previous = record;
        }
        record = next;
    }
}

void REvent::Fire() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    using Key = std::pair<const RDelegate*, uint64_t>;
    std::map<const RDelegate*, std::pair<uint64_t, std::unique_ptr<RDelegate>>> snapshot;
    for (RDelegate* record = m_head; record; record = record->next)
        snapshot.emplace(record, std::make_pair(record->serial, record->Clone()));

    // Address and serial together identify a record. If a handler removes record 3 and a new
    // record 7 lands at the same address, the key with serial 3 does not match it, so the new
    // subscription survives the purge.
    std::set<Key> failed;
    for (auto& entry : snapshot)
        if (!entry.second.second->Invoke()) failed.emplace(entry.first, entry.second.first);
    snapshot.clear();

    if (failed.empty()) return;
    RDelegate* previous = nullptr;
    RDelegate* record = m_head;
    while (record) {
        RDelegate* next = record->next;
        if (failed.count(Key(record, record->serial))) {
            (previous ? previous->next : m_head) = next;
            delete record;
        } else {
            previous = record;
        }
        record = next;
    }
}

size_t REvent::Count() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    size_t n = 0;
    for (const RDelegate* record = m_head; record; record = record->next) ++n;
    return n;
}

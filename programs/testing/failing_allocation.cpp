/*
 * Replaces the global plain and nothrow operator new and delete with malloc and free, and lets a
 * failing_allocation object arm one failure: the next request whose size lies between the armed
 * bytes and at_most throws std::bad_alloc, or gives null through the nothrow forms. Three atomics
 * are shared by the object and every allocation; the constructor arms and the destructor disarms.
 */
#include "testing/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// 0: nothing armed.
std::atomic<std::size_t> armed_bytes{0};
std::atomic<std::size_t> armed_at_most{SIZE_MAX};
std::atomic<bool> failed{false};

void* allocate(std::size_t bytes) {
    std::size_t armed = armed_bytes.load();
    // The compare-exchange lets exactly one request claim the armed failure when several threads
    // see it at once, so it fires once and later requests succeed.
    if (armed != 0 && bytes >= armed && bytes <= armed_at_most.load() &&
        armed_bytes.compare_exchange_strong(armed, 0)) {
        failed = true;
        throw std::bad_alloc();
    }
    // A zero-byte request asks malloc for 1 byte, so that it does not come back null and throw.
    // Zero-byte requests never fail on purpose: 0 is below any armed size.
    if (void* p = std::malloc(bytes != 0 ? bytes : 1)) return p;
    throw std::bad_alloc();
}

void* allocate_nothrow(std::size_t bytes) noexcept {
    try {
        return allocate(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

namespace testing_support {

failing_allocation::failing_allocation(std::size_t bytes, std::size_t at_most) {
    // The limit and the flag are set before armed_bytes, so a request that sees the new arming
    // also sees the new limit.
    failed = false;
    armed_at_most = at_most;
    armed_bytes = bytes != 0 ? bytes : 1;
}

failing_allocation::~failing_allocation() { armed_bytes = 0; }

bool failing_allocation::happened() const { return failed; }

}  // namespace testing_support

// Every plain form goes through allocate, so that new and delete stay a
// matching pair whichever form a library uses; the aligned forms are left
// to the runtime.
void* operator new(std::size_t bytes) { return allocate(bytes); }
void* operator new[](std::size_t bytes) { return allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocate_nothrow(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocate_nothrow(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

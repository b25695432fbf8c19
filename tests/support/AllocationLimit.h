#pragma once
// Memory exhaustion on demand: replaces the global operator new of the test program
// so that, while a limit is set, every request of at least that many bytes throws
// std::bad_alloc as a full machine would. Small requests (Qt's own bookkeeping,
// strings) still succeed, so the program can report the failure.
//
// Include in exactly one source file of a test program: it defines the program's
// replacement operators.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace pelorin::testing {

inline std::size_t& allocationLimitBytes()
{
    static std::size_t limit = 0; // 0: no limit
    return limit;
}

// Sets the limit for its lifetime.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes) { allocationLimitBytes() = bytes; }
    ~AllocationLimit() { allocationLimitBytes() = 0; }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

} // namespace pelorin::testing

void* operator new(std::size_t size)
{
    const std::size_t limit = pelorin::testing::allocationLimitBytes();
    if (limit != 0 && size >= limit)
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

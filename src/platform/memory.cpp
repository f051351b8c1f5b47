/*
 * Maps private anonymous read-write memory, which the kernel hands out zero-filled, and unmaps it;
 * a zero length or a failed map gives null.
 */
#include "platform/memory.h"

#include <sys/mman.h>

namespace platform {

void* map_zeroed(std::size_t length) {
    if (length == 0) return nullptr;
    void* p = ::mmap(
        nullptr, length, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | (length >= (std::size_t(1) << 20) ? MAP_POPULATE : 0), -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void unmap(void* base, std::size_t length) {
    if (base && length) ::munmap(base, length);
}

} // namespace platform

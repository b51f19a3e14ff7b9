/*
 * Tests for address space by trial reservation, and fits the thread count to it.
 */
#include "AddressSpace.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>

namespace zuv {

bool AddressSpaceAvailable(std::size_t bytes) {
    // mmap refuses a length of zero, which would read as no room.
    if (bytes == 0) return true;
    // No access and no swap reserved: the kernel commits nothing, the limit is still checked.
    void* reserved = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) return false;
    ::munmap(reserved, bytes);
    return true;
}

void UseOneMallocArena() { ::mallopt(M_ARENA_MAX, 1); }

unsigned ThreadsLeavingRoom(unsigned wanted, std::size_t room) {
    constexpr std::size_t kFallbackStack = std::size_t{8} << 20;
    std::size_t stack = kFallbackStack;
    pthread_attr_t defaults;
    if (::pthread_getattr_default_np(&defaults) == 0) {
        ::pthread_attr_getstacksize(&defaults, &stack);
        ::pthread_attr_destroy(&defaults);
    }
    // The first thread needs no new stack: with 8 MiB stacks, the second tries room + 8 MiB, the
    // third room + 16 MiB.
    unsigned threads = 1;
    while (threads < wanted && AddressSpaceAvailable(room + threads * stack)) ++threads;
    return threads;
}

}  // namespace zuv

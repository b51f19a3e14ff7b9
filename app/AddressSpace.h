#pragma once

#include <cstddef>

namespace zuv {

// The address space the program may take (ulimit -v) is what runs out first under a limit.

// Whether this many bytes of address space can still be had: a reservation of that size, given
// back at once. The limit counts reservations as it counts memory in use, so buffers that pass
// this check before a size change are not refused half-way through it, the window's own in Qt
// included, whose failure Qt does not survive.
bool AddressSpaceAvailable(std::size_t bytes);

// One malloc arena for every thread. Each further arena reserves 64 MiB of address space, more
// than all the program's buffers at its usual size; its threads allocate little. Called first
// thing, before any thread is started.
void UseOneMallocArena();

// How many threads of `wanted` may start and still leave `room` bytes for the rest of the
// program: each thread's stack is reserved whole (8 MiB under the usual stack limit). One at
// least, the calling thread, which costs nothing.
unsigned ThreadsLeavingRoom(unsigned wanted, std::size_t room);

}  // namespace zuv

#pragma once

namespace zuv {

// Qt starts threads of its own on demand and waits for them without a bound: the pool that
// converts large images, the D-Bus connection behind accessibility. Under an address-space limit
// (ulimit -v) a thread that cannot start leaves that wait hanging for ever. Called first thing,
// before the renderer's threads take their share of the address space, this starts them while
// there is room: the image pool gets its threads now, as many as the cores while room is left,
// kept for the program's life, so no later conversion needs a new one; and the accessibility
// bridge is brought up. Gives false when not all the pool's threads had started in a few seconds.
bool StartQtThreadsFirst();

}  // namespace zuv

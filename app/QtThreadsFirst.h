#pragma once

namespace zuv {

// Qt starts threads of its own on demand and waits for them without a bound: the pool that
// converts large images, the D-Bus connection behind accessibility. Under an address-space limit
// (ulimit -v) a thread that cannot start leaves that wait hanging for ever. Called first thing,
// before the renderer's threads take their share of the address space, this starts them while
// there is room: the image pool gets its threads now, as many as the cores while room is left,
// kept for the program's life, so no later conversion needs a new one; and the accessibility
// bridge is brought up. Waits a few seconds at most for the pool's threads: one that has not
// started by then may start later, or the pool makes do without it.
void StartQtThreadsFirst();

}  // namespace zuv

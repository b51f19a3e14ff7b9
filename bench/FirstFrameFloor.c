/* The floor under zuv-saver's start-up: the least an XCB client does to put one whole frame on
 * the root window through MIT-SHM, with no picture worked out. Timed by zuv_startup_bench like
 * the programs, it holds exec, the loader, the X server's handling of a new client, the shared
 * segment's page faults and the server's copy; what a program takes beyond it is its own.
 * After the frame it waits to be stopped, as a screensaver would.
 *
 * zuv_first_frame_floor (draws on $DISPLAY's first screen; status 1 if it cannot) */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

int main(void) {
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) return 1;
    xcb_prefetch_extension_data(connection, &xcb_shm_id);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (shm == NULL || !shm->present) return 1;

    const uint16_t width = screen->width_in_pixels;
    const uint16_t height = screen->height_in_pixels;
    const size_t bytes = (size_t)width * height * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return 1;
    uint8_t* pixels = shmat(id, NULL, 0);
    shmctl(id, IPC_RMID, NULL);
    if (pixels == (void*)-1) return 1;
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    xcb_generic_error_t* error = xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, id, 0));
    if (error != NULL) return 1;

    /* Every byte written once, as a renderer writes its frame. */
    memset(pixels, 0x80, bytes);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, screen->root, 0, NULL);
    xcb_shm_put_image(connection, screen->root, gc, width, height, 0, 0, width, height, 0, 0, screen->root_depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
    xcb_flush(connection);
    for (;;) pause();
}

/* The window system's own cost of what the pets ask of it, without the program: n small
 * transparent windows moved one pixel per frame and repainted ten times a second.
 * Usage: window_moves_floor <windows> <frame ms> <seconds> [override]
 * "override" makes the windows unmanaged (the window manager takes no part in moves). */
#include <xcb/xcb.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Puts a steady load of window moves and repaints on the X server; it prints no figures, so the
   cost has to be read from outside. main creates the windows along the bottom of the screen with
   the 32-bit visual found by argbVisual. Until the time is up, each frame then moves the windows,
   repaints those whose turn it is, flushes the requests, empties the event queue and sleeps until
   the next deadline. */
static xcb_visualid_t argbVisual(xcb_screen_t* s) {
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s); d.rem;
         xcb_depth_next(&d)) {
        if (d.data->depth != 32) continue;
        xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data);
        if (v.rem) return v.data->visual_id;
    }
    return 0;
}

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    int n = atoi(argv[1]);
    double frameMs = atof(argv[2]), seconds = atof(argv[3]);
    int override = argc > 4 && strcmp(argv[4], "override") == 0;
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_visualid_t visual = argbVisual(s);
    /* A window whose visual differs from its parent's cannot inherit the colormap, so one is made
       for the 32-bit visual. */
    xcb_colormap_t cmap = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, cmap, s->root, visual);
    enum { SIDE = 128 };
    xcb_window_t w[64];
    xcb_gcontext_t gc[64];
    int x[64], dir[64];
    static unsigned char pixels[SIDE * SIDE * 4];
    for (int i = 0; i < n && i < 64; ++i) {
        w[i] = xcb_generate_id(c);
        x[i] = 40 + i * 170;
        dir[i] = i % 2 ? 1 : -1;
        /* The values must stand in the order of the mask bits, lowest first: back pixel, border
           pixel, override redirect, event mask, colormap. The border pixel is needed even at width
           0, since the default copies from a parent of another depth. */
        uint32_t values[] = {0, 0, (uint32_t) override,
                             XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY, cmap};
        xcb_create_window(c, 32, w[i], s->root, x[i], s->height_in_pixels - SIDE, SIDE, SIDE, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                              XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                          values);
        gc[i] = xcb_generate_id(c);
        xcb_create_gc(c, gc[i], w[i], 0, NULL);
        xcb_map_window(c, w[i]);
    }
    xcb_flush(c);
    double start = nowMs(), next = start;
    long frames = 0;
    while (nowMs() - start < seconds * 1000) {
        for (int i = 0; i < n; ++i) {
            x[i] += dir[i];
            /* The turn comes after the step: window 0 starts at 40 moving left, reaches -1 on the
               41st frame and is back at 0 on the next. */
            if (x[i] < 0 || x[i] > (int)s->width_in_pixels - SIDE) dir[i] = -dir[i];
            uint32_t pos[] = {(uint32_t)x[i], (uint32_t)(s->height_in_pixels - SIDE)};
            xcb_configure_window(c, w[i], XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, pos);
            /* Ten repaints a second, like a walk cycle. */
            if ((frames + i) % (long)(100 / frameMs) == 0) {
                /* All four bytes of a pixel get the same value, so colour and alpha change
                   together, and successive repaints differ. */
                memset(pixels, (int)(frames & 0xff), sizeof pixels);
                xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w[i], gc[i], SIDE, SIDE, 0, 0, 0, 32,
                              sizeof pixels, pixels);
            }
        }
        xcb_flush(c);
        /* The windows select exposure and structure events, so each move can bring some back;
           unread, they would pile up in memory. */
        xcb_generic_event_t* e;
        while ((e = xcb_poll_for_event(c))) free(e);
        ++frames;
        /* Deadlines advance by a fixed step, so a late frame shortens the next sleep: at 16 ms a
           frame, one that ends at 20 waits 12 until 32. */
        next += frameMs;
        double wait = next - nowMs();
        if (wait > 0) {
            /* nanosleep wants less than a second in the nanosecond part: a wait of 1500.25 ms
               becomes 1 s and 500250000 ns. */
            struct timespec t = {(time_t)(wait / 1000),
                                 (long)((wait - (long)(wait / 1000) * 1000) * 1e6)};
            nanosleep(&t, NULL);
        }
    }
    xcb_disconnect(c);
    return 0;
}

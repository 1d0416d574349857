/* A person's hands on a wlroots compositor or KWin: one virtual pointer and one virtual
 * keyboard that stay on the seat for the whole run, driven by lines on standard input.
 * wlroots offers the virtual-pointer and virtual-keyboard protocols; KWin offers its
 * fake-input protocol instead, which takes evdev codes and sets no modifiers (a shifted
 * key is pressed with Shift).
 *
 *   wl_input WIDTH HEIGHT        the extent of absolute motion (the output layout)
 *
 *   move X Y          pointer to (X, Y) of the layout
 *   press B           button B down (left, right, middle, or a linux button code)
 *   release B         button B up
 *   wheel N           N notches: > 0 up, < 0 down
 *   keydown NAME      a key by its keysym name ("space", "f", "Escape", "Right", "A")
 *   keyup NAME
 *   sleep MS          the client waits, so holds and gaps are timed here, not by the caller
 *   sync              everything before has reached the compositor; answers "ok"
 *
 * A keyboard added and removed per key (as one short-lived tool per key does) makes the
 * seat drop and re-announce its keyboard, and clients lose keys; this one stays. */
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

struct state {
    struct wl_seat* seat;
    struct zwlr_virtual_pointer_manager_v1* pointer_manager;
    struct zwp_virtual_keyboard_manager_v1* keyboard_manager;
    struct org_kde_kwin_fake_input* fake;
};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    struct state* s = data;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !s->seat)
        s->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        s->pointer_manager =
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        s->keyboard_manager =
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    /* Keys came with version 4. */
    else if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        s->fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

static int button_code(const char* name) {
    if (strcmp(name, "left") == 0)
        return BTN_LEFT;
    if (strcmp(name, "right") == 0)
        return BTN_RIGHT;
    if (strcmp(name, "middle") == 0)
        return BTN_MIDDLE;
    return atoi(name);
}

/* The key and shift level that give the keysym in the first layout, or -1. */
static int find_key(struct xkb_keymap* keymap, xkb_keysym_t sym, int* shifted) {
    for (xkb_keycode_t kc = xkb_keymap_min_keycode(keymap); kc <= xkb_keymap_max_keycode(keymap);
         ++kc) {
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const xkb_keysym_t* syms;
            int n = xkb_keymap_key_get_syms_by_level(keymap, kc, 0, level, &syms);
            for (int i = 0; i < n; ++i) {
                if (syms[i] == sym) {
                    *shifted = level == 1;
                    return (int)kc;
                }
            }
        }
    }
    return -1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const uint32_t width = (uint32_t)atoi(argv[1]), height = (uint32_t)atoi(argv[2]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wl_input: no compositor\n");
        return 1;
    }
    struct state s = {0};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &s);
    wl_display_roundtrip(display);
    const int wlr = s.seat && s.pointer_manager && s.keyboard_manager;
    if (!wlr && !s.fake) {
        fprintf(stderr, "wl_input: the compositor offers no seat or no virtual devices\n");
        return 1;
    }
    struct zwlr_virtual_pointer_v1* pointer = NULL;
    struct zwp_virtual_keyboard_v1* keyboard = NULL;
    if (wlr) {
        pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(s.pointer_manager, s.seat);
        keyboard =
            zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(s.keyboard_manager, s.seat);
    } else {
        org_kde_kwin_fake_input_authenticate(s.fake, "wl_input", "test input");
    }

    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    struct xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    struct xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, 0);
    if (!keymap) {
        fprintf(stderr, "wl_input: no keymap\n");
        return 1;
    }
    if (keyboard) {
        char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const size_t size = strlen(text) + 1;
        int fd = memfd_create("keymap", MFD_CLOEXEC);
        if (fd < 0 || write(fd, text, size) != (ssize_t)size) {
            perror("wl_input: keymap");
            return 1;
        }
        zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       (uint32_t)size);
        close(fd);
        free(text);
    }
    const uint32_t shift_mask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    wl_display_roundtrip(display);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        char verb[32] = "", arg[128] = "";
        int x = 0, y = 0;
        if (sscanf(line, "%31s", verb) != 1)
            continue;
        if (strcmp(verb, "move") == 0 && sscanf(line, "%*s %d %d", &x, &y) == 2) {
            if (s.fake) {
                org_kde_kwin_fake_input_pointer_motion_absolute(s.fake, wl_fixed_from_int(x),
                                                                wl_fixed_from_int(y));
            } else {
                zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)x, (uint32_t)y,
                                                        width, height);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else if ((strcmp(verb, "press") == 0 || strcmp(verb, "release") == 0) &&
                   sscanf(line, "%*s %127s", arg) == 1) {
            const uint32_t state = strcmp(verb, "press") == 0 ? WL_POINTER_BUTTON_STATE_PRESSED
                                                              : WL_POINTER_BUTTON_STATE_RELEASED;
            if (s.fake) {
                org_kde_kwin_fake_input_button(s.fake, (uint32_t)button_code(arg), state);
            } else {
                zwlr_virtual_pointer_v1_button(pointer, now_ms(), (uint32_t)button_code(arg),
                                               state);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else if (strcmp(verb, "wheel") == 0 && sscanf(line, "%*s %d", &x) == 1) {
            for (int i = 0; i < abs(x); ++i) {
                const int step = x > 0 ? -1 : 1; /* wheel up scrolls towards negative */
                if (s.fake) {
                    org_kde_kwin_fake_input_axis(s.fake, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                                 wl_fixed_from_int(15 * step));
                    wl_display_flush(display);
                    usleep(30000);
                    continue;
                }
                zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
                zwlr_virtual_pointer_v1_axis_discrete(pointer, now_ms(),
                                                      WL_POINTER_AXIS_VERTICAL_SCROLL,
                                                      wl_fixed_from_int(15 * step), step);
                zwlr_virtual_pointer_v1_frame(pointer);
                wl_display_flush(display);
                usleep(30000);
            }
        } else if ((strcmp(verb, "keydown") == 0 || strcmp(verb, "keyup") == 0) &&
                   sscanf(line, "%*s %127s", arg) == 1) {
            const xkb_keysym_t sym = xkb_keysym_from_name(arg, XKB_KEYSYM_NO_FLAGS);
            int shifted = 0;
            const int kc = sym == XKB_KEY_NoSymbol ? -1 : find_key(keymap, sym, &shifted);
            if (kc < 0) {
                fprintf(stderr, "wl_input: no key for %s\n", arg);
                printf("error no key for %s\n", arg);
                fflush(stdout);
                continue;
            }
            const int down = strcmp(verb, "keydown") == 0;
            const uint32_t state =
                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED;
            if (s.fake) {
                if (shifted && down)
                    org_kde_kwin_fake_input_keyboard_key(s.fake, KEY_LEFTSHIFT, state);
                org_kde_kwin_fake_input_keyboard_key(s.fake, (uint32_t)(kc - 8), state);
                if (shifted && !down)
                    org_kde_kwin_fake_input_keyboard_key(s.fake, KEY_LEFTSHIFT, state);
                wl_display_flush(display);
                continue;
            }
            if (shifted && down)
                zwp_virtual_keyboard_v1_modifiers(keyboard, shift_mask, 0, 0, 0);
            zwp_virtual_keyboard_v1_key(keyboard, now_ms(), (uint32_t)(kc - 8), state);
            if (shifted && !down)
                zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
        } else if (strcmp(verb, "sleep") == 0 && sscanf(line, "%*s %d", &x) == 1) {
            wl_display_flush(display);
            usleep((useconds_t)x * 1000);
        } else if (strcmp(verb, "sync") == 0) {
            if (wl_display_roundtrip(display) < 0)
                break;
            printf("ok\n");
            fflush(stdout);
        } else {
            printf("error unknown command\n");
            fflush(stdout);
            continue;
        }
        if (wl_display_flush(display) < 0)
            break;
    }
    if (pointer)
        zwlr_virtual_pointer_v1_destroy(pointer);
    if (keyboard)
        zwp_virtual_keyboard_v1_destroy(keyboard);
    if (s.fake)
        org_kde_kwin_fake_input_destroy(s.fake);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return 0;
}

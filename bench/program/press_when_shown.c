/* Presses a key in a program's window as soon as the window is shown and has the keyboard focus.
 *
 *   press_when_shown CLASS KEY [TIMEOUT_MS]
 *
 * Waits for a viewable window whose WM_CLASS (either part, ignoring case) is CLASS, moves the
 * pointer to the window's bottom right corner (out of the way of the screen centre and of the
 * picture's click zones), waits until the window has the keyboard focus, and presses and
 * releases KEY through the XTest extension. It watches the X server itself, every millisecond,
 * so that the press follows the window's showing by a millisecond or two; a shell loop of
 * xdotool calls adds the start of each call to the time it measures.
 *
 * Exits 0 once the key is pressed, 1 when no such window is shown and focused within
 * TIMEOUT_MS (default 60000), 2 on bad arguments or no display.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleep_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static int has_class(Display* dpy, Window w, const char* wanted) {
    XClassHint hint = {NULL, NULL};
    if (!XGetClassHint(dpy, w, &hint)) return 0;
    int match = (hint.res_name && strcasecmp(hint.res_name, wanted) == 0) ||
                (hint.res_class && strcasecmp(hint.res_class, wanted) == 0);
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return match;
}

static int is_viewable(Display* dpy, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

/* The first viewable window of the class among w's descendants, down to a few levels (a window
 * manager may put each client window into a frame of its own). */
static Window find_window(Display* dpy, Window w, const char* wanted, int depth) {
    Window root_ret, parent, *children = NULL;
    unsigned int n = 0;
    Window found = None;
    if (!XQueryTree(dpy, w, &root_ret, &parent, &children, &n)) return None;
    for (unsigned int i = n; i-- > 0 && found == None;) { /* topmost first */
        if (has_class(dpy, children[i], wanted) && is_viewable(dpy, children[i]))
            found = children[i];
        else if (depth > 0)
            found = find_window(dpy, children[i], wanted, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

/* Whether the focus is on w or on a window inside it. */
static int focus_within(Display* dpy, Window w) {
    Window focus;
    int revert;
    XGetInputFocus(dpy, &focus, &revert);
    while (focus != None && focus != PointerRoot) {
        if (focus == w) return 1;
        Window root_ret, parent, *children = NULL;
        unsigned int n = 0;
        if (!XQueryTree(dpy, focus, &root_ret, &parent, &children, &n)) return 0;
        if (children) XFree(children);
        if (parent == root_ret) return 0;
        focus = parent;
    }
    /* With the focus following the pointer, the pointer is already in the window. */
    return focus == PointerRoot;
}

/* Errors from windows that vanish while they are looked at are expected. */
static int ignore_errors(Display* dpy, XErrorEvent* e) {
    (void)dpy;
    (void)e;
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s CLASS KEY [TIMEOUT_MS]\n", argv[0]);
        return 2;
    }
    const char* wanted = argv[1];
    double timeout = argc > 3 ? atof(argv[3]) : 60000;
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "cannot open display\n");
        return 2;
    }
    KeyCode key = XKeysymToKeycode(dpy, XStringToKeysym(argv[2]));
    if (key == 0) {
        fprintf(stderr, "unknown key %s\n", argv[2]);
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(dpy);
    double start = now_ms();
    Window w = None;
    int pointer_moved = 0;
    while (now_ms() - start < timeout) {
        if (w == None || !is_viewable(dpy, w)) {
            w = find_window(dpy, root, wanted, 3);
            pointer_moved = 0;
        }
        if (w != None) {
            XWindowAttributes a;
            int x, y;
            Window child;
            if (!pointer_moved && XGetWindowAttributes(dpy, w, &a) &&
                XTranslateCoordinates(dpy, w, root, 0, 0, &x, &y, &child)) {
                XTestFakeMotionEvent(dpy, -1, x + a.width - 5, y + a.height - 5, 0);
                XSync(dpy, False);
                pointer_moved = 1;
            }
            if (pointer_moved && focus_within(dpy, w)) {
                XTestFakeKeyEvent(dpy, key, True, 0);
                XTestFakeKeyEvent(dpy, key, False, 0);
                XSync(dpy, False);
                XCloseDisplay(dpy);
                return 0;
            }
        }
        sleep_ms(1);
    }
    fprintf(stderr, "no %s window was shown and focused within %.0f ms\n", wanted, timeout);
    XCloseDisplay(dpy);
    return 1;
}

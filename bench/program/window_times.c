/* Times how soon a program's windows are shown, from the X server's own view of them.
 *
 *   window_times CLASS [-k KEY] [-w WAIT_MS] [-T TIMEOUT_MS] -- COMMAND [ARGS...]
 *
 * Starts COMMAND and watches, every half millisecond, for a viewable window whose WM_CLASS
 * (either part, ignoring case) is CLASS; prints "launch_ms=N", the time from the start to its
 * showing. With -k it then waits until that window has the keyboard focus, lets WAIT_MS more
 * pass (default 1500, so that the first window's picture is in and its preloads are done),
 * presses and releases KEY through the XTest extension and prints "swap_ms=N", the time from
 * the press to the showing of another viewable window of the class. Ends COMMAND with SIGTERM
 * (SIGKILL a second later) before it returns.
 *
 * Exits 0 when every time was taken, 1 when a window did not show within TIMEOUT_MS (default
 * 20000), 2 on bad arguments or no display.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleep_us(long us) {
    struct timespec t = {us / 1000000, (us % 1000000) * 1000L};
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

/* The first viewable window of the class other than `not`, among w's descendants down to a few
 * levels (a window manager may put each client window into a frame of its own). */
static Window find_window(Display* dpy, Window w, const char* wanted, Window not, int depth) {
    Window root_ret, parent, *children = NULL;
    unsigned int n = 0;
    Window found = None;
    if (!XQueryTree(dpy, w, &root_ret, &parent, &children, &n)) return None;
    for (unsigned int i = n; i-- > 0 && found == None;) { /* topmost first */
        if (children[i] != not &&has_class(dpy, children[i], wanted) &&
            is_viewable(dpy, children[i]))
            found = children[i];
        else if (depth > 0)
            found = find_window(dpy, children[i], wanted, not, depth - 1);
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
    return focus == PointerRoot;
}

/* Errors from windows that vanish while they are looked at are expected. */
static int ignore_errors(Display* dpy, XErrorEvent* e) {
    (void)dpy;
    (void)e;
    return 0;
}

static pid_t child = 0;

static void end_child(void) {
    if (child <= 0) return;
    kill(child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, NULL, WNOHANG) == child) return;
        sleep_us(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
}

/* Polls for a viewable window of the class other than `not` until the deadline. */
static Window wait_for_window(Display* dpy, const char* wanted, Window not, double deadline) {
    Window root = DefaultRootWindow(dpy);
    while (now_ms() < deadline) {
        Window w = find_window(dpy, root, wanted, not, 3);
        if (w != None) return w;
        sleep_us(500);
    }
    return None;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s CLASS [-k KEY] [-w WAIT_MS] [-T TIMEOUT_MS] -- COMMAND...\n",
                argv[0]);
        return 2;
    }
    const char* wanted = argv[1];
    const char* key_name = NULL;
    double wait = 1500, timeout = 20000;
    int i = 2;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc) return 2;
        if (strcmp(argv[i], "-k") == 0)
            key_name = argv[++i];
        else if (strcmp(argv[i], "-w") == 0)
            wait = atof(argv[++i]);
        else if (strcmp(argv[i], "-T") == 0)
            timeout = atof(argv[++i]);
        else
            return 2;
    }
    if (i + 1 >= argc) return 2;
    char** command = argv + i + 1;

    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "cannot open display\n");
        return 2;
    }
    KeyCode key = 0;
    if (key_name) {
        key = XKeysymToKeycode(dpy, XStringToKeysym(key_name));
        if (key == 0) {
            fprintf(stderr, "unknown key %s\n", key_name);
            return 2;
        }
    }
    XSetErrorHandler(ignore_errors);

    const double start = now_ms();
    child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    Window first = wait_for_window(dpy, wanted, None, start + timeout);
    if (first == None) {
        fprintf(stderr, "no %s window was shown within %.0f ms\n", wanted, timeout);
        end_child();
        return 1;
    }
    printf("launch_ms=%.1f\n", now_ms() - start);
    fflush(stdout);

    int status = 0;
    if (key_name) {
        /* The pointer rests at the window's bottom right corner, out of the picture's zones. */
        XWindowAttributes a;
        int x, y;
        Window other;
        if (XGetWindowAttributes(dpy, first, &a) &&
            XTranslateCoordinates(dpy, first, DefaultRootWindow(dpy), 0, 0, &x, &y, &other)) {
            XTestFakeMotionEvent(dpy, -1, x + a.width - 5, y + a.height - 5, 0);
            XSync(dpy, False);
        }
        const double focus_deadline = now_ms() + timeout;
        while (!focus_within(dpy, first) && now_ms() < focus_deadline) sleep_us(1000);
        sleep_us((long)(wait * 1000));
        XTestFakeKeyEvent(dpy, key, True, 0);
        XTestFakeKeyEvent(dpy, key, False, 0);
        XSync(dpy, False);
        const double pressed = now_ms();
        if (wait_for_window(dpy, wanted, first, pressed + timeout) == None) {
            fprintf(stderr, "no second %s window was shown within %.0f ms\n", wanted, timeout);
            status = 1;
        } else {
            printf("swap_ms=%.1f\n", now_ms() - pressed);
        }
    }
    end_child();
    XCloseDisplay(dpy);
    return status;
}

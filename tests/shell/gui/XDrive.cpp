// A small X11 driver for the window smoke test: finds top-level windows, clicks and types through XTest (real
// input events, as a user's), and asks a window to close the way a window manager's close button does.
//
//   tonzik_xdrive prepare               makes the atoms a window manager would (run before the program; keep the
//                                       server from resetting with Xvfb -noreset)
//   tonzik_xdrive find NAME SECONDS     waits for a mapped top-level window of that name; prints "x y w h"
//   tonzik_xdrive gone NAME SECONDS     waits until no mapped window has that name
//   tonzik_xdrive list                  prints "id x y w h name" for every mapped top-level window
//   tonzik_xdrive click X Y [MS]        moves the pointer to (X, Y) and clicks the left button, held MS ms (300: JUCE's
//                                       menus look at the button state a few times a second; a text field wants
//                                       less, since JUCE takes a press of over 300 ms for a drag)
//   tonzik_xdrive drag X1 Y1 X2 Y2      presses the left button at (X1, Y1), moves to (X2, Y2) and releases it there
//   tonzik_xdrive key KEYSYM            presses and releases a key ("Return", "Escape", ...)
//   tonzik_xdrive type TEXT             types printable ASCII text key by key, with Shift where a character needs it
//   tonzik_xdrive close NAME            sends WM_DELETE_WINDOW to the window of that name
//
// Exit status 0 on success, 1 when a wait runs out or a window is missing, 2 on bad use or no display.

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct TopWindow
{
    Window id;
    int x, y, width, height;
    std::string name;
};

// The raw bytes of a text property of any type (JUCE writes WM_NAME as UTF8_STRING, which XFetchName skips).
std::string textProperty (Display* display, Window window, Atom property)
{
    std::string text;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty (display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &items,
                            &remaining, &data)
            == Success
        && data != nullptr)
    {
        if (format == 8)
            text.assign (reinterpret_cast<const char*> (data), items);
        XFree (data);
    }
    return text;
}

std::string windowName (Display* display, Window window)
{
    const auto name = textProperty (display, window, XInternAtom (display, "_NET_WM_NAME", False));
    return name.empty() ? textProperty (display, window, XA_WM_NAME) : name;
}

std::vector<TopWindow> mappedTopWindows (Display* display)
{
    std::vector<TopWindow> found;
    Window root = DefaultRootWindow (display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, root, &root, &parent, &children, &count) == 0)
        return found;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;

        const std::string name = windowName (display, children[i]);

        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, children[i], root, 0, 0, &x, &y, &child);
        found.push_back ({ children[i], x, y, attributes.width, attributes.height, name });
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

const TopWindow* findNamed (const std::vector<TopWindow>& windows, const std::string& name)
{
    for (const auto& w : windows)
        if (w.name == name)
            return &w;
    return nullptr;
}

// Windows come and go while we look at them; a window gone between two requests is simply skipped.
int ignoreErrors (Display*, XErrorEvent*) { return 0; }

void pause (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }

// Polls every 100 ms until `done` holds or the seconds run out.
template <typename Check>
bool waitFor (double seconds, Check done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds ((long) (seconds * 1000.0));
    for (;;)
    {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pause (100);
    }
}

// Glides the pointer from where it is to (x, y) in small steps, as a hand would: menus and knobs follow the pointer
// through motion events.
void glideTo (Display* display, int x, int y, int steps = 10)
{
    Window root = 0, child = 0;
    int fromX = 0, fromY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer (display, DefaultRootWindow (display), &root, &child, &fromX, &fromY, &winX, &winY, &mask);
    for (int step = 1; step <= steps; ++step)
    {
        XTestFakeMotionEvent (display, -1, fromX + (x - fromX) * step / steps, fromY + (y - fromY) * step / steps,
                              CurrentTime);
        XSync (display, False);
        pause (20);
    }
}

// Presses and releases one key, with Shift held around it when asked.
void tap (Display* display, KeyCode code, bool shifted)
{
    const KeyCode shift = XKeysymToKeycode (display, XK_Shift_L);
    if (shifted)
        XTestFakeKeyEvent (display, shift, True, CurrentTime);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XSync (display, False);
    pause (30);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent (display, shift, False, CurrentTime);
    XSync (display, False);
    pause (30);
}

// Types each character through the key that gives it (printable ASCII keysyms equal their codes); false for a
// character the keyboard map lacks.
bool typeText (Display* display, const std::string& text)
{
    for (const char c : text)
    {
        const KeySym symbol = (KeySym) (unsigned char) c;
        const KeyCode code = XKeysymToKeycode (display, symbol);
        if (c < 0x20 || c > 0x7e || code == 0)
            return false;
        tap (display, code, XkbKeycodeToKeysym (display, code, 0, 0) != symbol);
    }
    return true;
}

int usage()
{
    std::fprintf (stderr, "usage: tonzik_xdrive prepare | find|gone NAME SECONDS | list | click X Y [MS] | drag X1 Y1 "
                          "X2 Y2 | key KEYSYM | "
                          "type TEXT | close NAME\n");
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "tonzik_xdrive: cannot open the display\n");
        return 2;
    }

    XSetErrorHandler (ignoreErrors);

    int status = 0;
    if (command == "prepare" && argc == 2)
    {
        // JUCE looks these up without creating them and sets no close protocol on its windows when they are
        // missing, as they are on a bare virtual display with no window manager.
        for (const char* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING" })
            XInternAtom (display, name, False);
        XSync (display, False);
    }
    else if ((command == "find" || command == "gone") && argc == 4)
    {
        const std::string name = argv[2];
        const double seconds = std::atof (argv[3]);
        TopWindow shown {};
        const bool ok = waitFor (seconds, [&] {
            const auto windows = mappedTopWindows (display);
            const auto* w = findNamed (windows, name);
            if (w != nullptr)
                shown = *w;
            return command == "find" ? w != nullptr : w == nullptr;
        });
        if (ok && command == "find")
            std::printf ("%d %d %d %d\n", shown.x, shown.y, shown.width, shown.height);
        status = ok ? 0 : 1;
    }
    else if (command == "list" && argc == 2)
    {
        for (const auto& w : mappedTopWindows (display))
            std::printf ("0x%lx %d %d %d %d %s\n", (unsigned long) w.id, w.x, w.y, w.width, w.height, w.name.c_str());
    }
    else if (command == "click" && (argc == 4 || argc == 5))
    {
        glideTo (display, std::atoi (argv[2]), std::atoi (argv[3]));
        pause (400);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XSync (display, False);
        pause (argc == 5 ? std::atoi (argv[4]) : 300);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XSync (display, False);
    }
    else if (command == "drag" && argc == 6)
    {
        glideTo (display, std::atoi (argv[2]), std::atoi (argv[3]));
        pause (300);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XSync (display, False);
        pause (200);
        glideTo (display, std::atoi (argv[4]), std::atoi (argv[5]), 30);
        pause (300);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XSync (display, False);
    }
    else if (command == "key" && argc == 3)
    {
        const KeySym symbol = XStringToKeysym (argv[2]);
        const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode (display, symbol) : 0;
        if (code == 0)
            status = usage();
        else
            tap (display, code, false);
    }
    else if (command == "type" && argc == 3)
    {
        if (! typeText (display, argv[2]))
            status = usage();
    }
    else if (command == "close" && argc == 3)
    {
        const auto windows = mappedTopWindows (display);
        const auto* w = findNamed (windows, argv[2]);
        if (w == nullptr)
            status = 1;
        else
        {
            XEvent event;
            std::memset (&event, 0, sizeof (event));
            event.xclient.type = ClientMessage;
            event.xclient.window = w->id;
            event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent (display, w->id, False, NoEventMask, &event);
            XSync (display, False);
        }
    }
    else
        status = usage();

    XCloseDisplay (display);
    return status;
}

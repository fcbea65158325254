/*
 * Writes and reads window-manager hints on X11 top-level windows through a private Xlib
 * connection, since the server holds the properties and the window manager reads them whichever
 * client wrote them. setInitialWindowHints must run before the window is mapped; the read
 * functions report what the server holds afterwards. Every function turns the native handle into
 * an X window ID and does nothing, or reports failure, when there is no display or the ID is 0. On
 * other platforms the same functions are empty stubs.
 */
#include "platform/WindowHints.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
 #include <X11/Xatom.h>
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
#endif

namespace corvane::platform
{

#if defined(__linux__)
namespace
{
    // A connection of our own: properties live on the server, so the window manager sees them
    // whichever client wrote them. Kept open for the life of the process.
    Display* getDisplay()
    {
        // Opened once, on first use, and only when DISPLAY is set; otherwise it stays null for the
        // whole process, and every caller then returns early.
        static Display* display = std::getenv ("DISPLAY") != nullptr ? XOpenDisplay (nullptr) : nullptr;
        return display;
    }

    Atom atom (Display* display, const char* name)
    {
        // Passing False creates the atom on the server if it does not exist yet, so the result is
        // never None for these fixed names.
        return XInternAtom (display, name, False);
    }
}

void setInitialWindowHints (void* nativeWindow, const WindowHints& hints)
{
    auto* display = getDisplay();
    // The pointer value itself carries the X window ID, so it is converted as an integer rather
    // than dereferenced.
    const auto window = (Window) reinterpret_cast<std::uintptr_t> (nativeWindow);
    if (display == nullptr || window == 0)
        return;

    if (auto* size = XAllocSizeHints())
    {
        // US flags mark the position and size as user-chosen, which window managers honour rather
        // than placing the window themselves.
        size->flags = USPosition | USSize | PMinSize;
        size->x = hints.x;
        size->y = hints.y;
        size->width = hints.width;
        size->height = hints.height;
        size->min_width = hints.minWidth;
        size->min_height = hints.minHeight;

        // A maximum needs both sides above 0: width 1920 with height 0 sets no maximum at all.
        if (hints.maxWidth > 0 && hints.maxHeight > 0)
        {
            size->flags |= PMaxSize;
            size->max_width = hints.maxWidth;
            size->max_height = hints.maxHeight;
        }

        XSetWMNormalHints (display, window, size);
        XFree (size);
    }

    // A window not shown yet carries its starting state itself; a window manager ignores the
    // request message that JUCE sends for it.
    const auto state = atom (display, "_NET_WM_STATE");
    if (hints.maximised)
    {
        const long states[] = { (long) atom (display, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                (long) atom (display, "_NET_WM_STATE_MAXIMIZED_HORZ") };
        // PropModeReplace writes the whole state list, so any state already on the window is
        // dropped; when not maximised, the property is left untouched.
        XChangeProperty (display, window, state, XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (states), 2);
    }

    // Before JUCE's own connection maps the window.
    XSync (display, False);
}

bool hasWindowManager()
{
    auto* display = getDisplay();
    if (display == nullptr)
        return false;

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;

    // Reads one 32-bit item from the root window; a running window manager sets this property to a
    // window ID.
    if (XGetWindowProperty (display, DefaultRootWindow (display), atom (display, "_NET_SUPPORTING_WM_CHECK"), 0, 1,
                            False, XA_WINDOW, &type, &format, &count, &after, &data) == Success && data != nullptr)
    {
        found = count == 1 && type == XA_WINDOW;
        XFree (data);
    }

    return found;
}

WindowMapState readWindowMapState (void* nativeWindow)
{
    auto* display = getDisplay();
    const auto window = (Window) reinterpret_cast<std::uintptr_t> (nativeWindow);
    WindowMapState state;
    if (display == nullptr || window == 0)
        return state;

    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return state;

    state.known = true;
    state.viewable = attributes.map_state == IsViewable;
    state.width = attributes.width;
    state.height = attributes.height;

    // A window manager adds WM_STATE once it manages the window; type None means the property is
    // absent.
    const auto wmState = atom (display, "WM_STATE");
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty (display, window, wmState, 0, 2, False, AnyPropertyType,
                            &type, &format, &count, &after, &data) == Success)
    {
        state.managed = type != None;
        if (data != nullptr)
            XFree (data);
    }

    return state;
}

bool readWindowHints (void* nativeWindow, WindowHints& hints)
{
    auto* display = getDisplay();
    const auto window = (Window) reinterpret_cast<std::uintptr_t> (nativeWindow);
    if (display == nullptr || window == 0)
        return false;

    XSizeHints size {};
    long supplied = 0;
    if (XGetWMNormalHints (display, window, &size, &supplied) == 0)
        return false;

    // Reset first, so any group whose flag is not set reads back as 0.
    hints = {};
    if ((size.flags & (USPosition | PPosition)) != 0)
    {
        hints.x = size.x;
        hints.y = size.y;
    }
    if ((size.flags & (USSize | PSize)) != 0)
    {
        hints.width = size.width;
        hints.height = size.height;
    }
    if ((size.flags & PMinSize) != 0)
    {
        hints.minWidth = size.min_width;
        hints.minHeight = size.min_height;
    }
    if ((size.flags & PMaxSize) != 0)
    {
        hints.maxWidth = size.max_width;
        hints.maxHeight = size.max_height;
    }

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 32 atoms of the state list; only the vertical maximise atom sets maximised.
    if (XGetWindowProperty (display, window, atom (display, "_NET_WM_STATE"), 0, 32, False, XA_ATOM,
                            &type, &format, &count, &after, &data) == Success && data != nullptr)
    {
        const auto* states = reinterpret_cast<const long*> (data);
        for (unsigned long i = 0; i < count; ++i)
            if ((Atom) states[i] == atom (display, "_NET_WM_STATE_MAXIMIZED_VERT"))
                hints.maximised = true;
        XFree (data);
    }

    return true;
}
#else
// Without X11 nothing is written, and each read reports that nothing is known.
void setInitialWindowHints (void*, const WindowHints&) {}
WindowMapState readWindowMapState (void*) { return {}; }
bool hasWindowManager() { return false; }
bool readWindowHints (void*, WindowHints&) { return false; }
#endif

} // namespace corvane::platform

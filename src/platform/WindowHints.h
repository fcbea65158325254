#pragma once

namespace corvane::platform
{

/** What the window manager reads when a top-level window is first shown, in physical pixels. */
struct WindowHints
{
    int x = 0, y = 0, width = 0, height = 0;
    int minWidth = 0, minHeight = 0;
    int maxWidth = 0, maxHeight = 0;   // 0: no maximum
    bool maximised = false;
};

/** Writes the hints onto a native window that is not shown yet. JUCE 7 on X11 gives a new window
    only its position and size: the size limits follow once the window manager has moved it, and a
    maximise asked for before the window is shown is lost. Does nothing without an X display. */
void setInitialWindowHints (void* nativeWindow, const WindowHints& hints);

/** What the X server holds of a top-level window now. */
struct WindowMapState
{
    bool known = false;      // false without an X display or window
    bool viewable = false;   // mapped, and so are its parents
    bool managed = false;    // a window manager has taken it in (it set WM_STATE)
    int width = 0, height = 0;
};

/** Reads the window's map state and size from the server. A window that is neither viewable nor
    managed had its map request lost: a window manager starting at the same moment can drop it. */
WindowMapState readWindowMapState (void* nativeWindow);

/** True when a window manager runs on the X display. */
bool hasWindowManager();

/** The hints a native window holds now (for tests); false when they cannot be read. */
bool readWindowHints (void* nativeWindow, WindowHints& hints);

} // namespace corvane::platform

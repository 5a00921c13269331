#pragma once

class Tlokal_settings;

// What the main window asks of a screen placed on one of its tabs. A screen is a
// QWidget that also derives from this interface; every operation has a harmless default.
class FkScreen
{
public:
    virtual ~FkScreen() = default;

    // Once after login, with the session state (orders, order items, settings, company
    // profile and customers are initialised this way).
    virtual void frame_Init(Tlokal_settings *ls) {}
    // Each time the main menu (or the settings button) opens the screen.
    virtual void run(Tlokal_settings *ls) {}
    // The back button: true when the screen handled the step itself (for example from
    // its edit page back to its list), false when the main window shall leave it.
    virtual bool returnPressed() { return false; }
    // When the main window is destroyed: finish pending work.
    virtual void frame_Exit() {}
};

// How the main frame listens to its tray icon: a single click and the release of a right click
// open the tray menu, a left double click opens the window. Frame is any class with the two
// posting handlers PostTrayMenu() and PostTrayOpen() and a delegate mark.
#pragma once

#include "RTrayIcon.h"

template <class Frame>
struct CTrayBinding {
    static void Hook(RTrayIcon& tray, Frame* frame) {
        tray.Click.Subscribe(frame, &Frame::PostTrayMenu);
        tray.LButtonDblClk.Subscribe(frame, &Frame::PostTrayOpen);
        tray.RButtonUp.Subscribe(frame, &Frame::PostTrayMenu);
    }
    static void Unhook(RTrayIcon& tray, Frame* frame) {
        tray.Click.Unsubscribe(frame, &Frame::PostTrayMenu);
        tray.LButtonDblClk.Unsubscribe(frame, &Frame::PostTrayOpen);
        tray.RButtonUp.Unsubscribe(frame, &Frame::PostTrayMenu);
    }
};

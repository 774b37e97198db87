// How the main frame listens to its tray icon. On an embedded (XEmbed) icon a single click and
// the release of a right click open the tray menu and a left double click opens the window; on a
// StatusNotifier host the primary activation (a left click) opens the window and a ContextMenu
// request opens the tray menu (the host shows the exported menu on a right click itself). Frame
// is any class with the two posting handlers PostTrayMenu() and PostTrayOpen() and a liveness
// token (RDelegateTarget).
#pragma once

#include "RTrayIcon.h"

template <class Frame>
struct CTrayBinding {
    static void Hook(RTrayIcon& tray, Frame* frame) {
        tray.Click.Subscribe(frame, &Frame::PostTrayMenu);
        tray.LButtonDblClk.Subscribe(frame, &Frame::PostTrayOpen);
        tray.RButtonUp.Subscribe(frame, &Frame::PostTrayMenu);
        tray.Activate.Subscribe(frame, &Frame::PostTrayOpen);
        tray.ContextMenu.Subscribe(frame, &Frame::PostTrayMenu);
    }
    static void Unhook(RTrayIcon& tray, Frame* frame) {
        tray.Click.Unsubscribe(frame, &Frame::PostTrayMenu);
        tray.LButtonDblClk.Unsubscribe(frame, &Frame::PostTrayOpen);
        tray.RButtonUp.Unsubscribe(frame, &Frame::PostTrayMenu);
        tray.Activate.Unsubscribe(frame, &Frame::PostTrayOpen);
        tray.ContextMenu.Unsubscribe(frame, &Frame::PostTrayMenu);
    }
};

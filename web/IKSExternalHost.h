// What the script bridge needs from the main window. The main frame implements it.
#pragma once

#include <string>

class IKSExternalHost {
public:
    virtual ~IKSExternalHost() = default;

    // Blinks the tray icon or flashes the caption (see CMainFrame::FlashNotify).
    virtual void FlashNotify(bool flash) = 0;
    // True while the main window is the active window.
    virtual bool IsMainWindowActive() = 0;
    // Shows text as HTML in the notification tip of nWidth x nHeight pixels.
    virtual void ShowTip(const std::string& text, long nWidth, long nHeight) = 0;
};

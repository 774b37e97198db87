// window.external for the program's pages: the automation object behind the bridge script.
//
// Methods, by dispatch id (names match in any letter case):
//   1 Ping() -> true                        4 AttachEvent(handler) -> true (handler ignored)
//   2 FlashWindow(short nFlash)             5 ShowTip(text, long width, long height)
//   3 IsActive() -> bool                    6 SetHome(text): stores "server_addr" unchanged
// FlashWindow(1) stops the flashing (FlashNotify(false)); every other value starts it.
// A text argument holding a NUL character is used up to it, and the call then returns
// RBridgeError::TextCut (a script error for the page) after its effect. A tip text longer than
// kMaxTipText bytes shows nothing and returns RBridgeError::TextTooLong.
// Objects hold no state: every object behaves the same.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "IKSExternalHost.h"
#include "RBridgeValue.h"

class RProfileStore;

class CKSExternal {
public:
    enum {
        DISPID_PING = 1,
        DISPID_FLASHWINDOW = 2,
        DISPID_ISACTIVE = 3,
        DISPID_ATTACHEVENT = 4,
        DISPID_SHOWTIP = 5,
        DISPID_SETHOME = 6,
    };

    // The longest tip text shown, in bytes of UTF-8 (1 MiB).
    static constexpr size_t kMaxTipText = 1u << 20;

    CKSExternal(IKSExternalHost& host, RProfileStore& profile);

    // The dispatch id of name in any letter case, 0 when there is none.
    static int GetIDOfName(const std::string& name);

    // Calls method dispid with the page's arguments, converted to the declared types; on success
    // *result is the method's result (Missing for a method without one). Every effect is complete
    // when this returns.
    RBridgeError Invoke(int dispid, const std::vector<RBridgeValue>& args, RBridgeValue* result);

    bool Ping();
    void FlashWindow(short nFlash);
    bool IsActive();
    bool AttachEvent();
    void ShowTip(const std::string& text, long nWidth, long nHeight);
    void SetHome(const std::string& server);

private:
    IKSExternalHost& m_host;
    RProfileStore& m_profile;
};

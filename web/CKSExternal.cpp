#include "CKSExternal.h"

#include <glib.h>

#include "RProfileKeys.h"
#include "RProfileStore.h"

namespace {

struct Method {
    const char* name;
    size_t params;
};
const Method kMethods[] = {
    {"Ping", 0},        {"FlashWindow", 1}, {"IsActive", 0},
    {"AttachEvent", 1}, {"ShowTip", 3},     {"SetHome", 1},
};

// A text holding a NUL character is used up to it, and the call then says so.
RBridgeError CutAtNul(std::string* text) {
    const size_t nul = text->find('\0');
    if (nul == std::string::npos) return RBridgeError::None;
    text->resize(nul);
    return RBridgeError::TextCut;
}

}  // namespace

CKSExternal::CKSExternal(IKSExternalHost& host, RProfileStore& profile)
    : m_host(host), m_profile(profile) {}

int CKSExternal::GetIDOfName(const std::string& name) {
    if (name.find('\0') != std::string::npos) return 0;
    for (size_t i = 0; i < G_N_ELEMENTS(kMethods); ++i)
        if (g_ascii_strcasecmp(name.c_str(), kMethods[i].name) == 0) return static_cast<int>(i) + 1;
    return 0;
}

RBridgeError CKSExternal::Invoke(int dispid, const std::vector<RBridgeValue>& args,
                                 RBridgeValue* result) {
    if (dispid < 1 || dispid > static_cast<int>(G_N_ELEMENTS(kMethods)))
        return RBridgeError::UnknownName;
    const size_t params = kMethods[dispid - 1].params;
    if (args.size() > params) return RBridgeError::BadParamCount;
    std::vector<RBridgeValue> a = args;
    a.resize(params);  // absent arguments are Missing
    *result = RBridgeValue();
    RBridgeError e = RBridgeError::None;
    switch (dispid) {
        case DISPID_PING:
            *result = RBridgeValue::OfBool(Ping());
            break;
        case DISPID_FLASHWINDOW: {
            int16_t n = 0;
            if ((e = RBridgeConvert::ToInt16(a[0], &n)) == RBridgeError::None) FlashWindow(n);
            break;
        }
        case DISPID_ISACTIVE:
            *result = RBridgeValue::OfBool(IsActive());
            break;
        case DISPID_ATTACHEVENT:
            if ((e = RBridgeConvert::ToDispatch(a[0])) == RBridgeError::None)
                *result = RBridgeValue::OfBool(AttachEvent());
            break;
        case DISPID_SHOWTIP: {
            std::string text;
            int32_t w = 0, h = 0;
            if ((e = RBridgeConvert::ToText(a[0], &text)) == RBridgeError::None &&
                (e = RBridgeConvert::ToInt32(a[1], &w)) == RBridgeError::None &&
                (e = RBridgeConvert::ToInt32(a[2], &h)) == RBridgeError::None) {
                if (text.size() > kMaxTipText) return RBridgeError::TextTooLong;
                e = CutAtNul(&text);
                ShowTip(text, w, h);
            }
            break;
        }
        case DISPID_SETHOME: {
            std::string server;
            if ((e = RBridgeConvert::ToText(a[0], &server)) == RBridgeError::None) {
                e = CutAtNul(&server);
                SetHome(server);
            }
            break;
        }
    }
    return e;
}

bool CKSExternal::Ping() { return true; }

void CKSExternal::FlashWindow(short nFlash) { m_host.FlashNotify(nFlash != 1); }

bool CKSExternal::IsActive() { return m_host.IsMainWindowActive(); }

bool CKSExternal::AttachEvent() { return true; }

void CKSExternal::ShowTip(const std::string& text, long nWidth, long nHeight) {
    m_host.ShowTip(text, nWidth, nHeight);
}

void CKSExternal::SetHome(const std::string& server) {
    m_profile.WriteProfileString(RProfileKeys::kSection, RProfileKeys::kServerAddr, server);
}

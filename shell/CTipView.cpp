#include "CTipView.h"

#include "RBridgeOrigin.h"

// Written documents get an address, and so an origin, of their own: no page can be loaded from
// it, so a document there is one the program wrote, and its calls are told from anything else.
static constexpr const char* kTipAddress = "ksclient-tip://tip/";

void CTipView::WriteHtml(const std::string& html) {
    if (!GetBrowser()) return;
    m_bWritePending = true;
    ExpectBridgeOrigin(RBridgeOrigin::Of(kTipAddress));
    LoadHtml(html, kTipAddress);
}

void CTipView::OnDocumentCommitted() {
    m_bWritten = m_bWritePending && GetLocationURL() == kTipAddress;
    m_bWritePending = false;
}

bool CTipView::BridgeAllows(const std::string& requestOrigin) const {
    static const std::string origin = RBridgeOrigin::Of(kTipAddress);
    return m_bWritten && RBridgeOrigin::Of(GetLocationURL()) == origin &&
           RBridgeOrigin::Allows(origin, requestOrigin);
}

#include "CTipView.h"

// Written documents get an address of their own, so they can be told from anything else the
// view might be made to show.
static constexpr const char* kTipAddress = "about:blank";

void CTipView::WriteHtml(const std::string& html) {
    if (!GetBrowser()) return;
    m_bWritePending = true;
    LoadHtml(html, kTipAddress);
}

void CTipView::OnDocumentCommitted() {
    m_bWritten = m_bWritePending;
    m_bWritePending = false;
}

bool CTipView::BridgeAllows(const std::string& requestOrigin) const {
    // A written document has an opaque origin: its calls come without one.
    return m_bWritten && requestOrigin.empty();
}

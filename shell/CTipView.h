// The browser view inside the notification tip. Its host flags stay 0, its titles do not reach
// the main window, and the bridge serves only the documents the program writes into it, and only
// calls that the engine reports as coming from their origin ("ksclient-tip://tip", which no
// page can be loaded from): never a frame of another origin, an opaque one or none at all.
#pragma once

#include <string>

#include "RHtmlView.h"

class CTipView : public RHtmlView {
public:
    // Replaces the view's document with html.
    void WriteHtml(const std::string& html);

    bool BridgeAllows(const std::string& requestOrigin) const override;

protected:
    void OnDocumentCommitted() override;

private:
    bool m_bWritePending = false;  // a written document is on its way
    bool m_bWritten = false;       // the current document is one the program wrote
};

// The document of the single-document template. It holds no content; it passes update hints
// from the frame and the dialogs to its views.
#pragma once

#include <vector>

class CKSView;

// Update hints passed through CKSDoc::UpdateAllViews to CKSView::OnUpdate.
enum : long {
    HINT_HOME = 0,    // navigate to the home address
    HINT_LAYOUT = 1,  // fit the browser to the view and repaint it
    HINT_EXIT = 2,    // navigate to the exit address
};

class CKSDoc {
public:
    CKSDoc() = default;
    CKSDoc(const CKSDoc&) = delete;
    CKSDoc& operator=(const CKSDoc&) = delete;

    // A new document always succeeds; there is nothing to load.
    bool OnNewDocument() { return true; }

    void AddView(CKSView* view);
    void RemoveView(CKSView* view);

    // Calls OnUpdate(sender, lHint) on every view but the sender.
    void UpdateAllViews(CKSView* sender, long lHint);

private:
    std::vector<CKSView*> m_views;
};

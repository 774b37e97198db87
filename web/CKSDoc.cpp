#include "CKSDoc.h"

#include <algorithm>

#include "CKSView.h"

void CKSDoc::AddView(CKSView* view) {
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CKSDoc::RemoveView(CKSView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CKSDoc::UpdateAllViews(CKSView* sender, long lHint) {
    const std::vector<CKSView*> views = m_views;  // a view may leave while it is updated
    for (CKSView* view : views)
        if (view != sender) view->OnUpdate(sender, lHint);
}

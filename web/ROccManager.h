// The container manager of one browser view: it makes the control site for the view's browser
// control. Display-free. Each RHtmlView holds one by value, so every view has its own site.
#pragma once

#include <memory>

#include "ROleControlSite.h"

class ROccManager {
public:
    ROccManager() = default;
    ROccManager(const ROccManager&) = delete;
    ROccManager& operator=(const ROccManager&) = delete;

    // The factory every site made from now on uses for window.external objects.
    void SetExternalFactory(ROleControlSite::ExternalFactory factory);

    // Makes a new site with host flags 0 for a control being created and
    // remembers it in m_pSite. The caller (the control's container) owns the site; it must call
    // ReleaseSite before the site dies.
    std::unique_ptr<ROleControlSite> CreateSite();
    // Forgets the site when the control it belongs to is destroyed.
    void ReleaseSite(const ROleControlSite* pSite);

    // The site made last, not owned; nullptr before the first site and after its release.
    ROleControlSite* m_pSite = nullptr;

private:
    ROleControlSite::ExternalFactory m_externalFactory;
};

/*
 * Gives each new site a copy of the stored factory and tracks the latest site.
 */
#include "ROccManager.h"

#include <utility>

void ROccManager::SetExternalFactory(ROleControlSite::ExternalFactory factory) {
    m_externalFactory = std::move(factory);
}

std::unique_ptr<ROleControlSite> ROccManager::CreateSite() {
    auto site = std::make_unique<ROleControlSite>(m_externalFactory);
    site->m_dwHostFlags = 0;
    m_pSite = site.get();
    return site;
}

void ROccManager::ReleaseSite(const ROleControlSite* pSite) {
    // Releasing an older site leaves a newer one remembered.
    if (m_pSite == pSite) m_pSite = nullptr;
}

#include "ROleControlSite.h"

#include <utility>

ROleControlSite::ROleControlSite(ExternalFactory factory) : m_externalFactory(std::move(factory)) {}

long ROleControlSite::ShowContextMenu(uint32_t) const {
    return (m_dwHostFlags & DOCHOSTUIFLAG_DISABLE_HELP_MENU) ? RHostResult::kOk
                                                             : RHostResult::kFalse;
}

long ROleControlSite::GetHostInfo(RDocHostUIInfo* pInfo) const {
    if (!pInfo) return RHostResult::kFail;
    pInfo->cbSize = 12;
    pInfo->dwFlags = m_dwHostFlags;
    pInfo->dwDoubleClick = m_dwDoubleClick;
    return RHostResult::kOk;
}

long ROleControlSite::GetExternal(std::unique_ptr<IHtmlExternal>* ppExternal) const {
    if (!ppExternal) return RHostResult::kFail;
    *ppExternal = m_externalFactory ? m_externalFactory() : nullptr;
    return *ppExternal ? RHostResult::kOk : RHostResult::kFail;
}

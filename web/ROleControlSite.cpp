/*
 * Answers the menu question from the flag bits and the external-object question from the stored
 * factory.
 */
#include "ROleControlSite.h"

#include <utility>

#include "CKSExternal.h"

ROleControlSite::ROleControlSite(ExternalFactory factory) : m_externalFactory(std::move(factory)) {}

long ROleControlSite::ShowContextMenu(uint32_t) const {
    return (m_dwHostFlags & DOCHOSTUIFLAG_DISABLE_HELP_MENU) ? RHostResult::kOk
                                                             : RHostResult::kFalse;
}

long ROleControlSite::GetExternal(std::unique_ptr<CKSExternal>* ppExternal) const {
    if (!ppExternal) return RHostResult::kFail;
    *ppExternal = m_externalFactory ? m_externalFactory() : nullptr;
    // The assignment has already destroyed whatever object the caller's pointer held, even when
    // the answer is kFail.
    return *ppExternal ? RHostResult::kOk : RHostResult::kFail;
}

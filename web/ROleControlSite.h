// The control site of one browser control: it answers the engine's host-UI questions for the
// view that owns the control. Display-free; RHtmlView asks it at the engine's matching hooks
// (the context-menu signal for ShowContextMenu, each new document for GetExternal). The engine
// here asks nothing else of a host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CKSExternal;

// Result codes of the host-UI questions.
namespace RHostResult {
constexpr long kOk = 0;                                 // S_OK
constexpr long kFalse = 1;                              // S_FALSE
constexpr long kFail = static_cast<long>(0x80004005u);  // E_FAIL
}  // namespace RHostResult

// Host flag bits the program uses.
constexpr uint32_t DOCHOSTUIFLAG_DISABLE_HELP_MENU = 0x2;
constexpr uint32_t DOCHOSTUIFLAG_THEME = 0x40000;

class ROleControlSite {
public:
    // Makes the window.external object of a new document; may return nullptr.
    using ExternalFactory = std::function<std::unique_ptr<CKSExternal>()>;

    explicit ROleControlSite(ExternalFactory factory = nullptr);
    ROleControlSite(const ROleControlSite&) = delete;
    ROleControlSite& operator=(const ROleControlSite&) = delete;

    // kOk (no menu at all) when the flags have DOCHOSTUIFLAG_DISABLE_HELP_MENU, else kFalse
    // (the engine shows its own context menu).
    long ShowContextMenu(uint32_t dwID) const;
    // Hands out a new window.external object for one document in *ppExternal: kOk with a new
    // object on every call, kFail with nullptr when none can be made (no bridge, or the
    // factory made none).
    long GetExternal(std::unique_ptr<CKSExternal>* ppExternal) const;

    // The DOCHOSTUIFLAG bits of the view; 0 until the view sets them.
    uint32_t m_dwHostFlags = 0;

private:
    ExternalFactory m_externalFactory;
};

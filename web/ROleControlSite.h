// The control site of one browser control: it answers the engine's host-UI questions for the
// view that owns the control. Display-free; RHtmlView asks it at the engine's matching hooks
// (the context-menu signal for ShowContextMenu, each new document for GetHostInfo and
// GetExternal). The questions the engine here never asks keep their fixed answers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "IHtmlExternal.h"

// Result codes of the host-UI questions.
namespace RHostResult {
constexpr long kOk = 0;                                    // S_OK
constexpr long kFalse = 1;                                 // S_FALSE
constexpr long kNotImpl = static_cast<long>(0x80004001u);  // E_NOTIMPL
constexpr long kFail = static_cast<long>(0x80004005u);     // E_FAIL
}  // namespace RHostResult

// Host flag bits the program uses.
constexpr uint32_t DOCHOSTUIFLAG_DISABLE_HELP_MENU = 0x2;
constexpr uint32_t DOCHOSTUIFLAG_THEME = 0x40000;

// The host information record. GetHostInfo fills the first three fields only (the
// three-field form, size 12); the rest keep what the caller put there.
struct RDocHostUIInfo {
    uint32_t cbSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwDoubleClick = 0;
    const char* pchHostCss = nullptr;
    const char* pchHostNS = nullptr;
};

class ROleControlSite {
public:
    // Makes the window.external object of a new document; may return nullptr.
    using ExternalFactory = std::function<std::unique_ptr<IHtmlExternal>()>;

    explicit ROleControlSite(ExternalFactory factory = nullptr);
    ROleControlSite(const ROleControlSite&) = delete;
    ROleControlSite& operator=(const ROleControlSite&) = delete;

    // kOk (no menu at all) when the flags have DOCHOSTUIFLAG_DISABLE_HELP_MENU, else kFalse
    // (the engine shows its own context menu).
    long ShowContextMenu(uint32_t dwID) const;
    // Writes size 12, m_dwHostFlags and m_dwDoubleClick into pInfo; kOk. kFail for nullptr.
    long GetHostInfo(RDocHostUIInfo* pInfo) const;
    // Hands out a new window.external object for one document in *ppExternal: kOk with a new
    // object on every call, kFail with nullptr when none can be made (no bridge, or the
    // factory made none).
    long GetExternal(std::unique_ptr<IHtmlExternal>* ppExternal) const;

    // The questions with fixed answers.
    long ShowUI() const { return RHostResult::kOk; }
    long HideUI() const { return RHostResult::kOk; }
    long UpdateUI() const { return RHostResult::kOk; }
    long EnableModeless(bool) const { return RHostResult::kNotImpl; }
    long OnDocWindowActivate(bool) const { return RHostResult::kNotImpl; }
    long OnFrameWindowActivate(bool) const { return RHostResult::kNotImpl; }
    long ResizeBorder() const { return RHostResult::kNotImpl; }
    long TranslateAccelerator() const { return RHostResult::kNotImpl; }
    long GetOptionKeyPath() const { return RHostResult::kNotImpl; }
    long GetDropTarget() const { return RHostResult::kNotImpl; }
    long TranslateUrl() const { return RHostResult::kNotImpl; }
    long FilterDataObject() const { return RHostResult::kNotImpl; }

    // The double-click behaviour reported to the engine: 0, the engine's default, always.
    uint32_t m_dwDoubleClick = 0;
    // The DOCHOSTUIFLAG bits reported to the engine; 0 until the view sets them.
    uint32_t m_dwHostFlags = 0;

private:
    ExternalFactory m_externalFactory;
};

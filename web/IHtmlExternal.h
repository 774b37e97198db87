// The object that page script of one document reaches as window.external. A browser view's
// control site makes a new one for every document (ROleControlSite::GetExternal); the view keeps
// it alive exactly as long as that document is current. The script bridge derives from this.
#pragma once

class IHtmlExternal {
public:
    virtual ~IHtmlExternal() = default;
};

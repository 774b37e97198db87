// The JPEG library's messages shown as a message box: caption "JPEG Error", the library's
// text, an OK button only, owned by whichever window of the program is active.
#pragma once

#include "IJpegErrorReporter.h"

class RJpegMessageBox : public IJpegErrorReporter {
public:
    // Runs the message box modally. Without a display (GTK not started), the text goes to
    // standard error instead.
    void ReportJpegError(const std::string& text) override;
};

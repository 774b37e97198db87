// Where the JPEG writer sends the JPEG library's own error and warning texts.
#pragma once

#include <string>

class IJpegErrorReporter {
public:
    virtual ~IJpegErrorReporter() = default;

    // Shows text, a message of the JPEG library, to the user. Called from inside the library's
    // error manager: it must return normally and must not throw.
    virtual void ReportJpegError(const std::string& text) = 0;
};

// The rules of the screen-capture command once the user has confirmed an area of the frozen
// screen: which settings are read and in which order, the crop, the clipboard and the JPEG file,
// the notice text, and what "capture_end_notify" becomes after the notice. Needs no display:
// the clipboard and the notice are reached through ICaptureOutput.
#pragma once

#include <cairo.h>

#include <string>

#include "RRect.h"

struct CCaptureNotice;
class ICaptureOutput;
class IJpegErrorReporter;
class RProfileStore;

// The delivery settings, as the capture reads them.
struct CCaptureSettings {
    std::string strFilePath;
    bool bToFile = true;
    bool bToClipboard = true;
};

// What became of a capture's two deliveries.
struct CCaptureOutcome {
    int nFileError = 0;        // 0: the file is in place; else the errno value of the failure.
    bool bOnClipboard = true;  // The clipboard took the picture.
};

class CCaptureCommand {
public:
    // The JPEG library's messages go to reporter (a message box when null); profile, output and
    // reporter must outlive the command.
    CCaptureCommand(RProfileStore& profile, ICaptureOutput& output,
                    IJpegErrorReporter* reporter = nullptr);
    CCaptureCommand(const CCaptureCommand&) = delete;
    CCaptureCommand& operator=(const CCaptureCommand&) = delete;

    // Delivers the area rect of snapshot (the frozen screen, a CAIRO_FORMAT_RGB24 image surface)
    // after the overlay ended with IDOK:
    //  1. reads "capture_filepath", "capture_to_file" and "capture_to_clipboard", in this order;
    //  2. both delivery settings off: ends here, touching nothing;
    //  3. puts the area on the clipboard when that is on;
    //  4. writes the area as a JPEG file of quality 100 at the configured path when that is on,
    //     whatever the file name's extension (the earlier file stays whole if the write fails);
    //  5. reads "capture_end_notify"; when nonzero, shows the notice composed by ComposeNotice
    //     from the settings and what became of steps 3 and 4, with "将截图另存为..." as
    //     CanSaveAs says, and writes "capture_end_notify" as EndNotifyAfter of its answer.
    // The JPEG is encoded on a worker thread, started before step 3, while the clipboard takes
    // its copy and the notice is being built. The file is in place (or has failed), and the
    // JPEG library's messages (if any) have gone to the reporter on this thread, before the
    // notice's text is composed, and in any case before Deliver returns. The worker touches
    // only the pixels, the path and the file system. A rect reaching outside the snapshot is
    // cut to it; with no snapshot, or nothing left of the area, there is no picture and the
    // command ends after step 1.
    // Returns true when it got past step 2 with a picture.
    bool Deliver(cairo_surface_t* snapshot, const RRect& rect);

    // The settings as step 1 reads them, with their defaults.
    static CCaptureSettings ReadSettings(const RProfileStore& profile);

    // The notice: the head; when file writing is on, the file piece with the path, or when the
    // file could not be written the failure piece with the path and ReasonText of its error;
    // when the clipboard is on, the clipboard piece, or the clipboard failure piece when it did
    // not take the picture.
    static std::string ComposeNotice(const CCaptureSettings& settings,
                                     const CCaptureOutcome& outcome = CCaptureOutcome());

    // Why a file could not be written, in plain words, for an errno value.
    static std::string ReasonText(int error);

    // Whether the notice offers "将截图另存为...": with file writing on, when this capture's file
    // was written; with it off, when a regular file lies at the configured path.
    static bool CanSaveAs(const CCaptureSettings& settings, const CCaptureOutcome& outcome);

    // The value of "capture_end_notify" after a notice whose box was left as noMorePrompt.
    static int EndNotifyAfter(bool noMorePrompt) { return noMorePrompt ? 0 : 1; }

    // The part rect of snapshot, cut to the snapshot's bounds, as a new image surface of the
    // snapshot's format that shares the snapshot's pixels (no copy): valid while snapshot lives.
    // The caller owns the returned reference; null when nothing is left of rect or snapshot is
    // not an image surface.
    static cairo_surface_t* Crop(cairo_surface_t* snapshot, const RRect& rect);

private:
    RProfileStore& m_profile;
    ICaptureOutput& m_output;
    IJpegErrorReporter* m_pReporter;
};

/*
 * Takes an area of a frozen screen picture to its two destinations, the clipboard and a JPEG file,
 * and tells the user how that went. Deliver reads the settings, makes one crop that shares the
 * snapshot's pixels, starts an RJpegJob on it and meanwhile offers the same crop to the output on
 * the calling thread. The job's error and messages come back only through Join, so the notice text
 * and its save-as flag are worked out after that call. The remaining functions are static and
 * depend only on their arguments, the string table and, for CanSaveAs, the file system.
 */
#include "CCaptureCommand.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ICaptureOutput.h"
#include "IJpegErrorReporter.h"
#include "RBitmap.h"
#include "RCairoSurfacePtr.h"
#include "RJpegMessageBox.h"
#include "RJpegWriter.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"
#include "RStrings.h"

namespace {

// Keeps the snapshot alive for as long as a crop shares its pixels.
const cairo_user_data_key_t kSnapshotKey = {0};

// cairo calls this when the crop goes away, which gives back the reference that Crop took on the
// snapshot.
void UnrefSnapshot(void* surface) { cairo_surface_destroy(static_cast<cairo_surface_t*>(surface)); }

// Keeps the JPEG library's messages of a write on another thread until they can be shown.
class RCollectingReporter : public IJpegErrorReporter {
public:
    void ReportJpegError(const std::string& text) override { messages.push_back(text); }
    // Filled on the writing thread and read after that thread was joined, so it needs no lock.
    std::vector<std::string> messages;
};

// Writes one bitmap as a JPEG file on a thread of its own, from construction until Join (or
// destruction), which waits for the file and hands the library's messages to reporter on the
// joining thread. The bitmap stays untouched by anyone else meanwhile.
class RJpegJob {
public:
    RJpegJob(RBitmap bitmap, std::string path, IJpegErrorReporter& reporter)
        : m_bitmap(std::move(bitmap)), m_path(std::move(path)), m_reporter(reporter) {
        // Started in the body, when all members are initialised, because Run uses them at once.
        // Run leaves m_thread alone, as it may be running before the handle is stored here.
        m_thread = g_thread_try_new("ks-jpeg", &RJpegJob::Run, this, nullptr);
        // m_thread stays null, so Join has nothing to wait for but still passes the messages on.
        if (!m_thread) Run(this);  // no thread to be had: write it here and now
    }
    // Without this wait the worker would go on writing into members that no longer exist.
    ~RJpegJob() { Join(); }
    // The worker holds the address of this object, so it must stay where it was built.
    RJpegJob(const RJpegJob&) = delete;
    RJpegJob& operator=(const RJpegJob&) = delete;

    // Waits for the file; 0 when it is in place, else the errno value of the failure.
    int Join() {
        if (m_thread) {
            // Joining gives up the handle, so it is cleared to let a second Join pass straight
            // through.
            g_thread_join(m_thread);
            m_thread = nullptr;
        }
        // Join may run twice, from the notice and again from the destructor; the flag keeps the
        // messages from being reported a second time.
        if (!m_bDone) {
            m_bDone = true;
            for (const std::string& text : m_collected.messages) m_reporter.ReportJpegError(text);
        }
        return m_nError;
    }

private:
    static gpointer Run(gpointer self) {
        auto* job = static_cast<RJpegJob*>(self);
        // The writer reports into m_collected instead of m_reporter, since the reporter may be a
        // message box and must be called on the joining thread.
        RJpegWriter writer(&job->m_collected);
        writer.SaveBitmap(&job->m_bitmap, job->m_path, &job->m_nError);
        return nullptr;
    }

    RBitmap m_bitmap;
    std::string m_path;
    // Used as late as the destructor, so the reporter must outlive the job.
    IJpegErrorReporter& m_reporter;
    RCollectingReporter m_collected;
    GThread* m_thread = nullptr;
    // Belongs to the worker until the thread is joined.
    int m_nError = 0;
    bool m_bDone = false;
};

}  // namespace

CCaptureCommand::CCaptureCommand(RProfileStore& profile, ICaptureOutput& output,
                                 IJpegErrorReporter* reporter)
    : m_profile(profile), m_output(output), m_pReporter(reporter) {}

CCaptureSettings CCaptureCommand::ReadSettings(const RProfileStore& profile) {
    using namespace RProfileKeys;
    CCaptureSettings s;
    s.strFilePath = profile.GetProfileString(kSection, kCaptureFilePath, DefaultCaptureFilePath());
    s.bToFile = profile.GetProfileInt(kSection, kCaptureToFile, kDefaultCaptureToFile) != 0;
    s.bToClipboard =
        profile.GetProfileInt(kSection, kCaptureToClipboard, kDefaultCaptureToClipboard) != 0;
    return s;
}

// Needs the final outcome. With both deliveries on, nFileError ENOSPC and the picture on the
// clipboard, the text is the head, the failure piece with the path and the disk-full reason
// inserted, then the clipboard piece.
std::string CCaptureCommand::ComposeNotice(const CCaptureSettings& settings,
                                           const CCaptureOutcome& outcome) {
    std::string text = RStrings::Get(IDS_NOTICE_HEAD);
    if (settings.bToFile && outcome.nFileError == 0)
        text += RStrings::Get(IDS_NOTICE_FILE_BEFORE) + settings.strFilePath +
                RStrings::Get(IDS_NOTICE_FILE_AFTER);
    else if (settings.bToFile)
        text += RStrings::Get(IDS_NOTICE_FILE_FAILED_BEFORE) + settings.strFilePath +
                RStrings::Insert(RStrings::Get(IDS_NOTICE_FILE_FAILED_AFTER),
                                 ReasonText(outcome.nFileError));
    if (settings.bToClipboard)
        text += RStrings::Get(outcome.bOnClipboard ? IDS_NOTICE_CLIPBOARD
                                                   : IDS_NOTICE_CLIPBOARD_FAILED);
    return text;
}

// Related codes share one text, such as ENOSPC and EDQUOT for a full disk. 0 has no case of its
// own, since ComposeNotice asks only after a failure.
std::string CCaptureCommand::ReasonText(int error) {
    switch (error) {
        case ENOENT:
            return RStrings::Get(IDS_SAVE_ERROR_NO_FOLDER);
        case ENOTDIR:
            return RStrings::Get(IDS_SAVE_ERROR_NOT_FOLDER);
        case EACCES:
        case EPERM:
            return RStrings::Get(IDS_SAVE_ERROR_NO_PERMISSION);
        case EROFS:
            return RStrings::Get(IDS_SAVE_ERROR_READ_ONLY);
        case ENOSPC:
        case EDQUOT:
            return RStrings::Get(IDS_SAVE_ERROR_DISK_FULL);
        case EISDIR:
            return RStrings::Get(IDS_SAVE_ERROR_IS_FOLDER);
        case ENAMETOOLONG:
            return RStrings::Get(IDS_SAVE_ERROR_NAME_TOO_LONG);
        default:
            return RStrings::Get(IDS_SAVE_ERROR_OTHER);
    }
}

// nFileError starts as 0, which reads as success, so with file writing on this may be asked only
// after the job was joined.
bool CCaptureCommand::CanSaveAs(const CCaptureSettings& settings, const CCaptureOutcome& outcome) {
    if (settings.bToFile) return outcome.nFileError == 0;
    return g_file_test(settings.strFilePath.c_str(), G_FILE_TEST_IS_REGULAR) != FALSE;
}

cairo_surface_t* CCaptureCommand::Crop(cairo_surface_t* snapshot, const RRect& rect) {
    if (!snapshot || cairo_surface_status(snapshot) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(snapshot) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(snapshot);
    // Both accepted formats take 4 bytes a pixel, which the address calculation below relies on.
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return nullptr;
    // Pending drawing must reach the memory before the pixels are used directly.
    cairo_surface_flush(snapshot);
    unsigned char* data = cairo_image_surface_get_data(snapshot);
    const int stride = cairo_image_surface_get_stride(snapshot);
    // Cuts the rect to the picture: (-20, 10)-(300, 200) becomes (0, 10)-(300, 200), a crop of 300
    // x 190.
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, cairo_image_surface_get_width(snapshot));
    const int bottom = std::min(rect.bottom, cairo_image_surface_get_height(snapshot));
    // An inverted rect, or one wholly outside the picture, ends up here with no width or height.
    if (!data || right <= left || bottom <= top) return nullptr;
    // The crop starts at its first pixel inside the snapshot and keeps the snapshot's stride, so
    // each row steps over the pixels beside it. With stride 7680, left 200 and top 100 the offset
    // is 100 * 7680 + 200 * 4 = 768800. The ptrdiff_t casts keep the product from overflowing an
    // int.
    cairo_surface_t* crop = cairo_image_surface_create_for_data(
        data + static_cast<std::ptrdiff_t>(top) * stride + static_cast<std::ptrdiff_t>(left) * 4,
        format, right - left, bottom - top, stride);
    if (cairo_surface_status(crop) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(crop);
        return nullptr;
    }
    // The reference is taken before it is attached; if attaching fails, cairo does not call
    // UnrefSnapshot, so it is dropped by hand.
    cairo_surface_reference(snapshot);
    if (cairo_surface_set_user_data(crop, &kSnapshotKey, snapshot, &UnrefSnapshot) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(snapshot);
        cairo_surface_destroy(crop);
        return nullptr;
    }
    return crop;
}

bool CCaptureCommand::Deliver(cairo_surface_t* snapshot, const RRect& rect) {
    const CCaptureSettings settings = ReadSettings(m_profile);
    if (!settings.bToFile && !settings.bToClipboard) return false;

    RCairoSurfacePtr crop(Crop(snapshot, rect));
    if (!crop) return false;

    // The file is encoded on the worker while the clipboard takes its copy and the notice is
    // built: the same crop goes to both, and both are done before the notice takes input.
    RJpegMessageBox messageBox;
    IJpegErrorReporter& reporter = m_pReporter ? *m_pReporter : messageBox;
    // Declared after crop and messageBox, so it is destroyed, and thereby joined, before either of
    // them on every way out.
    std::unique_ptr<RJpegJob> jpeg;
    if (settings.bToFile)
        jpeg = std::make_unique<RJpegJob>(RBitmap::FromSurface(crop.get()), settings.strFilePath,
                                          reporter);
    // Both fields start as success; the one for a delivery that is switched off is ignored by
    // ComposeNotice.
    CCaptureOutcome outcome;
    if (settings.bToClipboard) outcome.bOnClipboard = m_output.PutOnClipboard(crop.get());

    using namespace RProfileKeys;
    if (m_profile.GetProfileInt(kSection, kCaptureEndNotify, kDefaultCaptureEndNotify) != 0) {
        // The callback captures locals by reference, so it must run before ShowNotice returns.
        // Join comes first in it, because both the text and the save-as flag depend on nFileError.
        const bool noMorePrompt = m_output.ShowNotice([&] {
            if (jpeg) outcome.nFileError = jpeg->Join();
            CCaptureNotice notice;
            notice.strText = ComposeNotice(settings, outcome);
            notice.bCanSaveAs = CanSaveAs(settings, outcome);
            return notice;
        });
        m_profile.WriteProfileInt(kSection, kCaptureEndNotify, EndNotifyAfter(noMorePrompt));
    }
    // With the notice switched off this is where the file is waited for; after a notice the job
    // was already joined and is just freed.
    jpeg.reset();
    return true;
}

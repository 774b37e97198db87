#include "CCaptureCommand.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "ICaptureOutput.h"
#include "RBitmap.h"
#include "RJpegWriter.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"
#include "RStrings.h"

namespace {

struct SurfaceUnref {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceUnref>;

// Keeps the snapshot alive for as long as a crop shares its pixels.
const cairo_user_data_key_t kSnapshotKey = {0};

void UnrefSnapshot(void* surface) { cairo_surface_destroy(static_cast<cairo_surface_t*>(surface)); }

}  // namespace

CCaptureCommand::CCaptureCommand(RProfileStore& profile, ICaptureOutput& output, IJpegErrorReporter* reporter)
    : m_profile(profile), m_output(output), m_pReporter(reporter) {}

CCaptureSettings CCaptureCommand::ReadSettings(const RProfileStore& profile) {
    using namespace RProfileKeys;
    CCaptureSettings s;
    s.strFilePath = profile.GetProfileString(kSection, kCaptureFilePath, DefaultCaptureFilePath());
    s.bToFile = profile.GetProfileInt(kSection, kCaptureToFile, kDefaultCaptureToFile) != 0;
    s.bToClipboard = profile.GetProfileInt(kSection, kCaptureToClipboard, kDefaultCaptureToClipboard) != 0;
    return s;
}

std::string CCaptureCommand::ComposeNotice(const CCaptureSettings& settings) {
    std::string text = RStrings::Get(IDS_NOTICE_HEAD);
    if (settings.bToFile)
        text += RStrings::Get(IDS_NOTICE_FILE_BEFORE) + settings.strFilePath + RStrings::Get(IDS_NOTICE_FILE_AFTER);
    if (settings.bToClipboard) text += RStrings::Get(IDS_NOTICE_CLIPBOARD);
    return text;
}

cairo_surface_t* CCaptureCommand::Crop(cairo_surface_t* snapshot, const ks::RRect& rect) {
    if (!snapshot || cairo_surface_status(snapshot) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(snapshot) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(snapshot);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return nullptr;
    cairo_surface_flush(snapshot);
    unsigned char* data = cairo_image_surface_get_data(snapshot);
    const int stride = cairo_image_surface_get_stride(snapshot);
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, cairo_image_surface_get_width(snapshot));
    const int bottom = std::min(rect.bottom, cairo_image_surface_get_height(snapshot));
    if (!data || right <= left || bottom <= top) return nullptr;
    cairo_surface_t* crop = cairo_image_surface_create_for_data(
        data + static_cast<std::ptrdiff_t>(top) * stride + static_cast<std::ptrdiff_t>(left) * 4, format,
        right - left, bottom - top, stride);
    if (cairo_surface_status(crop) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(crop);
        return nullptr;
    }
    cairo_surface_reference(snapshot);
    if (cairo_surface_set_user_data(crop, &kSnapshotKey, snapshot, &UnrefSnapshot) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(snapshot);
        cairo_surface_destroy(crop);
        return nullptr;
    }
    return crop;
}

bool CCaptureCommand::Deliver(cairo_surface_t* snapshot, const ks::RRect& rect) {
    const CCaptureSettings settings = ReadSettings(m_profile);
    if (!settings.bToFile && !settings.bToClipboard) return false;

    SurfacePtr crop(Crop(snapshot, rect));
    if (!crop) return false;

    if (settings.bToClipboard) m_output.PutOnClipboard(crop.get());
    if (settings.bToFile) {
        const RBitmap bitmap = RBitmap::FromSurface(crop.get());
        RJpegWriter writer(m_pReporter);
        writer.SaveBitmap(&bitmap, settings.strFilePath);
    }
    crop.reset();

    using namespace RProfileKeys;
    if (m_profile.GetProfileInt(kSection, kCaptureEndNotify, kDefaultCaptureEndNotify) != 0) {
        const bool noMorePrompt = m_output.ShowNotice(ComposeNotice(settings));
        m_profile.WriteProfileInt(kSection, kCaptureEndNotify, EndNotifyAfter(noMorePrompt));
    }
    return true;
}

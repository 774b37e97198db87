/*
 * Draws white label text, with an optional bullet picture, over the parent's background. A paint
 * first asks the parent to restore the pixels under the label, then renders the text through an
 * off-screen context that is copied back when the paint returns. Drawing and measuring share one
 * layout setup and one line splitter, so both work with the same font and line breaks. The
 * rendering functions are static and need no widget, just a cairo context.
 */
#include "RStatic.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include <cstring>

#include "RMemDC.h"
#include "RResources.h"

namespace {

const char kBullet[] = "\xC2\xB7";  // "·", U+00B7

void DrawBullet(cairo_t* cr) {
    cairo_surface_t* bullet = RStatic::LoadPicture("bitmaps/bullet.png");
    if (!bullet) return;
    // Pending drawing has to reach the pixel memory before it is read directly.
    cairo_surface_flush(bullet);
    const int w = cairo_image_surface_get_width(bullet);
    const int h = cairo_image_surface_get_height(bullet);
    const int stride = cairo_image_surface_get_stride(bullet);
    const unsigned char* data = cairo_image_surface_get_data(bullet);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (int i = 0; data && i < h; ++i) {
        // Rows are stride bytes apart, which may be more than w * 4, so the row address is
        // computed in bytes before the cast.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + i * stride);
        for (int j = 0; j < w; ++j) {
            const uint32_t p = row[j];
            const uint32_t rgb = p & 0xFFFFFF;
            // A pixel is painted when it is fully opaque and not magenta; partly transparent ones
            // are skipped too, which also spares undoing cairo's premultiplied alpha.
            if ((p >> 24) != 0xFF || rgb == 0xFF00FF) continue;  // magenta is transparent
            cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                 (rgb & 0xFF) / 255.0);
            cairo_rectangle(cr, RStatic::bulletX + j, RStatic::bulletY + i, 1, 1);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    cairo_surface_destroy(bullet);
}

}  // namespace

cairo_surface_t* RStatic::LoadPicture(const std::string& name) {
    GBytes* bytes = RResources::Lookup(name);
    if (!bytes) return nullptr;
    struct Reader {
        const unsigned char* data;
        gsize size;
        gsize pos;
    } reader{static_cast<const unsigned char*>(g_bytes_get_data(bytes, nullptr)),
             g_bytes_get_size(bytes), 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* out, unsigned int length) -> cairo_status_t {
            auto* r = static_cast<Reader*>(closure);
            // pos never passes size, so the subtraction cannot wrap. A truncated picture ends in a
            // read error here rather than a read beyond the data.
            if (r->size - r->pos < length) return CAIRO_STATUS_READ_ERROR;
            memcpy(out, r->data + r->pos, length);
            r->pos += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    g_bytes_unref(bytes);
    // On failure cairo returns an error surface, not null, and that has to be destroyed as well.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

std::string RStatic::FontFamily() {
    std::string family = "Sans";
    if (GtkSettings* settings = gtk_settings_get_default()) {
        gchar* name = nullptr;
        g_object_get(settings, "gtk-font-name", &name, nullptr);
        if (name) {
            PangoFontDescription* desc = pango_font_description_from_string(name);
            // The family string belongs to desc, so it is copied into family before desc is freed.
            // A font name without a family leaves "Sans" in place.
            if (const char* f = pango_font_description_get_family(desc)) family = f;
            pango_font_description_free(desc);
            g_free(name);
        }
    }
    return family;
}

namespace {

// A layout in the labels' font on cr (or on a scratch surface when cr is null). The texts are
// Simplified Chinese, so their Han characters come from a Simplified Chinese face.
PangoLayout* LabelLayout(cairo_t* cr) {
    PangoLayout* layout = nullptr;
    if (cr) {
        layout = pango_cairo_create_layout(cr);
    } else {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        PangoContext* context = pango_font_map_create_context(map);
        layout = pango_layout_new(context);
        // The layout holds its own reference to the context, so this one can go.
        g_object_unref(context);
    }
    PangoContext* context = pango_layout_get_context(layout);
    pango_context_set_language(context, pango_language_from_string("zh-cn"));
    // A layout caches what it derived from its context and must be told after the context is
    // altered.
    pango_layout_context_changed(layout);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, RStatic::FontFamily().c_str());
    // An absolute size is not scaled by the font resolution: 12 * PANGO_SCALE stays 12 units high
    // on any desktop, in step with the fixed line height.
    pango_font_description_set_absolute_size(font, RStatic::fontPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    return layout;
}

// Calls line(index, text) for each line of t ("\r\n" and "\n" end a line).
template <class Fn>
void ForEachLine(const std::string& t, Fn line) {
    size_t start = 0;
    int index = 0;
    // With <= a text that ends in a line break yields a last empty line: "a\n" gives "a" and "",
    // and an empty text gives one empty line. At the end start becomes size + 1, which stops the
    // loop.
    while (start <= t.size()) {
        size_t end = t.find('\n', start);
        if (end == std::string::npos) end = t.size();
        std::string piece = t.substr(start, end - start);
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        line(index, piece);
        ++index;
        start = end + 1;
    }
}

}  // namespace

RStatic::RStatic() {
    // Without a window of its own the label paints on its parent's, which is what lets the
    // parent's picture show through.
    set_has_window(false);
    set_name("RStatic");
}

RStatic::~RStatic() = default;

void RStatic::SetText(const std::string& t) {
    text = t;
    if (get_realized()) queue_draw();
}

bool RStatic::SplitBullet(const std::string& t, std::string* drawn) {
    // The array's closing NUL is left out, so n is 2, the UTF-8 length of the bullet.
    const size_t n = sizeof kBullet - 1;
    if (t.size() > n && t.compare(0, n, kBullet) == 0) {
        *drawn = "  " + t.substr(n);
        return true;
    }
    *drawn = t;
    return false;
}

void RStatic::DrawLines(cairo_t* cr, const std::string& t, int x, int y, uint32_t rgb) {
    PangoLayout* layout = LabelLayout(cr);
    cairo_save(cr);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
    ForEachLine(t, [&](int line, const std::string& piece) {
        // Blank lines draw nothing but still count in the index: in "a\n\nb" the "b" goes to y + 2
        // * 13 = y + 26.
        if (piece.empty()) return;
        pango_layout_set_text(layout, piece.data(), static_cast<int>(piece.size()));
        cairo_move_to(cr, x, y + line * lineHeight);
        pango_cairo_show_layout(cr, layout);
    });
    cairo_restore(cr);
    g_object_unref(layout);
}

void RStatic::MeasureLines(const std::string& t, int* width, int* height) {
    PangoLayout* layout = LabelLayout(nullptr);
    int w = 0, h = 0;
    ForEachLine(t, [&](int line, const std::string& piece) {
        pango_layout_set_text(layout, piece.data(), static_cast<int>(piece.size()));
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        // Ink can reach beyond the logical box, as with slanted glyphs, so the larger of both
        // extents counts. Blank lines add no height unless text follows them.
        w = std::max({w, logical.x + logical.width, ink.x + ink.width});
        if (!piece.empty())
            h = std::max({h, line * lineHeight + logical.y + logical.height,
                          line * lineHeight + ink.y + ink.height});
    });
    g_object_unref(layout);
    *width = w;
    *height = h;
}

void RStatic::Render(cairo_t* cr, const std::string& t, int width, int height) {
    std::string drawn;
    const bool bullet = SplitBullet(t, &drawn);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    if (bullet) {
        // The two spaces in place of the "·" are two half-width cells of the font, whatever
        // width the face gives a space, so that the text starts clear of the bullet picture.
        DrawLines(cr, drawn.substr(2), fontPixels, 0, 0xFFFFFF);
        DrawBullet(cr);
    } else {
        DrawLines(cr, drawn, 0, 0, 0xFFFFFF);
    }
    cairo_restore(cr);
}

bool RStatic::on_draw(const Cairo::RefPtr<Cairo::Context>& context) {
    cairo_t* cr = context->cobj();
    // RestoreArea calls out to the parent; with the copy, a SetText made during that call cannot
    // change what this paint draws.
    const std::string copy = text;
    const Gtk::Allocation a = get_allocation();
    if (background) {
        // Our allocation is in the coordinates of the window we draw on, the parent's.
        cairo_save(cr);
        // cr has its origin at the label's corner. For a label at (40, 25) the shift by (-40, -25)
        // makes parent point (40, 25) fall on that corner.
        cairo_translate(cr, -a.get_x(), -a.get_y());
        background->RestoreArea(
            cr, cairo_rectangle_int_t{a.get_x(), a.get_y(), a.get_width(), a.get_height()});
        cairo_restore(cr);
    }
    // This has to come after RestoreArea, because the constructor copies what cr shows at that
    // moment. The finished picture reaches cr when mem is destroyed on return.
    RMemDC mem(cr);
    Render(mem, copy, a.get_width(), a.get_height());
    return true;
}

// A label that paints itself transparently over its parent's picture, flicker-free, in white,
// with the bullet picture in place of a leading "·".
#pragma once

#include <cairo.h>
#include <gtkmm/widget.h>

#include <cstdint>
#include <string>

class RStatic : public Gtk::Widget {
public:
    // The parent's side of the transparency protocol: repaint the parent's own background in
    // rect (parent coordinates) on cr, which is in the parent's coordinates, before returning.
    class IParent {
    public:
        virtual ~IParent() = default;
        virtual void RestoreArea(cairo_t* cr, const cairo_rectangle_int_t& rect) = 0;
    };

    // The size of the capture tool's labels' and boxes' font (the desktop's interface face, a
    // scalable one) in GTK units, and the height of one text line.
    static constexpr int fontPixels = 12;
    static constexpr int lineHeight = 13;
    // The place of the bullet picture in the label.
    static constexpr int bulletX = 3;
    static constexpr int bulletY = 3;

    RStatic();
    ~RStatic() override;

    // Stores text and repaints the whole label, also when the text did not change. Before the
    // label has a window the text is only stored; the first paint shows it.
    void SetText(const std::string& text);
    const std::string& GetText() const { return text; }
    // The window whose background shows through the label; null draws over whatever cr holds.
    void SetParentBackground(IParent* parent) { background = parent; }

    // Splits off the bullet: when text is longer than "·" alone and starts with it, returns true
    // and gives the text with the "·" replaced by two spaces in drawn; else drawn = text.
    static bool SplitBullet(const std::string& text, std::string* drawn);
    // Draws text as the label does into a width x height area at the origin of cr: white, on a
    // transparent background, top left, one line per line break, no wrapping; the bullet picture
    // at (3, 3) when the text starts with "·" (its magenta pixels left out).
    static void Render(cairo_t* cr, const std::string& text, int width, int height);
    // Draws the lines of text from (x, y) in colour rgb (0xRRGGBB) with the labels' font. "\r\n"
    // and "\n" start new lines.
    static void DrawLines(cairo_t* cr, const std::string& text, int x, int y, uint32_t rgb);
    // The extent DrawLines gives text: the widest line's logical width and the lines' height.
    static void MeasureLines(const std::string& text, int* width, int* height);
    // The font family DrawLines uses: the desktop's interface font, or "Sans" without one.
    static std::string FontFamily();

    // A PNG picture of the resource bundle ("bitmaps/bullet.png") as an image surface that the
    // caller owns (cairo_surface_destroy); nullptr when it is missing or unreadable.
    static cairo_surface_t* LoadPicture(const std::string& name);

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

private:
    std::string text;
    IParent* background = nullptr;
};

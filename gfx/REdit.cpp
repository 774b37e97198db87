/*
 * Draws a framed text box as a widget without a window of its own: on_draw hands the stored text
 * and the current allocation to the static Render, which needs no widget.
 */
#include "REdit.h"

#include "RStatic.h"

REdit::REdit() {
    set_has_window(false);
    set_can_focus(false);
    set_name("REdit");
}

REdit::~REdit() = default;

void REdit::SetWindowText(const std::string& t) {
    text = t;
    if (get_realized()) queue_draw();
}

// A text 50 wide gives 2 + 50 + 2 = 54: text in columns 2-51, air in 52, frame in 53.
void REdit::FitSize(const std::string& t, int* width, int* height) {
    int w = 0, h = 0;
    RStatic::MeasureLines(t, &w, &h);
    // The frame's pixel and one pixel of air on the right and below.
    *width = textX + w + 2;
    *height = textY + h + 2;
}

void REdit::Render(cairo_t* cr, const std::string& t, int width, int height) {
    if (width <= 0 || height <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    RStatic::DrawLines(cr, t, textX, textY, textColour);
    // The frame is filled after the text, so overlong text cannot cover it.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, width, 1);
    cairo_rectangle(cr, 0, height - 1, width, 1);
    cairo_rectangle(cr, 0, 0, 1, height);
    cairo_rectangle(cr, width - 1, 0, 1, height);
    cairo_fill(cr);
    cairo_restore(cr);
}

bool REdit::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const Gtk::Allocation a = get_allocation();
    Render(cr->cobj(), text, a.get_width(), a.get_height());
    return true;
}

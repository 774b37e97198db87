// The position box's edit control: a one-pixel black frame instead of a border, no background of
// its own (the parent's picture shows through), no caret and no focus, text RGB(120, 20, 220).
#pragma once

#include <cairo.h>
#include <gtkmm/widget.h>

#include <string>

class REdit : public Gtk::Widget {
public:
    // The text colour, 0xRRGGBB.
    static constexpr uint32_t textColour = 0x7814DC;
    // Where the first line of text starts inside the frame.
    static constexpr int textX = 2;
    static constexpr int textY = 1;

    REdit();
    ~REdit() override;

    // Replaces the text ("\r\n" starts a new line) and repaints.
    void SetWindowText(const std::string& text);
    const std::string& GetWindowText() const { return text; }

    // The smallest box size (GTK units) in which text, drawn from (textX, textY), stays clear
    // of the frame on every side.
    static void FitSize(const std::string& text, int* width, int* height);

    // Draws the box as it appears into a width x height area at the origin of cr: the frame on
    // rows 0 and height - 1 and columns 0 and width - 1, and the text, over what cr holds.
    static void Render(cairo_t* cr, const std::string& text, int width, int height);

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

private:
    std::string text;
};

// A flat button that draws itself: a label, optionally a 16 by 16 icon
// before it, inside a bezel of a given width (raised, sunk while pressed).
// With hover widths set, the bezel is one width while the mouse is over the
// button and another while it is not. It can draw a dotted focus indicator
// when it has the keyboard focus. A click (press and release of the left
// button on it, or Space or Enter while it has the focus) sends
// wxEVT_BUTTON as a push button does.
#pragma once

#include <optional>

#include <wx/bitmap.h>
#include <wx/control.h>

namespace vexa::gui {

class GenButton : public wxControl {
public:
    GenButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxBitmap& bitmap = wxNullBitmap);

    int getBezelWidth() const { return bezel_; }
    void setBezelWidth(int width);
    // The bezel while the mouse is over the button and while it is not;
    // the latter is taken at once.
    void setHoverWidths(int over, int away);
    bool isHovered() const { return hovered_; }
    bool getUseFocusIndicator() const { return focusIndicator_; }
    void setUseFocusIndicator(bool on);

    void SetLabel(const wxString& label) override;
    bool AcceptsFocus() const override { return IsEnabled(); }
    bool Enable(bool enable = true) override;

protected:
    wxSize DoGetBestSize() const override;

private:
    void onPaint(wxPaintEvent& event);
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onKey(wxKeyEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void click();

    wxBitmap bitmap_;
    int bezel_ = 2;
    std::optional<std::pair<int, int>> hoverWidths_;
    bool hovered_ = false;
    bool pressed_ = false;
    bool focusIndicator_ = true;
};

}  // namespace vexa::gui

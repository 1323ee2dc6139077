/*
 * Draws a button entirely from a few state fields: the bezel width and the hovered, pressed and
 * focus indicator flags. Mouse, key and focus handlers change that state and ask for a repaint,
 * and onPaint alone turns it into pixels. Both ways of clicking, by mouse and by key, end in
 * click, which sends the button event. Changes that affect the measure also drop the cached best
 * size.
 */
#include "vexa/gui/cards/genbutton.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace vexa::gui {

namespace {

// Assumed, not measured: layout and drawing both use this number whatever the size of the bitmap.
constexpr int kIconSize = 16;
constexpr int kGap = 4;      // between icon and label
constexpr int kPadding = 6;  // around the content, inside the bezel

}  // namespace

GenButton::GenButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxBitmap& bitmap)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      bitmap_(bitmap) {
    // wxAutoBufferedPaintDC requires this style; onPaint clears the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::SetLabel(label);
    // Has to follow the label and the bitmap, as both enter the best size.
    SetInitialSize(DoGetBestSize());
    Bind(wxEVT_PAINT, &GenButton::onPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &GenButton::onEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &GenButton::onLeave, this);
    Bind(wxEVT_LEFT_DOWN, &GenButton::onLeftDown, this);
    // The second press of a fast pair arrives as a double click instead of a press; treating it
    // alike makes two quick clicks count as two.
    Bind(wxEVT_LEFT_DCLICK, &GenButton::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &GenButton::onLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &GenButton::onKey, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &GenButton::onCaptureLost, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
}

void GenButton::setBezelWidth(int width) {
    bezel_ = std::max(0, width);
    // The bezel is part of the best size, so the cached value is stale. The window itself keeps
    // its size until it is laid out again.
    InvalidateBestSize();
    Refresh();
}

void GenButton::setHoverWidths(int over, int away) {
    hoverWidths_ = std::make_pair(over, away);
    setBezelWidth(hovered_ ? over : away);
}

void GenButton::setUseFocusIndicator(bool on) {
    focusIndicator_ = on;
    Refresh();
}

void GenButton::SetLabel(const wxString& label) {
    wxControl::SetLabel(label);
    InvalidateBestSize();
    Refresh();
}

bool GenButton::Enable(bool enable) {
    // A button disabled in the middle of a press must give the mouse back, and the release that
    // follows must not count as a click.
    if (!enable) {
        pressed_ = false;
        if (HasCapture()) ReleaseMouse();
    }
    const bool changed = wxControl::Enable(enable);
    Refresh();
    return changed;
}

// A label of 40 by 13 with an icon and a bezel of 2 gives a width of 40 + 16 + 4 = 60 and a height
// of 16; the frame adds 2 * (2 + 6) = 16 each way, so 76 by 32.
wxSize GenButton::DoGetBestSize() const {
    wxClientDC dc(const_cast<GenButton*>(this));
    dc.SetFont(GetFont());
    wxSize text = dc.GetTextExtent(GetLabelText());
    int width = text.x, height = text.y;
    if (bitmap_.IsOk()) {
        width += kIconSize + (text.x > 0 ? kGap : 0);
        height = std::max(height, kIconSize);
    }
    const int frame = 2 * (bezel_ + kPadding);
    return wxSize(width + frame, height + frame);
}

void GenButton::onPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour face = GetBackgroundColour();
    dc.SetBackground(wxBrush(face));
    dc.Clear();

    // The bezel: light above and left, dark below and right; the other way
    // round while pressed.
    const wxColour light = face.ChangeLightness(160);
    const wxColour dark = face.ChangeLightness(60);
    const bool sunk = pressed_ && hovered_;
    // Each pass draws a ring one pixel further in. DrawLine leaves out its end point: at a width
    // of 80 the top line covers 0 to 78 and the bottom one 0 to 79, so the shared corners take the
    // second colour.
    for (int i = 0; i < bezel_; ++i) {
        dc.SetPen(wxPen(sunk ? dark : light));
        dc.DrawLine(i, i, size.x - i - 1, i);
        dc.DrawLine(i, i, i, size.y - i - 1);
        dc.SetPen(wxPen(sunk ? light : dark));
        dc.DrawLine(i, size.y - i - 1, size.x - i, size.y - i - 1);
        dc.DrawLine(size.x - i - 1, i, size.x - i - 1, size.y - i - 1);
    }

    dc.SetFont(GetFont());
    const wxString label = GetLabelText();
    const wxSize text = dc.GetTextExtent(label);
    int contentWidth = text.x;
    // Must stay the same sum as in DoGetBestSize, or the content no longer fits the measured size.
    if (bitmap_.IsOk()) contentWidth += kIconSize + (text.x > 0 ? kGap : 0);
    const int shift = sunk ? 1 : 0;
    int x = (size.x - contentWidth) / 2 + shift;
    if (bitmap_.IsOk()) {
        const wxBitmap icon = IsEnabled() ? bitmap_ : bitmap_.ConvertToDisabled();
        dc.DrawBitmap(icon, x, (size.y - kIconSize) / 2 + shift, true);
        x += kIconSize + kGap;
    }
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.DrawText(label, x, (size.y - text.y) / 2 + shift);

    if (focusIndicator_ && HasFocus()) {
        const int inset = bezel_ + 2;
        wxRendererNative::Get().DrawFocusRect(this, dc,
                                              wxRect(inset, inset, size.x - 2 * inset, size.y - 2 * inset));
    }
}

void GenButton::onEnter(wxMouseEvent& event) {
    hovered_ = true;
    if (hoverWidths_) setBezelWidth(hoverWidths_->first);
    else Refresh();
    event.Skip();
}

void GenButton::onLeave(wxMouseEvent& event) {
    hovered_ = false;
    if (hoverWidths_) setBezelWidth(hoverWidths_->second);
    else Refresh();
    event.Skip();
}

void GenButton::onLeftDown(wxMouseEvent& event) {
    if (!IsEnabled()) return;
    pressed_ = true;
    // A press can arrive without an enter event before it; without this the button would not be
    // drawn sunk.
    hovered_ = true;
    // The capture brings the release here even if it happens outside the button.
    if (!HasCapture()) CaptureMouse();
    if (AcceptsFocus()) SetFocus();
    Refresh();
    event.Skip(false);
}

void GenButton::onLeftUp(wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    const bool wasPressed = pressed_;
    pressed_ = false;
    Refresh();
    // Comes last, after the capture and the pressed state are gone, because the handler may open a
    // dialog.
    if (wasPressed && IsEnabled() && GetClientRect().Contains(event.GetPosition())) click();
}

void GenButton::onKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (IsEnabled() && (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
        click();
        return;
    }
    event.Skip();
}

void GenButton::onCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already lost here, so it must not be released again.
    pressed_ = false;
    Refresh();
}

void GenButton::click() {
    wxCommandEvent clicked(wxEVT_BUTTON, GetId());
    clicked.SetEventObject(this);
    ProcessWindowEvent(clicked);
}

}  // namespace vexa::gui

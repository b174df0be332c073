// X11/Motif backend (being built): for now it only opens the display.
#include <X11/Xlib.h>

#include "gui/frame/backends.h"

namespace gui::frame {

namespace {
class x11_backend final : public backend {
public:
    explicit x11_backend(Display* d) : display(d) {}
    ~x11_backend() override { XCloseDisplay(display); }
    void next_message(int& type, kit_message&) override { type = msg_close_request; }
    bool message_box(int, int, int, std::string_view, std::string_view) override { return false; }
    std::optional<std::string> select_file(const file_request&) override { return std::nullopt; }
    Display* display;
};
}  // namespace

std::unique_ptr<backend> open_x11_backend() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return nullptr;
    return std::make_unique<x11_backend>(d);
}

}  // namespace gui::frame

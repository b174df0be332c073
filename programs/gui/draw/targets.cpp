// Placeholder bodies so the programs link while the drawing layer is built.
#include "gui/detail.h"
#include "gui/kit.h"

namespace gui::detail {
void on_window_open(int, int, int) {}
void on_window_close(int) {}
cairo_surface_t* window_picture(int) { return nullptr; }
cairo_surface_t* bitmap_surface(int) { return nullptr; }
int bitmap_viewed_by(int) { return 0; }
void select_window_target(int) {}
void shutdown_drawing() {}
}  // namespace gui::detail

void windowclear() {}
void wbitmapcreate(int& handle, int, int) { handle = -1; }
void wbitmapput(int, int, int) {}
void wbitmapview(int) {}
void igrselect(int, int) {}
void igrarea(float, float, float, float) {}
void igrareaclear() {}
void igrunits(float, float, float, float) {}
void igrcolourn(int) {}
void wgrtextfont(std::optional<int>, std::optional<int>, std::optional<float>, std::optional<float>) {}
void igrhardcopyselect(int, int) {}
void igrhardcopyoptions(int, int) {}
void igrhardcopy(std::string_view) {}
void igrendpage(std::string_view) {}
void ipgnewplot1(int, int, int, int, int) {}
void ipgnewplot2(int, int, int, int) {}
void ipgarea(float, float, float, float) {}
void ipgunits(float, float, float, float) {}
void ipgstyle(int, int, int, int, std::optional<int>, std::optional<int>) {}
void ipgmarker(int, int) {}
void ipgmarkerfrequency(int, int, int) {}
void ipgxscale(std::string_view) {}
void ipgxscaletop(std::string_view) {}
void ipgyscaleleft(std::string_view) {}
void ipgyscaleright(std::string_view) {}
void ipgxtickpos(float, float) {}
void ipgytickpos(float, float) {}
void ipgxticklength(float) {}
void ipgyticklength(float) {}
void ipgxscalepos(float) {}
void ipgyscalepos(float) {}
void ipgxscaleangle(float, float) {}
void ipgyscaleangle(float, float) {}
void ipgxuserscale(const float*, int) {}
void ipgyuserscale(const float*, int) {}
void ipgxuserscalehist(const int*, int) {}
void ipgdecimalplaces(int) {}
void ipgaxes(std::optional<float>, std::optional<float>) {}
void ipgborder() {}
void ipgxlabel(std::string_view, std::string_view) {}
void ipgxlabeltop(std::string_view, std::string_view) {}
void ipgylabelleft(std::string_view, std::string_view) {}
void ipgtitle(std::string_view, std::string_view) {}
void ipgtitlepos(float) {}
void ipgxlabelpos(float) {}
void ipgylabelpos(float) {}
void ipgcliprectangle(std::string_view) {}
void ipghistogram(const float*) {}
void ipgxypairs(const float*, const float*) {}
void ipgscatterplot(const float*, const float*) {}
void ipgcontour2(const float*, int, int, const float*, const float*, const float*) {}
void ipgkeysingle(int, float, float, std::string_view) {}

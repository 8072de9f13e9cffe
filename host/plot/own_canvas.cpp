// zelhost.exe's canvas: there is no Cairo for the Windows build, so its figures are drawn by
// our own renderer.
#include "host/plot/canvas.h"

namespace zel::plot {

std::unique_ptr<Canvas> makeCanvas(int width, int height, uint32_t background) {
  return makeRasterCanvas(width, height, background);
}

}  // namespace zel::plot

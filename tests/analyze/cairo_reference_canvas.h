// A Cairo canvas, the reference the plot tests hold our renderer against.
#pragma once

#include <cstdint>
#include <memory>

#include "host/plot/canvas.h"

namespace zel::plot {

std::unique_ptr<Canvas> makeCairoReferenceCanvas(int width, int height, uint32_t background);

}  // namespace zel::plot

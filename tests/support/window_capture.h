// An X window as the screen shows it, photographed with ImageMagick's import on the display that
// DISPLAY names (native), for the tests that read back what a real window shows.
#pragma once

#include <functional>
#include <string>

#include "platform/image.h"

namespace zel::test {

// Photographs the X window into `path` (PNG) until `wanted` accepts the picture or `seconds`
// pass, and returns the last picture taken; an empty one, with `failure` set, when import or the
// reading fails.
platform::Image photographUntil(const std::string& window, const std::string& path, double seconds,
                                const std::function<bool(const platform::Image&)>& wanted, std::string& failure);

}  // namespace zel::test

#pragma once

// Whether top-level windows may be see-through (rounded corners and soft shadows of the banner).
// Windows, macOS and Wayland always composite; under X11 it depends on a compositing manager
// running, and without one the clear pixels come out black.
namespace Compositing {

bool translucentWindows();
// Test seam: 1 forces see-through windows, 0 forces opaque ones, -1 asks the platform again.
void setOverride(int value);

}  // namespace Compositing

// A WebGL 2 smoke until the shared renderer draws in the page: a parking bay drawn by a shader
// of the GL subset OpenGL 3.3 core and ES 3.0 share.
#pragma once

namespace carpark {

// Draws into the canvas the CSS selector names; logs to the console when WebGL 2 is refused.
void drawCanvas(const char* selector);

}  // namespace carpark

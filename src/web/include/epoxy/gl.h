// The browser build's GL: the drawing code keeps to what OpenGL 3.3 core and ES 3.0 share.
#pragma once
#include <GLES3/gl3.h>
// Tells the drawing code which of the two it compiles its shaders for.
#define CARPARK_GL_ES 1

#pragma once
// OpenGL 3.3 core entry points. Linux's libGL exports every core function, so they are declared here
// and linked directly rather than looked up one by one.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

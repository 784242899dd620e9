#pragma once

// What `vellumo --version` prints: the program's version and the versions of the libraries
// it runs on, so that a bug report says which SDL, FFmpeg and OpenGL driver drew the frames.

#include <string>

namespace vellumo {

// Lines such as "vellumo 0.1.0", "SDL 2.26.5", "FFmpeg 5.1.6 (libavformat 59.27.100, ...)"
// and "OpenGL: llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa 22.3.6"; the
// OpenGL line comes from a headless context made for the purpose and says why when none
// can be made. Each line ends in a newline.
std::string VersionReport();

}  // namespace vellumo

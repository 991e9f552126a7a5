#pragma once

#include <string>

// The save dialog's extension rule for traw3D_ss files, shared by the window and the CLI.

// The extension of path's file name: the text after its last dot, without the dot;
// empty when the file name (the text after the last "/") has no dot.
std::string FileNameExtension(const std::string& path);

// path itself when its extension is exactly "traw3D_ss" (case-sensitive), else
// path + ".traw3D_ss": "volume" and "volume.TRAW3D_SS" both get the suffix.
std::string WithTraw3DExtension(const std::string& path);

#pragma once

// Registers DCMTK's decoders for RLE Lossless (dcmdata), JPEG (dcmjpeg: baseline, extended,
// lossless) and JPEG-LS (dcmjpls) with the toolkit, once per process: later calls do nothing.
// Both programs call it first thing in main, and the tests before they read a slice; JPEG 2000
// needs no registration (OpenJPEG is called directly). The registrations live until the
// process ends.
void RegisterDecoders();

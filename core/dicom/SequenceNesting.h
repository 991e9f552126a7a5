#pragma once

class DcmInputStream;
struct ZeroElementRun;

// How deeply DCMTK's reader would nest sequences when it reads the file in stream, found
// before it does: the reader recurses once per level and overflows the stack a few thousand
// levels down (about 1.5 KB of stack a level), which a file of a few hundred KB can ask for.
//
// Walks the element headers from the file's first byte (preamble, file meta header, dataset
// in the syntax the meta header names or, without one, the syntax its first element shows;
// a deflated dataset through DCMTK's inflating stream) as the reader does, skipping values
// without reading them: explicit or implicit VR, either byte order, defined or undefined
// lengths, VR UN with undefined length read as an implicit-VR sequence, private sequences
// known by their creators, encapsulated pixel data as a flat list of fragments. It stops
// where the reader stops: at the end of the stream, at a value longer than what is left,
// at structures the reader refuses. Where unsure whether the reader goes on, it goes on, so
// that it never finds less depth than the reader reaches.
//
// Returns the deepest sequence level found (0: no sequence, 1: a sequence at the top level,
// 2: one inside an item of that one, ...), looking no further than limit + 1.
//
// A run of top-level elements of eight zero bytes (padding after the pixel data, say), which
// nests nothing, is passed over in large reads rather than element by element, unless the
// dataset is deflated; when zeroRun is given, the longest such run is noted there (its
// elements 0 when there is none).
int SequenceNestingDepth(DcmInputStream& stream, int limit, ZeroElementRun* zeroRun = nullptr);

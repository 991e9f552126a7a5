#pragma once

#include <dcmtk/dcmdata/dcxfer.h>

#include <cstdint>

class DcmElement;

// What an attribute stored as bare bytes holds as an integer.
enum class UntypedInteger {
    NotUntyped,  // not bare bytes, or nothing to decode them by: read it the usual way
    Integer,     // value was set
    NotInteger,  // its dictionary VR holds no integer (a code string, a decimal string, ...)
};

// An attribute whose VR in the file is UN, OB or OW (a writer that did not know it) is read
// as the data dictionary's VR for its tag says: US, SS, UL or SL from its first 2 or 4 bytes
// in the file's byte order (the length must be a whole number of values), IS from its text;
// a string or floating-point VR holds no integer. NotUntyped, value untouched, for any other
// element, a tag the dictionary lacks or gives another VR (OB, US or SS, ...), and a length
// that is not a whole number of values: the caller then reads it through its own VR.
UntypedInteger ReadUntypedInteger(DcmElement& element, E_ByteOrder order, int32_t& value);

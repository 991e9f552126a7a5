#pragma once

#include <dcmtk/dcmdata/dcvr.h>

// What DCMTK's reader makes of the two characters written as an element's VR in explicit VR
// (DcmVR built from them): which VR it is, whether it is a standard one and whether its length
// takes 4 bytes. The same as DcmVR says, for any two bytes, without its search through the VR
// table by name (a string compare per entry, for every element): each pair is looked up once
// per process. Safe to call on several threads at once.
struct StatedVR {
    DcmEVR vr = EVR_UNKNOWN;
    bool standard = false;
    bool extendedLength = false;
};

StatedVR LookUpStatedVR(char first, char second);

#pragma once

#include "DicomSliceWriter.h"

#include <functional>
#include <string>
#include <vector>

// One series to write for discovery's tests: count slices of size x size values, slice k
// holding the value first + k everywhere, placed along the normal of its orientation.
struct SeriesToWrite {
    std::string uid;                            // Series Instance UID; empty leaves it out
    std::string description;
    int count = 3;
    int size = 4;
    int first = 0;
    std::string orientation = "1\\0\\0\\0\\1\\0";  // axial
    int echo = 0;                               // Echo Numbers; 0 leaves it out
    int seriesNumber = 0;                       // 0 leaves it out
    int acquisition = 0;                        // Acquisition Number; 0 leaves it out
    bool numbersUntyped = false;                // Echo and Acquisition Number stored as VR UN
    std::vector<ExtraAttribute> extra;          // written into every file too
    std::string imageType;                      // Image Type; empty leaves it out
};

// Writes series' slices as folder/name(k) for k = 0 .. count - 1, making folders on the way.
void WriteDiscoverySeries(const std::string& folder, const SeriesToWrite& series,
                          const std::function<std::string(int k)>& name);

// A DICOMDIR at path listing a record per entry of referenced, each by its Referenced File ID
// (the components as DICOM writes them, joined by backslashes).
void WriteDicomDir(const std::string& path, const std::vector<std::vector<std::string>>& referenced);

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a file says of the acquisition behind its image beyond what places it and tells its
// series apart: what the BIDS sidecar beside a NIfTI export is written from. In DICOM's units
// (ms, T, degrees, Hz); a number is absent where the file does not give it, or gives something
// that is not finite.
struct AcquisitionFields {
    std::string manufacturer;            // (0008,0070), as written
    std::string modelName;               // (0008,1090)
    std::string protocolName;            // (0018,1030)
    std::vector<std::string> imageType;  // (0008,0008), value by value
    std::string acquisitionTime;         // (0008,0032), as written: HHMMSS.FFFFFF
    std::string scanningSequence;        // (0018,0020), every value, joined by backslashes
    std::string sequenceName;            // (0018,0024)
    std::string phaseEncodingAxis;       // In-plane Phase Encoding Direction (0018,1312): "ROW", "COL", ""
    std::string patientId;               // (0010,0020)
    std::string patientBirthDate;        // (0010,0030), as written: YYYYMMDD
    std::optional<int32_t> seriesNumber;             // (0020,0011)
    std::optional<double> magneticFieldStrength;     // (0018,0087), T
    std::optional<double> echoTime;                  // (0018,0081), else the protocol's alTE[0]; ms
    std::optional<double> repetitionTime;            // (0018,0080), else alTR[0]; ms
    std::optional<double> inversionTime;             // (0018,0082); ms
    std::optional<double> flipAngle;                 // (0018,1314), else adFlipAngleDegree[0]; degrees
    // From Siemens' CSA Image Header Info: whether the phase is encoded towards the positive
    // end of the image's phase axis (its row or column direction as Image Orientation gives
    // it); the bandwidth per pixel along that axis (Hz); and, for a mosaic, each tile's
    // acquisition time from the start of the volume (ms, in tile order).
    std::optional<bool> phaseEncodingPositive;
    std::optional<double> bandwidthPerPixelPhaseEncode;
    std::vector<double> mosaicAcquisitionTimes;
    // Its diffusion weighting: B_value (s/mm^2) and DiffusionGradientDirection (3 numbers, in
    // patient coordinates, LPS), where Siemens writes them instead of the standard attributes.
    std::optional<double> csaBValue;
    std::vector<double> csaGradientDirection;
};

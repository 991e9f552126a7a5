#pragma once

#include "series/SliceHeaders.h"
#include "sidecar/FileAxes.h"
#include "volume/PatientAxes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One volume as a sidecar describes it: its slices' headers in the loaded series' order, the
// series' axes (row, column and slice directions, PatientAxesOf) and the written file's.
struct SidecarVolume {
    std::vector<SliceHeader> slices;
    std::optional<PatientAxes> source;
    std::optional<FileAxes> file;  // absent for a file without a placement
    int32_t fileSlices = 0;        // the file's voxels along k
};

// The BIDS sidecar of a NIfTI file of volume: a JSON object, one key a line in this order,
// each only when the headers give it, in BIDS's names and units (seconds, degrees, tesla, mm)
// with dcm2niix's normalisations (Manufacturer "Siemens", "GE", "Philips", ...; AcquisitionTime
// "HH:MM:SS.FFFFFF"; ImageType with "PHASE", "REAL" or "IMAGINARY" for an MR image's third
// value P, R or I), written from the first slice's header unless said otherwise:
//   Modality, MagneticFieldStrength, Manufacturer, ManufacturersModelName, with identity
//   PatientName, PatientID, PatientBirthDate; SeriesDescription, ProtocolName, ImageType (an
//   array), SeriesNumber, AcquisitionTime (the earliest slice's), SliceThickness,
//   SpacingBetweenSlices, EchoTime, RepetitionTime, InversionTime, FlipAngle; for an EPI
//   (Scanning Sequence EP) EffectiveEchoSpacing (1 / (BandwidthPerPixelPhaseEncode x the
//   image's voxels along its phase axis)) and TotalReadoutTime (EffectiveEchoSpacing x (those
//   voxels - 1)); as dcm2niix, for any image PhaseEncodingDirection (the file axis along the
//   phase encoding, with its sign: Siemens' PhaseEncodingDirectionPositive is towards the row
//   or column direction) and SliceTiming (SliceTimesOf, in the file's k order: only when the
//   slices run along the file's k axis one for one); then ImageOrientationPatientDICOM, ConversionSoftware
//   ("quarnel") and ConversionSoftwareVersion. Numbers read back to the same double. Text is
//   escaped as JsonString escapes it. Ends with a line break.
std::string BidsSidecarText(const SidecarVolume& volume, bool identity);

// dcm2niix's name of a manufacturer (its normalisation, which BIDS tools expect): "Siemens"
// for "SIEMENS" or "Siemens Healthineers", "GE" for "GE MEDICAL SYSTEMS", "Philips" for
// "Philips Medical Systems", ...; the text as written for one it does not know.
std::string ManufacturerName(const std::string& written);

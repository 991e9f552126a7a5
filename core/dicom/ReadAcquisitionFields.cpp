/*
 * Gathers a file's acquisition fields from three sources, each reached through the same
 * HeaderValues. Standard attributes are read first, then the CSA image header sets fields of its
 * own, and the protocol text inside the CSA series header fills whichever of echo time, repetition
 * time and flip angle are still empty. That order matters, because the fallback tells what is
 * missing by looking at the fields already set. Absence is carried as an empty optional or an
 * empty list, so a stored 0 stays distinct from no value.
 */
#include "dicom/ReadAcquisitionFields.h"

#include "dicom/AsciiProtocol.h"
#include "dicom/HeaderValues.h"
#include "dicom/SiemensCsaHeader.h"
#include "dicom/TextNumber.h"

#include <dcmtk/dcmdata/dcdeftag.h>


namespace {
// Low byte of the element number; the high byte is the block the creator reserved, so block 0x10
// gives (0029,1010).
constexpr uint16_t kCsaImageInfo = 0x10;
constexpr uint16_t kCsaSeriesInfo = 0x20;

std::optional<double> Decimal(HeaderValues& values, const DcmTagKey& key)
{
    double value = 0.0;
    return FirstDecimal(values, key, value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<int32_t> Integer(HeaderValues& values, const DcmTagKey& key)
{
    int32_t value = 0;
    if (!values.Integer(key, value))
        return std::nullopt;
    return value;
}

// The CSA header at offset in Siemens' block of group 0029; nothing when it is missing, not in
// its SV10 form, or damaged.
SiemensCsaHeader CsaHeaderOf(HeaderValues& values, uint16_t offset)
{
    SiemensCsaHeader csa;
    const std::vector<uint8_t> bytes = values.PrivateBytes(0x0029, "SIEMENS CSA HEADER", offset);
    // A header in another form is never parsed and leaves csa empty. After a failed parse csa is
    // replaced, so elements read before the damage are not used.
    if (IsSv10CsaHeader(bytes.data(), bytes.size()) && !ReadSiemensCsaHeader(bytes.data(), bytes.size(), csa).ok())
        csa = SiemensCsaHeader();
    return csa;
}

// All or nothing: texts "1", "x", "3" give an empty list, not {1, 3}, since dropping one value
// would shift the later ones to wrong positions.
std::vector<double> CsaDecimals(const SiemensCsaHeader& csa, const std::string& name)
{
    std::vector<double> values;
    if (const std::vector<std::string>* texts = csa.Find(name)) {
        for (const std::string& text : *texts) {
            double value = 0.0;
            if (!ParseFinite(text, value))
                return {};
            values.push_back(value);
        }
    }
    return values;
}

// Goes through the whole list, so an unreadable later value also makes the first one absent.
std::optional<double> CsaDecimal(const SiemensCsaHeader& csa, const std::string& name)
{
    const std::vector<double> values = CsaDecimals(csa, name);
    return values.empty() ? std::nullopt : std::optional<double>(values.front());
}

void ReadImageCsa(const SiemensCsaHeader& csa, AcquisitionFields& fields)
{
    if (const std::vector<std::string>* positive = csa.Find("PhaseEncodingDirectionPositive")) {
        int64_t value = 0;
        // Only 0 and 1 are accepted; with anything else the field keeps the state it had, so an
        // unknown direction is not taken for a negative one.
        if (!positive->empty() && ParseInteger(positive->front(), value) && (value == 0 || value == 1))
            fields.phaseEncodingPositive = value == 1;
    }
    fields.bandwidthPerPixelPhaseEncode = CsaDecimal(csa, "BandwidthPerPixelPhaseEncode");
    fields.mosaicAcquisitionTimes = CsaDecimals(csa, "MosaicRefAcqTimes");
    fields.csaBValue = CsaDecimal(csa, "B_value");
    fields.csaGradientDirection = CsaDecimals(csa, "DiffusionGradientDirection");
    // A direction needs exactly three components; a partial one is dropped whole.
    if (fields.csaGradientDirection.size() != 3)
        fields.csaGradientDirection.clear();
}

// The protocol's value of name divided by divisor, where standard is absent.
void FillFromProtocol(const std::map<std::string, std::string>& protocol, const std::string& name, double divisor,
                      std::optional<double>& standard)
{
    const auto found = protocol.find(name);
    double value = 0.0;
    // The end check must come before found->second is read. A value already present wins, even
    // when it is 0.
    if (!standard && found != protocol.end() && ParseFinite(found->second, value))
        standard = value / divisor;
}

void ReadSeriesProtocol(const SiemensCsaHeader& csa, AcquisitionFields& fields)
{
    const std::vector<std::string>* phoenix = csa.Find("MrPhoenixProtocol");
    if (phoenix == nullptr || phoenix->empty())
        return;
    const std::map<std::string, std::string> protocol = ReadAsciiProtocol(phoenix->front());
    // The protocol's times are microseconds. Its alTI[0] is kept without an inversion pulse
    // too, so only the standard attribute says there was one.
    FillFromProtocol(protocol, "alTE[0]", 1000.0, fields.echoTime);
    // An alTR[0] of 2300000 becomes 2300, in milliseconds like the standard attribute.
    FillFromProtocol(protocol, "alTR[0]", 1000.0, fields.repetitionTime);
    // Both sides are in degrees, hence the divisor of 1.
    FillFromProtocol(protocol, "adFlipAngleDegree[0]", 1.0, fields.flipAngle);
}
}  // namespace

AcquisitionFields ReadAcquisitionFields(HeaderValues& values)
{
    AcquisitionFields fields;
    fields.manufacturer = values.AllValues(DCM_Manufacturer);
    fields.modelName = values.AllValues(DCM_ManufacturerModelName);
    fields.protocolName = values.AllValues(DCM_ProtocolName);
    fields.imageType = EachValue(values, DCM_ImageType);
    fields.acquisitionTime = values.AllValues(DCM_AcquisitionTime);
    fields.scanningSequence = values.AllValues(DCM_ScanningSequence);
    fields.sequenceName = values.AllValues(DCM_SequenceName);
    fields.phaseEncodingAxis = values.AllValues(DCM_InPlanePhaseEncodingDirection);
    fields.patientId = values.AllValues(DCM_PatientID);
    fields.patientBirthDate = values.AllValues(DCM_PatientBirthDate);
    fields.seriesNumber = Integer(values, DCM_SeriesNumber);
    fields.magneticFieldStrength = Decimal(values, DCM_MagneticFieldStrength);
    fields.echoTime = Decimal(values, DCM_EchoTime);
    fields.repetitionTime = Decimal(values, DCM_RepetitionTime);
    fields.inversionTime = Decimal(values, DCM_InversionTime);
    fields.flipAngle = Decimal(values, DCM_FlipAngle);
    ReadImageCsa(CsaHeaderOf(values, kCsaImageInfo), fields);
    // The series header is large (its protocol alone some 70 kB) and rarely needed.
    if (!fields.echoTime || !fields.repetitionTime || !fields.flipAngle)
        ReadSeriesProtocol(CsaHeaderOf(values, kCsaSeriesInfo), fields);
    return fields;
}

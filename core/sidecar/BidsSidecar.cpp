/*
 * Writes a volume's acquisition details as a JSON text. BidsSidecarText collects finished lines in
 * a JsonLines, mostly from the first slice's header, and the helpers above it turn header values
 * into JSON values or report that there is nothing to say, in which case the key is left out.
 * Phase direction and slice timing also need the series' and the file's axes, since they are
 * stated in the file's own i, j, k. Keys come out in the order of the calls, so moving a call
 * moves its line.
 */
#include "sidecar/BidsSidecar.h"

#include "report/JsonString.h"
#include "sidecar/SliceTiming.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace {
const char kSoftware[] = "quarnel";
const char kSoftwareVersion[] = QUARNEL_VERSION;

// The shortest text that reads back to value (finite).
std::string Number(double value)
{
    // The shortest form of a double takes at most 24 characters, so the buffer suffices; to_chars
    // writes no terminator, hence the end pointer below.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

std::string NumberArray(const std::vector<double>& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i > 0 ? ", " : "") + Number(values[i]);
    return text + "]";
}

std::string TextArray(const std::vector<std::string>& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i > 0 ? ", " : "") + JsonString(values[i]);
    return text + "]";
}

// The object's lines, each "key": value, in the order they are added.
class JsonLines {
public:
    // The key is escaped here but value is taken as it is, so callers must pass finished JSON: a
    // number, an array or a quoted string.
    void Add(const std::string& key, const std::string& value) { lines_.push_back(JsonString(key) + ": " + value); }
    void Text(const std::string& key, const std::string& value)
    {
        if (!value.empty())
            Add(key, JsonString(value));
    }
    // An absent value adds no line, whereas a present 0 is written. With a divisor of 1000, 2.5
    // becomes 0.0025.
    void Decimal(const std::string& key, const std::optional<double>& value, double divisor = 1.0)
    {
        if (value)
            Add(key, Number(*value / divisor));
    }
    std::string Object() const
    {
        std::string text = "{\n";
        for (size_t i = 0; i < lines_.size(); ++i)
            text += "  " + lines_[i] + (i + 1 < lines_.size() ? ",\n" : "\n");
        return text + "}\n";
    }

private:
    std::vector<std::string> lines_;
};

std::string Upper(const std::string& text)
{
    std::string upper = text;
    // toupper is undefined for negative values other than EOF, which a plain char holding a
    // non-ASCII byte can be, so each goes through unsigned char.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// "HHMMSS.FFFFFF" as "HH:MM:SS.FFFFFF" (six digits of fraction); empty for anything else.
std::string ClockTime(const std::string& time)
{
    // A time without seconds, such as 1345, gives nothing even where it parses.
    const std::optional<int64_t> micro = MicrosecondsOfDay(time);
    if (!micro || time.size() < 6)
        return {};
    char text[32];
    // 49501250000 microseconds give 13, 45, 1 and 250000, so the text is 13:45:01.250000.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%06lld", static_cast<long long>(*micro / 3600000000),
                  static_cast<long long>(*micro / 60000000 % 60), static_cast<long long>(*micro / 1000000 % 60),
                  static_cast<long long>(*micro % 1000000));
    return text;
}

// Image Type with dcm2niix's word for an MR image's third value (P, R or I: phase, real or
// imaginary) added, unless it is there, so that BIDS tools that look for the word find it.
std::vector<std::string> ImageType(const std::vector<std::string>& written)
{
    static const char* const kWords[][2] = {{"P", "PHASE"}, {"R", "REAL"}, {"I", "IMAGINARY"}};
    std::vector<std::string> type = written;
    for (const auto& word : kWords) {
        // Three values are needed before the third can be looked at. ORIGINAL, PRIMARY, P, ND
        // gains PHASE at its end, and a list that already has the word is left alone.
        if (type.size() >= 3 && type[2] == word[0] && std::find(type.begin(), type.end(), word[1]) == type.end())
            type.push_back(word[1]);
    }
    return type;
}

bool IsEpi(const AcquisitionFields& fields)
{
    std::stringstream values(fields.scanningSequence);
    std::string value;
    while (std::getline(values, value, '\\')) {
        // A blank value is ruled out first, as substr would throw for npos. Only the two
        // characters after leading spaces count, so trailing padding does not matter; SE\EP is
        // found at its second value.
        if (value.find_first_not_of(' ') != std::string::npos &&
            value.substr(value.find_first_not_of(' '), 2) == "EP")
            return true;
    }
    return false;
}

// The image's voxels along its phase axis (a mosaic's tile), 0 without one.
int32_t PhaseVoxels(const ImageHeader& header)
{
    if (header.acquisition.phaseEncodingAxis == "COL")
        return header.imageRows;
    if (header.acquisition.phaseEncodingAxis == "ROW")
        return header.imageColumns;
    return 0;
}

std::optional<std::string> PhaseEncodingDirection(const SidecarVolume& volume)
{
    const AcquisitionFields& fields = volume.slices.front().header->acquisition;
    // A zero count of phase voxels also covers an axis that is neither COL nor ROW, so past this
    // test the else branch below can only be ROW.
    if (!volume.source || !volume.file || !fields.phaseEncodingPositive || PhaseVoxels(*volume.slices.front().header) == 0)
        return std::nullopt;
    PatientVector phase = fields.phaseEncodingAxis == "COL" ? volume.source->column : volume.source->row;
    if (!*fields.phaseEncodingPositive)
        phase = {-phase.x, -phase.y, -phase.z};
    return FileAxisAlong(phase, *volume.file);
}

// The slices' times in the file's k order, when its k axis runs along them one for one.
std::vector<double> FileSliceTiming(const SidecarVolume& volume)
{
    std::vector<double> times = SliceTimesOf(volume.slices);
    // A file with another number of slices than there are times, as after resampling, cannot match
    // them one for one.
    if (times.empty() || !volume.source || !volume.file || volume.fileSlices != static_cast<int32_t>(times.size()))
        return {};
    const std::optional<std::string> axis = FileAxisAlong(volume.source->slice, *volume.file);
    // For k- the file starts at the load's last slice, so 0, 0.5, 1 is written as 1, 0.5, 0. An
    // absent axis equals neither string and ends in an empty list.
    if (axis == std::string("k-"))
        return std::vector<double>(times.rbegin(), times.rend());
    return axis == std::string("k") ? times : std::vector<double>();
}

// The readout's timing (an EPI's alone: its phase is read in one echo train), the phase's
// direction and the slices' times, each where the headers give it.
void AddReadout(const SidecarVolume& volume, JsonLines& json)
{
    const ImageHeader& first = *volume.slices.front().header;
    const std::optional<double>& bandwidth = first.acquisition.bandwidthPerPixelPhaseEncode;
    const int32_t phaseVoxels = PhaseVoxels(first);
    // With a bandwidth of 20 and 100 phase voxels, lineBandwidth is 2000: the spacing is 0.0005 s
    // and the readout, over 99 steps, 0.0495 s.
    if (IsEpi(first.acquisition) && bandwidth && *bandwidth > 0.0 && phaseVoxels > 0) {
        // One division each, so that each is the nearest double to its exact value.
        const double lineBandwidth = *bandwidth * phaseVoxels;
        json.Add("EffectiveEchoSpacing", Number(1.0 / lineBandwidth));
        json.Add("TotalReadoutTime", Number((phaseVoxels - 1) / lineBandwidth));
    }
    if (const std::optional<std::string> direction = PhaseEncodingDirection(volume))
        json.Add("PhaseEncodingDirection", JsonString(*direction));
    const std::vector<double> timing = FileSliceTiming(volume);
    if (!timing.empty())
        json.Add("SliceTiming", NumberArray(timing));
}

// The earliest Acquisition Time of the slices' files.
std::string EarliestTime(const std::vector<SliceHeader>& slices)
{
    std::string earliest;
    std::optional<int64_t> at;
    for (const SliceHeader& slice : slices) {
        const std::string& time = slice.header->acquisition.acquisitionTime;
        const std::optional<int64_t> micro = MicrosecondsOfDay(time);
        // Times that do not parse are passed over, and on a tie the earlier slice's text stays.
        if (micro && (!at || *micro < *at)) {
            at = micro;
            earliest = time;
        }
    }
    return earliest;
}
}  // namespace

std::string ManufacturerName(const std::string& written)
{
    static const char* const kNames[][2] = {
        {"SIEMENS", "Siemens"}, {"GE", "GE"},         {"PHILIPS", "Philips"}, {"TOSHIBA", "Toshiba"},
        {"CANON", "Canon"},     {"HITACHI", "Hitachi"}, {"UIH", "UIH"},       {"BRUKER", "Bruker"},
        {"MEDISO", "Mediso"},   {"HYPERFINE", "Hyperfine"}};
    const std::string upper = Upper(written);
    for (const auto& name : kNames) {
        const std::string prefix = name[0];
        // The letter test keeps a short prefix from matching inside a longer word: GE MEDICAL
        // SYSTEMS becomes GE, GENERIC stays as written.
        if (upper.compare(0, prefix.size(), prefix) == 0 &&
            (upper.size() == prefix.size() || !std::isalpha(static_cast<unsigned char>(upper[prefix.size()]))))
            return name[1];
    }
    return written;
}

std::string BidsSidecarText(const SidecarVolume& volume, bool identity)
{
    JsonLines json;
    if (!volume.slices.empty()) {
        // The pointer here and those of the other slices are followed unchecked, so each slice
        // must carry a header.
        const ImageHeader& first = *volume.slices.front().header;
        const AcquisitionFields& fields = first.acquisition;
        json.Text("Modality", first.modality);
        json.Decimal("MagneticFieldStrength", fields.magneticFieldStrength);
        json.Text("Manufacturer", ManufacturerName(fields.manufacturer));
        json.Text("ManufacturersModelName", fields.modelName);
        if (identity) {
            json.Text("PatientName", first.patientName);
            json.Text("PatientID", fields.patientId);
            json.Text("PatientBirthDate", fields.patientBirthDate);
        }
        json.Text("SeriesDescription", first.description);
        json.Text("ProtocolName", fields.protocolName);
        if (!fields.imageType.empty())
            json.Add("ImageType", TextArray(ImageType(fields.imageType)));
        if (fields.seriesNumber)
            json.Add("SeriesNumber", std::to_string(*fields.seriesNumber));
        json.Text("AcquisitionTime", ClockTime(EarliestTime(volume.slices)));
        if (first.sliceThickness > 0.0)
            json.Add("SliceThickness", Number(first.sliceThickness));
        if (first.spacingBetweenSlices > 0.0)
            json.Add("SpacingBetweenSlices", Number(first.spacingBetweenSlices));
        // DICOM gives times in milliseconds, BIDS in seconds.
        json.Decimal("EchoTime", fields.echoTime, 1000.0);
        json.Decimal("RepetitionTime", fields.repetitionTime, 1000.0);
        json.Decimal("InversionTime", fields.inversionTime, 1000.0);
        json.Decimal("FlipAngle", fields.flipAngle);
        AddReadout(volume, json);
        if (first.placement.hasOrientation)
            json.Add("ImageOrientationPatientDICOM",
                     NumberArray(std::vector<double>(first.placement.orientation, first.placement.orientation + 6)));
    }
    // Added outside the test, so a volume without slices still gives a valid object with these two
    // keys.
    json.Add("ConversionSoftware", JsonString(kSoftware));
    json.Add("ConversionSoftwareVersion", JsonString(kSoftwareVersion));
    return json.Object();
}

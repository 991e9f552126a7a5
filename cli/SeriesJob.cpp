/*
 * Runs the conversion of one series with its console output captured, then writes that output to a
 * log and sums up the result as a manifest entry. The log is written before the entry is complete,
 * because a log that cannot be written turns a finished conversion into a failed one. The entry is
 * only returned, so recording it is up to the caller.
 */
#include "SeriesJob.h"

#include "archive/OutputNames.h"
#include "output/OutputFile.h"
#include "report/ConsoleCapture.h"

#include <chrono>
#include <string>
#include <vector>

namespace {
// What a failed convert said last: the line that names its failure.
std::string LastLine(const std::string& lines)
{
    // Trailing newlines and blanks are passed over first. In "a\nbad\n" the end is 4 and the
    // newline before it is at 1, so the 3 characters from 2 on are returned: "bad".
    const size_t end = lines.find_last_not_of("\n ");
    if (end == std::string::npos)
        return "failed";
    const size_t start = lines.find_last_of('\n', end);
    return lines.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Status WriteLog(const std::string& path, const std::string& lines)
{
    OutputFile log;
    Status status = log.Open(path);
    // Close is reached only after a complete write; otherwise the first failure is the one
    // returned.
    if (status.ok())
        status = log.Write(lines.data(), lines.size());
    return status.ok() ? log.Close() : status;
}
}  // namespace

// job.series must be set, as it is used without a check. lines is overwritten, not appended to.
ManifestEntry RunSeriesJob(const SeriesJob& job, const std::string& outDir, const ConvertCommand& convert,
                           const std::string& optionsText, int32_t workers, std::string& lines)
{
    const auto start = std::chrono::steady_clock::now();
    CommandEnd end = kExitFailure;
    // The block ends the capture before the log is written, so only the conversion's own lines are
    // caught.
    std::vector<std::string> written;
    {
        ConsoleCapture capture;
        end = convert.RunOn(*job.series, outDir + "/" + job.name, workers, written);
        lines = capture.Take();
    }
    // A usage problem comes back inside the CommandEnd, so it is added to the lines here to appear
    // in the log as well.
    if (end.status() == kExitUsage)
        lines += "quarnel-cli: " + end.usageProblem() + "\n";
    // "(i/N)done " has no line end: the log's last line ends all the same.
    if (!lines.empty() && lines.back() != '\n')
        lines += "\n";

    ManifestEntry entry;
    entry.name = job.name;
    entry.uid = job.series->uid;
    entry.index = job.series->index;
    entry.source = job.series->folder;
    entry.files = static_cast<int32_t>(job.series->names.size());
    entry.fingerprint = job.fingerprint;
    entry.options = optionsText;
    entry.done = end.status() == kExitSuccess;
    const Status logged = WriteLog(outDir + "/" + job.name + kLogExtension, lines);
    if (entry.done) {
        for (const std::string& path : written)
            entry.outputs.push_back(FileNameOf(path));
    } else
        entry.message = end.status() == kExitUsage ? end.usageProblem() : LastLine(lines);
    // This comes last so that it overrides a success and also replaces the message of a failed
    // conversion. Outputs already listed stay in the entry.
    if (!logged.ok()) {
        entry.done = false;
        entry.message = logged.message();
    }
    entry.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return entry;
}

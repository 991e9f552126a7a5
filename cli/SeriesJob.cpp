/*
 * Runs one conversion inside the process as if its line had been typed, and turns the outcome into
 * a manifest entry. RunSeriesJob captures the console while Convert parses an argument line and
 * runs the command; the captured text then becomes the log, the caller's copy and, after a
 * failure, the source of the entry's message. An entry is done only when both the conversion and
 * its log succeeded.
 */
#include "SeriesJob.h"

#include "archive/OutputNames.h"
#include "ConvertCommand.h"
#include "output/OutputFile.h"
#include "report/ConsoleCapture.h"

#include <chrono>

namespace {
// What a failed convert said last: the line that names its failure.
std::string LastLine(const std::string& lines)
{
    // Line ends and blanks at the end are skipped first: "a\nb\n" gives "b". Text that holds
    // nothing else gives "failed", so the message is not empty.
    const size_t end = lines.find_last_not_of("\n ");
    if (end == std::string::npos)
        return "failed";
    const size_t start = lines.find_last_of('\n', end);
    return lines.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

CommandEnd Convert(const SeriesJob& job, const std::string& outDir, const std::vector<std::string>& convertArguments,
                   int32_t workers)
{
    ConvertCommand convert;
    // The two positional arguments come first, then the options as the user gave them, so they
    // pass through the parser of an ordinary convert.
    std::vector<std::string> line = {job.series->folder, outDir + "/" + job.name};
    line.insert(line.end(), convertArguments.begin(), convertArguments.end());
    CommandLine::Ask ask = CommandLine::Ask::Run;
    const Status parsed = convert.line().Parse(line, ask);
    if (!parsed.ok())
        return UsageError(parsed.message());
    return convert.RunOn(*job.series, workers);
}

Status WriteLog(const std::string& path, const std::string& lines)
{
    OutputFile log;
    Status status = log.Open(path);
    if (status.ok())
        status = log.Write(lines.data(), lines.size());
    // Closing has a result of its own, so a log counts as written only when opening, writing and
    // closing all succeeded.
    return status.ok() ? log.Close() : status;
}
}  // namespace

ManifestEntry RunSeriesJob(const SeriesJob& job, const std::string& outDir,
                           const std::vector<std::string>& convertArguments, const std::string& optionsText,
                           int32_t workers, std::string& lines)
{
    const auto start = std::chrono::steady_clock::now();
    CommandEnd end = kExitFailure;
    {
        ConsoleCapture capture;
        end = Convert(job, outDir, convertArguments, workers);
        lines = capture.Take();
    }
    // A usage problem travels in the CommandEnd, so it is added to the text here to reach the log
    // too.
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
    // The outputs are found by listing outDir after the conversion, not reported by it.
    if (entry.done)
        entry.outputs = OutputFilesOf(outDir, job.name);
    else
        entry.message = end.status() == kExitUsage ? end.usageProblem() : LastLine(lines);
    // A log that could not be written turns a successful conversion into a failed entry, and its
    // message replaces the conversion's own.
    if (!logged.ok()) {
        entry.done = false;
        entry.message = logged.message();
    }
    entry.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return entry;
}

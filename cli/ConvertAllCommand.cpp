/*
 * Converts a whole folder of series in one run that can be repeated or split into shares. Run
 * discovers the series, drops the ones to skip, opens the manifest and has PlanRun separate what
 * is still to convert from what is done. A group of threads then takes jobs through a shared
 * counter, converts each with the options held in convert_, and appends the result to the
 * manifest. The plan is complete before the threads start and they only read it; what they change
 * together is the counter, the recorded flag, the manifest writer and the console.
 */
#include "ConvertAllCommand.h"

#include "archive/ManifestFile.h"
#include "archive/OutputNames.h"
#include "archive/Resume.h"
#include "archive/SourceFingerprint.h"
#include "ArchiveConsole.h"
#include "CliOptions.h"
#include "discovery/DiscoverSeries.h"
#include "SeriesJob.h"
#include "work/WorkerCount.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <thread>

namespace {
const char kManifest[] = "manifest.jsonl";

// The reader keeps a reference to shard and fills it when the line is parsed, so shard must live
// as long as the line is used.
CommandLine::ValueReader ShardShare(Shard& shard)
{
    return [&shard](const std::string& option, const std::string& text) {
        if (ParseShard(text, shard))
            return Status::Ok();
        return Status::Failure(StatusCode::Refused, option + " takes K/N with 1 <= K <= N, not " + text);
    };
}

// The pattern is stored before it is checked, so after a failure it holds the refused text;
// RunQuarnelCli then ends with a usage error and never reaches Run.
CommandLine::ValueReader NamePattern(std::string& pattern)
{
    return [&pattern](const std::string&, const std::string& text) {
        pattern = text;
        return CheckNamePattern(text);
    };
}

Status MakeFolder(const std::string& path)
{
    struct stat status {};
    // mkdir also gives EEXIST when a plain file has that name, hence the check that it is a
    // folder. Only the last part of the path is created, so a missing parent is a failure.
    if (mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)))
        return Status::Ok();
    return Status::Failure("cannot make the folder " + path + ": " + std::strerror(errno));
}

std::string Joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}
}  // namespace

ConvertAllCommand::ConvertAllCommand()
    : CliCommand("convert-all",
                 "Converts every series under PATH into OUTDIR as convert does, several at once, recorded in"
                 " OUTDIR/manifest.jsonl; a run again converts only what is not done."),
      pattern_(kDefaultNamePattern)
{
    line_.Positional("PATH", path_);
    line_.Positional("OUTDIR", outDir_);
    // The three listed options are left out. Without --volume no single volume is chosen, which
    // ConvertSeries requires before it writes a run of volumes into one NIfTI file.
    line_.Adopt(convert_.line(), {"--clip", "--series", "--volume"}, convertArguments_);
    line_.Value("--name", "PATTERN",
                std::string("the output names over {patient}, {study-date}, {series-number}, {description},"
                            " {modality}, {orientation}, {uid}, {index} (default: ") +
                    kDefaultNamePattern + ")",
                NamePattern(pattern_));
    line_.Value("--jobs", "N", "series converted at once (default: the number of cores)",
                WholeNumberIn(jobs_, 1, 4096, "a number of series"));
    line_.Value("--shard", "K/N", "converts only the K-th of N disjoint shares of the series (default: 1/1)",
                ShardShare(shard_));
    line_.Flag("--force", "converts every series again, done or not", force_);
    line_.Flag("--verbose", "also shows each series' console lines, which go to OUTDIR/NAME.log", verbose_);
    SkipOption(line_, skip_);
}

// The count alone decides: 1/1 uses the plain name, while 2/8 gives manifest.2-of-8.jsonl, so
// shares running side by side write to separate files.
std::string ConvertAllCommand::ManifestName() const
{
    if (shard_.count == 1)
        return kManifest;
    return "manifest." + std::to_string(shard_.index) + "-of-" + std::to_string(shard_.count) + ".jsonl";
}

// The manifest's records by name: the merged manifest's, then this run's own (a share's run
// writes one of its own while tasks on other machines write theirs into the same folder).
std::map<std::string, ManifestEntry> ConvertAllCommand::Records() const
{
    std::map<std::string, ManifestEntry> records = ReadManifest(outDir_ + "/" + kManifest);
    if (ManifestName() != kManifest) {
        // The share's records are laid over the merged ones, so where both hold a name the share's
        // own record wins.
        for (auto& [name, entry] : ReadManifest(outDir_ + "/" + ManifestName()))
            records[name] = std::move(entry);
    }
    return records;
}

ConvertAllCommand::Plan ConvertAllCommand::PlanRun(const SeriesCatalog& catalog, const std::string& optionsText) const
{
    // Names are made for the whole catalog before the share is picked, because position indexes
    // both lists and a series must get the same name whichever share converts it.
    const std::vector<std::string> names = OutputNames(catalog, pattern_);
    const std::map<std::string, ManifestEntry> records = Records();
    Plan plan;
    for (size_t position = 0; position < catalog.series.size(); ++position) {
        if (!shard_.Holds(static_cast<int32_t>(position)))
            continue;
        // The job points into catalog, so catalog must outlive the plan and stay unchanged while
        // jobs run.
        const SeriesJob job{&catalog.series[position], names[position], SourceFingerprint(catalog.series[position])};
        const auto record = records.find(job.name);
        // A series is left out only when its fingerprint and the options text also pass the check,
        // not for its name alone; a series without a record is passed as null.
        if (!force_ && AlreadyConverted(record == records.end() ? nullptr : &record->second, job.fingerprint,
                                        optionsText, outDir_)) {
            plan.skipped.push_back(job.name);
            continue;
        }
        plan.files += static_cast<int64_t>(job.series->names.size());
        plan.jobs.push_back(job);
    }
    return plan;
}

CommandEnd ConvertAllCommand::Run()
{
    struct stat status {};
    if (stat(path_.c_str(), &status) != 0)
        return ExitStatusFor(Status::Failure("cannot read " + path_), Origin::Cli);
    const Status made = MakeFolder(outDir_);
    if (!made.ok())
        return ExitStatusFor(made, Origin::Cli);
    const SeriesCatalog found = DiscoverSeries(path_);
    if (found.series.empty())
        return ExitStatusFor(Status::Failure("no series found in " + path_), Origin::Cli);
    // Skipping comes before sharing, so shares count positions among the kept series. Runs that
    // split one archive need the same skip options, or their shares could overlap or leave gaps.
    const SeriesCatalog catalog = WithoutSkipped(found, skip_);
    // Locked before it is read, so that what it says stays true while this run works.
    ManifestWriter manifest;
    const Status opened = manifest.Open(outDir_ + "/" + ManifestName());
    if (!opened.ok())
        return ExitStatusFor(opened, Origin::Cli);
    const std::string optionsText = Joined(convertArguments_);
    const Plan plan = PlanRun(catalog, optionsText);
    std::set<std::string> converting;
    for (const SeriesJob& job : plan.jobs)
        converting.insert(job.name);
    // This runs before any thread starts, when no temporary file of this run exists yet.
    RemoveLeftoverTemporaries(outDir_, converting);

    // Each series reads and resamples on its share of the cores, so that every core is busy
    // while memory stays a few slices per series at once.
    const int32_t parallel = WorkerCount(static_cast<int32_t>(plan.jobs.size()), jobs_);
    // With 16 cores and 5 series at once each gets 3 workers. With 4 cores and 8 series the
    // division gives 0, which RunOn would take as every core, so the minimum is 1.
    const int32_t workers = std::max(1, CoreCount() / parallel);
    RunTally tally(static_cast<int32_t>(plan.jobs.size()), plan.files);
    ArchiveConsole console(tally, isatty(STDERR_FILENO) != 0, verbose_);
    for (const std::string& name : plan.skipped)
        console.Skipped(name);
    std::atomic<size_t> next{0};
    std::atomic<bool> recorded{true};
    auto work = [&] {
        // The atomic increment hands each index to one thread, and a thread that finishes early
        // simply takes the next job.
        for (size_t k = next++; k < plan.jobs.size(); k = next++) {
            std::string lines;
            const ManifestEntry entry =
                RunSeriesJob(plan.jobs[k], outDir_, convert_, optionsText, workers, lines);
            // A failed append does not stop the other jobs. The flag only ever goes from true to
            // false, so threads may set it in any order, and it is read after they have joined.
            if (!manifest.Append(entry).ok())
                recorded = false;
            console.Ended(entry, lines);
        }
    };
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread works too: 4 at once means 3 new threads.
    for (int32_t t = 1; t < parallel; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    console.Finish();
    // An incomplete manifest is reported ahead of failed series, since a later run relies on it to
    // know what is done.
    if (!recorded)
        return ExitStatusFor(Status::Failure("cannot write " + outDir_ + "/" + ManifestName()), Origin::Cli);
    return tally.failed() > 0 ? kExitFailure : kExitSuccess;
}

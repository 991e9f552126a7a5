#pragma once

#include "archive/Shard.h"
#include "CliCommand.h"
#include "ConvertCommand.h"
#include "discovery/SeriesSkip.h"
#include "SeriesJob.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// convert-all PATH OUTDIR: every series under PATH converted into OUTDIR as convert converts
// one, each with every option of convert but --clip and --series, on several series at once;
// recorded in OUTDIR's manifest, so that a run again converts only what is not done.
class ConvertAllCommand : public CliCommand {
public:
    ConvertAllCommand();
    CommandEnd Run() override;

private:
    // What a run does: the series to convert, and those it skips as done before.
    struct Plan {
        std::vector<SeriesJob> jobs;
        std::vector<std::string> skipped;
        int64_t files = 0;  // of the jobs
    };

    // "manifest.jsonl", or "manifest.K-of-N.jsonl" for a share.
    std::string ManifestName() const;
    std::map<std::string, ManifestEntry> Records() const;
    Plan PlanRun(const SeriesCatalog& catalog, const std::string& optionsText) const;

    // convert's own options, read here by its line into convert_ (and so checked as convert
    // checks them), which converts each series with them; convertArguments_ keeps them as
    // written, the manifest's record of a run's options.
    ConvertCommand convert_;
    std::vector<std::string> convertArguments_;

    std::string path_;
    std::string outDir_;
    std::string pattern_;
    int jobs_ = 0;  // 0: as many as the machine has cores
    Shard shard_;
    bool force_ = false;
    bool verbose_ = false;
    SeriesSkip skip_;
};

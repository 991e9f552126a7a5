/*
 * Holds the options of one conversion and passes them to ConvertSeries, either for the folder on
 * the command line (Run) or for a series already discovered (RunOn). RunOn works on copies, so
 * several threads can call it on the same command at once.
 */
#include "ConvertCommand.h"

#include "CliOptions.h"
#include "ConvertSeries.h"
#include "export/NiftiFileName.h"

ConvertCommand::ConvertCommand()
    : CliCommand("convert", "Loads the series in FOLDER and exports it as the window does, into OUT.traw3D_ss"
                            " (OUT when it ends so), or into a NIfTI-1 file.")
{
    line_.Positional("FOLDER", series_.path);
    line_.Positional("OUT", out_);
    ExportOptionsOn(line_, export_);
    SliceOrderOption(line_, series_.order);
    SeriesOption(line_, series_);
}

CommandEnd ConvertCommand::Run()
{
    return ConvertSeries(series_, out_, export_);
}

CommandEnd ConvertCommand::RunOn(const DiscoveredSeries& series, const std::string& out, int32_t workers,
                                 std::vector<std::string>& written) const
{
    SeriesArguments found = series_;
    found.path = series.folder;
    found.found = &series;
    found.workers = workers;
    ExportArguments streamed = export_;
    streamed.stream = true;
    // A run of volumes goes into one NIfTI file; a format of one volume takes each volume
    // into a file of its own, OUT_volK.
    if (series.volumeCount() == 1 || export_.nifti || IsNiftiPath(out))
        return ConvertSeries(found, out, streamed, &written);
    // Volumes count from 1, so three volumes written to OUT go to OUT_vol1, OUT_vol2 and OUT_vol3.
    // The first failure ends the loop, and written keeps the files of the volumes before it.
    for (int32_t volume = 1; volume <= series.volumeCount(); ++volume) {
        found.volume = volume;
        // ConvertSeries replaces the list it is given, so each volume gets a fresh one that is
        // then appended to written.
        std::vector<std::string> files;
        const CommandEnd end = ConvertSeries(found, out + "_vol" + std::to_string(volume), streamed, &files);
        if (end.status() != kExitSuccess)
            return end;
        written.insert(written.end(), files.begin(), files.end());
    }
    return kExitSuccess;
}

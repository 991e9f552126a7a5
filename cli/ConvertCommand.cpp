#include "ConvertCommand.h"

#include "CliOptions.h"
#include "ConvertSeries.h"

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
    return ConvertSeries(found, out, streamed, &written);
}

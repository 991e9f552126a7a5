/*
 * Declares convert's arguments and passes the parsed values to ConvertSeries, either for the
 * folder given on the line or, through RunOn, for a series discovered beforehand.
 */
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
    SeriesOption(line_, series_.series);
}

CommandEnd ConvertCommand::Run()
{
    return ConvertSeries(series_, out_, export_);
}

CommandEnd ConvertCommand::RunOn(const DiscoveredSeries& series, int32_t workers)
{
    // Only the address is kept, so series must outlive the call. Setting stream also bypasses the
    // choice StreamsByDefault would make.
    series_.found = &series;
    series_.workers = workers;
    export_.stream = true;
    return Run();
}

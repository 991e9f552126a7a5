/*
 * Writes a synthetic series of square slices into a folder through WritePhantomSeries, with the
 * slice count and side limited while the line is parsed.
 */
#include "PhantomCommand.h"

#include "CliOptions.h"
#include "Phantom.h"

#include <cstdio>

PhantomCommand::PhantomCommand()
    : CliCommand("phantom", "Writes a synthetic CT-like demo series into DIR, made when missing.")
{
    line_.Positional("DIR", folder_);
    line_.Value("--n", "N", "slices, 2 to 4096 (default: 64)", WholeNumberIn(slices_, 2, 4096, "a slice count"));
    line_.Value("--size", "S", "side of a slice in pixels, 8 to 4096 (default: 256)",
                WholeNumberIn(size_, 8, 4096, "a side"));
}

CommandEnd PhantomCommand::Run()
{
    const Status written = WritePhantomSeries(folder_, slices_, size_);
    if (!written.ok())
        return ExitStatusFor(written, Origin::Cli);
    // Reached only after the whole series was written, so this line confirms success.
    std::printf("wrote %d slices of %d x %d to %s\n", slices_, size_, size_, folder_.c_str());
    return kExitSuccess;
}

#pragma once

// On SIGINT, SIGTERM or SIGHUP, removes the temporary files of the outputs being written
// (TemporaryFiles), so that an interrupted command leaves the old files as they were and
// nothing half-written, then ends the process by the same signal. A signal ignored when
// the program starts (as nohup ignores SIGHUP) stays ignored.
void RemoveTemporariesOnSignals();

#pragma once

// On SIGINT, SIGTERM, SIGHUP or SIGQUIT, removes the temporary files of the outputs being
// written (TemporaryFiles), so that an interrupted command leaves the old files as they were
// and nothing half-written, then ends the process by the same signal. A signal ignored when
// the program starts (as nohup ignores SIGHUP) stays ignored.
void RemoveTemporariesOnSignals();

// Ignores the signals that would end the process in the middle of an output for what is only
// a failed write: SIGXFSZ (a file size limit: the write then fails with "File too large" and
// the output is cleaned up as for any failed write) and SIGPIPE (a console whose reader has
// gone: the command goes on without it).
void IgnoreSignalsOfFailedWrites();

#pragma once

// Makes DCMTK's log lines ("E: ...", "W: ...") console text like ours: on a thread with a
// ConsoleCapture they go into the capture, in their place among that thread's other text;
// elsewhere DCMTK's own appenders write them to standard error unchanged. Meant for
// DCMTK's default configuration, whose one appender writes each event to the console through
// its layout. Installed once per process, before the first load; later calls do nothing.
void RouteToolkitLogThroughConsole();

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a whole-archive run records of one series, as one line of OUTDIR/manifest.jsonl:
// {"name":"...","uid":"...","index":3,"source":"FOLDER","files":64,"fingerprint":"...",
//  "options":"--size 128","outputs":["NAME.traw3D_ss"],"status":"done","message":"","seconds":1.25}
// Text is escaped as JsonString escapes it, so a line is ASCII and valid JSON.
struct ManifestEntry {
    std::string name;         // the output name, unique in the run: what a later run looks it up by
    std::string uid;          // Series Instance UID
    int32_t index = 0;        // in the catalog of the run that wrote the line
    std::string source;       // the folder its files lie under
    int32_t files = 0;        // how many files it has
    std::string fingerprint;  // SourceFingerprint when it was converted
    std::string options;      // the conversion's options, as given on the line
    std::vector<std::string> outputs;  // the files written, relative to OUTDIR
    bool done = false;                 // "done", else "failed"
    std::string message;               // a failure's message
    double seconds = 0;
};

// The entry as its line, ending in '\n'.
std::string ManifestLine(const ManifestEntry& entry);

// Reads a line that ManifestLine wrote (without its '\n'); false, entry unspecified, for
// anything else, such as a line cut short by a crash.
bool ParseManifestLine(const std::string& line, ManifestEntry& entry);

#pragma once

#include "archive/ManifestEntry.h"

#include <set>
#include <string>

// Whether a series needs no conversion on a run again: its record (null when it has none)
// says done, with the fingerprint its source files have now (not empty) and the options of
// this run, and every output it lists is still a file in outDir.
bool AlreadyConverted(const ManifestEntry* record, const std::string& fingerprint, const std::string& options,
                      const std::string& outDir);

// Removes what a run killed outright left of the outputs named names in outDir: the hidden
// temporaries ".NAME.<extension>.XXXXXX" that OutputFile writes before its rename. Only the
// given names are touched, and of them only those whose writer is gone
// (OutputFile::RemoveAbandonedTemporary), so that runs converting the same or other series
// into the same folder (the shares of a cluster, a second run beside a first) keep theirs.
void RemoveLeftoverTemporaries(const std::string& outDir, const std::set<std::string>& names);

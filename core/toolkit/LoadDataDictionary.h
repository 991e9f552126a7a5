#pragma once

#include <string>
#include <vector>

// Loads DCMTK's data dictionary: the standard one from the package's default path first
// (its files read by ReadDictionaryFile: the same entries, in a fraction of the time), then
// each entry of DCMDICTPATH (':'-separated) that is a regular file or a link to one,
// in order, adding to it (a later entry overrides an earlier one for the same tag). Left to
// itself DCMTK would read DCMDICTPATH instead of the standard dictionary, so that an
// implicit-VR file lost every attribute, and would hang on a FIFO or /dev/zero. An entry
// that exists but is not a regular file is skipped with
// "DCMDICTPATH: <entry> is not a regular file, skipped\n"; a missing one is left to DCMTK,
// which reports it in its own log line. DCMDICTPATH itself is left as the user set it.
// Must be called before anything reads the dictionary (DCMTK fills it on first use): both
// programs call it first thing in main. Later calls do nothing.
void LoadDataDictionary();

// The files of a dictionary path list (':'-separated, as DCMDICTPATH and the toolkit's default
// path), in order, empty entries left out.
std::vector<std::string> DictionaryPathEntries(const std::string& list);

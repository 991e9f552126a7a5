#pragma once

#include <string>

class DcmDataDictionary;

// Adds the entries of the data dictionary file at path to dictionary, entry for entry as
// DcmDataDictionary::loadDictionary adds them, without the toolkit's parser, which takes
// longer than the rest of a start-up for the standard dictionary. The file is taken whole or
// not at all: a line this reader does not read exactly as the toolkit would (a form the
// standard files do not use, a line the toolkit would refuse, a file that cannot be read)
// adds nothing and returns false, and the caller leaves the file to the toolkit.
bool ReadDictionaryFile(DcmDataDictionary& dictionary, const std::string& path);

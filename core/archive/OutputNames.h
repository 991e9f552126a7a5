#pragma once

#include "discovery/SeriesCatalog.h"
#include "report/Status.h"

#include <string>
#include <vector>

// The file names of a whole archive's outputs, one per series, from a pattern over the
// series' fields: {patient}, {study-date}, {series-number}, {description}, {modality},
// {orientation}, {uid} and {index}; any other text is kept as written.
//
// A name is made safe for every file system: each run of bytes other than ASCII letters,
// digits, '-' and '_' becomes one '_' (a '.' too, so that a name never holds a dot and
// "NAME." starts only its own files), but that letters and digits beyond ASCII stay, in UTF-8
// as the fields hold them ("Tête" stays "Tête"; the spaces, punctuation and symbols of Latin-1,
// General Punctuation, CJK punctuation and fullwidth forms, and bytes that are not UTF-8, count
// as unsafe); the result is cut to 120 bytes, before a character that would run past them, and
// '_' at either end is dropped; an empty result is "series". Names are made unique in the catalog's order: a
// name met before gets "_2", "_3", ... appended (compared without case, for file systems
// that ignore it); "manifest" counts as met, for the run's manifests. The same catalog gives
// the same names on every machine.

// The default names no patient: outputs are shared, and a name travels with them.
extern const char kDefaultNamePattern[];  // "{study-date}_{series-number}_{description}"

// Refused (StatusCode::Refused) when pattern names a field that does not exist or leaves a
// brace open: "--name knows {patient}, ..., not {x}".
Status CheckNamePattern(const std::string& pattern);

// One name per series of catalog, in its order; pattern must pass CheckNamePattern.
std::vector<std::string> OutputNames(const SeriesCatalog& catalog, const std::string& pattern);

// The extension of a series' log, NAME.log beside its outputs.
extern const char kLogExtension[];  // ".log"

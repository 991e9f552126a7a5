#pragma once

#include "discovery/SeriesCatalog.h"

#include <string>

// The series of a catalog for people: a header line, then one line per series with its index,
// Series Number, modality, orientation, size, slice count and description, in columns.
std::string SeriesTable(const SeriesCatalog& catalog);

// The series for scripts: one JSON object per line, per series:
// {"index":1,"uid":"...","number":"3","description":"...","modality":"CT","orientation":"axial",
//  "patient":"...","study_date":"20260101","width":512,"height":512,"slices":120,"path":"..."}
// where path is the folder the series' files lie under. Text that is not ASCII is escaped
// byte by byte as \u00XX (DICOM's default character set is Latin-1), so every line is valid JSON.
std::string SeriesJsonLines(const SeriesCatalog& catalog);

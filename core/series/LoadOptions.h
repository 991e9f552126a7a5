#pragma once

#include "dicom/ImageHeader.h"
#include "series/RunPlace.h"
#include "series/SliceHeaders.h"
#include "series/SliceOrder.h"

#include <cstdint>
#include <vector>

// How a load orders and reads its slices.
struct LoadOptions {
    SliceOrder order = SliceOrder::Automatic;
    int32_t workers = 0;  // threads reading files; 0: as many as the machine has cores
    // When set, the slices lie in one block of memory, slice after slice (SliceTable's
    // ReserveBlock), so that the volume can be handed on whole as one array.
    bool oneBlock = false;
    // When set, a folder that is not one plain series of single ".dcm" images (OneFlatSeries),
    // that has none of them, or a path that is a file, is left alone: NotOneSeries,
    // nothing printed, the volume untouched, for the caller to find its series.
    bool onlyOneFlatSeries = false;
    // When set with onlyOneFlatSeries, the headers of a folder left alone are kept here, for
    // series discovery to take instead of reading the files again.
    HeadersByPath* headersLeft = nullptr;
    // When set on a scan (ScanSeries), a series whose first file keeps its pixels compressed
    // is loaded into the run's volume instead, so that they are decoded once rather than once
    // more while an export reads the files again (ReadForExport).
    bool holdCompressed = false;
    // Of a series found to be a run of several volumes (a 4-D series), the one to load, from
    // 1; 0 loads a series of one volume only (ChooseVolume).
    int32_t volume = 0;
    // When set on a load, its slices go into the run's one block (RunPlace) instead: refused
    // (AnotherGridThanTheFirst) when they are of another size or count than the first volume's.
    RunPlace* run = nullptr;
    // When set, receives slice k's header (SliceHeadersOf) in the load's order, once it loaded:
    // what describes the volume beside its values (a sidecar).
    std::vector<SliceHeader>* headers = nullptr;
};

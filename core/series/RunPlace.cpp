/*
 * Builds the refusal for a run's mismatched volume, counted from 1: index 2 reads "volume 3".
 */
#include "series/RunPlace.h"

#include "report/StringPrintf.h"

Status AnotherGridThanTheFirst(int32_t volume)
{
    return Status::Failure(StatusCode::Refused,
                           StringPrintf("cannot load the series: volume %d has another grid than volume 1", volume + 1));
}

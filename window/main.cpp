// quarnel: the window. "quarnel [FOLDER or FILE]" opens it, loading FOLDER (or a DICOMDIR or
// DICOM FILE) as if it were dropped.
#include "CQuarnelApp.h"
#include "toolkit/LoadDataDictionary.h"
#include "toolkit/RegisterDecoders.h"
#include "work/WorkerHeap.h"

int main(int argc, char** argv)
{
    PrepareHeapForWorkers();
    LoadDataDictionary();
    RegisterDecoders();
    CQuarnelApp application;
    return application.InitInstance(argc, argv);
}

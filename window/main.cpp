// quarnel: the window. "quarnel [FOLDER or FILE]" opens it, loading FOLDER (or a DICOMDIR or
// DICOM FILE) as if it were dropped.
#include "CQuarnelApp.h"
#include "toolkit/LoadDataDictionary.h"
#include "toolkit/RegisterDecoders.h"

int main(int argc, char** argv)
{
    LoadDataDictionary();
    RegisterDecoders();
    CQuarnelApp application;
    return application.InitInstance(argc, argv);
}

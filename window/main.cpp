// quarnel: the window. "quarnel [FOLDER]" opens it, loading FOLDER as if it were dropped.
#include "CQuarnelApp.h"
#include "decoding/RegisterDecoders.h"
#include "dicom/LoadDataDictionary.h"

int main(int argc, char** argv)
{
    LoadDataDictionary();
    RegisterDecoders();
    CQuarnelApp application;
    return application.InitInstance(argc, argv);
}

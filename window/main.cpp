// quarnel: the window. "quarnel [FOLDER]" opens it, loading FOLDER as if it were dropped.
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

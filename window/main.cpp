// quarnel: the window. "quarnel [FOLDER]" opens it, loading FOLDER as if it were dropped.
#include "CQuarnelApp.h"
#include "loading/LoadDataDictionary.h"
#include "loading/RegisterDecoders.h"

int main(int argc, char** argv)
{
    LoadDataDictionary();
    RegisterDecoders();
    CQuarnelApp application;
    return application.InitInstance(argc, argv);
}

// quarnel: the window. "quarnel [FOLDER]" opens it, loading FOLDER as if it were dropped.
#include "CQuarnelApp.h"

int main(int argc, char** argv)
{
    CQuarnelApp application;
    return application.InitInstance(argc, argv);
}

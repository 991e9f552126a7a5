#include <dcmtk/dcmdata/dcfilefo.h>

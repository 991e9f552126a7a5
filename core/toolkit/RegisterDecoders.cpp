#include "toolkit/RegisterDecoders.h"

#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>

#include <mutex>

void RegisterDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Defaults throughout: decoding a frame never touches the dataset's UIDs, and a grey
        // image has no colour model to convert.
        DcmRLEDecoderRegistration::registerCodecs();
        DJDecoderRegistration::registerCodecs();
        DJLSDecoderRegistration::registerCodecs();
    });
}

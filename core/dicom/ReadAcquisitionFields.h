#pragma once

#include "dicom/AcquisitionFields.h"

class HeaderValues;

// Reads what a file says of its acquisition (AcquisitionFields): the standard attributes
// first, then Siemens' CSA Image Header Info (0029,xx10) and, for what the standard ones lack,
// the ASCII protocol of its CSA Series Header Info (0029,xx20). A CSA header that is missing,
// not in its SV10 form or damaged gives nothing; a value that is not a number is left out.
AcquisitionFields ReadAcquisitionFields(HeaderValues& values);

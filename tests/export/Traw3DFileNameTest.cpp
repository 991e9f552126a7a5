/*
 * Checks when the export's suffix is added to a chosen name and which part of the name counts as
 * its extension.
 */
#include "export/Traw3DFileName.h"

#include <gtest/gtest.h>

TEST(Traw3DFileName, AppendsTheSuffixUnlessTheExtensionIsExactlyTraw3DSs)
{
    struct Case {
        const char* chosen;
        const char* extension;
        const char* written;
    };
    // The comparison heeds case, and a dot in a folder's name starts no extension. A final dot
    // leaves the extension empty, so the suffix brings a second dot. A name that is nothing but
    // the suffix stays as it is.
    const Case cases[] = {
        {"volume", "", "volume.traw3D_ss"},
        {"volume.raw", "raw", "volume.raw.traw3D_ss"},
        {"volume.traw3D_ss", "traw3D_ss", "volume.traw3D_ss"},
        {"volume.TRAW3D_SS", "TRAW3D_SS", "volume.TRAW3D_SS.traw3D_ss"},
        {"/data/scan.v2/volume", "", "/data/scan.v2/volume.traw3D_ss"},
        {"/data/scan.v2/volume.traw3D_ss", "traw3D_ss", "/data/scan.v2/volume.traw3D_ss"},
        {"volume.", "", "volume..traw3D_ss"},
        {"a.traw3D_ss.b", "b", "a.traw3D_ss.b.traw3D_ss"},
        {".traw3D_ss", "traw3D_ss", ".traw3D_ss"},
        {"", "", ".traw3D_ss"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameExtension(c.chosen), c.extension) << c.chosen;
        EXPECT_EQ(WithTraw3DExtension(c.chosen), c.written) << c.chosen;
    }
}

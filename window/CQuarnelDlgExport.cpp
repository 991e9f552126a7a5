// The export button of the main dialog: file name, export size dialog, then the core's
// export of the clipping box read from the controls. Failures are told in a message box.
#include "CQuarnelDlg.h"

#include "export/ExportGeometry.h"
#include "export/ExportVolume.h"
#include "TExportDataSizeDlg.h"
#include "export/Traw3DFileName.h"
#include "volume/TVolume.h"

namespace {
const char kFilterLabel[] = "traw signed short 3D (*traw3D_ss)";
const char kFilterPattern[] = "*.traw3D_ss";
}  // namespace

void CQuarnelDlg::OnBnClickedExportSignedShort()
{
    const TVolume& volume = *GetVolume();
    const VolumeGeometry geometry = GeometryOf(volume);
    const ClipBox box = LimitClipBox(ClipPositions(), geometry.counts);
    // Before the save dialog: a volume that cannot be exported is refused without asking
    // for a file name. The modal save dialog leaves the controls as they are.
    AxisCounts fullResolution;
    const Status exportable = FullResolutionCounts(geometry, box, fullResolution);
    if (!exportable.ok()) {
        m_prompts.ShowMessageBox(this, exportable.message());
        return;
    }

    const std::optional<std::string> chosen = m_prompts.AskSavePath(this, kFilterLabel, kFilterPattern);
    if (!chosen)
        return;
    const std::string path = WithTraw3DExtension(*chosen);

    TExportDataSizeDlg sizeDialog(fullResolution.x, fullResolution.y, fullResolution.z, this);
    if (!m_prompts.RunModal(sizeDialog))
        return;
    const AxisCounts outputCounts = {sizeDialog.m_outResX, sizeDialog.m_outResY, sizeDialog.m_outResZ};
    const Status exported = ExportVolume(volume, box, outputCounts, sizeDialog.m_flipStackOrder, path);
    if (!exported.ok())
        m_prompts.ShowMessageBox(this, exported.message());
}

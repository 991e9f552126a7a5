// The export button of the main dialog: file name, export size dialog, then the core's
// export of the clipping box read from the controls, on a worker thread behind a progress
// dialog that can cancel it. Failures are told in a message box.
#include "CQuarnelDlg.h"

#include "export/ExportGeometry.h"
#include "export/ExportVolume.h"
#include "TExportDataSizeDlg.h"
#include "export/NiftiFileName.h"
#include "export/Traw3DFileName.h"
#include "report/StringPrintf.h"
#include "volume/TVolume.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace {
// The first filter is the traw3D_ss file's, with its extension rule; the second NIfTI's.
const std::vector<SaveFilter> kFilters = {{"traw signed short 3D (*traw3D_ss)", "*.traw3D_ss", WithTraw3DExtension},
                                          {"NIfTI-1 (*.nii *.nii.gz)", "*.nii *.nii.gz", WithNiftiExtension}};
const size_t kNiftiFilter = 1;
}  // namespace

void CQuarnelDlg::OnBnClickedExportSignedShort()
{
    // The volume is the load's while it runs; from here on no load starts until the export
    // has ended (the modal dialogs let a queued drop through).
    if (LoadRunning() || m_exporting)
        return;
    const QScopedValueRollback<bool> exporting(m_exporting, true);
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

    const std::optional<ChosenSavePath> chosen = m_prompts.AskSavePath(this, kFilters);
    if (!chosen)
        return;
    const bool nifti = chosen->filter == kNiftiFilter;
    const std::string path = kFilters[chosen->filter].written(chosen->path);

    TExportDataSizeDlg sizeDialog(fullResolution.x, fullResolution.y, fullResolution.z, this);
    if (!m_prompts.RunModal(sizeDialog))
        return;
    const AxisCounts outputCounts = {sizeDialog.m_outResX, sizeDialog.m_outResY, sizeDialog.m_outResZ};
    const bool flip = sizeDialog.m_flipStackOrder;
    BackgroundTask exportTask;
    exportTask.Start([&volume, box, outputCounts, flip, path, nifti](const Progress& progress) {
        ExportOptions options;
        options.format = nifti ? ExportFormat::Nifti : ExportFormat::Traw3D;
        options.progress = progress;
        return ExportVolume(volume, box, outputCounts, flip, path, options);
    });
    // The slice being written, counted from 1; the last one once all are.
    const int64_t slices = outputCounts.z;
    m_prompts.FollowProgress(this, exportTask, [slices](int64_t done, int64_t) {
        return StringPrintf("slice %lld of %lld", static_cast<long long>(std::min(done + 1, slices)),
                            static_cast<long long>(slices));
    });
    // A cancel was the user's own doing: the console line says it, no box.
    const Status exported = exportTask.status();
    if (!exported.ok() && exported.code() != StatusCode::Cancelled)
        m_prompts.ShowMessageBox(this, exported.message());
}

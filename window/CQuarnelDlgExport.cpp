// The export button of the main dialog: the core's plan of the clipping box read from the
// controls, its file name and its size from the dialogs, then the core's export of the plan on a
// worker thread behind a progress dialog that can cancel it: the volume shown, or every volume
// of a run in one NIfTI file (VolumeRunExport). Failures are told in a message box.
#include "CQuarnelDlg.h"

#include "export/ExportPlan.h"
#include "export/ExportVolume.h"
#include "export/VolumeSliceSource.h"
#include "TExportDataSizeDlg.h"
#include "export/NiftiFileName.h"
#include "export/Traw3DFileName.h"
#include "report/StringPrintf.h"
#include "resources/MainDialogControls.h"
#include "series/LoadOptions.h"
#include "stream/VolumeRunExport.h"
#include "toolkit/InputBlock.h"
#include "volume/TVolume.h"

#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QScopedValueRollback>

#include <algorithm>

namespace {
// The first filter is the traw3D_ss file's, with its extension rule; the second NIfTI's.
const std::vector<SaveFilter> kFilters = {{"traw signed short 3D (*traw3D_ss)", "*.traw3D_ss", WithTraw3DExtension},
                                          {"NIfTI-1 (*.nii *.nii.gz)", "*.nii *.nii.gz", WithNiftiExtension}};
const size_t kNiftiFilter = 1;
constexpr int kSmallestStatusPixels = 8;
}  // namespace

void CQuarnelDlg::OnBnClickedExportSignedShort()
{
    // The volume is the load's while it runs; from here on no load starts until the export
    // has ended (the modal dialogs let a queued drop through).
    if (LoadRunning() || m_exporting)
        return;
    const QScopedValueRollback<bool> exporting(m_exporting, true);
    const TVolume& volume = *GetVolume();
    // Before the save dialog: a volume that cannot be exported is refused without asking
    // for a file name. The modal save dialog leaves the controls as they are.
    const VolumeGeometry geometry = GeometryOf(volume);
    const PlannedGrid grid =
        PlanExportGrid(geometry, LimitClipBox(ClipPositions(), geometry.counts), volume.attributes);
    if (!grid.status.ok()) {
        ShowExportStatus(grid.status, std::string(), AxisCounts{});
        m_prompts.ShowMessageBox(this, grid.status.message());
        return;
    }

    const std::optional<ChosenSavePath> chosen = m_prompts.AskSavePath(this, kFilters);
    if (!chosen)
        return;
    const AxisCounts& fullResolution = grid.grid.fullResolution;
    const ExportFormat format = chosen->filter == kNiftiFilter ? ExportFormat::Nifti : ExportFormat::Traw3D;
    // A NIfTI file can hold every volume of a run: the size dialog offers them.
    const std::optional<LoadedSeries> run =
        m_loaded && m_loaded->series.volumeCount() > 1 ? m_loaded : std::nullopt;
    const int32_t volumesOffered = run && format == ExportFormat::Nifti ? run->series.volumeCount() : 1;
    TExportDataSizeDlg sizeDialog(fullResolution.x, fullResolution.y, fullResolution.z, this, volumesOffered);
    if (!m_prompts.RunModal(sizeDialog))
        return;
    ExportChoices choices;
    choices.size = sizeDialog.m_outResX;
    choices.flip = sizeDialog.m_flipStackOrder;
    choices.out = chosen->path;
    choices.format = format;
    if (sizeDialog.m_allVolumes)
        ChooseWholeRun(choices, run->series);
    const PlannedExport planned = PlanExport(grid.grid, volume.attributes, choices);
    BackgroundTask exportTask;
    // The window takes nothing while the export runs, the ways out included: its progress
    // dialog is where it is cancelled.
    const InputBlock ignored(*this, {}, [](const QKeyEvent&) { return false; });
    exportTask.Start([&volume, &planned, &run](const Progress& progress) {
        ExportRun exportRun;
        exportRun.progress = progress;
        if (planned.plan.volumes == 1)
            return ExportVolume(volume, planned, exportRun);
        // The volume shown is written from memory, every other read from its files in turn, as
        // the window loads a series.
        VolumeSliceSource shown(volume);
        return ExportRunVolumes(run->series, LoadOptions{}, false, planned, exportRun,
                                VolumeInHand{run->volume, &shown, {}});
    });
    // The slice being written, counted from 1; the last one once all are.
    const int64_t slices = sizeDialog.m_outResZ;
    const int64_t volumes = planned.plan.volumes;
    m_prompts.FollowProgress(this, exportTask, [slices, volumes](int64_t done, int64_t) {
        if (volumes == 1)
            return StringPrintf("slice %lld of %lld", static_cast<long long>(std::min(done + 1, slices)),
                                static_cast<long long>(slices));
        const int64_t writing = std::min(done, slices * volumes - 1);
        return StringPrintf("volume %lld of %lld, slice %lld of %lld", static_cast<long long>(writing / slices + 1),
                            static_cast<long long>(volumes), static_cast<long long>(writing % slices + 1),
                            static_cast<long long>(slices));
    });
    // A cancel was the user's own doing: the console line says it, no box.
    const Status exported = exportTask.status();
    ShowExportStatus(exported, planned.plan.path, planned.plan.counts, planned.plan.volumes);
    if (!exported.ok() && exported.code() != StatusCode::Cancelled)
        m_prompts.ShowMessageBox(this, exported.message());
}

void CQuarnelDlg::ShowExportStatus(const Status& exported, const std::string& path, const AxisCounts& counts,
                                   int32_t volumes)
{
    auto* line = control<QLabel>(ExportStatusTextId);
    const QString file = QFile::decodeName(path.c_str());
    QString text;
    if (exported.ok())
        text = QStringLiteral("wrote %1: %2 bytes, %3 x %4 x %5%6 voxels")
                   .arg(QFileInfo(file).fileName(), QString::number(QFileInfo(file).size()))
                   .arg(counts.x)
                   .arg(counts.y)
                   .arg(counts.z)
                   .arg(volumes > 1 ? QStringLiteral(" x %1").arg(volumes) : QString());
    else if (exported.code() == StatusCode::Cancelled)
        text = QStringLiteral("export cancelled: nothing written");
    else
        text = QStringLiteral("nothing written: ") + QString::fromLocal8Bit(exported.message().c_str());
    // The line is narrow: its text is drawn smaller where it would not fit, down to a size still
    // read, then cut in the middle; the whole path and reason show when the pointer rests on it.
    QFont shown = QWidget::font();
    int pixels = QFontInfo(shown).pixelSize();
    while (pixels > kSmallestStatusPixels && QFontMetrics(shown).horizontalAdvance(text) > line->width())
        shown.setPixelSize(--pixels);
    line->setFont(shown);
    line->setText(QFontMetrics(shown).elidedText(text, Qt::ElideMiddle, line->width()));
    line->setToolTip(exported.ok() ? file : text);
}

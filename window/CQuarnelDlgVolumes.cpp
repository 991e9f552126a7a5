// A run of several volumes in the window: the volume control under the slice slider, each
// volume chosen loaded as any load is, and the view kept across volumes of one grid.
#include "CQuarnelDlg.h"

#include "discovery/PathSeries.h"
#include "resources/MainDialogControls.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "toolkit/WindowRepaint.h"
#include "view/SaturatingTruncate.h"
#include "volume/TVolume.h"

#include <QSignalBlocker>

#include <algorithm>

void CQuarnelDlg::OnChangeVolume(int32_t volume)
{
    // The load starts once the control's own event is through: the Enter that finished a
    // number typed then reaches the dialog as the edit's, not as a way out of a running load.
    QMetaObject::invokeMethod(
        this,
        [this, volume] {
            if (!m_loaded || volume == m_loaded->volume)
                return;
            if (LoadRunning() || m_exporting || m_choosingSeries) {
                UpdateVolumeControl();
                return;
            }
            m_loadIsVolume = true;
            StartLoad(LoadRequest{m_loadPath, m_loaded->series, volume});
        },
        Qt::QueuedConnection);
}

void CQuarnelDlg::RememberLoaded(const LoadRequest& request)
{
    if (request.series) {
        m_loaded = LoadedSeries{*request.series, request.volume};
        return;
    }
    // A path loads its only series, of a run its first volume; a plain folder finds none.
    const DiscoveredSeries* found = ::ChooseSeries(m_loadCatalog, std::string());
    if (found != nullptr)
        m_loaded = LoadedSeries{*found, 1};
    else
        m_loaded.reset();
}

void CQuarnelDlg::UpdateVolumeControl()
{
    const int32_t volumes = m_loaded ? m_loaded->series.volumeCount() : 1;
    const bool shown = volumes > 1 && GetVolume()->depth > 0;
    if (shown) {
        const QSignalBlocker quiet(m_spinVolume);
        m_spinVolume->SetRange(1, volumes);
        m_spinVolume->SetPosition(m_loaded->volume);
        SetControlText(VolumeCountTextId, QStringLiteral("of %1").arg(volumes));
    }
    for (const MainDialogControl id : {VolumeLabelId, VolumeEditId, VolumeCountTextId})
        control(id)->setVisible(shown);
}

void CQuarnelDlg::UpdateVolumeViewControls()
{
    const TVolume& volume = *GetVolume();
    // Volumes of one run share their grid; one that does not is shown afresh.
    const bool sameGrid = m_sliderSlice->minimum() == 1 - volume.depth &&
                          m_spinClipXMax->maximum() == volume.width - 1 &&
                          m_spinClipYMax->maximum() == volume.height - 1;
    if (!sameGrid) {
        UpdateViewControls();
        return;
    }
    ShowVolumeInformation();
    // The window stays where it was, held within the new volume's values.
    const int32_t lowest = SaturatingTruncate(volume.minValue);
    const int32_t highest = SaturatingTruncate(volume.maxValue);
    for (SliderControl* slider : {m_sliderWindowMin, m_sliderWindowMax}) {
        const int32_t position = slider->Position();
        slider->SetRange(lowest, highest);
        slider->SetPosition(position);
    }
    SetControlText(WindowMaxEditId, QString::number(m_sliderWindowMax->Position()));
    SetControlText(WindowMinEditId, QString::number(m_sliderWindowMin->Position()));
    UpdateVolumeControl();
    // The volume was chosen on its control: the next step is taken there too.
    m_spinVolume->setFocus(Qt::OtherFocusReason);
    UpdatePointerText();
    FullRedraw(*this);
}

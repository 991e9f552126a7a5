// What the pointer is over: the line under the view, and the view's context menu of grey
// windows. Neither changes the picture but through the window sliders.
#include "CQuarnelDlg.h"

#include "PointerText.h"
#include "resources/MainDialogControls.h"
#include "toolkit/SliderControl.h"
#include "view/RenderSlice.h"
#include "view/WindowPresets.h"
#include "volume/TVolume.h"

#include <QMenu>

#include <algorithm>

void CQuarnelDlg::OnViewPointer(std::optional<QPoint> place)
{
    const std::optional<QPoint> before = m_pointer;
    m_pointer = place;
    QWidget* view = control(SliceViewId);
    if (place && m_boxDrag) {
        DragBoxTo(*place);
    } else if (place && m_panFrom) {
        const QPoint moved = *place - *m_panFrom;
        m_panFrom = place;
        PanBy(moved);
    } else if (place) {
        // Near an edge of the box the pointer tells that a press takes hold of it.
        const BoxHold hold = BoxEdgesAt(*place);
        const Qt::CursorShape shape = hold.across != nullptr && hold.down != nullptr ? Qt::SizeAllCursor
                                      : hold.across != nullptr                       ? Qt::SizeHorCursor
                                      : hold.down != nullptr                         ? Qt::SizeVerCursor
                                                                                     : Qt::ArrowCursor;
        view->setCursor(shape);
    }
    UpdatePointerText();
    // A reformat's crosshair follows the pointer.
    if (m_plane != ViewPlane::Axial && before != m_pointer)
        view->update();
}

void CQuarnelDlg::UpdatePointerText()
{
    std::string text;
    const TVolume& volume = *GetVolume();
    const bool picture = !LoadRunning() && volume.depth > 0 && volume.width > 0 && volume.height > 0;
    if (picture && m_pointer) {
        const int column = m_pointer->x() - 1;
        const int row = m_pointer->y() - 1;
        const PlaneView view = CurrentPlaneView();
        const PlaneVoxel voxel = VoxelAt(volume, view, column, row);
        const bool inside = voxel.x >= 0 && voxel.x < volume.width && voxel.y >= 0 && voxel.y < volume.height &&
                            voxel.z >= 0 && voxel.z < volume.depth;
        if (column >= 0 && column < kShownSide && row >= 0 && row < kShownSide && inside) {
            text = PointerText(volume, voxel.x, voxel.y, voxel.z);
            if (view.plane != ViewPlane::Axial)
                text = (view.plane == ViewPlane::Coronal ? "coronal   " : "sagittal   ") + text;
            // Where the reformats cut the volume: the row and column last pointed at in a slice.
            if (view.plane == ViewPlane::Axial)
                m_pointed = voxel;
        }
    }
    SetControlText(PointerTextId, QString::fromLocal8Bit(text.c_str()));
}

void CQuarnelDlg::OnViewMenu(QPoint screenPlace)
{
    const TVolume& volume = *GetVolume();
    if (LoadRunning() || volume.depth == 0)
        return;
    const SeriesAttributes& attributes = volume.attributes;
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu lives on the heap and deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // attributes is captured by value because an entry runs after this method has returned and
    // must not rely on a reference into the volume. UpdateViewControls gives both window sliders
    // one range, so the minimum slider's limits serve for both ends.
    const auto preset = [this, attributes](double center, double width) {
        const StoredWindow window = StoredWindowOf(center, width, attributes, m_sliderWindowMin->minimum(),
                                                   m_sliderWindowMin->maximum());
        MoveWindowSliders(window.minimum, window.maximum);
    };
    QAction* series = menu->addAction(QStringLiteral("Series window"), this, [preset, attributes] {
        preset(attributes.windowCenter, attributes.windowWidth);
    });
    // Without a window in the series the entry stays visible but cannot be chosen.
    series->setEnabled(attributes.hasWindow);
    menu->addAction(QStringLiteral("Full range"), this,
                    [this] { MoveWindowSliders(m_sliderWindowMin->minimum(), m_sliderWindowMin->maximum()); });
    if (attributes.modality == "CT") {
        menu->addSeparator();
        for (const WindowPreset& ct : CtWindowPresets())
            menu->addAction(QString::fromLatin1(ct.name), this, [preset, ct] { preset(ct.center, ct.width); });
    }
    menu->popup(screenPlace);
}

void CQuarnelDlg::MoveWindowSliders(int32_t minimum, int32_t maximum)
{
    // As the user's moves: each slider tells its handler, which shows the number and repaints.
    m_sliderWindowMin->setValue(std::clamp(minimum, m_sliderWindowMin->minimum(), m_sliderWindowMin->maximum()));
    m_sliderWindowMax->setValue(std::clamp(maximum, m_sliderWindowMax->minimum(), m_sliderWindowMax->maximum()));
}

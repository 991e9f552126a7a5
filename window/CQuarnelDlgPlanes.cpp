// The view's planes, zoom and pan: the view shows the axial slice of the slice slider, or the
// coronal or sagittal reformat at the row or column last pointed at (keys A, C, S), zoomed
// about the pointer (Ctrl+wheel, + and -, 0 back to the whole plane) and panned by the middle
// button. The whole axial slice is RenderSlice's picture; every other view is RenderPlane's,
// drawn from the same sampling.
#include "CQuarnelDlg.h"

#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "toolkit/WindowRepaint.h"
#include "volume/TVolume.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kZoomStep = 1.25;
constexpr double kMostZoom = 64.0;
const QColor kCrosshair(255, 200, 0);

// The first voxel in sight of an axis of count voxels, span of them shown: within the axis.
double HeldStart(double start, double span, int32_t count)
{
    return std::clamp(start, 0.0, std::max(0.0, count - span));
}
}  // namespace

PlaneView CQuarnelDlg::CurrentPlaneView() const
{
    const TVolume& volume = *GetVolume();
    int32_t at = -m_sliderSlice->Position();
    if (m_plane == ViewPlane::Coronal)
        at = std::clamp(m_pointed.y, 0, std::max(volume.height - 1, 0));
    else if (m_plane == ViewPlane::Sagittal)
        at = std::clamp(m_pointed.x, 0, std::max(volume.width - 1, 0));
    PlaneView view = WholePlane(volume, m_plane, at);
    if (Zoomed()) {
        view.columns.span = view.columns.count / m_zoom;
        view.columns.start = m_startAcross;
        view.rows.span = view.rows.count / m_zoom;
        view.rows.start = m_startDown;
    }
    return view;
}

void CQuarnelDlg::ShowPlane(ViewPlane plane)
{
    m_plane = plane;
    m_zoom = 1.0;
    m_startAcross = 0.0;
    m_startDown = 0.0;
    UpdatePointerText();
    RepaintNow(*this);
}

void CQuarnelDlg::OnViewOwnKey(int key)
{
    if (LoadRunning() || GetVolume()->depth == 0)
        return;
    switch (key) {
    case Qt::Key_BracketLeft:
        m_spinClipZMin->SetPosition(-m_sliderSlice->Position());
        break;
    case Qt::Key_BracketRight:
        m_spinClipZMax->SetPosition(-m_sliderSlice->Position());
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomAbout(kZoomStep, m_pointer);
        break;
    case Qt::Key_Minus:
        ZoomAbout(1.0 / kZoomStep, m_pointer);
        break;
    case Qt::Key_0:
        ZoomAbout(0.0, std::nullopt);
        break;
    case Qt::Key_A:
        ShowPlane(ViewPlane::Axial);
        break;
    case Qt::Key_C:
        ShowPlane(ViewPlane::Coronal);
        break;
    case Qt::Key_S:
        ShowPlane(ViewPlane::Sagittal);
        break;
    default:
        break;
    }
}

void CQuarnelDlg::OnViewZoom(int notches, QPoint place)
{
    if (LoadRunning() || GetVolume()->depth == 0)
        return;
    ZoomAbout(std::pow(kZoomStep, notches), place);
}

void CQuarnelDlg::ZoomAbout(double factor, std::optional<QPoint> place)
{
    const PlaneView before = CurrentPlaneView();
    const double zoom = std::clamp(m_zoom * factor, 1.0, kMostZoom);
    // Picture positions of the place, within the picture: the voxel there stays there.
    const double across = place ? std::clamp(place->x() - 1, 0, kShownSide - 1) + 0.5 : kPictureSide / 2.0;
    const double down = place ? std::clamp(place->y() - 1, 0, kShownSide - 1) + 0.5 : kPictureSide / 2.0;
    const auto start = [zoom](const PictureAxis& axis, double at) {
        const double under = axis.start + at * (axis.span / kPictureSide);
        const double span = axis.count / zoom;
        return HeldStart(under - at * (span / kPictureSide), span, axis.count);
    };
    m_startAcross = zoom > 1.0 ? start(before.columns, across) : 0.0;
    m_startDown = zoom > 1.0 ? start(before.rows, down) : 0.0;
    m_zoom = zoom;
    UpdatePointerText();
    RepaintNow(*this);
}

void CQuarnelDlg::PanBy(QPoint moved)
{
    const PlaneView view = CurrentPlaneView();
    m_startAcross = HeldStart(m_startAcross - moved.x() * (view.columns.span / kPictureSide), view.columns.span,
                              view.columns.count);
    m_startDown =
        HeldStart(m_startDown - moved.y() * (view.rows.span / kPictureSide), view.rows.span, view.rows.count);
    UpdatePointerText();
    RepaintNow(*this);
}

void CQuarnelDlg::DrawPlaneMarks(QPainter& view)
{
    // A reformat's crosshair through the voxel under the pointer.
    if (m_plane == ViewPlane::Axial || !m_pointer)
        return;
    const QPoint at = *m_pointer;
    if (at.x() < 1 || at.x() > kShownSide || at.y() < 1 || at.y() > kShownSide)
        return;
    view.setPen(kCrosshair);
    view.drawLine(1, at.y(), kShownSide, at.y());
    view.drawLine(at.x(), 1, at.x(), kShownSide);
}

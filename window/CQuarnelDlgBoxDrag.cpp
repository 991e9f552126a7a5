// The clipping box on the picture: a press of the left button near an edge of the box takes
// hold of that bound (near a corner, of both), and moving the pointer moves it, the edits and
// their up-downs following; the order rule is applied once the button is released.
#include "CQuarnelDlg.h"

#include "toolkit/SpinEditControl.h"
#include "toolkit/WindowRepaint.h"
#include "view/PlaneView.h"
#include "volume/TVolume.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {
// How near an edge, in view pixels, a press takes hold of it.
constexpr int kReach = 4;

// One picture axis and the box's bounds on the voxel axis it shows. Reversed: the picture
// runs down the axis (the reformats' rows, the last slice at the top).
struct BoxAxis {
    SpinEditControl* minimum;
    SpinEditControl* maximum;
    const PictureAxis& axis;
    bool reversed;

    // The voxel at picture position i, and back.
    int32_t VoxelAt(int i) const
    {
        const int32_t index = PictureIndex(std::clamp(i, 0, kPictureSide - 1), axis);
        return reversed ? axis.count - 1 - index : index;
    }
    // Picture positions [first, end) inside the box on this axis, and which bound each end is.
    int First() const { return PictureStart(reversed ? axis.count - 1 - maximum->Position() : minimum->Position(), axis); }
    int End() const
    {
        return PictureStart(reversed ? axis.count - minimum->Position() : maximum->Position() + 1, axis);
    }
    SpinEditControl* FirstBound() const { return reversed ? maximum : minimum; }
    SpinEditControl* EndBound() const { return reversed ? minimum : maximum; }

    // The bound whose edge lies within reach of picture position i, the nearer one when both do.
    SpinEditControl* Near(int i) const
    {
        const int first = std::abs(i - First());
        const int end = std::abs(i - End());
        if (std::min(first, end) > kReach)
            return nullptr;
        return first <= end ? FirstBound() : EndBound();
    }
    bool Spans(int i) const { return i >= First() - kReach && i <= End() + kReach; }
};

struct BoxAxes {
    BoxAxis across;
    BoxAxis down;
};
}  // namespace

CQuarnelDlg::BoxHold CQuarnelDlg::BoxEdgesAt(QPoint place) const
{
    const TVolume& volume = *GetVolume();
    if (LoadRunning() || volume.depth == 0)
        return {};
    const PlaneView view = CurrentPlaneView();
    // The box shows in the plane only where the plane cuts it.
    const ClipBox box = ClipPositions();
    const bool cut = view.plane == ViewPlane::Axial    ? view.at >= box.zmin && view.at <= box.zmax
                     : view.plane == ViewPlane::Coronal ? view.at >= box.ymin && view.at <= box.ymax
                                                        : view.at >= box.xmin && view.at <= box.xmax;
    if (!cut)
        return {};
    const bool axial = view.plane == ViewPlane::Axial;
    const BoxAxes axes = {
        {view.plane == ViewPlane::Sagittal ? m_spinClipYMin : m_spinClipXMin,
         view.plane == ViewPlane::Sagittal ? m_spinClipYMax : m_spinClipXMax, view.columns, false},
        {axial ? m_spinClipYMin : m_spinClipZMin, axial ? m_spinClipYMax : m_spinClipZMax, view.rows, !axial}};
    const int column = place.x() - 1;
    const int row = place.y() - 1;
    BoxHold hold;
    if (axes.down.Spans(row))
        hold.across = axes.across.Near(column);
    if (axes.across.Spans(column))
        hold.down = axes.down.Near(row);
    return hold;
}

void CQuarnelDlg::OnViewButton(QPoint place, Qt::MouseButton button, bool pressed)
{
    if (button == Qt::MiddleButton) {
        m_panFrom = pressed && Zoomed() ? std::optional<QPoint>(place) : std::nullopt;
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (!pressed) {
        EndBoxDrag();
        return;
    }
    const BoxHold hold = BoxEdgesAt(place);
    if (hold.across != nullptr || hold.down != nullptr)
        m_boxDrag = hold;
}

void CQuarnelDlg::DragBoxTo(QPoint place)
{
    const PlaneView view = CurrentPlaneView();
    const bool axial = view.plane == ViewPlane::Axial;
    const BoxAxis across = {nullptr, nullptr, view.columns, false};
    const BoxAxis down = {nullptr, nullptr, view.rows, !axial};
    // The voxel under the pointer becomes the bound's: the first or the last one inside.
    if (m_boxDrag->across != nullptr)
        m_boxDrag->across->SetPosition(across.VoxelAt(place.x() - 1));
    if (m_boxDrag->down != nullptr)
        m_boxDrag->down->SetPosition(down.VoxelAt(place.y() - 1));
}

void CQuarnelDlg::EndBoxDrag()
{
    if (!m_boxDrag)
        return;
    const BoxHold held = *m_boxDrag;
    m_boxDrag.reset();
    const std::pair<SpinEditControl*, SpinEditControl*> axes[] = {
        {m_spinClipXMin, m_spinClipXMax}, {m_spinClipYMin, m_spinClipYMax}, {m_spinClipZMin, m_spinClipZMax}};
    for (SpinEditControl* bound : {held.across, held.down}) {
        for (const auto& [minimum, maximum] : axes) {
            if (bound == minimum)
                KeepClipOrder(ClipBound::Minimum, minimum, maximum);
            else if (bound == maximum)
                KeepClipOrder(ClipBound::Maximum, minimum, maximum);
        }
    }
}

// The view-control handlers of the main dialog: they read the controls, call the core's
// rules and write the controls back. The controls are the one home of the view's state.
#include "CQuarnelDlg.h"

#include "report/StringPrintf.h"
#include "resources/MainDialogControls.h"
#include "toolkit/ProgressPainter.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "toolkit/WindowRepaint.h"
#include "view/RenderSlice.h"
#include "view/SaturatingTruncate.h"
#include "volume/TVolume.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// The slice index that a slice slider position stands for. The position lies in
// [1 - depth, 0], so the negation cannot overflow.
int32_t SliceIndex(const SliderControl& slider)
{
    return -slider.Position();
}
}  // namespace

void CQuarnelDlg::UpdateViewControls()
{
    const TVolume& volume = *GetVolume();
    const int32_t width = volume.width;
    const int32_t height = volume.height;
    const int32_t depth = volume.depth;

    ShowVolumeInformation();

    const ClipBox whole = WholeClipBox({width, height, depth});
    m_spinClipXMin->SetRange(0, whole.xmax);
    m_spinClipXMax->SetRange(0, whole.xmax);
    m_spinClipYMin->SetRange(0, whole.ymax);
    m_spinClipYMax->SetRange(0, whole.ymax);
    m_spinClipZMin->SetRange(0, whole.zmax);
    m_spinClipZMax->SetRange(0, whole.zmax);
    // Minimum before maximum: each axis ends whole, whatever the positions were before.
    m_spinClipXMin->SetPosition(0);
    m_spinClipXMax->SetPosition(whole.xmax);
    m_spinClipYMin->SetPosition(0);
    m_spinClipYMax->SetPosition(whole.ymax);
    m_spinClipZMin->SetPosition(0);
    m_spinClipZMax->SetPosition(whole.zmax);

    const int32_t lowest = SaturatingTruncate(volume.minValue);
    const int32_t highest = SaturatingTruncate(volume.maxValue);
    m_sliderWindowMin->SetRange(lowest, highest);
    m_sliderWindowMin->SetPosition(lowest);
    m_sliderWindowMax->SetRange(lowest, highest);
    m_sliderWindowMax->SetPosition(highest);
    SetControlText(WindowMaxEditId, QString::number(m_sliderWindowMax->Position()));
    SetControlText(WindowMinEditId, QString::number(m_sliderWindowMin->Position()));

    // A new volume is seen whole, as the view shows it first.
    m_zoom = 1.0;
    m_startAcross = 0.0;
    m_startDown = 0.0;
    m_pointed = {width / 2, height / 2, depth / 2};
    m_sliderSlice->SetRange(1 - depth, 0);
    m_sliderSlice->SetPosition(-(depth / 2));
    SetControlText(SliceIndexEditId, QString::number(SliceIndex(*m_sliderSlice)));
    UpdateVolumeControl();
    UpdatePointerText();

    FullRedraw(*this);
}

void CQuarnelDlg::ShowVolumeInformation()
{
    const TVolume& volume = *GetVolume();
    const std::string information = StringPrintf("pitch:%.4f %.4f %.4f (mm)\n", volume.pitchX, volume.pitchY, volume.pitchZ) +
                                    StringPrintf("reso :%d %d %d", volume.width, volume.height, volume.depth);
    SetControlText(InformationTextId, QString::fromLocal8Bit(information.c_str()));
}

void CQuarnelDlg::OnVScroll(QSlider* source)
{
    if (source != m_sliderSlice)
        return;
    SetControlText(SliceIndexEditId, QString::number(SliceIndex(*m_sliderSlice)));
    UpdatePointerText();
    RepaintNow(*this);
}

void CQuarnelDlg::OnHScroll(QSlider* source)
{
    if (source == m_sliderWindowMax) {
        SetControlText(WindowMaxEditId, QString::number(m_sliderWindowMax->Position()));
        RepaintNow(*this);
    }
    if (source == m_sliderWindowMin) {
        SetControlText(WindowMinEditId, QString::number(m_sliderWindowMin->Position()));
        RepaintNow(*this);
    }
}

void CQuarnelDlg::OnNumberTyped(MainDialogControl edit)
{
    auto* line = control<QLineEdit>(edit);
    bool number = false;
    const int64_t typed = line->text().trimmed().toLongLong(&number);
    if (edit == SliceIndexEditId) {
        const int64_t last = -int64_t{m_sliderSlice->minimum()};
        if (number && GetVolume()->depth > 0)
            m_sliderSlice->setValue(static_cast<int>(-std::clamp<int64_t>(typed, 0, last)));
        SetControlText(SliceIndexEditId, QString::number(SliceIndex(*m_sliderSlice)));
        return;
    }
    SliderControl* slider = edit == WindowMinEditId ? m_sliderWindowMin : m_sliderWindowMax;
    if (number)
        slider->setValue(static_cast<int>(std::clamp<int64_t>(typed, slider->minimum(), slider->maximum())));
    // A slider already at the number typed tells nothing: the edit shows its number again.
    SetControlText(edit, QString::number(slider->Position()));
}

void CQuarnelDlg::OnChangeClipXMin()
{
    KeepClipOrder(ClipBound::Minimum, m_spinClipXMin, m_spinClipXMax);
}

void CQuarnelDlg::OnChangeClipXMax()
{
    KeepClipOrder(ClipBound::Maximum, m_spinClipXMin, m_spinClipXMax);
}

void CQuarnelDlg::OnChangeClipYMin()
{
    KeepClipOrder(ClipBound::Minimum, m_spinClipYMin, m_spinClipYMax);
}

void CQuarnelDlg::OnChangeClipYMax()
{
    KeepClipOrder(ClipBound::Maximum, m_spinClipYMin, m_spinClipYMax);
}

void CQuarnelDlg::OnChangeClipZMin()
{
    KeepClipOrder(ClipBound::Minimum, m_spinClipZMin, m_spinClipZMax);
}

void CQuarnelDlg::OnChangeClipZMax()
{
    KeepClipOrder(ClipBound::Maximum, m_spinClipZMin, m_spinClipZMax);
}

void CQuarnelDlg::KeepClipOrder(ClipBound changed, SpinEditControl* minimum, SpinEditControl* maximum)
{
    // The edits change while the dialog is being built; nothing is corrected or drawn then.
    if (!initialized())
        return;
    // While an edge of the box is dragged it may pass the other; the rule waits for the release.
    if (m_boxDrag) {
        RepaintNow(*this);
        return;
    }
    if (const auto target = ClipOrderTarget(changed, minimum->Position(), maximum->Position()))
        (changed == ClipBound::Minimum ? minimum : maximum)->SetPositionFromLow16Bits(*target);
    RepaintNow(*this);
}

void CQuarnelDlg::OnViewWheel(int notches)
{
    // As the slider's own wheel: a turn away from the user lowers the position, which
    // moves the thumb up, towards the last slice.
    const auto action = notches > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    // More steps than the slider has positions change nothing more.
    const int64_t span = int64_t{m_sliderSlice->maximum()} - m_sliderSlice->minimum();
    const int64_t steps = std::min<int64_t>(std::abs(int64_t{notches}), span);
    for (int64_t step = 0; step < steps; ++step)
        m_sliderSlice->triggerAction(action);
}

void CQuarnelDlg::OnViewKey(int key)
{
    // Slice indices, counted as the slider's top (the last slice) is up.
    constexpr int64_t kPageSlices = 10;
    const int64_t last = -int64_t{m_sliderSlice->minimum()};
    int64_t index = SliceIndex(*m_sliderSlice);
    switch (key) {
    case Qt::Key_Up:
        ++index;
        break;
    case Qt::Key_Down:
        --index;
        break;
    case Qt::Key_PageUp:
        index += kPageSlices;
        break;
    case Qt::Key_PageDown:
        index -= kPageSlices;
        break;
    case Qt::Key_Home:
        index = 0;
        break;
    case Qt::Key_End:
        index = last;
        break;
    default:
        return;
    }
    // As a move of the slider: it tells its handler, which updates the edit and the picture.
    m_sliderSlice->setValue(static_cast<int>(-std::clamp<int64_t>(index, 0, last)));
}

ClipBox CQuarnelDlg::ClipPositions() const
{
    return {m_spinClipXMin->Position(), m_spinClipXMax->Position(), m_spinClipYMin->Position(),
            m_spinClipYMax->Position(), m_spinClipZMin->Position(), m_spinClipZMax->Position()};
}

void CQuarnelDlg::DrawSliceView(QPainter& view)
{
    if (LoadRunning())
        return;
    const TVolume& volume = *GetVolume();
    if (volume.depth == 0)
        return;
    const int32_t slicePosition = m_sliderSlice->Position();
    const int32_t windowMax = m_sliderWindowMax->Position();
    const int32_t windowMin = m_sliderWindowMin->Position();
    const ViewSettings settings = {slicePosition, windowMin, windowMax, ClipPositions()};

    std::vector<uint8_t> picture(kPictureBytes, 0);
    // The whole axial slice is RenderSlice's picture; a zoomed one and the reformats RenderPlane's.
    const bool drawn = m_plane == ViewPlane::Axial && !Zoomed()
                           ? RenderSlice(volume, settings, picture.data())
                           : RenderPlane(volume, windowMin, windowMax, settings.clip, CurrentPlaneView(), picture.data());
    if (!drawn)
        return;
    const QImage image(picture.data(), kPictureSide, kPictureSide, kPictureSide * 4, QImage::Format_RGB32);
    view.drawImage(QPoint(1, 1), image, QRect(0, 0, kShownSide, kShownSide));
    DrawPlaneMarks(view);
}

void CQuarnelDlg::DrawLoadProgress(QPainter& view)
{
    const int64_t done = m_loadTask.done();
    const int64_t total = m_loadTask.total();
    // Before any slice is read the loader reads every file's header: a series it refuses is
    // refused then.
    QString text = QStringLiteral("reading the folder");
    if (total > 0)
        text = done > 0 ? QStringLiteral("%1 of %2 slices read").arg(done).arg(total) : QStringLiteral("reading headers");
    PaintProgress(view, QRect(1, 1, kShownSide, kShownSide), done, total, text);
}

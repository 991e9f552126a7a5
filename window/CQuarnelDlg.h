#pragma once

#include "volume/ClipBox.h"
#include "toolkit/ModalPrompts.h"
#include "toolkit/TemplateDialog.h"
#include "view/ClipOrder.h"

#include <string>
#include <vector>

class QPainter;
class QSlider;
class SliderControl;
class SpinEditControl;

// The program's only window, built from template 102: the slice view, the controls that
// steer it, the export and quit buttons. It takes one folder dropped from the file manager
// and loads it into the volume (GetVolume()). The view's state (slice, window, clipping box)
// lives only in the controls' positions: every repaint reads it from them anew.
// Enter while an edit or a slider has the focus accepts the dialog, Escape rejects it; Enter
// on a focused push button clicks that button. The quit button, and a series the loader
// refuses (after its message box), end the process with status 0.
// The export button asks for a file name and the export's size, then writes the
// clipping box as a traw3D_ss file; what stops an export is told in a message box.
class CQuarnelDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CQuarnelDlg(ModalPrompts& prompts);

    // Dropped items (8-bit paths): exactly one folder is loaded, anything else refused with a
    // message box. Drops and the command line's folder arrive here.
    void OnDropFiles(const std::vector<std::string>& items);
    void OnBnClickedQuit();

    // The export button's handler, in CQuarnelDlgExport.cpp.
    void OnBnClickedExportSignedShort();

    // The view's controls, in CQuarnelDlgViewControls.cpp.
    void UpdateViewControls();
    void OnVScroll(QSlider* source);
    void OnHScroll(QSlider* source);
    void OnChangeClipXMin();
    void OnChangeClipXMax();
    void OnChangeClipYMin();
    void OnChangeClipYMax();
    void OnChangeClipZMin();
    void OnChangeClipZMax();
    // Draws the current slice into the view's inside; nothing when there is no picture.
    void DrawSliceView(QPainter& view);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The clipping box as the six up-downs hold it, before any limiting to the axes.
    ClipBox ClipPositions() const;
    void OnInitDialog() override;
    void OnPaint(QPainter& view);
    void OnViewWheel(int notches);
    void KeepClipOrder(ClipBound changed, SpinEditControl* minimum, SpinEditControl* maximum);
    void RouteEvents();

    ModalPrompts& m_prompts;
    SpinEditControl* m_spinClipXMin = nullptr;
    SpinEditControl* m_spinClipXMax = nullptr;
    SpinEditControl* m_spinClipYMin = nullptr;
    SpinEditControl* m_spinClipYMax = nullptr;
    SpinEditControl* m_spinClipZMin = nullptr;
    SpinEditControl* m_spinClipZMax = nullptr;
    SliderControl* m_sliderSlice = nullptr;
    SliderControl* m_sliderWindowMin = nullptr;
    SliderControl* m_sliderWindowMax = nullptr;
};

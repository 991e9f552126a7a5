#pragma once

#include "toolkit/TemplateDialog.h"

#include <cstdint>

class QCheckBox;
class QLabel;
class QSlider;
class SliderControl;

// "Export Data Size", from template 130: the user scales the export's grid with one slider
// (the output count along x; y and z follow in the same proportion) and may reverse the slice
// order. Made for one export from its full-resolution counts (0 or more each). As it first
// comes up it prints those counts on the console ("x y z\n") and opens at full resolution
// with flip off; the slider goes down to a fifth of the x count.
// OK or Enter accepts, Escape or the close box cancels; there is no Cancel button. After OK
// the caller reads m_outResX, m_outResY, m_outResZ and m_flipStackOrder, which always hold
// what the controls show.
// Made for the export of a run of several volumes (volumes > 1) into a file that can hold
// them all, the dialog is one row taller, and its check box "all N volumes in one 4-D file"
// (AllVolumesCheckId, off as it comes up) sets m_allVolumes.
class TExportDataSizeDlg : public TemplateDialog {
    Q_OBJECT
public:
    TExportDataSizeDlg(int32_t fullResX, int32_t fullResY, int32_t fullResZ, QWidget* parent = nullptr,
                       int32_t volumes = 1);

    // The user moved the slider (dragging, keys, page clicks): the counts and the text follow.
    void OnHScroll(QSlider* source);
    // The user clicked the check box, which has toggled itself.
    void OnBnClickedFlipStackOrder();
    // Output counts from the slider's position, and the text that shows them with the size.
    void UpdateResolutionText();

    int32_t m_outResX = 0;
    int32_t m_outResY = 0;
    int32_t m_outResZ = 0;
    bool m_flipStackOrder = false;
    bool m_allVolumes = false;

private:
    void OnInitDialog() override;
    void RouteEvents();

    const int32_t m_fullResX;
    const int32_t m_fullResY;
    const int32_t m_fullResZ;
    SliderControl* m_sliderResolution = nullptr;
    QCheckBox* m_checkFlipStackOrder = nullptr;
    QCheckBox* m_checkAllVolumes = nullptr;  // a run's only
    QLabel* m_textResolution = nullptr;
};

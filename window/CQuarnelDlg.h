#pragma once

#include "discovery/SeriesCatalog.h"
#include "resources/MainDialogControls.h"
#include "report/Progress.h"
#include "report/Status.h"
#include "toolkit/BackgroundTask.h"
#include "toolkit/ModalPrompts.h"
#include "toolkit/TemplateDialog.h"
#include "view/ClipOrder.h"
#include "view/PlaneView.h"
#include "view/RenderSlice.h"
#include "volume/ClipBox.h"

#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class InputBlock;
class ModalKeyGuard;
class QPainter;
class QSlider;
class SliderControl;
class SpinEditControl;

// What a load reads: a dropped folder, whose series are found when it is not one plain series
// of ".dcm" files; or, once the user has picked one of the several found there or another
// volume of the run loaded, that series' volume (from 1).
struct LoadRequest {
    std::string path;
    std::optional<DiscoveredSeries> series;
    int32_t volume = 1;
};

// How a load is read into the program's volume (GetVolume()): a path through LoadPath with no
// choice (of a run of volumes, the first), a series' volume through ChooseVolume and
// LoadSeries, on a worker thread, adding what it warns of (the slice
// order, uneven gaps, unreadable slices) to warnings and the series found to catalog (read on
// SeveralSeries). The series loaded before stays in the volume until the new one has passed
// its header pass: a load that stops sooner (nothing found, too few files, files that cannot
// be read) leaves it as it was. Tests hand the dialog one of their own.
using SeriesLoader = std::function<Status(const LoadRequest& request, const Progress& progress,
                                          std::vector<std::string>& warnings, SeriesCatalog& catalog)>;
Status LoadIntoProgramVolume(const LoadRequest& request, const Progress& progress, std::vector<std::string>& warnings,
                             SeriesCatalog& catalog);

// The program's only window, built from template 102: the slice view, the controls that steer it,
// the export and quit buttons; beyond the template an Open button and, under the view, a line
// telling what the pointer is over. It takes one folder or file (a DICOMDIR, a DICOM file) dropped
// from the file manager or named on the command line, or a folder chosen with Open (or Ctrl+O),
// and loads it into the volume (GetVolume()); a failed load is told in a message box. The title
// names the series loaded and its folder. With the view focused (a click, or a load that has just
// brought a series in), Up/Down step one slice, Page Up/Page Down ten, Home/End go to the first
// and the last, as the slice slider would. The view's context menu sets the grey window: the
// series' own, the full range, and the usual CT windows for CT. A folder holding several series
// asks the user which one to load, in a table of them (ModalPrompts::ChooseRow), and loads the one
// picked as it loads a folder, or nothing on cancel, the volume and the view kept. A load that
// fails and leaves the series before in the volume leaves the view and the title as they were too.
// The view's state (slice, window, clipping box) lives only in the controls' positions: every
// repaint reads it from them anew. On the focused view, [ and ] set the slice shown as the box's
// Z minimum and maximum; an edge or a corner of the box dragged with the left button moves its
// bounds (the order rule once released); Ctrl+wheel, + and - zoom about the pointer, the middle
// button pans, 0 gives back the whole slice; C and S show the coronal and sagittal reformats at
// the row and column last pointed at, with a crosshair at the pointer, and A the slice again.
// A run of several volumes (a 4-D series) shows one volume at a time, the first as it loads;
// the volume control under the slice slider loads another of the same series as a load does,
// the slice, the box, the planes and the zoom kept, and the window where the new values reach
// (UpdateVolumeViewControls). For a series of one volume the control is hidden.
// Enter while an edit or a slider has the focus accepts the dialog, Escape rejects it; Enter on a
// focused push button clicks that button, and in the volume edit finishes the number typed. The
// quit button, and a series the loader refuses (after its message box), end the process with
// status 0.
// A load runs on a worker thread: meanwhile the view shows its progress, the pointer is busy, and
// no input but the ways out is taken (nor kept for later); Enter, Escape, the close box and the
// quit button then end the process at once, the load abandoned.
// The export button asks for a file name and the export's size, then writes the clipping box as a
// traw3D_ss or NIfTI file on a worker thread behind a progress dialog that can cancel it (of a
// run, the volume shown, or every volume in one 4-D NIfTI file when the size dialog's "all
// volumes" box is ticked); what stops an
// export is told in a message box; the line under the export button then says what was written
// (the file, its size, its voxels) or why nothing was. While it runs the window takes no input
// at all (nor keeps it for later). A key pressed within half a second after any of the window's modal
// dialogs closed was meant for that dialog: the window drops it.
class CQuarnelDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CQuarnelDlg(ModalPrompts& prompts, SeriesLoader loader = LoadIntoProgramVolume);
    ~CQuarnelDlg() override;

    // Dropped items (8-bit paths): exactly one folder or file is loaded, anything else refused with a
    // message box. Drops and the command line's folder arrive here; nothing happens while a
    // load or an export runs, or while the user picks a series.
    void OnDropFiles(const std::vector<std::string>& items);
    void OnBnClickedQuit();
    // Open and Ctrl+O: asks for a folder (ModalPrompts::AskFolder) and loads it as a drop.
    void OnBnClickedOpen();
    bool LoadRunning() const { return m_loadTask.Running(); }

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
    // The volume control, in CQuarnelDlgVolumes.cpp: the user chose volume (from 1) of the run
    // shown, which loads unless it is shown already.
    void OnChangeVolume(int32_t volume);
    // A number typed into the slice edit or a window edit, once the edit is finished: the slice
    // or the slider goes there, held within its range; anything else puts the number back.
    void OnNumberTyped(MainDialogControl edit);
    // Draws the current slice into the view's inside; nothing when there is no picture.
    // Not while a load runs: the volume is the worker's then.
    void DrawSliceView(QPainter& view);

    // Ending the dialog while a load runs ends the process instead (EndProcess).
    void done(int result) override;

signals:
    // On the window's thread: slices read of the folder's count, after each file.
    void loadProgressed(qint64 done, qint64 total);
    // A load has ended and the dialog has done all it does after one (the view brought up to
    // date, a box shown); for a folder of several series, once the series picked has loaded or
    // the user has picked none.
    void loadFinished();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The picture fills the view's inside from (1, 1): its last row and column fall under the frame.
    static constexpr int kShownSide = kPictureSide - 2;

    // The clipping box as the six up-downs hold it, before any limiting to the axes.
    ClipBox ClipPositions() const;
    void OnInitDialog() override;
    void ApplySizingRule();
    void OnPaint(QPainter& view);
    void DrawLoadProgress(QPainter& view);
    // The line under the export button: the file written (path), its size and its voxels
    // (counts, of each of its volumes), or why nothing was.
    void ShowExportStatus(const Status& exported, const std::string& path, const AxisCounts& counts,
                          int32_t volumes = 1);
    void OnViewWheel(int notches);
    void OnViewKey(int key);
    // The view's planes, zoom and pan, in CQuarnelDlgPlanes.cpp. What the view shows now: the
    // plane (axial at the slider's slice, coronal and sagittal at the row and column last
    // pointed at in the axial plane) and the part of it the zoom leaves in sight.
    PlaneView CurrentPlaneView() const;
    bool Zoomed() const { return m_zoom > 1.0; }
    void OnViewOwnKey(int key);
    void OnViewZoom(int notches, QPoint place);
    // Zooms by factor about the view pixel place (its middle when absent), which keeps showing
    // the voxel it showed; back to the whole plane at a zoom of 1.
    void ZoomAbout(double factor, std::optional<QPoint> place);
    void PanBy(QPoint moved);
    void ShowPlane(ViewPlane plane);
    void DrawPlaneMarks(QPainter& view);
    // Dragging the clipping box's edges on the view, in CQuarnelDlgBoxDrag.cpp.
    void OnViewButton(QPoint place, Qt::MouseButton button, bool pressed);
    // The box's edges near view pixel place: the bounds a press there takes hold of.
    struct BoxHold {
        SpinEditControl* across = nullptr;  // a bound of the axis along the picture's columns
        SpinEditControl* down = nullptr;    // a bound of the axis along its rows
    };
    BoxHold BoxEdgesAt(QPoint place) const;
    void DragBoxTo(QPoint place);
    void EndBoxDrag();
    void UpdateTitle();
    // The information text of the volume: its pitches and resolution.
    void ShowVolumeInformation();
    // After another volume of the run has loaded: the view's state kept as far as it fits the
    // new volume (UpdateViewControls when its grid differs).
    void UpdateVolumeViewControls();
    // The volume control shown at the volume loaded, for a run of several; hidden otherwise.
    void UpdateVolumeControl();
    // What was loaded, once a load has succeeded: the series discovery found (from the request,
    // or the catalog's only one), or none for a plain folder.
    void RememberLoaded(const LoadRequest& request);
    // The pointer's line and the view's menu of windows, in CQuarnelDlgPointer.cpp.
    void OnViewPointer(std::optional<QPoint> place);
    void UpdatePointerText();
    void OnViewMenu(QPoint screenPlace);
    // Moves the window sliders as the user would, to their ranges' [minimum, maximum].
    void MoveWindowSliders(int32_t minimum, int32_t maximum);
    void KeepClipOrder(ClipBound changed, SpinEditControl* minimum, SpinEditControl* maximum);
    void RouteEvents();
    void StartLoad(const LoadRequest& request);
    void OnLoadFinished();
    // Asks which of the series found to load (found: what the load said of them) and starts
    // its load; true when it did.
    bool ChooseSeries(const std::string& found);
    // Ends the process with status 0, a running load abandoned first.
    [[noreturn]] void EndProcess();

    ModalPrompts& m_prompts;
    SeriesLoader m_loader;
    BackgroundTask m_loadTask;
    std::vector<std::string> m_loadWarnings;  // the running load's; read once it has ended
    SeriesCatalog m_loadCatalog;              // the same
    std::string m_loadPath;                   // the dropped folder of the running load
    std::string m_loadFolder;                 // the folder the running load's files lie in
    LoadRequest m_loadRequest;                // the running load's
    bool m_loadIsVolume = false;              // the running load is another volume of the run shown
    // The series in the volume as discovery found it, and its volume shown (from 1); none for a
    // plain folder's series, or when nothing is loaded.
    struct LoadedSeries {
        DiscoveredSeries series;
        int32_t volume = 1;
    };
    std::optional<LoadedSeries> m_loaded;
    bool m_choosingSeries = false;
    std::unique_ptr<InputBlock> m_loadInputBlock;
    std::unique_ptr<ModalKeyGuard> m_modalKeys;
    std::optional<QPoint> m_pointer;  // where the pointer is over the view, in its pixels
    ViewPlane m_plane = ViewPlane::Axial;
    double m_zoom = 1.0;
    double m_startAcross = 0.0;  // the first voxels in sight while zoomed, along columns and rows
    double m_startDown = 0.0;
    PlaneVoxel m_pointed;  // the voxel last pointed at in the axial plane: where the others cut it
    std::optional<QPoint> m_panFrom;  // while the middle button drags the zoomed view
    std::optional<BoxHold> m_boxDrag;  // while an edge of the box is dragged
    bool m_exporting = false;
    QSize m_templateSize;
    QSize m_frameSizedFor;
    bool m_frameSized = false;
    SpinEditControl* m_spinClipXMin = nullptr;
    SpinEditControl* m_spinClipXMax = nullptr;
    SpinEditControl* m_spinClipYMin = nullptr;
    SpinEditControl* m_spinClipYMax = nullptr;
    SpinEditControl* m_spinClipZMin = nullptr;
    SpinEditControl* m_spinClipZMax = nullptr;
    SliderControl* m_sliderSlice = nullptr;
    SliderControl* m_sliderWindowMin = nullptr;
    SliderControl* m_sliderWindowMax = nullptr;
    SpinEditControl* m_spinVolume = nullptr;
};

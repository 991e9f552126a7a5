#include "CQuarnelDlg.h"

#include "report/StringPrintf.h"
#include "resources/ApplicationIcon.h"
#include "resources/MainDialogControls.h"
#include "resources/MainDialogTemplate.h"
#include "SeriesChooser.h"
#include "toolkit/DialogGrowth.h"
#include "toolkit/DroppedItems.h"
#include "toolkit/FramedView.h"
#include "toolkit/InputBlock.h"
#include "toolkit/ModalKeyGuard.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "view/RenderSlice.h"
#include "volume/TVolume.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace {
const char kDropOneFolder[] = "drop only one folder\n";
const char kDropAFolder[] = "please drop a folder (not a file)\n";
const char kDropNothing[] = "nothing to open was dropped: drop a folder or a DICOM file\n";
const char kNoSuchFolder[] = "the folder does not exist: %s\n";
const char kOutOfMemory[] = "not enough memory to load this folder\n";
const char kProgramName[] = "quarnel";
// Beyond template 102: Open beside the export button, and the pointer's line, placed under
// the view once the view has its size.
const ControlTemplate kOpenButton = {OpenButtonId, ControlKind::PushButton, "Open...", 295, 30, 45, 18};
const ControlTemplate kPointerText = {PointerTextId, ControlKind::StaticText, "", 28, 368, 361, 8};
// Under the export and Open buttons, above the view: one line of what the last export did.
const ControlTemplate kExportStatusText = {ExportStatusTextId, ControlKind::StaticText, "", 196, 48, 200, 8};
// Under the slice slider, left of the view: the volume shown of a run, and the run's count.
const ControlTemplate kVolumeLabel = {VolumeLabelId, ControlKind::StaticText, "volume", 1, 242, 26, 8};
const ControlTemplate kVolumeEdit = {VolumeEditId, ControlKind::NumberEdit, "", 1, 251, 26, 12};
const ControlTemplate kVolumeCountText = {VolumeCountTextId, ControlKind::StaticText, "", 1, 265, 26, 8};
// Room between the view and the pointer's line, and below the line.
constexpr int kPointerTextGap = 2;
// How long a way out waits for a load to stop before the process ends without it.
constexpr std::chrono::milliseconds kLoadStopPatience(150);

bool IsEnter(const QKeyEvent& event)
{
    const bool enterKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return enterKey && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsWayOut(const QKeyEvent& event)
{
    return IsEnter(event) || event.matches(QKeySequence::Cancel);
}
}  // namespace

CQuarnelDlg::CQuarnelDlg(ModalPrompts& prompts, SeriesLoader loader)
    : TemplateDialog(MainDialogTemplate(), nullptr),
      m_prompts(prompts),
      m_loader(std::move(loader)),
      m_modalKeys(std::make_unique<ModalKeyGuard>(*this))
{
    auto* open = qobject_cast<QPushButton*>(AddControl(kOpenButton));
    open->setText(QStringLiteral("Open\u2026"));
    // Ctrl+O is its keyboard way; the template's tab order stays as it is.
    open->setFocusPolicy(Qt::NoFocus);
    AddControl(kPointerText);
    AddControl(kExportStatusText);
    for (const ControlTemplate& row : {kVolumeLabel, kVolumeEdit, kVolumeCountText})
        AddControl(row)->hide();
    // Enter on a focused button is handled here, and no button becomes the default.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    m_spinClipXMin = control<SpinEditControl>(ClipXMinEditId);
    m_spinClipXMax = control<SpinEditControl>(ClipXMaxEditId);
    m_spinClipYMin = control<SpinEditControl>(ClipYMinEditId);
    m_spinClipYMax = control<SpinEditControl>(ClipYMaxEditId);
    m_spinClipZMin = control<SpinEditControl>(ClipZMinEditId);
    m_spinClipZMax = control<SpinEditControl>(ClipZMaxEditId);
    m_sliderSlice = control<SliderControl>(SliceSliderId);
    m_sliderWindowMin = control<SliderControl>(WindowMinSliderId);
    m_sliderWindowMax = control<SliderControl>(WindowMaxSliderId);
    m_spinVolume = control<SpinEditControl>(VolumeEditId);
    RouteEvents();
}

CQuarnelDlg::~CQuarnelDlg()
{
    // The controls outlive this part of the dialog: an edit that loses the focus as they go
    // finishes its editing, which must reach no handler of a dialog already half gone.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // Only a test ends the dialog during a load; the task's end waits for the worker.
    if (LoadRunning())
        QApplication::restoreOverrideCursor();
}

void CQuarnelDlg::RouteEvents()
{
    connect(m_sliderSlice, &QSlider::valueChanged, this, [this] { OnVScroll(m_sliderSlice); });
    connect(m_sliderWindowMin, &QSlider::valueChanged, this, [this] { OnHScroll(m_sliderWindowMin); });
    connect(m_sliderWindowMax, &QSlider::valueChanged, this, [this] { OnHScroll(m_sliderWindowMax); });
    // A number typed into an edit counts once the edit is finished (Enter, or the focus leaving
    // it): 200 can be typed after 40 without its "2" meeting the order rule on the way. The
    // up-downs' arrows count at each step.
    for (SpinEditControl* spin :
         {m_spinClipXMin, m_spinClipXMax, m_spinClipYMin, m_spinClipYMax, m_spinClipZMin, m_spinClipZMax})
        spin->setKeyboardTracking(false);
    for (const MainDialogControl id : {SliceIndexEditId, WindowMinEditId, WindowMaxEditId})
        connect(control<QLineEdit>(id), &QLineEdit::editingFinished, this, [this, id] { OnNumberTyped(id); });
    connect(m_spinClipXMin, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipXMin);
    connect(m_spinClipXMax, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipXMax);
    connect(m_spinClipYMin, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipYMin);
    connect(m_spinClipYMax, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipYMax);
    connect(m_spinClipZMin, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipZMin);
    connect(m_spinClipZMax, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipZMax);
    // Each volume chosen is a load: a number typed counts once the edit is finished.
    m_spinVolume->setKeyboardTracking(false);
    connect(m_spinVolume, &QSpinBox::valueChanged, this, &CQuarnelDlg::OnChangeVolume);
    connect(control<QPushButton>(ExportSignedShortButtonId), &QPushButton::clicked, this,
            &CQuarnelDlg::OnBnClickedExportSignedShort);
    connect(control<QPushButton>(QuitButtonId), &QPushButton::clicked, this, &CQuarnelDlg::OnBnClickedQuit);
    connect(control<QPushButton>(OpenButtonId), &QPushButton::clicked, this, &CQuarnelDlg::OnBnClickedOpen);
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, &CQuarnelDlg::OnBnClickedOpen);

    auto* view = control<FramedView>(SliceViewId);
    view->SetPaintHandler([this](QPainter& painter) { OnPaint(painter); });
    connect(view, &FramedView::wheelTurned, this, &CQuarnelDlg::OnViewWheel);
    connect(view, &FramedView::navigationKey, this, &CQuarnelDlg::OnViewKey);
    connect(view, &FramedView::viewKey, this, &CQuarnelDlg::OnViewOwnKey);
    connect(view, &FramedView::zoomTurned, this, &CQuarnelDlg::OnViewZoom);
    connect(view, &FramedView::buttonPressed, this,
            [this](QPoint place, Qt::MouseButton button) { OnViewButton(place, button, true); });
    connect(view, &FramedView::buttonReleased, this,
            [this](QPoint place, Qt::MouseButton button) { OnViewButton(place, button, false); });
    connect(view, &FramedView::pointerMoved, this, [this](QPoint place) { OnViewPointer(place); });
    connect(view, &FramedView::pointerLeft, this, [this] { OnViewPointer(std::nullopt); });
    connect(view, &FramedView::menuRequested, this, &CQuarnelDlg::OnViewMenu);

    connect(&m_loadTask, &BackgroundTask::progressed, view, qOverload<>(&QWidget::update));
    connect(&m_loadTask, &BackgroundTask::progressed, this, &CQuarnelDlg::loadProgressed);
    connect(&m_loadTask, &BackgroundTask::finished, this, &CQuarnelDlg::OnLoadFinished);
}

void CQuarnelDlg::OnInitDialog()
{
    setAcceptDrops(true);
    setWindowIcon(ApplicationIcon());
    for (SpinEditControl* spin :
         {m_spinClipXMin, m_spinClipYMin, m_spinClipZMin, m_spinClipXMax, m_spinClipYMax, m_spinClipZMax})
        spin->SetRange(0, 0);
    m_sliderSlice->SetRange(0, 0);
    m_sliderSlice->SetPosition(0);

    m_templateSize = size();
    QWidget* view = control(SliceViewId);
    view->setGeometry(view->x(), view->y(), kPictureSide, kPictureSide);
    QWidget* pointerText = control(PointerTextId);
    pointerText->setGeometry(view->x(), view->geometry().bottom() + 1 + kPointerTextGap, kPictureSide,
                             pointerText->fontMetrics().height());
    ApplySizingRule();
}

void CQuarnelDlg::ApplySizingRule()
{
    // The rule measures the outer rectangle; Qt sizes the inside and adds the frame it knows.
    const QSize frame = frameGeometry().size() - size();
    const QPoint viewPlace = control(SliceViewId)->pos();
    const DialogSize grown = GrownDialogSize(m_templateSize.width() + frame.width(),
                                             m_templateSize.height() + frame.height(), viewPlace.x(), viewPlace.y());
    // The dialog grows further where a frame leaves no room for the pointer's line.
    const QSize inside(grown.width - frame.width(),
                       std::max(grown.height - frame.height(), control(PointerTextId)->geometry().bottom() + 1 +
                                                                    kPointerTextGap));
    SetCanvasMinimumSize(inside);
    // On a smaller screen the dialog takes what the screen has, and its canvas scrolls.
    const QSize available = screen()->availableGeometry().size() - frame;
    resize(inside.boundedTo(available));
    m_frameSizedFor = frame;
}

bool CQuarnelDlg::event(QEvent* event)
{
    const bool handled = TemplateDialog::event(event);
    // Before the first show Qt knows no frame, and a window manager may add its own later
    // still: once a frame turns up, the rule is applied again for it, once.
    const QEvent::Type type = event->type();
    if (!m_frameSized && initialized() &&
        (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
        frameGeometry().size() - size() != m_frameSizedFor) {
        m_frameSized = true;
        ApplySizingRule();
    }
    return handled;
}

void CQuarnelDlg::OnPaint(QPainter& view)
{
    // Qt paints no minimised window, so the icon drawing of a minimised dialog has no place.
    if (LoadRunning())
        DrawLoadProgress(view);
    else
        DrawSliceView(view);
}

void CQuarnelDlg::keyPressEvent(QKeyEvent* event)
{
    if (!IsEnter(*event)) {
        QDialog::keyPressEvent(event);  // Escape rejects there
        return;
    }
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    // Enter in the volume edit, beyond the template, only finishes the number typed there.
    const bool volumeTyped = focusWidget() == m_spinVolume && !LoadRunning();
    if (button != nullptr && !LoadRunning())
        button->click();
    else if (!volumeTyped)
        accept();
}

void CQuarnelDlg::done(int result)
{
    if (LoadRunning())
        EndProcess();
    TemplateDialog::done(result);
}

void CQuarnelDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CQuarnelDlg::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CQuarnelDlg::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    // The drag source waits until the drop is handled: let it finish before a load or a box.
    const std::vector<std::string> items = DroppedPaths(*event->mimeData());
    QMetaObject::invokeMethod(this, [this, items] { OnDropFiles(items); }, Qt::QueuedConnection);
}

void CQuarnelDlg::OnDropFiles(const std::vector<std::string>& items)
{
    // The volume is a running load's or export's to use; a series being picked is a load's too.
    if (LoadRunning() || m_exporting || m_choosingSeries)
        return;
    if (items.size() >= 2) {
        m_prompts.ShowMessageBox(this, kDropOneFolder);
        return;
    }
    if (items.empty() || items[0].empty()) {
        m_prompts.ShowMessageBox(this, kDropNothing);
        return;
    }
    if (!ItemExists(items[0])) {
        m_prompts.ShowMessageBox(this, StringPrintf(kNoSuchFolder, items[0].c_str()));
        return;
    }
    // A file is searched as quarnel-cli searches it: a DICOMDIR, or one DICOM file's series.
    StartLoad(LoadRequest{items[0], std::nullopt});
}

void CQuarnelDlg::OnBnClickedOpen()
{
    if (LoadRunning() || m_exporting || m_choosingSeries)
        return;
    const std::optional<std::string> folder = m_prompts.AskFolder(this);
    if (!folder)
        return;
    // The chooser asks for a folder: anything else it gives is not one.
    if (ItemExists(*folder) && !IsFolder(*folder)) {
        m_prompts.ShowMessageBox(this, kDropAFolder);
        return;
    }
    OnDropFiles({*folder});
}

void CQuarnelDlg::StartLoad(const LoadRequest& request)
{
    // Until the load ends only the ways out act: Enter, Escape, the quit button, the close box.
    m_loadInputBlock = std::make_unique<InputBlock>(*this, std::vector<QWidget*>{control(QuitButtonId)}, IsWayOut);
    // A drag of the box or a pan under way ends here, its release being dropped; the box is
    // left in order.
    EndBoxDrag();
    m_panFrom.reset();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_loadWarnings.clear();
    m_loadCatalog = SeriesCatalog();
    m_loadPath = request.path;
    m_loadFolder = request.series ? request.series->folder : request.path;
    m_loadRequest = request;
    // The volume control takes no step while the load runs: a held arrow's repeat stops here.
    // Its focus waits on the view, which takes no key meanwhile.
    if (m_spinVolume->hasFocus())
        control(SliceViewId)->setFocus(Qt::OtherFocusReason);
    m_spinVolume->setEnabled(false);
    m_loadTask.Start([loader = m_loader, request, warnings = &m_loadWarnings,
                      catalog = &m_loadCatalog](const Progress& progress) {
        return loader(request, progress, *warnings, *catalog);
    });
    UpdatePointerText();  // empty while the volume is the load's
    control(SliceViewId)->update();
}

void CQuarnelDlg::OnLoadFinished()
{
    m_loadInputBlock.reset();
    QApplication::restoreOverrideCursor();
    m_spinVolume->setEnabled(true);
    const Status loaded = m_loadTask.status();
    if (loaded.code() == StatusCode::SeveralSeries) {
        // Nothing was loaded: the volume and the view stay as they were while the user picks a
        // series, and after a cancel; the load goes on with the series picked.
        if (!ChooseSeries(loaded.message()))
            emit loadFinished();
        return;
    }
    const bool volumeOfRun = std::exchange(m_loadIsVolume, false);
    // A refused series ends the program once the user has read why; the view is not
    // brought up to date first. A volume of the run shown that cannot be had is told in a box
    // (below) and the series stays.
    if (loaded.code() == StatusCode::Refused && !volumeOfRun) {
        m_prompts.ShowMessageBox(this, loaded.message());
        std::exit(0);
    }
    if (loaded.ok())
        RememberLoaded(m_loadRequest);
    else if (GetVolume()->depth == 0)
        m_loaded.reset();
    // A failed load that left a series in the volume left the one before: its view stays.
    if (loaded.ok() && volumeOfRun) {
        UpdateVolumeViewControls();
    } else if (loaded.ok() || GetVolume()->depth == 0) {
        UpdateViewControls();
        UpdateTitle();
        // The view's keys step the slices at once, with no click first.
        if (GetVolume()->depth > 0)
            control(SliceViewId)->setFocus(Qt::OtherFocusReason);
    } else {
        UpdateVolumeControl();
        if (volumeOfRun)
            m_spinVolume->setFocus(Qt::OtherFocusReason);
        UpdatePointerText();
        control(SliceViewId)->update();
    }
    if (loaded.code() == StatusCode::Refused)
        m_prompts.ShowMessageBox(this, loaded.message());
    else if (loaded.code() == StatusCode::OutOfMemory)
        m_prompts.ShowMessageBox(this, kOutOfMemory);
    else if (loaded.code() == StatusCode::Unreadable)
        m_prompts.ShowMessageBox(this, loaded.message());
    else if (!loaded.ok())
        // Told on the console too; started from a desktop menu there is no console to see.
        m_prompts.ShowMessageBox(this, loaded.message() + "\n" + m_loadFolder);
    // What the console warned of before the load's lines is told once more, in one box.
    if (!m_loadWarnings.empty()) {
        std::string text;
        for (const std::string& warning : m_loadWarnings)
            text += (text.empty() ? "" : "\n") + warning;
        m_prompts.ShowMessageBox(this, text);
    }
    emit loadFinished();
}

void CQuarnelDlg::UpdateTitle()
{
    // The template's title invites a drop while nothing is loaded.
    if (GetVolume()->depth == 0) {
        setWindowTitle(QString::fromLatin1(MainDialogTemplate().title));
        return;
    }
    const QString separator = QStringLiteral(" \u2014 ");
    const QString description = QString::fromUtf8(GetVolume()->attributes.description);
    setWindowTitle((description.isEmpty() ? QString() : description + separator) +
                   QString::fromLocal8Bit(m_loadFolder.c_str()) + separator + QString::fromLatin1(kProgramName));
}

bool CQuarnelDlg::ChooseSeries(const std::string& found)
{
    // The view shows the volume again instead of the finished load's progress.
    control(SliceViewId)->update();
    const SeriesCatalog catalog = ChoiceOrder(m_loadCatalog);
    m_choosingSeries = true;
    const std::optional<size_t> row =
        m_prompts.ChooseRow(this, SeriesChoiceTable(catalog, found + "\nWhich one is to be loaded?"));
    m_choosingSeries = false;
    if (!row || *row >= catalog.series.size())
        return false;
    StartLoad(LoadRequest{m_loadPath, catalog.series[*row]});
    return true;
}

void CQuarnelDlg::OnBnClickedQuit()
{
    EndProcess();
}

void CQuarnelDlg::EndProcess()
{
    // The exit processing destroys the volume and the DICOM toolkit's static objects, both of
    // which a running load's worker uses: the load is stopped first. It stops before its next
    // file; a worker still inside one file when the patience runs out is not waited for: the
    // process ends without the exit processing, and the system takes back all its memory.
    if (LoadRunning() && !m_loadTask.CancelAndWait(kLoadStopPatience))
        std::quick_exit(0);
    std::exit(0);
}

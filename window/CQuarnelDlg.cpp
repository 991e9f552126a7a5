#include "CQuarnelDlg.h"

#include "loading/LoadSeries.h"
#include "volume/TVolume.h"
#include "resources/MainDialogTemplate.h"
#include "toolkit/DialogGrowth.h"
#include "toolkit/DroppedItems.h"
#include "toolkit/FramedView.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "view/RenderSlice.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>

#include <cstdlib>

namespace {
const char kDropOneFolder[] = "drop only one folder\n";
const char kDropAFolder[] = "please drop a folder (not a file)\n";
const char kOutOfMemory[] = "not enough memory to load this folder\n";

bool IsEnter(const QKeyEvent& event)
{
    const bool enterKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return enterKey && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
}  // namespace

CQuarnelDlg::CQuarnelDlg(ModalPrompts& prompts) : TemplateDialog(MainDialogTemplate(), nullptr), m_prompts(prompts)
{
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
    RouteEvents();
}

void CQuarnelDlg::RouteEvents()
{
    connect(m_sliderSlice, &QSlider::valueChanged, this, [this] { OnVScroll(m_sliderSlice); });
    connect(m_sliderWindowMin, &QSlider::valueChanged, this, [this] { OnHScroll(m_sliderWindowMin); });
    connect(m_sliderWindowMax, &QSlider::valueChanged, this, [this] { OnHScroll(m_sliderWindowMax); });
    connect(m_spinClipXMin, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipXMin);
    connect(m_spinClipXMax, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipXMax);
    connect(m_spinClipYMin, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipYMin);
    connect(m_spinClipYMax, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipYMax);
    connect(m_spinClipZMin, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipZMin);
    connect(m_spinClipZMax, &QSpinBox::textChanged, this, &CQuarnelDlg::OnChangeClipZMax);
    connect(control<QPushButton>(ExportSignedShortButtonId), &QPushButton::clicked, this,
            &CQuarnelDlg::OnBnClickedExportSignedShort);
    connect(control<QPushButton>(QuitButtonId), &QPushButton::clicked, this, &CQuarnelDlg::OnBnClickedQuit);

    auto* view = control<FramedView>(SliceViewId);
    view->SetPaintHandler([this](QPainter& painter) { OnPaint(painter); });
    connect(view, &FramedView::wheelTurned, this, &CQuarnelDlg::OnViewWheel);
}

void CQuarnelDlg::OnInitDialog()
{
    setAcceptDrops(true);
    for (SpinEditControl* spin :
         {m_spinClipXMin, m_spinClipYMin, m_spinClipZMin, m_spinClipXMax, m_spinClipYMax, m_spinClipZMax})
        spin->SetRange32(0, 0);
    m_sliderSlice->SetRange(0, 0);
    m_sliderSlice->SetPosition(0);

    QWidget* view = control(SliceViewId);
    const QRect outer = frameGeometry();
    const QRect viewPlace = view->geometry();
    const DialogSize size = GrownDialogSize(outer.width(), outer.height(), viewPlace.left(), viewPlace.top());
    // Qt sizes the inside of the window; the frame, once a window manager has added one, stays.
    resize(size.width - (outer.width() - width()), size.height - (outer.height() - height()));
    view->setGeometry(viewPlace.left(), viewPlace.top(), kPictureSide, kPictureSide);
}

void CQuarnelDlg::OnPaint(QPainter& view)
{
    // Qt paints no minimised window, so the icon drawing of a minimised dialog has no place.
    DrawSliceView(view);
}

void CQuarnelDlg::keyPressEvent(QKeyEvent* event)
{
    if (!IsEnter(*event)) {
        QDialog::keyPressEvent(event);  // Escape rejects there
        return;
    }
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
        button->click();
    else
        accept();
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
    if (items.size() >= 2) {
        m_prompts.ShowMessageBox(this, kDropOneFolder);
        return;
    }
    if (items.empty() || !IsFolder(items[0])) {
        m_prompts.ShowMessageBox(this, kDropAFolder);
        return;
    }
    const Status loaded = LoadSeries(*GetVolume(), items[0]);
    // A refused series ends the program once the user has read why; the view is not
    // brought up to date first.
    if (loaded.code() == StatusCode::Refused) {
        m_prompts.ShowMessageBox(this, loaded.message());
        std::exit(0);
    }
    UpdateViewControls();
    if (loaded.code() == StatusCode::OutOfMemory)
        m_prompts.ShowMessageBox(this, kOutOfMemory);
}

void CQuarnelDlg::OnBnClickedQuit()
{
    std::exit(0);
}

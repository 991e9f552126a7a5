#include "CQuarnelDlg.h"

#include "loading/LoadSeries.h"
#include "volume/TVolume.h"
#include "resources/MainDialogTemplate.h"
#include "toolkit/ControlFactory.h"
#include "toolkit/DialogGrowth.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/DroppedItems.h"
#include "toolkit/FramedView.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "view/RenderSlice.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

#include <cstdlib>

namespace {
constexpr int kExportSignedShortId = 1011;
constexpr int kViewId = 1027;
constexpr int kQuitId = 1028;
const char kDropOneFolder[] = "drop only one folder\n";
const char kDropAFolder[] = "please drop a folder (not a file)\n";
const char kOutOfMemory[] = "not enough memory to load this folder\n";

bool IsEnter(const QKeyEvent& event)
{
    const bool enterKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return enterKey && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
}  // namespace

CQuarnelDlg::CQuarnelDlg(ModalPrompts& prompts)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_prompts(prompts)
{
    const DialogTemplate& layout = MainDialogTemplate();
    setFont(QFont(QString::fromLatin1(layout.fontFamily), layout.fontPointSize,
                  layout.boldFont ? QFont::Bold : QFont::Normal));
    const DialogUnits units = DialogUnits::ForFont(font());
    setWindowTitle(QString::fromLatin1(layout.title));
    move(units.ToPixelsX(layout.x), units.ToPixelsY(layout.y));
    resize(units.ToPixelsX(layout.width), units.ToPixelsY(layout.height));

    QWidget* previous = nullptr;
    for (const ControlTemplate& row : layout.controls) {
        previous = CreateControl(row, this, units, previous);
        m_controls[row.id] = previous;
        // Enter on a focused button is handled here, and no button becomes the default.
        if (auto* button = qobject_cast<QPushButton*>(previous))
            button->setAutoDefault(false);
    }
    m_spinClipXMin = qobject_cast<SpinEditControl*>(control(1013));
    m_spinClipXMax = qobject_cast<SpinEditControl*>(control(1016));
    m_spinClipYMin = qobject_cast<SpinEditControl*>(control(1018));
    m_spinClipYMax = qobject_cast<SpinEditControl*>(control(1020));
    m_spinClipZMin = qobject_cast<SpinEditControl*>(control(1023));
    m_spinClipZMax = qobject_cast<SpinEditControl*>(control(1025));
    m_sliderSlice = qobject_cast<SliderControl*>(control(1001));
    m_sliderWindowMin = qobject_cast<SliderControl*>(control(1003));
    m_sliderWindowMax = qobject_cast<SliderControl*>(control(1007));
    RouteEvents();
}

QWidget* CQuarnelDlg::control(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

void CQuarnelDlg::setVisible(bool visible)
{
    if (visible && !m_initialized)
        OnInitDialog();
    QDialog::setVisible(visible);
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
    connect(qobject_cast<QPushButton*>(control(kExportSignedShortId)), &QPushButton::clicked, this,
            &CQuarnelDlg::OnBnClickedExportSignedShort);
    connect(qobject_cast<QPushButton*>(control(kQuitId)), &QPushButton::clicked, this, &CQuarnelDlg::OnBnClickedQuit);

    auto* view = qobject_cast<FramedView*>(control(kViewId));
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

    QWidget* view = control(kViewId);
    const QRect outer = frameGeometry();
    const QRect viewPlace = view->geometry();
    const DialogSize size = GrownDialogSize(outer.width(), outer.height(), viewPlace.left(), viewPlace.top());
    // Qt sizes the inside of the window; the frame, once a window manager has added one, stays.
    resize(size.width - (outer.width() - width()), size.height - (outer.height() - height()));
    view->setGeometry(viewPlace.left(), viewPlace.top(), kPictureSide, kPictureSide);
    m_initialized = true;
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

void CQuarnelDlg::SetControlText(int id, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control(id)))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control(id)))
        label->setText(text);
}

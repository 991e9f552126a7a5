#include "TExportDataSizeDlg.h"

#include "export/ExportDataSize.h"
#include "resources/ExportDataSizeTemplate.h"
#include "toolkit/ControlFactory.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/SliderControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kOkId = 1;
constexpr int kResolutionSliderId = 1028;
constexpr int kResolutionTextId = 1029;
constexpr int kFlipStackOrderId = 1030;
}  // namespace

TExportDataSizeDlg::TExportDataSizeDlg(int32_t fullResX, int32_t fullResY, int32_t fullResZ, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_fullResX(fullResX),
      m_fullResY(fullResY),
      m_fullResZ(fullResZ)
{
    const DialogTemplate& layout = ExportDataSizeTemplate();
    setFont(QFont(QString::fromLatin1(layout.fontFamily), layout.fontPointSize,
                  layout.boldFont ? QFont::Bold : QFont::Normal));
    const DialogUnits units = DialogUnits::ForFont(font());
    setWindowTitle(QString::fromLatin1(layout.title));
    // A modal frame: no sizing border.
    setFixedSize(units.ToPixelsX(layout.width), units.ToPixelsY(layout.height));

    QWidget* previous = nullptr;
    for (const ControlTemplate& row : layout.controls) {
        previous = CreateControl(row, this, units, previous);
        m_controls[row.id] = previous;
    }
    m_sliderResolution = qobject_cast<SliderControl*>(control(kResolutionSliderId));
    m_checkFlipStackOrder = qobject_cast<QCheckBox*>(control(kFlipStackOrderId));
    m_textResolution = qobject_cast<QLabel*>(control(kResolutionTextId));
    RouteEvents();
}

QWidget* TExportDataSizeDlg::control(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

void TExportDataSizeDlg::setVisible(bool visible)
{
    if (visible && !m_initialized)
        OnInitDialog();
    QDialog::setVisible(visible);
}

void TExportDataSizeDlg::RouteEvents()
{
    connect(qobject_cast<QPushButton*>(control(kOkId)), &QPushButton::clicked, this, &QDialog::accept);
    connect(m_sliderResolution, &QSlider::valueChanged, this, [this] { OnHScroll(m_sliderResolution); });
    connect(m_checkFlipStackOrder, &QCheckBox::clicked, this, &TExportDataSizeDlg::OnBnClickedFlipStackOrder);
}

void TExportDataSizeDlg::OnInitDialog()
{
    PrintFullResolutionLine({m_fullResX, m_fullResY, m_fullResZ});
    const SliderRange range = ExportSliderRange(m_fullResX);
    m_sliderResolution->SetRange(range.minimum, range.maximum);
    m_sliderResolution->SetPosition(m_fullResX);
    UpdateResolutionText();
    m_flipStackOrder = false;
    m_checkFlipStackOrder->setChecked(false);
    m_initialized = true;
}

void TExportDataSizeDlg::OnHScroll(QSlider* source)
{
    if (source == m_sliderResolution)
        UpdateResolutionText();
}

void TExportDataSizeDlg::OnBnClickedFlipStackOrder()
{
    m_flipStackOrder = m_checkFlipStackOrder->checkState() != Qt::Unchecked;
}

void TExportDataSizeDlg::UpdateResolutionText()
{
    const AxisCounts output = OutputCountsAt({m_fullResX, m_fullResY, m_fullResZ}, m_sliderResolution->Position());
    m_outResX = output.x;
    m_outResY = output.y;
    m_outResZ = output.z;
    m_textResolution->setText(QString::fromLatin1(ResolutionText(output).c_str()));
}

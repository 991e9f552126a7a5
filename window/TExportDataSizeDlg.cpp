/*
 * Runs the export size dialog: the full-resolution counts set the slider's range and start, and
 * each slider move turns its position into three output counts and their text. The constructor
 * finds the controls before it connects their signals, and OnInitDialog then gives them their
 * opening state. The public result members are updated with each change, so accepting needs no
 * further step.
 */
#include "TExportDataSizeDlg.h"

#include "export/ExportDataSize.h"
#include "resources/ExportDataSizeControls.h"
#include "resources/ExportDataSizeTemplate.h"
#include "toolkit/SliderControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

TExportDataSizeDlg::TExportDataSizeDlg(int32_t fullResX, int32_t fullResY, int32_t fullResZ, QWidget* parent)
    : TemplateDialog(ExportDataSizeTemplate(), parent), m_fullResX(fullResX), m_fullResY(fullResY), m_fullResZ(fullResZ)
{
    m_sliderResolution = control<SliderControl>(ResolutionSliderId);
    m_checkFlipStackOrder = control<QCheckBox>(FlipStackOrderCheckId);
    m_textResolution = control<QLabel>(ResolutionTextId);
    RouteEvents();
}

void TExportDataSizeDlg::RouteEvents()
{
    connect(control<QPushButton>(ExportSizeOkButtonId), &QPushButton::clicked, this, &QDialog::accept);
    connect(m_sliderResolution, &QSlider::valueChanged, this, [this] { OnHScroll(m_sliderResolution); });
    connect(m_checkFlipStackOrder, &QCheckBox::clicked, this, &TExportDataSizeDlg::OnBnClickedFlipStackOrder);
}

void TExportDataSizeDlg::OnInitDialog()
{
    PrintFullResolutionLine({m_fullResX, m_fullResY, m_fullResZ});
    const SliderRange range = ExportSliderRange(m_fullResX);
    m_sliderResolution->SetRange(range.minimum, range.maximum);
    // The range is set first, so that the position is not held to an earlier one.
    m_sliderResolution->SetPosition(m_fullResX);
    // Called directly, because a slider whose value does not change sends no signal.
    UpdateResolutionText();
    // setChecked does not emit clicked, so the member is reset here as well.
    m_flipStackOrder = false;
    m_checkFlipStackOrder->setChecked(false);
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
    // Each result is worked out from the full counts, never from the previous output, so rounding
    // does not build up as the slider moves.
    const AxisCounts output = OutputCountsAt({m_fullResX, m_fullResY, m_fullResZ}, m_sliderResolution->Position());
    m_outResX = output.x;
    m_outResY = output.y;
    m_outResZ = output.z;
    m_textResolution->setText(QString::fromLatin1(ResolutionText(output).c_str()));
}

/*
 * Lets the user choose the size of an export's grid and whether its slices are reversed, and keeps
 * the answers in public members for the caller to read. The constructor finds the controls, adds a
 * row when there are several volumes, and then connects the signals; OnInitDialog sets the
 * starting state. From then on a slider move goes through OnHScroll to UpdateResolutionText, which
 * rewrites the three counts and their text together, while a click on a check box updates its
 * flag.
 */
#include "TExportDataSizeDlg.h"

#include "export/ExportDataSize.h"
#include "resources/ExportDataSizeControls.h"
#include "resources/ExportDataSizeTemplate.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/SliderControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {
// Below the template's controls, in the row the dialog grows by for a run of volumes.
const ControlTemplate kAllVolumesCheck = {AllVolumesCheckId, ControlKind::CheckBox, "", 14, 76, 150, 10};
// In dialog units, so it is added to the template's height before the sum is converted to pixels.
constexpr int kRunRowHeight = 16;
}  // namespace

TExportDataSizeDlg::TExportDataSizeDlg(int32_t fullResX, int32_t fullResY, int32_t fullResZ, QWidget* parent,
                                       int32_t volumes)
    : TemplateDialog(ExportDataSizeTemplate(), parent), m_fullResX(fullResX), m_fullResY(fullResY), m_fullResZ(fullResZ)
{
    m_sliderResolution = control<SliderControl>(ResolutionSliderId);
    m_checkFlipStackOrder = control<QCheckBox>(FlipStackOrderCheckId);
    m_textResolution = control<QLabel>(ResolutionTextId);
    if (volumes > 1) {
        const DialogUnits units = DialogUnits::ForFont(font());
        setFixedSize(width(), units.ToPixelsY(ExportDataSizeTemplate().height + kRunRowHeight));
        m_checkAllVolumes = qobject_cast<QCheckBox*>(AddControl(kAllVolumesCheck));
        m_checkAllVolumes->setText(QStringLiteral("all %1 volumes in one 4-D file").arg(volumes));
    }
    // Comes last: the volumes check box is connected only if it has been made by now.
    RouteEvents();
}

void TExportDataSizeDlg::RouteEvents()
{
    connect(control<QPushButton>(ExportSizeOkButtonId), &QPushButton::clicked, this, &QDialog::accept);
    connect(m_sliderResolution, &QSlider::valueChanged, this, [this] { OnHScroll(m_sliderResolution); });
    connect(m_checkFlipStackOrder, &QCheckBox::clicked, this, &TExportDataSizeDlg::OnBnClickedFlipStackOrder);
    if (m_checkAllVolumes != nullptr)
        connect(m_checkAllVolumes, &QCheckBox::clicked, this,
                [this] { m_allVolumes = m_checkAllVolumes->checkState() != Qt::Unchecked; });
}

void TExportDataSizeDlg::OnInitDialog()
{
    PrintFullResolutionLine({m_fullResX, m_fullResY, m_fullResZ});
    const SliderRange range = ExportSliderRange(m_fullResX);
    // The range goes before the position, since a slider holds its value within the range it has
    // at that moment.
    m_sliderResolution->SetRange(range.minimum, range.maximum);
    m_sliderResolution->SetPosition(m_fullResX);
    // Called outright, because a slider that already stands at this position emits no valueChanged
    // and the counts would not be filled in.
    UpdateResolutionText();
    m_flipStackOrder = false;
    // setChecked does not emit clicked, so flag and box are reset side by side, here and for the
    // volumes below.
    m_checkFlipStackOrder->setChecked(false);
    m_allVolumes = false;
    if (m_checkAllVolumes != nullptr)
        m_checkAllVolumes->setChecked(false);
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
    // Worked out from the full counts at every move, never from the last output, so rounding does
    // not build up as the slider goes back and forth.
    const AxisCounts output = OutputCountsAt({m_fullResX, m_fullResY, m_fullResZ}, m_sliderResolution->Position());
    m_outResX = output.x;
    m_outResY = output.y;
    m_outResZ = output.z;
    m_textResolution->setText(QString::fromLatin1(ResolutionText(output).c_str()));
}

/*
 * Reads the view's pixels back from a QImage and checks them against a freshly made picture or the
 * progress bar's colours. Both comparisons render from the volume this process holds into their
 * own buffer, then share one pixel check, so that volume must match the one on show. FindViewFrame
 * finds the corner at which a screenshot can be cropped to the size the other checks require.
 */
#include "tests/gui/ViewPicture.h"

#include "toolkit/ProgressPainter.h"
#include "volume/TVolume.h"
#include "view/RenderSlice.h"

#include <sstream>
#include <vector>

namespace {
bool IsBlack(QRgb pixel)
{
    // Alpha is ignored, so only the colour decides.
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

std::string Describe(int x, int y, QRgb got, int red, int green, int blue)
{
    std::ostringstream text;
    text << "view pixel (" << x << ", " << y << ") is " << qRed(got) << "," << qGreen(got) << "," << qBlue(got)
         << ", expected " << red << "," << green << "," << blue;
    return text.str();
}
}  // namespace

namespace {
std::string CompareWithPicture(const QImage& view, const std::vector<uint8_t>& picture)
{
    for (int y = 0; y < kPictureSide; ++y) {
        for (int x = 0; x < kPictureSide; ++x) {
            const QRgb got = view.pixel(x, y);
            const bool ring = x == 0 || y == 0 || x == kPictureSide - 1 || y == kPictureSide - 1;
            if (ring) {
                if (!IsBlack(got))
                    return Describe(x, y, got, 0, 0, 0);
                continue;
            }
            // Picture rows are kPictureSide pixels of four bytes, though the ring leaves only 698
            // to compare: view pixel (3, 2) reads from byte (1 * 700 + 2) * 4 = 2808. The
            // picture's last two columns and rows are never checked.
            const uint8_t* bytes = &picture[(static_cast<size_t>(y - 1) * kPictureSide + (x - 1)) * 4];
            // Bytes lie in the order blue, green, red; the fourth is not compared.
            if (qBlue(got) != bytes[0] || qGreen(got) != bytes[1] || qRed(got) != bytes[2])
                return Describe(x, y, got, bytes[2], bytes[1], bytes[0]);
        }
    }
    return "";
}
}  // namespace

std::string CompareWithRenderSlice(const QImage& view, const ViewSettings& settings)
{
    // A null image has width 0 and ends here too, before any pixel is read.
    if (view.width() != kPictureSide || view.height() != kPictureSide)
        return "the view is not 700 x 700";
    std::vector<uint8_t> picture(kPictureBytes, 0);
    if (!RenderSlice(*GetVolume(), settings, picture.data()))
        return "RenderSlice produced no picture";
    return CompareWithPicture(view, picture);
}

std::string CompareWithRenderPlane(const QImage& view, int windowMin, int windowMax, const ClipBox& clip,
                                   const PlaneView& plane)
{
    if (view.width() != kPictureSide || view.height() != kPictureSide)
        return "the view is not 700 x 700";
    std::vector<uint8_t> picture(kPictureBytes, 0);
    if (!RenderPlane(*GetVolume(), windowMin, windowMax, clip, plane, picture.data()))
        return "RenderPlane produced no picture";
    return CompareWithPicture(view, picture);
}

QPoint FindViewFrame(const QImage& screenshot)
{
    for (int y = 0; y < screenshot.height(); ++y) {
        int run = 0;
        for (int x = 0; x < screenshot.width(); ++x) {
            // Any other colour restarts the count; a run completed at x = 799 began at 100.
            run = IsBlack(screenshot.pixel(x, y)) ? run + 1 : 0;
            if (run == kPictureSide)
                return QPoint(x - kPictureSide + 1, y);
        }
    }
    return QPoint(-1, -1);
}

std::optional<int> ShownProgressFill(const QImage& view)
{
    if (view.width() != kPictureSide || view.height() != kPictureSide)
        return std::nullopt;
    const QRect bar = ProgressBarPlace(QRect(1, 1, kPictureSide - 2, kPictureSide - 2));
    const int row = bar.center().y();
    if (!IsBlack(view.pixel(bar.left(), row)) || !IsBlack(view.pixel(bar.right(), row)))
        return std::nullopt;
    const QRgb fill = kProgressFillColor.rgb();
    const QRgb trough = kProgressTroughColor.rgb();
    int x = bar.left() + 1;
    // Alpha is forced opaque to match what QColor::rgb() gives.
    while (x < bar.right() && (view.pixel(x, row) | 0xff000000) == fill)
        ++x;
    const int filled = x - (bar.left() + 1);
    while (x < bar.right() && (view.pixel(x, row) | 0xff000000) == trough)
        ++x;
    // A foreign colour, or fill after trough, stops x short of the right frame. An empty bar still
    // passes and gives 0.
    if (x != bar.right())
        return std::nullopt;
    return filled;
}

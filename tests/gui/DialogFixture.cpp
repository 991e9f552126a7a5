/*
 * Drives the main dialog inside the test process with synthetic Qt drops and key presses, and
 * compares its controls with an expected volume. Each test gets a new dialog over the one volume
 * that GetVolume() returns, emptied before and after. Show() has to come before drops and typing,
 * which need a native window. Loads are awaited through the dialog's loadFinished signal.
 */
#include "tests/gui/DialogFixture.h"

#include "tests/support/VolumeFixture.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "volume/TVolume.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <cstdlib>
#include <filesystem>

namespace {
// An upper bound only: a wait ends as soon as the signal arrives.
constexpr int kLoadPatience = 60000;  // milliseconds
}

void DialogFixture::SetUp()
{
    ResetVolume();
    dialog = std::make_unique<CQuarnelDlg>(prompts);
}

void DialogFixture::TearDown()
{
    // The dialog goes first, so none is alive while the slices it displays are released.
    dialog.reset();
    ResetVolume();
}

void DialogFixture::Show()
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
}

void DialogFixture::Drop(const std::vector<std::string>& items)
{
    DropAt(items, dialog->rect().center());
}

void DialogFixture::DropAt(const std::vector<std::string>& items, QPoint point)
{
    // The spy must exist before the drop: a load that ends while DropOnly still runs would
    // otherwise go unseen.
    QSignalSpy loaded(dialog.get(), &CQuarnelDlg::loadFinished);
    ASSERT_TRUE(DropOnly(items, point));
    // A drop that starts no load emits no signal, so waiting without this check would use up the
    // whole timeout and fail.
    if (loaded.isEmpty() && dialog->LoadRunning()) {
        ASSERT_TRUE(loaded.wait(kLoadPatience)) << "the load did not end";
    }
}

bool DialogFixture::DropOnly(const std::vector<std::string>& items, QPoint point)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& item : items)
        urls.append(QUrl::fromLocalFile(QString::fromLocal8Bit(item.c_str())));
    data.setUrls(urls);
    // File managers offer the paths as text too.
    data.setText(QString::fromLocal8Bit(items.empty() ? "" : items.front().c_str()));
    // Given to the window, which finds the widget that takes the drop as a real drop's is found.
    QWindow* window = dialog->windowHandle();
    // ASSERT_* returns void and cannot be used in a function returning bool, hence ADD_FAILURE and
    // an explicit return.
    if (window == nullptr) {
        ADD_FAILURE() << "a drop needs the dialog shown";
        return false;
    }
    // Qt hands a drop to the widget that accepted the drag before it, so the enter event has to
    // precede the drop.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    // Delivers what the handler posted before the caller looks at the outcome.
    QCoreApplication::sendPostedEvents();
    return enter.isAccepted() && drop.isAccepted();
}

void DialogFixture::WaitForLoad()
{
    QSignalSpy loaded(dialog.get(), &CQuarnelDlg::loadFinished);
    if (dialog->LoadRunning()) {
        ASSERT_TRUE(loaded.wait(kLoadPatience)) << "the load did not end";
    }
}

void DialogFixture::Type(MainDialogControl id, const QString& text)
{
    SpinEditControl* edit = spin(id);
    // The focus moves, and leaves the edit, in the active window only (a modal dialog may
    // have had the activation).
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    edit->setFocus();
    edit->selectAll();
    // Deleting separately lets an empty text clear the edit; keyClicks alone would then send
    // nothing and leave the old number.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // The user then leaves the edit, which finishes it.
    QTest::keyClick(edit, Qt::Key_Tab);
}

SpinEditControl* DialogFixture::spin(MainDialogControl id) const
{
    return dialog->control<SpinEditControl>(id);
}

SliderControl* DialogFixture::slider(MainDialogControl id) const
{
    return dialog->control<SliderControl>(id);
}

QString DialogFixture::text(MainDialogControl id) const
{
    if (auto* edit = dialog->control<QLineEdit>(id))
        return edit->text();
    if (auto* label = dialog->control<QLabel>(id))
        return label->text();
    ADD_FAILURE() << id << " is neither an edit nor a static";
    return {};
}

QImage DialogFixture::ViewPixels() const
{
    // geometry() is relative to the view's parent, so this cuts out the right area only while the
    // view is a direct child of the dialog.
    return dialog->grab(dialog->control(SliceViewId)->geometry()).toImage();
}

void DialogFixture::ExpectFreshView(const ShownVolume& shown) const
{
    EXPECT_EQ(text(InformationTextId), shown.information);
    const struct {
        MainDialogControl minimum, maximum;
        int voxels;
    } axes[] = {{ClipXMinEditId, ClipXMaxEditId, shown.width},
                {ClipYMinEditId, ClipYMaxEditId, shown.height},
                {ClipZMinEditId, ClipZMaxEditId, shown.depth}};
    for (const auto& axis : axes) {
        for (MainDialogControl id : {axis.minimum, axis.maximum}) {
            EXPECT_EQ(spin(id)->minimum(), 0) << id;
            EXPECT_EQ(spin(id)->maximum(), axis.voxels - 1) << id;
        }
        EXPECT_EQ(spin(axis.minimum)->Position(), 0) << axis.minimum;
        EXPECT_EQ(spin(axis.maximum)->Position(), axis.voxels - 1) << axis.maximum;
    }
    // The slider holds negated slice indices: with 5 slices it runs from -4 to 0 and starts at -2,
    // which the edit shows as slice 2.
    EXPECT_EQ(slider(SliceSliderId)->minimum(), 1 - shown.depth);
    EXPECT_EQ(slider(SliceSliderId)->maximum(), 0);
    EXPECT_EQ(slider(SliceSliderId)->Position(), -(shown.depth / 2));
    EXPECT_EQ(text(SliceIndexEditId), QString::number(shown.depth / 2));
    for (MainDialogControl id : {WindowMinSliderId, WindowMaxSliderId}) {
        EXPECT_EQ(slider(id)->minimum(), shown.lowest) << id;
        EXPECT_EQ(slider(id)->maximum(), shown.highest) << id;
    }
    EXPECT_EQ(slider(WindowMinSliderId)->Position(), shown.lowest);
    EXPECT_EQ(slider(WindowMaxSliderId)->Position(), shown.highest);
    EXPECT_EQ(text(WindowMinEditId), QString::number(shown.lowest));
    EXPECT_EQ(text(WindowMaxEditId), QString::number(shown.highest));
}

void SetVolume(int width, int height, int depth, float minValue, float maxValue, double pitchX, double pitchY,
               double pitchZ)
{
    ResetVolume();
    TVolume& volume = *GetVolume();
    FillVolume(volume, width, height, depth, [](int, int, int) { return 0.0f; });
    // Set independently of the voxels, which are all zero, so a test can choose a range that the
    // data does not contain. An open dialog is not notified.
    volume.minValue = minValue;
    volume.maxValue = maxValue;
    volume.pitchX = pitchX;
    volume.pitchY = pitchY;
    volume.pitchZ = pitchZ;
}

void ResetVolume()
{
    TVolume& volume = *GetVolume();
    // Depth is not assigned below; it is left to this call.
    volume.ReleaseSlices();
    volume.width = 0;
    volume.height = 0;
    volume.pitchX = 0.0;
    volume.pitchY = 0.0;
    volume.pitchZ = 0.0;
    volume.minValue = 0.0f;
    volume.maxValue = 0.0f;
}

void RemoveAtExit(const std::string& folder)
{
    // Constructed before the handler is registered, so it is destroyed after the handler has run.
    // The empty check registers the handler once.
    static std::vector<std::string> folders;
    if (folders.empty())
        std::atexit([] {
            for (const std::string& path : folders) {
                std::error_code ignored;
                // The error_code overload reports failures without throwing; an exception leaving
                // an exit handler would terminate the process and change the status a death test
                // checks.
                std::filesystem::remove_all(path, ignored);
            }
        });
    folders.push_back(folder);
}

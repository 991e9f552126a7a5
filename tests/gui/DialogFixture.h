#pragma once

#include "CQuarnelDlg.h"
#include "resources/MainDialogControls.h"
#include "tests/gui/RecordingPrompts.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class SliderControl;
class SpinEditControl;

// A volume as the view's controls show it right after it came in: its information text, its
// size in voxels and its value range truncated to whole numbers.
struct ShownVolume {
    const char* information;
    int width, height, depth;
    int lowest, highest;
};

// A fresh main dialog over the program's one volume, which starts and ends empty; message
// boxes go to prompts. The dialog is built but not shown: Show() brings it up.
class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the dialog (running its OnInitDialog) and waits until it can be painted.
    void Show();
    // Drops items (local paths) on the dialog as the file manager would, at a point of the
    // window (its middle unless given), and lets the drop handler run; a load it starts is
    // waited for.
    void Drop(const std::vector<std::string>& items);
    void DropAt(const std::vector<std::string>& items, QPoint point);
    // Drops items without waiting for a load; whether the drop was accepted.
    bool DropOnly(const std::vector<std::string>& items, QPoint point);
    // Waits until the running load, if any, has ended and the dialog is done with it.
    void WaitForLoad();
    // Replaces the text of a spin box's edit with text, key by key, as a user types it, then
    // leaves the edit with Tab.
    void Type(MainDialogControl id, const QString& text);

    SpinEditControl* spin(MainDialogControl id) const;
    SliderControl* slider(MainDialogControl id) const;
    // The text of an edit or a static.
    QString text(MainDialogControl id) const;
    // The view as it is on screen now: 700 x 700, frame included.
    QImage ViewPixels() const;
    // Checks that the view's controls start afresh on shown: the information text, each
    // clipping axis whole, the middle slice, the window over the whole value range.
    void ExpectFreshView(const ShownVolume& shown) const;

    RecordingPrompts prompts;
    std::unique_ptr<CQuarnelDlg> dialog;
};

// Sets the program's volume by hand: width x height x depth zero voxels with the given
// value range and pitches, as a completed load would leave them.
void SetVolume(int width, int height, int depth, float minValue, float maxValue, double pitchX = 1.0,
               double pitchY = 1.0, double pitchZ = 1.0);

// Empties the program's volume and zeroes all its fields.
void ResetVolume();

// A death test's child ends through std::exit, past every destructor: the folders it made
// are removed by the exit processing instead.
void RemoveAtExit(const std::string& folder);

// The thin layer over Qt: dialog units, the sizing rule, sliders, spin pairs, template
// dialogs, the real message box, save dialog and modal run (answered through their own
// widgets, never blocking).
#include "tests/gui/ModalAnswers.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"
#include "toolkit/DialogGrowth.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/ModalKeyGuard.h"
#include "toolkit/QtModalPrompts.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "toolkit/TemplateDialog.h"
#include "toolkit/WholeTextEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

TEST(DialogUnits, ScaleByTheFontsBaseUnitsRoundingHalvesUp)
{
    const DialogUnits units(7, 15);
    EXPECT_EQ(units.ToPixelsX(4), 7);
    EXPECT_EQ(units.ToPixelsX(3), 5);   // 5.25
    EXPECT_EQ(units.ToPixelsX(2), 4);   // 3.5
    EXPECT_EQ(units.ToPixelsY(8), 15);
    EXPECT_EQ(units.ToPixelsY(12), 23);  // 22.5
    EXPECT_EQ(units.ToPixels(28, 57, 361, 311), QRect(49, 107, 632, 583));
    const DialogUnits forFont = DialogUnits::ForFont(QFont("Calibri", 11, QFont::Bold));
    EXPECT_GT(forFont.baseWidth(), 0);
    EXPECT_GT(forFont.baseHeight(), 0);
}

TEST(GrownDialogSize, GrowsOnlyAsFarAsTheViewNeeds)
{
    struct Case {
        int width, height, viewLeft, viewTop, grownWidth, grownHeight;
    };
    const Case cases[] = {
        {600, 500, 40, 30, 770, 760},
        {900, 900, 20, 20, 900, 900},
        {750, 751, 20, 20, 750, 751},
        {749, 1000, 20, 20, 750, 1000},
    };
    for (const Case& c : cases) {
        const DialogSize size = GrownDialogSize(c.width, c.height, c.viewLeft, c.viewTop);
        EXPECT_EQ(size.width, c.grownWidth) << c.width;
        EXPECT_EQ(size.height, c.grownHeight) << c.height;
    }
}

TEST(SliderControl, NotifiesTheUsersMovesOnly)
{
    SliderControl slider(Qt::Vertical, nullptr);
    QSignalSpy moves(&slider, &QSlider::valueChanged);
    slider.SetRange(-9, 0);
    slider.SetPosition(-4);
    slider.SetRange(-3, 0);  // clamps the position: still the program's doing
    EXPECT_EQ(slider.Position(), -3);
    EXPECT_EQ(moves.count(), 0);

    EXPECT_TRUE(slider.invertedAppearance());  // smallest value at the top
    QTest::keyClick(&slider, Qt::Key_Up);      // the thumb goes up, towards the smallest value
    EXPECT_EQ(slider.Position(), -3);
    QTest::keyClick(&slider, Qt::Key_Down);
    EXPECT_EQ(slider.Position(), -2);
    QTest::keyClick(&slider, Qt::Key_End);
    EXPECT_EQ(slider.Position(), 0);
    EXPECT_EQ(moves.count(), 2);
}

TEST(SpinEditControl, ReportsEveryChangeOfItsTextAndNoSameValue)
{
    SpinEditControl spin(nullptr);
    spin.setLocale(QLocale(QLocale::English));
    QSignalSpy changes(&spin, &QSpinBox::textChanged);
    spin.SetRange(0, 5000);
    EXPECT_EQ(changes.count(), 0);
    spin.SetPosition(1234);
    EXPECT_EQ(spin.text(), "1,234");
    EXPECT_EQ(changes.count(), 1);
    spin.SetPosition(1234);
    EXPECT_EQ(changes.count(), 1);

    spin.SetRange(0, 1000);  // the position moves into the new range, and shows it
    EXPECT_EQ(spin.Position(), 1000);
    EXPECT_EQ(changes.count(), 2);

    spin.selectAll();
    QTest::keyClicks(&spin, "37");
    EXPECT_EQ(spin.Position(), 37);
    EXPECT_EQ(changes.count(), 4);
    QTest::keyClicks(&spin, "00");  // 3700 is beyond the range: not taken up
    EXPECT_EQ(spin.Position(), 370);
    QTest::keyClick(&spin, Qt::Key_Up);  // the up-down's arrow
    EXPECT_EQ(spin.Position(), 371);
}

TEST(SpinEditControl, TakesTheLowSixteenBitsThenHoldsTheRange)
{
    struct Case {
        int32_t minimum, maximum, handed, position;
    };
    const Case cases[] = {
        {0, 511, 299, 299},
        {0, 511, -1, 0},
        {0, 511, 512, 511},
        {0, 40000, 34999, 0},        // low 16 bits: -30537
        {0, 70000, 65536 + 12, 12},
        {0, 70000, 32767, 32767},
    };
    for (const Case& c : cases) {
        SpinEditControl spin(nullptr);
        spin.SetRange(c.minimum, c.maximum);
        spin.SetPositionFromLow16Bits(c.handed);
        EXPECT_EQ(spin.Position(), c.position) << c.handed;
    }
}

// The Windows controls hold a position by raising it to the minimum, then lowering it to the
// maximum; a reversed range is one they keep as it is.
TEST(SliderControl, AReversedRangeHoldsItsMaximumOnly)
{
    struct Case {
        int32_t minimum, maximum, handed, position;
    };
    const Case cases[] = {
        {1, 0, 0, 0},  // no slices: the slice shown is 0
        {1, 0, 5, 0},
        {1, 0, -7, 0},
        {2147483647, -2147483647 - 1, 2147483647, -2147483647 - 1},
        {-5, 5, -9, -5},
        {-5, 5, 9, 5},
    };
    for (const Case& c : cases) {
        SliderControl slider(Qt::Horizontal, nullptr);
        slider.SetRange(c.minimum, c.maximum);
        slider.SetPosition(c.handed);
        EXPECT_EQ(slider.Position(), c.position) << c.minimum << ".." << c.maximum << " " << c.handed;
    }
}

TEST(SpinEditControl, AReversedRangeHoldsTheNumbersBetweenItsEnds)
{
    struct Case {
        int32_t minimum, maximum, handed, position;
        bool shortHandOver;
    };
    const Case cases[] = {
        {0, -1, -1, -1, false},  // an axis of no voxels: its maximum's place
        {0, -1, 0, 0, false},
        {0, -1, 1, -1, false},  // the clipping rule's minimum + 1: held at the maximum
        {0, -1, 1, -1, true},
        {0, -1, -5, -1, false},
        {0, 511, 600, 511, false},
        {0, 511, -3, 0, false},
    };
    for (const Case& c : cases) {
        SpinEditControl spin(nullptr);
        spin.SetRange(c.minimum, c.maximum);
        if (c.shortHandOver)
            spin.SetPositionFromLow16Bits(c.handed);
        else
            spin.SetPosition(c.handed);
        EXPECT_EQ(spin.Position(), c.position) << c.minimum << ".." << c.maximum << " " << c.handed;
        EXPECT_EQ(spin.text(), QString::number(c.position));
    }
}

// Numbers as wide as the window's edits ever show, in an edit as narrow as template 102's
// Min edit: the whole number is on the line, unscrolled; a short one keeps the dialog's font.
TEST(WholeTextEdit, ShowsItsWholeTextInTheLargestFontThatFits)
{
    QWidget dialog;
    dialog.setFont(QFont("Calibri", 11, QFont::Bold));
    const DialogUnits units = DialogUnits::ForFont(dialog.font());
    WholeTextEdit edit("", &dialog);
    edit.setGeometry(units.ToPixels(201, 0, 23, 12));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const char* number : {"3071", "-32768", "65535", "2147483647", "-2147483648"}) {
        SCOPED_TRACE(number);
        edit.setText(number);
        // The caret's place at either end of the text, once painted: QLineEdit scrolls a text
        // it cannot show whole, and then the ends lie closer than the text is wide.
        edit.setCursorPosition(0);
        edit.repaint();
        const auto caret = [&edit] { return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().left(); };
        const int start = caret();
        edit.end(false);
        edit.repaint();
        EXPECT_EQ(caret() - start, edit.fontMetrics().horizontalAdvance(number));
        EXPECT_EQ(edit.geometry(), units.ToPixels(201, 0, 23, 12));
        // The largest size that fits: one pixel more would not.
        QFont larger = edit.font();
        larger.setPixelSize(QFontInfo(edit.font()).pixelSize() + 1);
        if (edit.font() != dialog.font()) {
            EXPECT_GT(QFontMetrics(larger).horizontalAdvance(number) + 1, edit.TextRoom());
        }
    }
    edit.setText("3071");
    EXPECT_EQ(edit.font(), dialog.font());
}

namespace {
// The probe template's ids; AbsentId names no control of it.
enum ProbeControl : int { ProbeUpDownId = 1013, ProbeEditId = 1014, AbsentId = 1027, ProbeButtonId = 1028 };

// A template dialog that counts its initialisations and notes whether it was already visible.
class ProbeDialog : public TemplateDialog {
public:
    explicit ProbeDialog(const DialogTemplate& layout) : TemplateDialog(layout, nullptr) {}
    int initialisations = 0;
    bool visibleAtInitialisation = false;

private:
    void OnInitDialog() override
    {
        ++initialisations;
        visibleAtInitialisation = isVisible();
    }
};
}  // namespace

TEST(TemplateDialog, BuildsItsFrameAndControlsAndInitialisesOnceAsItFirstComesUp)
{
    for (const DialogFrame frame : {DialogFrame::Sizing, DialogFrame::Modal}) {
        SCOPED_TRACE(frame == DialogFrame::Sizing ? "sizing" : "modal");
        const DialogTemplate layout = {
            7, "Probe", frame, 10, 20, 100, 50, "Calibri", 11, false,
            {{ProbeEditId, ControlKind::NumberEdit, "", 4, 4, 30, 12},
             {ProbeUpDownId, ControlKind::UpDown, "", 34, 4, 9, 12, ProbeEditId},
             {ProbeButtonId, ControlKind::PushButton, "quit", 50, 4, 40, 14}}};
        ProbeDialog dialog(layout);
        const DialogUnits units = DialogUnits::ForFont(dialog.font());
        EXPECT_EQ(dialog.windowTitle(), "Probe");
        EXPECT_EQ(dialog.size(), QSize(units.ToPixelsX(100), units.ToPixelsY(50)));
        EXPECT_EQ(dialog.minimumSize() == dialog.maximumSize(), frame == DialogFrame::Modal);
        EXPECT_EQ(bool(dialog.windowFlags() & Qt::WindowCloseButtonHint), frame == DialogFrame::Modal);
        if (frame == DialogFrame::Sizing) {
            EXPECT_EQ(dialog.pos(), QPoint(units.ToPixelsX(10), units.ToPixelsY(20)));
        }

        auto* spin = dialog.control<SpinEditControl>(ProbeEditId);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(dialog.control(ProbeUpDownId), spin);
        EXPECT_EQ(spin->geometry(), units.ToPixels(4, 4, 30, 12));
        EXPECT_EQ(dialog.control<QPushButton>(ProbeButtonId)->text(), "quit");
        EXPECT_EQ(dialog.control<QPushButton>(ProbeEditId), nullptr);
        EXPECT_EQ(dialog.control(AbsentId), nullptr);

        EXPECT_EQ(dialog.initialisations, 0);
        dialog.show();
        dialog.hide();
        dialog.show();
        EXPECT_EQ(dialog.initialisations, 1);
        EXPECT_FALSE(dialog.visibleAtInitialisation);
    }
}

namespace {
// What a save dialog offered: its filters as set, and as its file-type box shows them.
struct OfferedFilters {
    QStringList set;
    QStringList shown;
};

std::function<bool(QWidget*)> ChooseFile(const QString& path, OfferedFilters* filters = nullptr)
{
    return [path, filters](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr)
            return false;
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->defaultSuffix(), "");
        if (filters != nullptr) {
            filters->set = dialog->nameFilters();
            const auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            for (int k = 0; types != nullptr && k < types->count(); ++k)
                filters->shown.append(types->itemText(k));
        }
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept, reached through QDialog's
        }
        return true;
    };
}

std::function<bool(QWidget*)> Answer(QMessageBox::StandardButton button)
{
    return [button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr || box->button(button) == nullptr)
            return false;
        box->button(button)->click();
        return true;
    };
}
}  // namespace

TEST(QtModalPrompts, ShowsAModalBoxTitledQuarnelWithOneOkButton)
{
    QString title;
    QString text;
    qsizetype buttons = 0;
    ModalAnswers answers({[&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return false;
        title = box->windowTitle();
        text = box->text();
        buttons = box->buttons().size();
        box->button(QMessageBox::Ok)->click();
        return true;
    }});
    QtModalPrompts().ShowMessageBox(nullptr, "drop only one folder\n");
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(title, "quarnel");
    EXPECT_EQ(text, "drop only one folder\n");
    EXPECT_EQ(buttons, 1);
}

TEST(QtModalPrompts, SaveDialogAsksBeforeCreatingAFile)
{
    TempFolder folder;
    const QString fresh = QString::fromStdString(folder.file("fresh.traw3D_ss"));
    const QString existing = QString::fromStdString(folder.file("existing.traw3D_ss"));
    std::ofstream(existing.toStdString()) << "old";
    const std::string label = "traw signed short 3D (*traw3D_ss)";
    const std::string pattern = "*.traw3D_ss";

    // The path chosen, under the first filter.
    auto ask = [&label, &pattern]() -> std::optional<std::string> {
        const std::optional<ChosenSavePath> chosen = QtModalPrompts().AskSavePath(nullptr, {{label, pattern, {}}});
        if (!chosen)
            return std::nullopt;
        EXPECT_EQ(chosen->filter, 0u);
        return chosen->path;
    };
    OfferedFilters filters;
    {
        ModalAnswers answers({ChooseFile(fresh, &filters), Answer(QMessageBox::Yes)});
        EXPECT_EQ(ask(), fresh.toStdString());
        EXPECT_EQ(answers.answered(), 2u);
        // The pattern is Qt's from the last parentheses; the user sees the label alone.
        EXPECT_EQ(filters.set, QStringList{"traw signed short 3D (*traw3D_ss) (*.traw3D_ss)"});
        EXPECT_EQ(filters.shown, QStringList{QString::fromStdString(label)});
    }
    {
        ModalAnswers answers({ChooseFile(existing)});
        EXPECT_EQ(ask(), existing.toStdString());
    }
    {
        // No returns to the dialog, which is then cancelled.
        ModalAnswers answers({ChooseFile(fresh), Answer(QMessageBox::No), ChooseFile("")});
        EXPECT_EQ(ask(), std::nullopt);
        EXPECT_EQ(answers.answered(), 3u);
    }
}

// What is written is the file the extension rule makes of the name typed: when that file
// exists, the question is whether to replace it, never whether to create the name typed.
TEST(QtModalPrompts, SaveDialogAsksBeforeReplacingTheFileTheRuleMakes)
{
    TempFolder folder;
    const std::string existing = folder.file("name.traw3D_ss");
    std::ofstream(existing) << "old";
    const QString typed = QString::fromStdString(folder.file("name"));
    const QString fresh = QString::fromStdString(folder.file("fresh"));
    const auto rule = [](const std::string& chosen) { return chosen + ".traw3D_ss"; };
    QString asked;
    const auto answer = [&asked](QMessageBox::StandardButton button) {
        return [&asked, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr || box->button(button) == nullptr)
                return false;
            asked = box->text();
            box->button(button)->click();
            return true;
        };
    };
    const auto ask = [&]() -> std::optional<std::string> {
        const std::optional<ChosenSavePath> chosen = QtModalPrompts().AskSavePath(nullptr, {{"label", "*.traw3D_ss", rule}});
        if (!chosen)
            return std::nullopt;
        return chosen->path;
    };
    {
        ModalAnswers answers({ChooseFile(typed), answer(QMessageBox::Yes)});
        EXPECT_EQ(ask(), typed.toStdString());
        EXPECT_EQ(asked.toStdString(), existing + "\nThis file already exists.\nDo you want to replace it?");
    }
    {
        // No returns to the dialog, which is then cancelled.
        ModalAnswers answers({ChooseFile(typed), answer(QMessageBox::No), ChooseFile("")});
        EXPECT_EQ(ask(), std::nullopt);
        EXPECT_EQ(answers.answered(), 3u);
    }
    {
        // A name whose file is new is asked about as the file that will be written.
        ModalAnswers answers({ChooseFile(fresh), answer(QMessageBox::Yes)});
        EXPECT_EQ(ask(), fresh.toStdString());
        EXPECT_EQ(asked, fresh + ".traw3D_ss\nThis file does not exist.\nDo you want to create it?");
    }
    EXPECT_EQ(FileText(existing), "old");
}

// The filter the user picks in the dialog's file-type box is the one answered, though the box
// shows the labels alone; the question names the file its rule makes.
TEST(QtModalPrompts, SaveDialogAnswersTheFilterPickedInItsTypeBox)
{
    TempFolder folder;
    const std::vector<SaveFilter> filters = {
        {"traw signed short 3D (*traw3D_ss)", "*.traw3D_ss", [](const std::string& c) { return c + ".traw3D_ss"; }},
        {"NIfTI-1 (*.nii *.nii.gz)", "*.nii *.nii.gz", [](const std::string& c) { return c + ".nii"; }}};
    const QString typed = QString::fromStdString(folder.file("x"));
    for (int picked : {1, 0}) {
        SCOPED_TRACE(picked);
        QString asked;
        // As the user picks it: the box's arrow keys, from the first.
        ModalAnswers answers({SaveDialogStep(typed, picked),
                              [&](QWidget* modal) {
                                  auto* box = qobject_cast<QMessageBox*>(modal);
                                  if (box == nullptr)
                                      return false;
                                  asked = box->text();
                                  box->button(QMessageBox::Yes)->click();
                                  return true;
                              }});
        const std::optional<ChosenSavePath> chosen = QtModalPrompts().AskSavePath(nullptr, filters);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->filter, static_cast<size_t>(picked));
        EXPECT_EQ(chosen->path, typed.toStdString());
        EXPECT_EQ(asked, typed + (picked == 1 ? ".nii" : ".traw3D_ss") +
                             "\nThis file does not exist.\nDo you want to create it?");
    }
}

TEST(QtModalPrompts, FolderChooserGivesTheFolderChosenOrNothing)
{
    TempFolder folder;
    const auto choose = [](const QString& path) {
        return [path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr)
                return false;
            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(path);
                static_cast<QDialog*>(dialog)->accept();
            }
            return true;
        };
    };
    {
        ModalAnswers answers({choose(QString::fromStdString(folder.path()))});
        EXPECT_EQ(QtModalPrompts().AskFolder(nullptr), folder.path());
    }
    {
        ModalAnswers answers({choose(QString())});
        EXPECT_EQ(QtModalPrompts().AskFolder(nullptr), std::nullopt);
        EXPECT_EQ(answers.answered(), 1u);
    }
}

TEST(QtModalPrompts, RunModalTellsOkFromCancel)
{
    struct Case {
        std::function<void(QDialog*)> end;
        bool accepted;
    };
    const Case cases[] = {
        {[](QDialog* dialog) { dialog->accept(); }, true},
        {[](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, false},
        {[](QDialog* dialog) { dialog->close(); }, false},
    };
    for (const Case& c : cases) {
        QDialog dialog;
        ModalAnswers answers({[&](QWidget* modal) {
            if (modal != &dialog)
                return false;
            c.end(&dialog);
            return true;
        }});
        EXPECT_EQ(QtModalPrompts().RunModal(dialog), c.accepted);
        EXPECT_EQ(answers.answered(), 1u);
    }
}

// Keys that reach a window within half a second after a modal dialog closed are dropped;
// before any modal dialog, and after the half second, they take their usual way.
TEST(ModalKeyGuard, DropsTheKeysOfHalfASecondAfterAModalDialogClosed)
{
    using namespace std::chrono_literals;
    auto now = std::chrono::steady_clock::time_point() + 1h;
    QDialog window;
    auto* edit = new QLineEdit(&window);
    const ModalKeyGuard guard(window, [&now] { return now; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    QSignalSpy rejected(&window, &QDialog::rejected);
    const auto press = [&](Qt::Key key) {
        window.setVisible(true);
        QTest::keyClick(window.windowHandle(), key);
    };

    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(edit->text(), "ab");
    press(Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);

    QDialog modal(&window);
    modal.setModal(true);
    modal.show();
    modal.hide();
    struct Step {
        std::chrono::milliseconds after;
        bool passes;
    };
    const Step steps[] = {{0ms, false}, {200ms, false}, {500ms, false}, {501ms, true}, {10000ms, true}};
    const auto closed = now;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.after.count());
        now = closed + step.after;
        const int before = rejected.count();
        QTest::keyClicks(edit, "c");
        press(Qt::Key_Escape);
        EXPECT_EQ(rejected.count() - before, step.passes ? 1 : 0);
        EXPECT_EQ(edit->text().endsWith("c"), step.passes);
        edit->setText("ab");
    }
    // A dialog that is not modal is no reason to drop a key.
    QDialog modeless(&window);
    modeless.show();
    modeless.hide();
    const int before = rejected.count();
    press(Qt::Key_Escape);
    EXPECT_EQ(rejected.count() - before, 1);
}

// The folder chooser and the save dialog start where the user last chose, for their kind, and
// offer the recent folders, newest first, from the settings file between runs.
TEST(QtModalPrompts, FileDialogsStartInTheLastFolderAndOfferTheRecentOnes)
{
    TempFolder settings;
    TempFolder first;
    TempFolder second;
    TempFolder saved;
    const QString file = QString::fromStdString(settings.file("quarnel/folders.conf"));
    const QString firstPath = QString::fromStdString(first.path());
    const QString secondPath = QString::fromStdString(second.path());
    const QString savedPath = QString::fromStdString(saved.path());
    QString startedIn;
    QStringList offered;
    const auto chooseFolder = [&](const QString& folder) {
        return [&, folder](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr)
                return false;
            startedIn = dialog->directory().absolutePath();
            offered = dialog->history();
            dialog->selectFile(folder);
            static_cast<QDialog*>(dialog)->accept();
            return true;
        };
    };
    {
        QtModalPrompts prompts{FolderMemory(file)};
        const ModalAnswers answers({chooseFolder(firstPath)});
        EXPECT_EQ(prompts.AskFolder(nullptr), first.path());
    }
    {
        QtModalPrompts prompts{FolderMemory(file)};
        const ModalAnswers answers({chooseFolder(secondPath)});
        EXPECT_EQ(prompts.AskFolder(nullptr), second.path());
        EXPECT_EQ(startedIn, firstPath);
        EXPECT_EQ(offered, QStringList{firstPath});
    }
    // The first save starts where a folder was last opened; a later one where the last file went.
    QtModalPrompts prompts{FolderMemory(file)};
    const std::vector<SaveFilter> filter = {{"label", "*.traw3D_ss", {}}};
    std::ofstream(saved.file("x.traw3D_ss")) << "old";
    for (const QString& expected : {secondPath, savedPath}) {
        const ModalAnswers answers({[&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr)
                return false;
            startedIn = dialog->directory().absolutePath();
            offered = dialog->history();
            dialog->selectFile(QString::fromStdString(saved.file("x.traw3D_ss")));
            static_cast<QDialog*>(dialog)->accept();
            return true;
        }});
        ASSERT_TRUE(prompts.AskSavePath(nullptr, filter));
        EXPECT_EQ(startedIn, expected);
    }
    EXPECT_EQ(offered, (QStringList{savedPath, secondPath, firstPath}));
    {
        const ModalAnswers answers({chooseFolder(firstPath)});
        EXPECT_EQ(prompts.AskFolder(nullptr), first.path());
        EXPECT_EQ(startedIn, secondPath);
    }
    EXPECT_EQ(FolderMemory(file).Recent(), (QStringList{firstPath, savedPath, secondPath}));
    // A folder that has gone is neither started in nor offered; without a file nothing is kept.
    QDir(secondPath).removeRecursively();
    {
        QtModalPrompts again{FolderMemory(file)};
        const ModalAnswers answers({chooseFolder(firstPath)});
        again.AskFolder(nullptr);
        EXPECT_EQ(offered, (QStringList{firstPath, savedPath}));
    }
    FolderMemory none;
    none.NoteOpened(firstPath);
    EXPECT_TRUE(none.Recent().isEmpty());
    EXPECT_TRUE(none.LastOpened().isEmpty());
}

TEST(FolderMemory, KeepsTheNewestFoldersOnly)
{
    TempFolder settings;
    FolderMemory memory(QString::fromStdString(settings.file("folders.conf")));
    for (int k = 0; k < 12; ++k)
        memory.NoteOpened(QStringLiteral("/f%1").arg(k));
    memory.NoteSaved(QStringLiteral("/f5"));
    const QStringList recent = memory.Recent();
    ASSERT_EQ(recent.size(), FolderMemory::kRecentCount);
    EXPECT_EQ(recent.front(), "/f5");
    EXPECT_EQ(recent[1], "/f11");
    EXPECT_EQ(recent.count("/f5"), 1);
    EXPECT_EQ(memory.LastOpened(), "/f11");
    EXPECT_EQ(memory.LastSaved(), "/f5");
}

// The table of rows to pick one of, on its own and as the program's modal prompt runs it.
#include "tests/gui/ModalAnswers.h"
#include "toolkit/ChoiceTableDialog.h"
#include "toolkit/QtModalPrompts.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

namespace {
// width x height grey levels that differ from pixel to neighbouring pixel.
QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = static_cast<uchar>((x * 4 + y * 3) % 256);
    return image;
}

// Whether picture appears pixel for pixel somewhere in shown.
bool Shows(const QImage& shown, const QImage& picture)
{
    // Both images get the same format with 4 bytes per pixel, so that whole rows can be compared
    // as memory whatever formats they came in.
    const QImage in = shown.convertToFormat(QImage::Format_RGB32);
    const QImage part = picture.convertToFormat(QImage::Format_RGB32);
    const size_t rowBytes = static_cast<size_t>(part.width()) * 4;
    // Tries each position where the picture fits completely. If it is larger than the image there
    // is none, and the answer is no.
    for (int top = 0; top + part.height() <= in.height(); ++top) {
        for (int left = 0; left + part.width() <= in.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < part.height(); ++y)
                same = std::memcmp(in.constScanLine(top + y) + left * 4, part.constScanLine(y), rowBytes) == 0;
            if (same)
                return true;
        }
    }
    return false;
}

ChoiceTable ThreeRows()
{
    ChoiceTable choices;
    choices.question = "3 series found in /data\nWhich one is to be loaded?";
    choices.headings = {"Picture", "Name", "Size"};
    // One row for each way a picture is handled: one that just fits in 64 x 64, none at all, and
    // one too wide. The cells start at the second heading, as the picture takes the first column.
    choices.rows = {{Pattern(64, 64), {"first", "4 x 4"}},
                    {QImage(), {"second", "6 x 5"}},
                    {Pattern(128, 32), {"third", "128 x 32"}}};
    return choices;
}

// A click (or a double-click) on a cell of dialog's table, as the window system delivers it.
void ClickCell(ChoiceTableDialog& dialog, int row, int column, bool twice = false)
{
    QTableWidget& table = *dialog.table();
    // The item's rectangle is relative to the table's viewport, while the click goes to the
    // dialog's window, so the point has to be mapped. The window handle exists only once the
    // dialog has been shown.
    const QPoint at = table.viewport()->mapTo(&dialog, table.visualItemRect(table.item(row, column)).center());
    if (twice)
        QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

TEST(ChoiceTableDialog, ShowsTheQuestionHeadingsCellsAndPicturesWithTheFirstRowSelected)
{
    const ChoiceTable choices = ThreeRows();
    ChoiceTableDialog dialog(choices);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget& table = *dialog.table();
    EXPECT_EQ(dialog.question()->text(), "3 series found in /data\nWhich one is to be loaded?");
    ASSERT_EQ(table.columnCount(), 3);
    ASSERT_EQ(table.rowCount(), 3);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(table.horizontalHeaderItem(column)->text().toStdString(), choices.headings[column]);
    // Starts at column 1 because column 0 holds the picture, which is why the cells are looked up
    // with column - 1.
    for (int row = 0; row < 3; ++row)
        for (int column = 1; column < 3; ++column)
            EXPECT_EQ(table.item(row, column)->text().toStdString(), choices.rows[row].cells[column - 1]);
    // A row is selected before the user has done anything, so OK can be pressed at once.
    EXPECT_EQ(dialog.SelectedRow(), 0u);
    EXPECT_TRUE(dialog.okButton()->isEnabled());

    // Each picture as it is, one larger than 64 x 64 shrunk to fit, none where there is none;
    // row 0 is looked at unselected, as the selection's colour would tint it.
    table.selectRow(1);
    // Grabs what is really painted, which also shows that the cell neither crops nor scales the
    // picture.
    const QImage firstCell = table.viewport()->grab(table.visualItemRect(table.item(0, 0))).toImage();
    EXPECT_TRUE(Shows(firstCell, choices.rows[0].picture));
    EXPECT_TRUE(table.item(1, 0)->data(Qt::DecorationRole).isNull());
    // 128 x 32 is halved to 64 x 16: the longer side sets the scale and the proportions stay.
    EXPECT_EQ(table.item(2, 0)->data(Qt::DecorationRole).value<QPixmap>().size(), QSize(64, 16));
    EXPECT_GE(table.rowHeight(0), 64);
    EXPECT_FALSE(table.item(0, 1)->flags() & Qt::ItemIsEditable);

    // With no row selected there is nothing to return, so OK has to be disabled.
    table.clearSelection();
    EXPECT_EQ(dialog.SelectedRow(), std::nullopt);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
}

TEST(QtModalPrompts, ChooseRowTakesTheRowPickedOrNone)
{
    struct Case {
        const char* name;
        std::function<void(ChoiceTableDialog&)> user;
        std::optional<size_t> row;
    };
    // Each case is one way to end the dialog, with the row counted from 0. The ways that accept
    // return the selected row, and those that dismiss the dialog return none, whatever is
    // selected.
    const Case cases[] = {
        {"OK at once", [](ChoiceTableDialog& d) { d.okButton()->click(); }, 0},
        {"a click on the second row, then OK",
         [](ChoiceTableDialog& d) {
             // Clicks the last column, not the picture: a click on one cell is enough to pick its
             // row.
             ClickCell(d, 1, 2);
             d.okButton()->click();
         },
         1},
        {"a double-click on the third row", [](ChoiceTableDialog& d) { ClickCell(d, 2, 1, true); }, 2},
        {"down, then Enter in the table",
         [](ChoiceTableDialog& d) {
             d.table()->setFocus();
             // The first row is selected from the start, so one step down gives row 1, and Return
             // accepts it without a click on OK.
             QTest::keyClick(d.table(), Qt::Key_Down);
             QTest::keyClick(d.table(), Qt::Key_Return);
         },
         1},
        {"a click on the second row, then Cancel",
         [](ChoiceTableDialog& d) {
             // Picks a row first, so that the case shows Cancel discarding a selection the user
             // made and not just the initial one.
             ClickCell(d, 1, 1);
             d.cancelButton()->click();
         },
         std::nullopt},
        {"Escape", [](ChoiceTableDialog& d) { QTest::keyClick(d.table(), Qt::Key_Escape); }, std::nullopt},
        {"the close box", [](ChoiceTableDialog& d) { d.close(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        QString question;
        // The answer runs inside ChooseRow, which blocks until the dialog ends. It captures by
        // reference, which works because title, question and c live through the whole turn of the
        // loop.
        ModalAnswers answers({[&](QWidget* modal) {
            auto* dialog = qobject_cast<ChoiceTableDialog*>(modal);
            if (dialog == nullptr)
                return false;
            title = dialog->windowTitle();
            question = dialog->question()->text();
            c.user(*dialog);
            return true;
        }});
        // The temporary table lives until the end of this full expression, and so for as long as
        // the dialog is open.
        EXPECT_EQ(QtModalPrompts().ChooseRow(nullptr, ThreeRows()), c.row);
        // Exactly one modal window was answered, so the choice needed no second prompt.
        EXPECT_EQ(answers.answered(), 1u);
        EXPECT_EQ(title, "quarnel");
        EXPECT_EQ(question, "3 series found in /data\nWhich one is to be loaded?");
    }
}

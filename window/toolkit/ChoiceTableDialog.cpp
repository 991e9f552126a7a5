/*
 * Shows a table of choices and reports which row is picked. The constructor copies the pictures
 * and texts into table items, connects the buttons and the selection, selects the first row and
 * lets FitTable size the table to its contents. The selection lives in the table alone: the OK
 * button's state and the caller's answer both come from SelectedRow. Sorting is not turned on, so
 * a row number there is also the index into the rows passed in.
 */
#include "toolkit/ChoiceTableDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The table grows to show this many rows and this wide before it scrolls instead.
constexpr int kRowsShown = 6;
// In pixels, frame and scroll bar included.
constexpr int kWidestTable = 1000;

QString Local(const std::string& text)
{
    return QString::fromUtf8(text);
}
}  // namespace

ChoiceTableDialog::ChoiceTableDialog(const ChoiceTable& choices, QWidget* parent) : QDialog(parent)
{
    question_ = new QLabel(Local(choices.question), this);
    table_ = new QTableWidget(static_cast<int>(choices.rows.size()), static_cast<int>(choices.headings.size()), this);
    QStringList headings;
    for (const std::string& heading : choices.headings)
        headings.append(Local(heading));
    table_->setHorizontalHeaderLabels(headings);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setIconSize(QSize(choices.pictureSide, choices.pictureSide));
    const QSize side(choices.pictureSide, choices.pictureSide);
    for (size_t row = 0; row < choices.rows.size(); ++row) {
        const ChoiceRow& choice = choices.rows[row];
        const int r = static_cast<int>(row);
        auto* picture = new QTableWidgetItem;
        if (!choice.picture.isNull()) {
            // Only a picture too large is scaled, so a small one is not blown up: with a side of
            // 64, 128 x 32 becomes 64 x 16 and 40 x 40 stays.
            const bool fits = choice.picture.width() <= side.width() && choice.picture.height() <= side.height();
            const QImage shown =
                fits ? choice.picture : choice.picture.scaled(side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            picture->setData(Qt::DecorationRole, QPixmap::fromImage(shown));
        }
        table_->setItem(r, 0, picture);
        // Cell n goes to column n + 1, after the picture. Cells beyond the headings are dropped:
        // ten headings take cells 0 to 8.
        for (size_t cell = 0; cell < choice.cells.size() && cell + 1 < choices.headings.size(); ++cell)
            table_->setItem(r, static_cast<int>(cell + 1), new QTableWidgetItem(Local(choice.cells[cell])));
        for (int column = 0; column < table_->columnCount(); ++column) {
            // A row with fewer cells than headings has columns without an item, for which item()
            // returns null.
            if (QTableWidgetItem* item = table_->item(r, column))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(question_);
    column->addWidget(table_);
    column->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // Selected before accepting, so that SelectedRow gives the row clicked even if the
        // selection was elsewhere.
        table_->selectRow(row);
        accept();
    });
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { ok_->setEnabled(SelectedRow().has_value()); });
    if (!choices.rows.empty())
        table_->selectRow(0);
    // An empty table selects nothing and so sends no selection signal; this call is what turns OK
    // off then.
    ok_->setEnabled(SelectedRow().has_value());
    FitTable();
}

std::optional<size_t> ChoiceTableDialog::SelectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
    // Nothing is selected in an empty table, or once the user has cleared the selection.
    if (ranges.isEmpty())
        return std::nullopt;
    // Single selection of whole rows leaves one range of one row, so its top row is the answer.
    return static_cast<size_t>(ranges.constFirst().topRow());
}

void ChoiceTableDialog::FitTable()
{
    // Every column as wide as its widest text, and the table as large as its rows need, up to
    // a size that leaves the dialog on the screen.
    table_->resizeColumnsToContents();
    // Needs the items in place, so the constructor calls FitTable after filling the table; the row
    // heights measured here are summed below.
    table_->resizeRowsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    const int frame = 2 * table_->frameWidth();
    int width = frame;
    for (int column = 0; column < table_->columnCount(); ++column)
        width += table_->columnWidth(column);
    // Rows beyond those shown bring a vertical scroll bar, which must not take a column's room.
    if (table_->rowCount() > kRowsShown)
        width += table_->verticalScrollBar()->sizeHint().width();
    // The header's size hint is used because the dialog has not been laid out yet and the header's
    // actual height is not settled.
    int height = frame + table_->horizontalHeader()->sizeHint().height();
    for (int row = 0; row < std::min(table_->rowCount(), kRowsShown); ++row)
        height += table_->rowHeight(row);
    // A minimum, so the user can still enlarge the dialog. Ten rows count as six in the height,
    // and columns adding up to 1200 pixels give a width of 1000 and scroll sideways.
    table_->setMinimumSize(std::min(width, kWidestTable), height);
}

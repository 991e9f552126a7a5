#pragma once

#include <QDialog>
#include <QImage>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// One row the user may pick: a small picture (a null image leaves its cell empty) and the texts
// of its other cells, left to right.
struct ChoiceRow {
    QImage picture;
    std::vector<std::string> cells;
};

// A table to pick one row of: a line of text above it, the headings of its columns (the
// pictures' column first), and its rows. A picture larger than pictureSide either way is
// shrunk to fit, its proportions kept.
struct ChoiceTable {
    std::string question;
    std::vector<std::string> headings;
    std::vector<ChoiceRow> rows;
    int pictureSide = 64;
};

// A ChoiceTable in a dialog, its first row selected. OK (or Enter) takes the selected row, a
// double-click takes the row clicked; Cancel, Escape and the close box take none. Only whole
// rows are selected, one at a time, and no cell is edited.
class ChoiceTableDialog : public QDialog {
    Q_OBJECT
public:
    ChoiceTableDialog(const ChoiceTable& choices, QWidget* parent = nullptr);

    // The row selected now; nothing when none is.
    std::optional<size_t> SelectedRow() const;

    QLabel* question() const { return question_; }
    QTableWidget* table() const { return table_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void FitTable();

    QLabel* question_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

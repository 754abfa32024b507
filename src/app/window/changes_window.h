#pragma once
#include <QWidget>
#include <vector>

#include "app/shell/change_rows.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace torumek {

class ChangesFilter;
class ChangesModel;

// A window of its own beside Form1: the changes of one check file or trace
// file as a table, sortable, filtered by kind and text, the chosen rows
// copied as tab-separated lines, the current row whole below the table.
class ChangesWindow final : public QWidget {
    Q_OBJECT
public:
    ChangesWindow(const QString& fileName, std::vector<ChangeRow> rows, QWidget* parent = nullptr);

    // The selected rows in the table's order, a line each, columns parted by tabs.
    QString selectedRowsText() const;
    void copySelectedRows() const;
    // A line above the table, for what the rows leave out.
    void setNote(const QString& note);
    // Other rows, of the file named in the title.
    void setRows(const QString& fileName, std::vector<ChangeRow> rows);
    // A button below the table, and the line beside it that says what it did.
    void addButton(QWidget* button);
    void setStatus(const QString& status);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDetail();

    ChangesModel* model_;
    ChangesFilter* filter_;
    QLabel* note_;
    QLabel* status_;
    QBoxLayout* buttons_;
    QComboBox* kind_;
    QLineEdit* text_;
    QTableView* table_;
    QPlainTextEdit* detail_;
};

}  // namespace torumek

/*
 * Shows a finished game's results as a table in a modeless dialog, sized so that the whole table
 * is seen at once. SetRows keeps the rows and Fill builds the title, headers and cells from that
 * copy. A change of language runs Fill again, so the rows have to stay stored after they are
 * shown.
 */
#include "ResultsWindow.h"

#include "Language.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gubra {

ResultsWindow::ResultsWindow(QWidget* parent) : QDialog(parent), table_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("VysledkyForm"));
    setModal(false);
    table_->setObjectName(QStringLiteral("VysledkyTabulka"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->verticalHeader()->hide();
    // Fill writes five headers and the cells 0 to 4 of each row; this count has to agree with
    // both.
    table_->setColumnCount(5);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
}

void ResultsWindow::SetRows(std::vector<Row> rows) {
    rows_ = std::move(rows);
    Fill();
}

void ResultsWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Fill();
    QDialog::changeEvent(event);
}

void ResultsWindow::Fill() {
    setWindowTitle(QCoreApplication::translate("Texts", "Výsledky"));
    table_->setHorizontalHeaderLabels({QCoreApplication::translate("Texts", "Místo"),
                                       QCoreApplication::translate("Texts", "Hráč"),
                                       QCoreApplication::translate("Texts", "Barva"),
                                       QCoreApplication::translate("Texts", "Tahů"),
                                       QCoreApplication::translate("Texts", "Konec")});
    // Set before the loop, because setItem needs its row to exist. The table owns the items and
    // deletes the old ones as they are replaced.
    table_->setRowCount(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i) {
        const Row& r = rows_[std::size_t(i)];
        auto* place = new QTableWidgetItem(r.place ? OrdinalText(r.place) : QStringLiteral("–"));
        auto* colour = new QTableWidgetItem();
        colour->setBackground(r.colour);
        // Resigning is tested first, so a player who resigned is shown so even if he has a place.
        // With neither, the cell stays empty.
        const QString end = r.resigned    ? QCoreApplication::translate("Texts", "vzdal")
                            : r.place > 0 ? QCoreApplication::translate("Texts", "dokončil")
                                          : QString();
        const QString items[] = {QString(), InLanguageInUse(r.name, r.seat), QString(),
                                 QString::number(r.moves), end};
        table_->setItem(i, 0, place);
        table_->setItem(i, 1, new QTableWidgetItem(items[1]));
        table_->setItem(i, 2, colour);
        table_->setItem(i, 3, new QTableWidgetItem(items[3]));
        table_->setItem(i, 4, new QTableWidgetItem(items[4]));
    }
    // The widths summed below must be those of the new texts.
    table_->resizeColumnsToContents();
    // Room for the whole table, no scroll bars.
    int width = 0;
    for (int c = 0; c < table_->columnCount(); ++c) width += table_->columnWidth(c);
    int height = table_->horizontalHeader()->height();
    for (int r = 0; r < table_->rowCount(); ++r) height += table_->rowHeight(r);
    // Columns of 300 in all with a frame of 1 give a minimum width of 304.
    table_->setMinimumSize(width + 2 * table_->frameWidth() + 2,
                           height + 2 * table_->frameWidth() + 2);
    adjustSize();
}

} // namespace gubra

/*
 * Shows statistics in two read-only tables, one by player and board, the other by player and
 * strength of the computer opponent, with buttons to reset and to close. The constructor builds
 * the widgets without captions; Show keeps the figures and the naming function, and Fill writes
 * every text and row from them. A change of language runs Fill again on the kept data, so the
 * caller need not hand it over anew.
 */
#include "StatisticsWindow.h"

#include "Strength.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gubra {

namespace {

// The context must be the one given to QT_TRANSLATE_NOOP below, or the lookup finds no translation
// and returns the Czech source text.
QString Tr(const char* source) {
    return QCoreApplication::translate("StatisticsWindow", source);
}

QTableWidget* Table(QWidget* parent, const char* name) {
    auto* t = new QTableWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->verticalHeader()->hide();
    return t;
}

// The row must exist already, so Fill sets the row count first. The table owns each item and
// deletes the one it replaces, so refilling leaks nothing. Columns 0 and 1 hold words; from column
// 2 on come figures, aligned right.
void SetRow(QTableWidget* t, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(row, c, item);
    }
}

} // namespace

StatisticsWindow::StatisticsWindow(QWidget* parent)
    : QDialog(parent), players_(Table(this, "StatistikaHraci")),
      versus_(Table(this, "StatistikaProtiPocitaci")), reset_(new QPushButton(this)),
      close_(new QPushButton(this)) {
    setObjectName(QStringLiteral("StatistikaForm"));
    setModal(false);
    reset_->setObjectName(QStringLiteral("StatistikaVynulovat"));
    // Both column counts must match the header labels and the cells that Fill passes to SetRow.
    players_->setColumnCount(10);
    versus_->setColumnCount(5);
    auto* column = new QVBoxLayout(this);
    column->addWidget(players_, 2);
    column->addWidget(versus_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    column->addLayout(buttons);
    // A click clears nothing here: the rows stay until Show brings new figures.
    connect(reset_, &QPushButton::clicked, this, &StatisticsWindow::resetAsked);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    resize(640, 420);
}

// The naming function is kept and called again on a language change, so whatever it captures must
// outlive its use here. The window is filled, not made visible.
void StatisticsWindow::Show(const Statistics& statistics,
                            std::function<QString(const std::string&)> name) {
    shown_ = statistics;
    name_ = std::move(name);
    Fill();
}

void StatisticsWindow::changeEvent(QEvent* event) {
    // Before the first Show name_ is empty, and calling an empty std::function throws.
    if (event->type() == QEvent::LanguageChange && name_) Fill();
    QDialog::changeEvent(event);
}

void StatisticsWindow::Fill() {
    setWindowTitle(Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Statistika")));
    reset_->setText(Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "&Vynulovat")));
    close_->setText(Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "&Zavřít")));
    reset_->setEnabled(!shown_.Empty());
    players_->setHorizontalHeaderLabels(
        {Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Hráč")),
         Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Deska")),
         Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Her")), OrdinalText(1), OrdinalText(2),
         OrdinalText(3), OrdinalText(4), Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Vzdal")),
         Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Tahů na hru")),
         Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Za něj počítač"))});
    players_->setAccessibleName(Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Hry podle hráčů")));
    // Also drops rows left from a longer earlier list.
    players_->setRowCount(int(shown_.Players().size()));
    int row = 0;
    // With 130 moves in 4 finished games the average reads 32.5; the cast keeps the fraction, and
    // a player with no finished game gets a dash instead of a division by zero.
    for (const auto& [key, r] : shown_.Players()) {
        // The average of the games the player finished, to one decimal.
        const QString average = r.finished ? QString::number(double(r.moves) / r.finished, 'f', 1)
                                           : QStringLiteral("–");
        SetRow(players_, row++,
               {name_(key.first),
                key.second ? Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "čtverec"))
                           : Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "hvězda")),
                QString::number(r.played), QString::number(r.places[0]),
                QString::number(r.places[1]), QString::number(r.places[2]),
                QString::number(r.places[3]), QString::number(r.resigned), average,
                QString::number(r.stoodIn)});
    }
    versus_->setHorizontalHeaderLabels({Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Hráč")),
                                        Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Proti počítači")),
                                        Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Her")),
                                        Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Výher")),
                                        Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Vzdal"))});
    versus_->setAccessibleName(
        Tr(QT_TRANSLATE_NOOP("StatisticsWindow", "Hry proti počítači podle síly")));
    versus_->setRowCount(int(shown_.Versus().size()));
    row = 0;
    for (const auto& [key, v] : shown_.Versus()) {
        // A strength that is not found gives a null pointer, and its cell stays empty while the
        // counts are still shown.
        const StrengthRow* strength = StrengthNumbered(key.second, true);
        QString level =
            strength ? QCoreApplication::translate("Strength", strength->caption) : QString();
        // A table cell would show the ampersand of a shortcut key literally.
        level.remove(QLatin1Char('&'));
        SetRow(versus_, row++,
               {name_(key.first), level, QString::number(v.played), QString::number(v.won),
                QString::number(v.resigned)});
    }
    // Done last, since the widths depend on the texts just written.
    players_->resizeColumnsToContents();
    versus_->resizeColumnsToContents();
}

} // namespace gubra

/*
 * Asks the player how a new table at a server should be laid out, and turns the answer into the
 * fields of the client's open request. AskTable fills a modal dialog from a proposed request; each
 * change to the board, the players, the computer seats or the minutes then runs one check that
 * shows, hides, enables or disables the rest. The widgets themselves hold the state, and the
 * request is read from them afresh whenever it is needed. OpenWords is a separate step for the
 * caller, and nothing is kept here between calls.
 */
#include "TableDialog.h"

#include "ClientLines.h"
#include "DialogButtons.h"
#include "GameFile.h"
#include "Placement.h"
#include "Protocol.h"
#include "UnitTahy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace gubra {

namespace {

// Free functions have no tr() of their own, so the context is given here. Callers wrap each
// literal in QT_TRANSLATE_NOOP with this same context, otherwise the translation tools would not
// collect it.
QString Tr(const char* source) {
    return QCoreApplication::translate("TableDialog", source);
}

} // namespace

// The request may still name a computer for a seat outside the game, because the dialog reads
// hidden rows too. Such seats are dropped here, so a strength is set only for a seat that takes
// part and is the computer's.
QString OpenWords(const TableRequest& t) {
    net::client::Open open;
    open.square = t.square;
    open.players = t.players;
    open.listed = t.listed;
    open.clockMinutes = t.clockMinutes;
    open.clockSeconds = t.clockSeconds;
    open.rated = t.rated;
    for (int p = 1; p <= 4; ++p)
        if (TakesPart(p, t.players) && t.computer[std::size_t(p)])
            open.computer[std::size_t(p)] = t.levels[std::size_t(p)];
    return QString::fromStdString(open.Fields());
}

// Returns nothing when the dialog is cancelled. The widgets belong to the dialog on this stack
// frame, so the raw pointers and the lambdas' references hold until the function returns. Seats
// count from 1, which leaves index 0 of the arrays unused.
std::optional<TableRequest> AskTable(QWidget* parent, const TableRequest& proposed) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TableDialog"));
    dialog.setWindowTitle(Tr(QT_TRANSLATE_NOOP("TableDialog", "Založit stůl")));
    auto* form = new QFormLayout(&dialog);
    auto* board = new QComboBox(&dialog);
    board->setObjectName(QStringLiteral("TableBoard"));
    board->addItem(Tr(QT_TRANSLATE_NOOP("TableDialog", "Čtverec")), true);
    board->addItem(Tr(QT_TRANSLATE_NOOP("TableDialog", "Hvězda")), false);
    // The index follows the order of the two items added above; the choice is later read from
    // their data, not from the translated text.
    board->setCurrentIndex(proposed.square ? 0 : 1);
    auto* players = new QComboBox(&dialog);
    players->setObjectName(QStringLiteral("TablePlayers"));
    form->addRow(Tr(QT_TRANSLATE_NOOP("TableDialog", "&Deska:")), board);
    form->addRow(Tr(QT_TRANSLATE_NOOP("TableDialog", "&Hráči:")), players);
    std::array<QCheckBox*, 5> computer{};
    std::array<QComboBox*, 5> level{};
    std::array<QWidget*, 5> rows{};
    for (int p = 1; p <= 4; ++p) {
        auto* row = new QWidget(&dialog);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* box = new QCheckBox(
            Tr(QT_TRANSLATE_NOOP("TableDialog", "Místo %1 hraje počítač serveru")).arg(p), row);
        box->setObjectName(QStringLiteral("TableComputer%1").arg(p));
        box->setChecked(proposed.computer[std::size_t(p)]);
        auto* strength = new QComboBox(row);
        strength->setObjectName(QStringLiteral("TableLevel%1").arg(p));
        for (const StrengthRow& s : Strengths) {
            // If the proposed strength is not offered, nothing below selects it and the box stays
            // on its first item.
            if (!s.offered) continue;
            strength->addItem(
                QCoreApplication::translate("Strength", s.caption).remove(QLatin1Char('&')),
                int(s.strength));
            if (s.strength == proposed.levels[std::size_t(p)])
                strength->setCurrentIndex(strength->count() - 1);
        }
        layout->addWidget(box, 1);
        layout->addWidget(strength);
        form->addRow(row);
        computer[std::size_t(p)] = box;
        level[std::size_t(p)] = strength;
        rows[std::size_t(p)] = row;
    }
    auto* listed = new QCheckBox(
        Tr(QT_TRANSLATE_NOOP("TableDialog", "&Veřejný stůl (v seznamu stolů na serveru)")),
        &dialog);
    listed->setObjectName(QStringLiteral("TablePublic"));
    listed->setChecked(proposed.listed);
    form->addRow(listed);
    // Rated: the ratings change as it ends; the server seats accounts only.
    auto* rated = new QCheckBox(
        Tr(QT_TRANSLATE_NOOP("TableDialog",
                             "Hodnoce&ná hra (mění hodnocení; hrají jen přihlášení hráči)")),
        &dialog);
    rated->setObjectName(QStringLiteral("TableRated"));
    rated->setChecked(proposed.rated);
    form->addRow(rated);
    // The clock: minutes a player for the game, seconds more for each move.
    auto* clockRow = new QWidget(&dialog);
    auto* clockLayout = new QHBoxLayout(clockRow);
    clockLayout->setContentsMargins(0, 0, 0, 0);
    auto* minutes = new QSpinBox(clockRow);
    minutes->setObjectName(QStringLiteral("TableClockMinutes"));
    minutes->setRange(0, net::MaxClockMinutes);
    // Shown instead of the number at the range's minimum, so 0 minutes reads as no clock.
    minutes->setSpecialValueText(Tr(QT_TRANSLATE_NOOP("TableDialog", "bez hodin")));
    minutes->setSuffix(Tr(QT_TRANSLATE_NOOP("TableDialog", " min na hráče")));
    minutes->setValue(proposed.clockMinutes);
    auto* seconds = new QSpinBox(clockRow);
    seconds->setObjectName(QStringLiteral("TableClockSeconds"));
    seconds->setRange(0, net::MaxClockSeconds);
    seconds->setPrefix(QStringLiteral("+ "));
    seconds->setSuffix(Tr(QT_TRANSLATE_NOOP("TableDialog", " s za tah")));
    seconds->setValue(proposed.clockSeconds);
    clockLayout->addWidget(minutes, 1);
    clockLayout->addWidget(seconds, 1);
    auto* clockLabel = new QLabel(Tr(QT_TRANSLATE_NOOP("TableDialog", "Hod&iny:")), &dialog);
    // QFormLayout sets a buddy itself only for labels given as text; without this the label's
    // shortcut would not reach the minutes.
    clockLabel->setBuddy(minutes);
    form->addRow(clockLabel, clockRow);
    auto* buttons = OkStornoButtons(dialog);
    form->addRow(buttons);

    auto current = [&] {
        TableRequest t;
        t.square = board->currentData().toBool();
        t.players = players->currentData().toInt();
        for (int p = 1; p <= 4; ++p) {
            t.computer[std::size_t(p)] = computer[std::size_t(p)]->isChecked();
            t.levels[std::size_t(p)] = Strength(level[std::size_t(p)]->currentData().toInt());
        }
        t.listed = listed->isChecked();
        t.rated = rated->isChecked();
        t.clockMinutes = minutes->value();
        // Seconds count only beside minutes: 0 minutes with 5 seconds gives 0 and 0. The spin box
        // keeps its 5, so returning to 10 minutes gives 10 and 5.
        t.clockSeconds = t.clockMinutes ? seconds->value() : 0;
        return t;
    };
    // Only the counts the board is laid out for, and a seat for the opener.
    auto check = [&] {
        const TableRequest t = current();
        bool person = false;
        for (int p = 1; p <= 4; ++p) {
            const bool in = TakesPart(p, t.players);
            rows[std::size_t(p)]->setVisible(in);
            level[std::size_t(p)]->setEnabled(t.computer[std::size_t(p)]);
            // Only seats in the game count: with both seats of a two-player table ticked, the
            // unticked boxes of hidden seats do not make a person.
            person |= in && !t.computer[std::size_t(p)];
        }
        buttons->buttons().first()->setEnabled(person);
        seconds->setEnabled(t.clockMinutes > 0);
    };
    auto fillPlayers = [&](int wanted) {
        // Clearing and refilling would otherwise emit index changes and run the check on a
        // half-filled list. Callers therefore run the check themselves afterwards.
        const QSignalBlocker quiet(players);
        players->clear();
        const bool square = board->currentData().toBool();
        for (int n = 1; n <= 4; ++n) {
            if (SetUpFault(square, n, 0)) continue;
            players->addItem(QString::number(n), n);
            // A wanted count that this board does not allow leaves the first allowed one selected.
            if (n == wanted) players->setCurrentIndex(players->count() - 1);
        }
    };
    fillPlayers(proposed.players);
    QObject::connect(board, &QComboBox::currentIndexChanged, &dialog, [&] {
        // The count is read before the list is cleared, so the player's choice survives a change
        // of board wherever the new board allows it.
        fillPlayers(players->currentData().toInt());
        check();
    });
    QObject::connect(players, &QComboBox::currentIndexChanged, &dialog, check);
    QObject::connect(minutes, &QSpinBox::valueChanged, &dialog, check);
    for (int p = 1; p <= 4; ++p)
        QObject::connect(computer[std::size_t(p)], &QCheckBox::toggled, &dialog, check);
    // Nothing has signalled yet, so the rows and buttons get their first state here, before the
    // dialog is placed and shown.
    check();
    if (parent) PlaceBeside(*parent->window(), dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The dialog is closed but not yet destroyed, so its widgets can still be read.
    return current();
}

} // namespace gubra

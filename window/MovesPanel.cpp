#include "MovesPanel.h"

#include "MoveNotation.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>

namespace gubra {

namespace {

QString Tr(const char* source) {
    return QCoreApplication::translate("MovesPanel", source);
}

QIcon Swatch(const QColor& colour) {
    QPixmap p(12, 12);
    p.fill(colour);
    return QIcon(p);
}

} // namespace

MovesPanel::MovesPanel(const TurnFlow& flow, std::function<QColor(int)> colour, QWidget* parent)
    : QDockWidget(parent), flow_(flow), colour_(std::move(colour)), rows_(new QListWidget(this)) {
    setObjectName(QStringLiteral("SeznamTahu"));
    rows_->setObjectName(QStringLiteral("SeznamTahuRadky"));
    // A click never takes the keys from the board; Tab still reaches it.
    rows_->setFocusPolicy(Qt::TabFocus);
    rows_->setUniformItemSizes(true);
    setWidget(rows_);
    measured_ = rows_->font();
    advances_.fill(-1);
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    connect(rows_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!marking_) Chosen(row);
    });
    connect(rows_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Chosen(rows_->row(item)); });
    Retitle();
}

void MovesPanel::Retitle() {
    setWindowTitle(Tr(QT_TRANSLATE_NOOP("MovesPanel", "Seznam tahů")));
    rows_->setAccessibleName(Tr(QT_TRANSLATE_NOOP("MovesPanel", "Tahy hry")));
}

void MovesPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retitle();
    QDockWidget::changeEvent(event);
}

void MovesPanel::Chosen(int row) {
    // The last row is the game as it stands while it runs; once it has
    // ended the board shows the preview picture, so the last row is the
    // final position like any other.
    const bool last = flow_.GameRunning() && row + 1 >= rows_->count();
    emit previewAsked(row < 0 || last ? -1 : row + 1);
}

int MovesPanel::TextWidth(const QString& text) {
    if (rows_->font() != measured_) {
        measured_ = rows_->font();
        advances_.fill(-1);
    }
    const QFontMetrics metrics(measured_);
    int width = 0;
    for (const QChar c : text) {
        if (c.unicode() >= advances_.size()) {
            width += metrics.horizontalAdvance(c);
            continue;
        }
        short& advance = advances_[c.unicode()];
        if (advance < 0) advance = short(metrics.horizontalAdvance(c));
        width += advance;
    }
    return width;
}

void MovesPanel::Measure(int row) {
    const int text = TextWidth(rows_->item(row)->text());
    if (text <= widestText_ && widestRow_ >= 0) return;
    widestText_ = text;
    widestRow_ = row;
    emit widthWanted();
}

void MovesPanel::MeasureAll() {
    widestRow_ = -1;
    widestText_ = 0;
    const QSignalBlocker quiet(this);
    for (int row = 0; row < rows_->count(); ++row) Measure(row);
}

int MovesPanel::WantedWidth() const {
    const int item =
        widestRow_ < 0 ? 0 : rows_->sizeHintForIndex(rows_->model()->index(widestRow_, 0)).width();
    // The scroll bar counted always: the width would jump as it came. A few
    // pixels more for a row that kerning makes a little wider than the
    // widest found.
    const int inside =
        4 + item + 2 * rows_->frameWidth() + rows_->verticalScrollBar()->sizeHint().width();
    // The dock's own frame around the list, once it is laid out.
    const int frame = isVisible() ? std::max(0, width() - rows_->width()) : 0;
    return inside + frame;
}

void MovesPanel::Mark(int moves) {
    marking_ = true;
    rows_->setCurrentRow(moves - 1);
    if (moves <= 0) rows_->clearSelection();
    marking_ = false;
}

void MovesPanel::Step(int by) {
    if (rows_->count() == 0) return;
    const int now = rows_->currentRow() < 0 ? rows_->count() - 1 : rows_->currentRow();
    const int row = std::clamp(now + by, 0, rows_->count() - 1);
    marking_ = true;
    rows_->setCurrentRow(row);
    marking_ = false;
    Chosen(row);
}

void MovesPanel::GameStarted() {
    board_ = int(flow_.Tag);
    players_ = flow_.Tahy.PlayerCount;
    rows_->clear();
    MeasureAll();
    emit widthWanted();
}

void MovesPanel::MoveMade(int player, const MoveRecord& move) {
    std::vector<CellPos> path = flow_.LastMovePath();
    if (path.size() < 2) path = {{move.FromX, move.FromY}, {move.ToX, move.ToY}};
    const QString text =
        Tr(QT_TRANSLATE_NOOP("MovesPanel", "%1. %2: %3"))
            .arg(flow_.History.size())
            .arg(QString::fromStdString(flow_.Settings().names[std::size_t(player)]),
                 QString::fromStdString(MoveText(path)));
    auto* item = new QListWidgetItem(Swatch(colour_(player)), text);
    item->setData(Qt::UserRole, player);
    rows_->addItem(item);
    Measure(rows_->count() - 1);
    // The game's own position again: the newest move is shown.
    Mark(0);
    // Scrolling lays out the whole list: once for a batch of moves (a saved
    // game opened), not once a move, which would grow with the game.
    if (scrollPending_) return;
    scrollPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            scrollPending_ = false;
            rows_->scrollToBottom();
        },
        Qt::QueuedConnection);
}

void MovesPanel::MovesTakenBack(std::size_t kept) {
    while (std::size_t(rows_->count()) > kept) delete rows_->takeItem(rows_->count() - 1);
    if (widestRow_ < rows_->count()) return;
    MeasureAll();
    emit widthWanted();
}

void MovesPanel::AddMark(int player, const QString& mark) {
    // On the player's last row: the move that placed him or his resignation.
    for (int row = rows_->count() - 1; row >= 0; --row) {
        QListWidgetItem* item = rows_->item(row);
        if (item->data(Qt::UserRole).toInt() != player) continue;
        item->setText(Tr(QT_TRANSLATE_NOOP("MovesPanel", "%1 – %2")).arg(item->text(), mark));
        Measure(row);
        return;
    }
}

void MovesPanel::PlaceTaken(int player, int place) {
    AddMark(player, Tr(QT_TRANSLATE_NOOP("MovesPanel", "%1. místo")).arg(place));
}

void MovesPanel::Resigned(int player) {
    AddMark(player, Tr(QT_TRANSLATE_NOOP("MovesPanel", "vzdal")));
}

} // namespace gubra

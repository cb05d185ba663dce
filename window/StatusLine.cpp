/*
 * Puts a colour swatch and four texts in one row and fills them from a Content whose wording the
 * caller has already chosen, so the row keeps no game state of its own. An empty move, places or
 * clocks text takes its label out of the row, and Text reads back from the labels what is left.
 */
#include "StatusLine.h"

#include <QHBoxLayout>

namespace gubra {

StatusLine::StatusLine(QWidget* parent)
    : QWidget(parent), swatch_(new QLabel(this)), player_(new QLabel(this)),
      move_(new QLabel(this)), places_(new QLabel(this)), clocks_(new QLabel(this)) {
    setObjectName(QStringLiteral("StatusLine"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(12);
    swatch_->setObjectName(QStringLiteral("StatusSwatch"));
    swatch_->setFixedSize(14, 14);
    swatch_->setAutoFillBackground(true);
    player_->setObjectName(QStringLiteral("StatusPlayer"));
    move_->setObjectName(QStringLiteral("StatusMove"));
    places_->setObjectName(QStringLiteral("StatusPlaces"));
    clocks_->setObjectName(QStringLiteral("StatusClocks"));
    clocks_->hide();
    // Names may come from players elsewhere: shown as typed, never as markup.
    for (QLabel* label : {player_, move_, places_, clocks_}) label->setTextFormat(Qt::PlainText);
    layout->addWidget(swatch_);
    layout->addWidget(player_);
    layout->addWidget(move_);
    // The only stretch in the row: while the places show, they take the spare width and push the
    // clocks to the right end.
    layout->addWidget(places_, 1);
    layout->addWidget(clocks_);
}

void StatusLine::Show(const Content& c) {
    swatch_->setVisible(c.swatch);
    if (c.swatch) {
        // A dark frame keeps a pale colour visible on a pale line.
        swatch_->setStyleSheet(
            QStringLiteral("background: %1; border: 1px solid black;").arg(c.colour.name()));
    }
    player_->setText(c.player);
    move_->setText(c.move);
    move_->setVisible(!c.move.isEmpty());
    places_->setText(c.places);
    places_->setVisible(!c.places.isEmpty());
    clocks_->setText(c.clocks);
    clocks_->setVisible(!c.clocks.isEmpty());
}

QString StatusLine::Text() const {
    QStringList parts;
    // isHidden is true only for a label hidden itself. isVisible would also be false for all of
    // them while the line or its window is not on the screen, and the text would come out empty.
    for (const QLabel* l : {player_, move_, places_, clocks_})
        if (!l->text().isEmpty() && !l->isHidden()) parts << l->text();
    return parts.join(QStringLiteral(" | "));
}

} // namespace gubra

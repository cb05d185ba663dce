/*
 * Lets the user change players' colours and take the changes back. Showing the dialog centres it
 * and fits the boxes to Tag; a press then travels from eventFilter through ShapeHracMouseDown to
 * the picker and changes the fill colour alone. Closing goes through done, which settles fill and
 * outline to the same value again.
 */
#include "TBarvyForm.h"

#include "Canvas.h"

#include <QColorDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace gubra {

namespace {
const char* const Caption = QT_TRANSLATE_NOOP("Texts", "Gubra - Barvy");

QColor ToQColor(Colour c) {
    return QColor::fromRgb(ToQRgb(c));
}
} // namespace

std::optional<Colour> SystemColourPicker::Pick(QWidget* parent, Colour current) {
    const QColor c = QColorDialog::getColor(ToQColor(current), parent);
    if (!c.isValid()) return std::nullopt;
    return FromQRgb(c.rgb());
}

void ColourSquare::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FillColour));
}

// The picker is held by reference, so it must outlive the form.
TBarvyForm::TBarvyForm(ColourPicker& picker, QWidget* parent) : QDialog(parent), picker_(picker) {
    setObjectName(QStringLiteral("BarvyForm"));
    QFrame* panel =
        BuildDialogFrame(this, Caption, QStringLiteral("PanelBarvy"), bevels_, ok_, storno_);
    // Each square sits 3 pixels inside its frame: 13 + 3 = 16, and 58 + 2 * 3 = 64.
    const int left[5] = {0, 16, 112, 112, 16};
    const int top[5] = {0, 16, 16, 112, 112};
    QFont bold = font();
    bold.setBold(true);
    for (int n = 1; n <= 4; ++n) {
        auto* shape = new ColourSquare(panel);
        shape->setObjectName(QStringLiteral("ShapeHrac%1").arg(n));
        shape->setGeometry(left[n], top[n], 58, 58);
        shape->installEventFilter(this);
        shapes_[n] = shape;
        auto* label = new QLabel(panel);
        label->setObjectName(QStringLiteral("LabelHrac%1").arg(n));
        label->setGeometry(left[n], top[n] + 23, 58, 13);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(bold);
        label->setAttribute(Qt::WA_TranslucentBackground);
        // The label lies over the middle of its square and is its sibling, not its child, so a
        // press there would never reach the square; both need the filter.
        label->installEventFilter(this);
        labels_[n] = label;
    }
    setTabOrder(ok_, storno_);
}

// Setting both colours makes this the one a cancel returns to. n must be 1..4, as slot 0 holds a
// null pointer.
void TBarvyForm::SetColour(int n, Colour c) {
    shapes_[n]->FillColour = c;
    shapes_[n]->OutlineColour = c;
    shapes_[n]->update();
}

void TBarvyForm::FormActivate() {
    ok_->setFocus();
    for (int n = 1; n <= 4; ++n) {
        // isVisibleTo gives the frame's own state even while the dialog is hidden, so a Tag
        // outside 1..4 keeps the boxes as they were.
        const bool shown = BoxShown(Tag, n, bevels_[n]->isVisibleTo(this));
        bevels_[n]->setVisible(shown);
        shapes_[n]->setVisible(shown);
        labels_[n]->setVisible(shown);
    }
}

void TBarvyForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) TranslateDialogFrame(this, Caption, ok_, storno_);
    QDialog::changeEvent(event);
}

void TBarvyForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnParent(this);
    FormActivate();
}

bool TBarvyForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (int n = 1; n <= 4; ++n)
            if (watched == shapes_[n] || watched == labels_[n]) {
                ShapeHracMouseDown(n);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TBarvyForm::ShapeHracMouseDown(int n) {
    // A number outside 1..4 falls back to box 4.
    ColourSquare* shape = shapes_[n < 1 || n > 4 ? 4 : n];
    const std::optional<Colour> c = picker_.Pick(this, shape->FillColour);
    if (!c) return;
    shape->FillColour = *c;
    shape->update();
}

// With red committed and blue picked, OK makes the outline blue, while any other result turns the
// fill red again. The colours are settled before QDialog::done, so whoever its signals reach reads
// the final ones.
void TBarvyForm::done(int result) {
    for (int n = 1; n <= 4; ++n) {
        if (result == QDialog::Accepted)
            shapes_[n]->OutlineColour = shapes_[n]->FillColour;
        else
            shapes_[n]->FillColour = shapes_[n]->OutlineColour;
        shapes_[n]->update();
    }
    QDialog::done(result);
}

} // namespace gubra

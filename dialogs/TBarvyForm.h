// The colours dialog: the store of the players' colours and names. Each
// colour square holds a shown (fill) colour, the pending choice while the
// dialog is open, and a committed (outline) colour; each label holds a name.
#pragma once

#include "ColourPicker.h"
#include "PlayerBoxes.h"

#include <QDialog>
#include <QLabel>

#include <array>

namespace gubra {

// A plain square in its fill colour; the outline colour is never drawn.
class ColourSquare : public QWidget {
    Q_OBJECT
  public:
    explicit ColourSquare(QWidget* parent) : QWidget(parent) {}
    Colour FillColour = 0;
    Colour OutlineColour = 0;

  protected:
    void paintEvent(QPaintEvent*) override;
};

class TBarvyForm : public QDialog {
    Q_OBJECT
  public:
    TBarvyForm(ColourPicker& picker, QWidget* parent = nullptr);

    // The number of players whose boxes are shown (1..4).
    int Tag = 4;

    Colour FillColour(int n) const { return shapes_[n]->FillColour; }
    Colour OutlineColour(int n) const { return shapes_[n]->OutlineColour; }
    void SetColour(int n, Colour c); // both fill and outline
    QString LabelCaption(int n) const { return labels_[n]->text(); }
    void SetLabelCaption(int n, const QString& text) { labels_[n]->setText(text); }

    void FormActivate();
    // A press on a colour square or a label: box n picks a new colour.
    void ShapeHracMouseDown(int n);
    void done(int result) override; // FormClose

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ColourPicker& picker_;
    std::array<QFrame*, 5> bevels_{};
    std::array<ColourSquare*, 5> shapes_{};
    std::array<QLabel*, 5> labels_{};
    QPushButton* ok_ = nullptr;
    QPushButton* storno_ = nullptr;
};

} // namespace gubra

// The names dialog: edits the four names kept by the colours dialog.
#pragma once

#include "TBarvyForm.h"

#include <QLineEdit>

namespace gubra {

// What every field for a name says of its length, in the language in use.
QString NameLengthNote();

class TJmenaForm : public QDialog {
    Q_OBJECT
  public:
    TJmenaForm(TBarvyForm& barvy, QWidget* parent = nullptr);

    int Tag = 4;
    QLineEdit* Edit(int n) const { return edits_[n]; }

    void FormActivate();
    void done(int result) override; // FormClose

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Retip();
    TBarvyForm& barvy_;
    std::array<QFrame*, 5> bevels_{};
    std::array<QLineEdit*, 5> edits_{};
    QPushButton* ok_ = nullptr;
    QPushButton* storno_ = nullptr;
};

} // namespace gubra

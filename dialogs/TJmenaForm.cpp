#include "TJmenaForm.h"

#include "PlayerNames.h"

#include <QCoreApplication>
#include <QEvent>
#include <QValidator>

#include <algorithm>

namespace gubra {

namespace {

const char* const Caption = QT_TRANSLATE_NOOP("Texts", "Gubra - Jména");

QString Cleaned(const QString& text) {
    return QString::fromStdString(CleanPlayerName(text.toStdString()));
}

// Cleans a name as it is typed or pasted: capitals, no line breaks, tabs or
// invisible marks, at most five characters.
class NameValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override {
        const QString cleaned = Cleaned(input);
        if (cleaned != input) {
            // The cursor may not stand past the shortened text: at position 7 with five units left
            // it moves to 5.
            position = std::min(position, int(cleaned.size()));
            input = cleaned;
        }
        return Acceptable;
    }
};

} // namespace

QString NameLengthNote() {
    return QCoreApplication::translate("Texts", "Jméno má nejvýše %1 znaků; delší se zkrátí.")
        .arg(MaxNameLength);
}

TJmenaForm::TJmenaForm(TBarvyForm& barvy, QWidget* parent) : QDialog(parent), barvy_(barvy) {
    setObjectName(QStringLiteral("JmenaForm"));
    QFrame* panel =
        BuildDialogFrame(this, Caption, QStringLiteral("PanelJmena"), bevels_, ok_, storno_);
    const int left[5] = {0, 17, 113, 113, 17};
    const int top[5] = {0, 34, 34, 130, 130};
    auto* validator = new NameValidator(this);
    for (int n = 1; n <= 4; ++n) {
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QStringLiteral("EditHrac%1").arg(n));
        edit->setGeometry(left[n], top[n], 56, 21);
        // Five characters outside the basic plane take ten UTF-16 units; the
        // validator keeps five characters.
        edit->setMaxLength(2 * MaxNameLength);
        edit->setValidator(validator);
        edits_[n] = edit;
    }
    // The dialog's fixed boxes leave no room for a line of text: the note is
    // each box's tip.
    Retip();
    setTabOrder(edits_[1], edits_[2]);
    setTabOrder(edits_[2], edits_[3]);
    setTabOrder(edits_[3], edits_[4]);
    setTabOrder(edits_[4], ok_);
    setTabOrder(ok_, storno_);
}

void TJmenaForm::FormActivate() {
    ok_->setFocus();
    for (int n = 1; n <= 4; ++n) {
        edits_[n]->setText(barvy_.LabelCaption(n));
        // isVisibleTo gives the bevel's own state even while the dialog itself is hidden; the edit
        // then follows its bevel.
        const bool shown = BoxShown(Tag, n, bevels_[n]->isVisibleTo(this));
        bevels_[n]->setVisible(shown);
        edits_[n]->setVisible(shown);
    }
}

void TJmenaForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        TranslateDialogFrame(this, Caption, ok_, storno_);
        Retip();
    }
    QDialog::changeEvent(event);
}

void TJmenaForm::Retip() {
    for (int n = 1; n <= 4; ++n) edits_[n]->setToolTip(NameLengthNote());
}

void TJmenaForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnParent(this);
    FormActivate();
}

void TJmenaForm::done(int result) {
    // Stored before QDialog::done, which emits the finished signal, so listeners already find the
    // new names.
    if (result == QDialog::Accepted)
        for (int n = 1; n <= 4; ++n) barvy_.SetLabelCaption(n, Cleaned(edits_[n]->text()));
    QDialog::done(result);
}

} // namespace gubra

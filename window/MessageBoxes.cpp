/*
 * Asks the player through Qt's modal dialogs and turns each outcome into a plain value. Show
 * builds a message box for one of three kinds and answers OK or Storno. Saving and opening share
 * AskForFile, which yields a path or nothing. Each call blocks in the dialog's own event loop
 * until the player has answered, so timers and network events can still run meanwhile.
 */
#include "MessageBoxes.h"

#include "Texts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace gubra {

MessageButton QtMessageBoxes::Show(MessageKind kind, const QString& text, QWidget* parent) {
    QMessageBox box(parent);
    box.setText(text);
    // Plain text keeps Qt from reading a name with "<" in it as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(BoxCaption(kind));
    switch (kind) {
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    QPushButton* ok =
        box.addButton(QCoreApplication::translate("Texts", "OK"), QMessageBox::AcceptRole);
    QPushButton* storno = nullptr;
    if (kind == MessageKind::Confirmation) {
        storno =
            box.addButton(QCoreApplication::translate("Texts", "Storno"), QMessageBox::RejectRole);
        box.setEscapeButton(storno);
    } else {
        // With a single button, Esc and closing the box count as OK, so Show returns Storno for a
        // Confirmation alone.
        box.setEscapeButton(ok);
    }
    box.setDefaultButton(ok);
    // The size must be settled before centring. On a free area of 1920×1080 at the origin, a
    // 300×120 box goes to (959, 539) − (149, 59) = (810, 480).
    box.adjustSize();
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        box.move(screen->availableGeometry().center() - box.rect().center());
    box.exec();
    return box.clickedButton() == ok ? MessageButton::OK : MessageButton::Storno;
}

namespace {

std::optional<QString> AskForFile(QWidget* parent, bool save, const QString& start) {
    QFileDialog dialog(parent,
                       save ? QCoreApplication::translate("Texts", "Uložit hru")
                            : QCoreApplication::translate("Texts", "Otevřít hru"),
                       start);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A game may be saved under a new name, but one to be opened must exist.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({QCoreApplication::translate("Texts", "Hry Gubry (*.gubra)"),
                           QCoreApplication::translate("Texts", "Všechny soubory (*)")});
    // A name typed without an extension still makes a saved game.
    dialog.setDefaultSuffix(QStringLiteral("gubra"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

std::optional<QString> QtMessageBoxes::SaveGameName(QWidget* parent, const QString& proposed) {
    return AskForFile(parent, true, proposed);
}

std::optional<QString> QtMessageBoxes::OpenGameName(QWidget* parent, const QString& folder) {
    return AskForFile(parent, false, folder);
}

} // namespace gubra

#include "MessageBoxes.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace gubra {

MessageButton QtMessageBoxes::Show(MessageKind kind, const std::string& text, QWidget* parent) {
    QMessageBox box(parent);
    QString body = QString::fromStdString(text);
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(body);
    box.setTextFormat(Qt::PlainText);
    switch (kind) {
    case MessageKind::Confirmation:
        box.setWindowTitle(QStringLiteral("Potvrzení"));
        box.setIcon(QMessageBox::Question);
        break;
    case MessageKind::Information:
        box.setWindowTitle(QStringLiteral("Informace"));
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Plain:
        box.setWindowTitle(QStringLiteral("Gubra - Preview"));
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* storno = nullptr;
    if (kind == MessageKind::Confirmation) {
        storno = box.addButton(QStringLiteral("Storno"), QMessageBox::RejectRole);
        box.setEscapeButton(storno);
    } else {
        box.setEscapeButton(ok);
    }
    box.setDefaultButton(ok);
    box.adjustSize();
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        box.move(screen->availableGeometry().center() - box.rect().center());
    box.exec();
    return box.clickedButton() == ok ? MessageButton::OK : MessageButton::Storno;
}

namespace {

std::optional<QString> AskForFile(QWidget* parent, bool save, const QString& start) {
    QFileDialog dialog(parent, save ? QStringLiteral("Uložit hru") : QStringLiteral("Otevřít hru"),
                       start);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Hry Gubry (*.gubra)"), QStringLiteral("Všechny soubory (*)")});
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

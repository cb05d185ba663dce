// The OK and Storno buttons of the game's own small dialogs, wired to accept
// and reject.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace gubra {

// The box of the two buttons; its first button is OK.
inline QDialogButtonBox* OkStornoButtons(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QCoreApplication::translate("Texts", "OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("Texts", "Storno"),
                       QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace gubra

/*
 * Builds a modal form on the stack from a proposed request, runs it and turns the fields into a
 * new request. The first button is enabled only while the address is not blank and the code is
 * valid, so an accepted form has both. The name is not checked and may come back empty. Cancelling
 * gives nothing, and the proposed request is never changed.
 */
#include "JoinDialog.h"

#include "DialogButtons.h"
#include "Placement.h"
#include "PlayerNames.h"
#include "TJmenaForm.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace gubra {

namespace {

QString Tr(const char* source) {
    return QCoreApplication::translate("JoinDialog", source);
}

} // namespace

std::optional<JoinRequest> AskJoin(QWidget* parent, const JoinRequest& proposed) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("JoinDialog"));
    dialog.setWindowTitle(Tr(QT_TRANSLATE_NOOP("JoinDialog", "Připojit se k síťové hře")));
    auto* form = new QFormLayout(&dialog);
    auto* host = new QLineEdit(proposed.host, &dialog);
    auto* port = new QSpinBox(&dialog);
    port->setRange(1, 65535);
    port->setValue(proposed.port);
    auto* code = new QLineEdit(proposed.code, &dialog);
    code->setMaxLength(net::CodeFieldLength);
    auto* name = new QLineEdit(proposed.name, &dialog);
    // No longer than a name is kept (a character may take two units).
    name->setMaxLength(2 * MaxNameLength);
    form->addRow(Tr(QT_TRANSLATE_NOOP("JoinDialog", "&Adresa:")), host);
    form->addRow(Tr(QT_TRANSLATE_NOOP("JoinDialog", "&Port:")), port);
    form->addRow(Tr(QT_TRANSLATE_NOOP("JoinDialog", "&Kód:")), code);
    form->addRow(Tr(QT_TRANSLATE_NOOP("JoinDialog", "&Jméno:")), name);
    auto* nameNote = new QLabel(NameLengthNote(), &dialog);
    nameNote->setObjectName(QStringLiteral("JoinNameNote"));
    name->setToolTip(nameNote->text());
    form->addRow(QString(), nameNote);
    auto* buttons = OkStornoButtons(dialog);
    form->addRow(buttons);
    // Only a sound code and an address can be sent.
    auto check = [&] {
        buttons->buttons().first()->setEnabled(!host->text().trimmed().isEmpty() &&
                                               net::IsValidCode(code->text().toStdString()));
    };
    QObject::connect(host, &QLineEdit::textChanged, &dialog, check);
    QObject::connect(code, &QLineEdit::textChanged, &dialog, check);
    // Texts set before the connections were made told nobody, so the button's first state has to
    // be worked out here by hand.
    check();
    // Wide enough for its title beside the frame's buttons.
    dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 160);
    if (parent) PlaceBeside(*parent->window(), dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // A pin belongs to its server: kept for the same address only.
    const QString typed = host->text().trimmed();
    // The remaining members keep their defaults: a request from this dialog takes a seat, with no
    // table to open and no session, even if the proposed one said otherwise. The pin's comparison
    // is exact: a proposed `tls:abc` typed as `tls:ABC` loses its pin.
    return JoinRequest{typed, quint16(port->value()), code->text().trimmed(),
                       name->text().trimmed(), typed == proposed.host ? proposed.pin : QString()};
}

} // namespace gubra

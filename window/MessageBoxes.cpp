#include "MessageBoxes.h"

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

} // namespace gubra

/*
 * Shows one HTML page in a text browser inside a non-modal dialog; Load can be called again to
 * change page or language.
 */
#include "HelpWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace gubra {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("NapovedaForm"));
    setModal(false);
    browser_->setObjectName(QStringLiteral("NapovedaText"));
    // The browser reports a clicked link but does not follow it.
    browser_->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(600, 520);
}

bool HelpWindow::Load(const QString& page) {
    setWindowTitle(QCoreApplication::translate("Texts", "Gubra - Nápověda"));
    QFile text(page);
    // A failed read leaves the former page under the new caption.
    if (!text.open(QIODevice::ReadOnly)) return false;
    browser_->setHtml(QString::fromUtf8(text.readAll()));
    return true;
}

} // namespace gubra

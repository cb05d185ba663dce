#include "HelpWindow.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace gubra {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("NapovedaForm"));
    setWindowTitle(QStringLiteral("Gubra - Nápověda"));
    setModal(false);
    browser_->setObjectName(QStringLiteral("NapovedaText"));
    browser_->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(600, 520);
    QFile text(QStringLiteral(":/napoveda.html"));
    if (text.open(QIODevice::ReadOnly)) {
        browser_->setHtml(QString::fromUtf8(text.readAll()));
        loaded_ = true;
    }
}

} // namespace gubra

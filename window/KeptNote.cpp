#include "KeptNote.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace gubra {

namespace {

QString Tr(const char* source) {
    return QCoreApplication::translate("KeptNote", source);
}

} // namespace

KeptNote::KeptNote(QWidget* parent)
    : QWidget(parent), text_(new QLabel(this)), resume_(new QPushButton(this)) {
    setObjectName(QStringLiteral("KeptNote"));
    resume_->setObjectName(QStringLiteral("KeptResume"));
    text_->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(text_, 1);
    row->addWidget(resume_);
    // Not the default of the window: Enter belongs to the players' keys.
    resume_->setAutoDefault(false);
    // A click on it leaves the keys with the board.
    resume_->setFocusPolicy(Qt::TabFocus);
    connect(resume_, &QPushButton::clicked, this, &KeptNote::resumeAsked);
    Retranslate();
}

void KeptNote::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QWidget::changeEvent(event);
}

void KeptNote::Retranslate() {
    text_->setText(Tr(QT_TRANSLATE_NOOP("KeptNote", "Rozehraná hra z minula čeká na dohrání.")));
    resume_->setText(Tr(QT_TRANSLATE_NOOP("KeptNote", "Po&kračovat")));
}

} // namespace gubra

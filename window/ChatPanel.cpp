#include "ChatPanel.h"

#include "Protocol.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gubra {

namespace {

QString Tr(const char* source) {
    return QCoreApplication::translate("ChatPanel", source);
}

} // namespace

ChatPanel::ChatPanel(QWidget* parent)
    : QDockWidget(parent), log_(new QPlainTextEdit), input_(new QLineEdit),
      rematch_(new QPushButton) {
    setObjectName(QStringLiteral("Chat"));
    log_->setObjectName(QStringLiteral("ChatLog"));
    input_->setObjectName(QStringLiteral("ChatInput"));
    log_->setReadOnly(true);
    log_->setMaximumBlockCount(KeptLines);
    // The log is read, never typed in: the keys stay with the line or the board.
    log_->setFocusPolicy(Qt::NoFocus);
    // Room to type a little past the limit, so that a line too long is
    // refused with a word rather than cut where the typing stops.
    input_->setMaxLength(int(2 * net::MaxChatBytes));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(log_, 1);
    layout->addWidget(input_);
    rematch_->setObjectName(QStringLiteral("ChatRematch"));
    rematch_->setAutoDefault(false);
    rematch_->hide();
    layout->addWidget(rematch_);
    connect(rematch_, &QPushButton::clicked, this, [this] {
        rematch_->setEnabled(false);
        Retitle();
        emit rematchAsked();
    });
    setWidget(body);
    setFeatures(QDockWidget::DockWidgetClosable);
    // Shown as a game begins, it leaves the keys with the board.
    setAttribute(Qt::WA_ShowWithoutActivating);
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        const QString text = input_->text().trimmed();
        if (text.isEmpty()) return input_->clear();
        // The host would cut it without a word; the line stays to be shortened.
        if (std::size_t(text.toUtf8().size()) > net::MaxChatBytes) {
            AddNews(TooLongNote());
            return;
        }
        input_->clear();
        emit sent(text);
    });
    Retitle();
}

QColor ChatPanel::WatcherColour() {
    return QColor(128, 128, 128);
}

QString ChatPanel::TooLongNote() {
    return Tr(QT_TRANSLATE_NOOP("ChatPanel",
                                "Zpráva je delší než %1 bajtů a neodešla; zkraťte ji."))
        .arg(net::MaxChatBytes);
}

void ChatPanel::Retitle() {
    setWindowTitle(Tr(QT_TRANSLATE_NOOP("ChatPanel", "Chat")));
    log_->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ChatPanel", "Zprávy u stolu")));
    input_->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ChatPanel", "Vaše zpráva")));
    input_->setPlaceholderText(Tr(QT_TRANSLATE_NOOP("ChatPanel", "Zpráva a Enter")));
    rematch_->setText(rematch_->isEnabled()
                          ? Tr(QT_TRANSLATE_NOOP("ChatPanel", "Odveta"))
                          : Tr(QT_TRANSLATE_NOOP("ChatPanel", "Odveta: čeká se na ostatní…")));
}

void ChatPanel::OfferRematch(bool on) {
    rematch_->setEnabled(true);
    rematch_->setVisible(on);
    Retitle();
}

void ChatPanel::Add(const QString& who, const QColor& colour, const QString& text) {
    log_->appendHtml(QStringLiteral("<span style=\"color:%1\">&#9632;</span> <b>%2:</b> %3")
                         .arg(colour.name(), who.toHtmlEscaped(), text.toHtmlEscaped()));
}

void ChatPanel::AddNews(const QString& text) {
    log_->appendHtml(QStringLiteral("<i>%1</i>").arg(text.toHtmlEscaped()));
}

void ChatPanel::Clear() {
    log_->clear();
    input_->clear();
}

void ChatPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retitle();
    QDockWidget::changeEvent(event);
}

void ChatPanel::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    emit closed();
}

} // namespace gubra

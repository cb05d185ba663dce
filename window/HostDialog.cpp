/*
 * Keeps one dialog for both sides of hosting: a form the player fills in, then a view of the game
 * being hosted. Propose fills the fields and Request reads them back; ShowHosting locks them and
 * shows the seats as they stand. The flags hosting_ and running_ and the array seats_ decide what
 * is seen and enabled, and ShowSeats puts them on the widgets. ShowSeats ends in Check, which
 * decides on the new game button and the code warning, and Check ends in Refit, which makes room
 * for the result. The buttons only emit signals, so whoever changes the game has to call
 * ShowHosting again.
 */
#include "HostDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gubra {

namespace {

// Looks the text up in a fixed context. The QT_TRANSLATE_NOOP around the literals lets the
// translation tools find them under that same context; a literal without it would not be
// collected.
QString Tr(const char* source) {
    return QCoreApplication::translate("HostDialog", source);
}

} // namespace

// Builds the widgets without their texts. Retranslate supplies those as the last step, because it
// runs ShowSeats and Check, which touch nearly every widget made here.
HostDialog::HostDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HostDialog"));
    auto* grid = new QGridLayout;
    port_ = new QSpinBox(this);
    port_->setObjectName(QStringLiteral("port"));
    // 0 (the system's choice) only from the command line; the port in use
    // shows here once hosting.
    port_->setRange(1, 65535);
    listen_ = new QComboBox(this);
    listen_->setObjectName(QStringLiteral("listen"));
    // Two empty entries whose order matters: index 0 is every address, index 1 this computer only.
    // Propose, Request and Retranslate rely on these positions.
    listen_->addItem(QString());
    listen_->addItem(QString());
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("code"));
    code_->setMaxLength(net::CodeFieldLength);
    portLabel_ = new QLabel(this);
    listenLabel_ = new QLabel(this);
    codeLabel_ = new QLabel(this);
    portLabel_->setBuddy(port_);
    listenLabel_->setBuddy(listen_);
    codeLabel_->setBuddy(code_);
    grid->addWidget(portLabel_, 0, 0);
    grid->addWidget(port_, 0, 1, 1, 2);
    grid->addWidget(listenLabel_, 1, 0);
    grid->addWidget(listen_, 1, 1, 1, 2);
    grid->addWidget(codeLabel_, 2, 0);
    grid->addWidget(code_, 2, 1, 1, 2);
    codeWarning_ = new QLabel(this);
    codeWarning_->setObjectName(QStringLiteral("codeWarning"));
    codeWarning_->setWordWrap(true);
    grid->addWidget(codeWarning_, 3, 1, 1, 2);
    seatsLabel_ = new QLabel(this);
    grid->addWidget(seatsLabel_, 4, 0, 1, 3);
    // Seats count from 1, so element 0 of the arrays stays null. Seat p stands in grid row 4 + p:
    // rows 5 to 8, between the heading in row 4 and the addresses in row 9.
    for (int p = 1; p <= 4; ++p) {
        const auto i = std::size_t(p);
        remote_[i] = new QCheckBox(this);
        remote_[i]->setObjectName(QStringLiteral("remote%1").arg(p));
        state_[i] = new QLabel(this);
        give_[i] = new QPushButton(this);
        give_[i]->setObjectName(QStringLiteral("give%1").arg(p));
        grid->addWidget(remote_[i], 4 + p, 0);
        grid->addWidget(state_[i], 4 + p, 1);
        grid->addWidget(give_[i], 4 + p, 2);
        // Fires for setChecked in the code as well as for a click, so Check must cope with being
        // called halfway through Propose or ShowSeats.
        connect(remote_[i], &QCheckBox::toggled, this, [this] { Check(); });
        connect(give_[i], &QPushButton::clicked, this, [this, p] { emit giveToComputer(p); });
    }
    addressesLabel_ = new QLabel(this);
    addresses_ = new QLabel(this);
    addresses_->setObjectName(QStringLiteral("addresses"));
    addresses_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addresses_->setWordWrap(true);
    grid->addWidget(addressesLabel_, 9, 0);
    grid->addWidget(addresses_, 9, 1, 1, 2);
    attempts_ = new QLabel(this);
    attempts_->setObjectName(QStringLiteral("attempts"));
    // Its lines broken by hand: a label that wraps is given too little
    // height when it appears in a dialog already shown.
    attempts_->setTextFormat(Qt::PlainText);
    attempts_->hide();
    grid->addWidget(attempts_, 10, 0, 1, 3);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    newGame_ = new QPushButton(this);
    newGame_->setObjectName(QStringLiteral("newGame"));
    newGame_->setDefault(true);
    stop_ = new QPushButton(this);
    stop_->setObjectName(QStringLiteral("stopHosting"));
    close_ = new QPushButton(this);
    buttons->addWidget(newGame_);
    buttons->addWidget(stop_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(message_);
    layout->addLayout(buttons);
    connect(newGame_, &QPushButton::clicked, this, [this] { emit newGame(); });
    connect(stop_, &QPushButton::clicked, this, [this] { emit stopHosting(); });
    // Closing emits no stopHosting: the dialog can go while the game is still hosted.
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(code_, &QLineEdit::textChanged, this, [this] { Check(); });
    Retranslate();
}

// Starts the form afresh. The flags and seats_ come first, since setting the code and the ticks
// below already runs Check, which reads them. Results of those early runs do not matter: ShowSeats
// checks once more at the end.
void HostDialog::Propose(const HostRequest& proposed, const std::array<SeatState, 5>& seats) {
    hosting_ = running_ = false;
    seats_ = seats;
    port_->setValue(proposed.port);
    // Any address given selects the second entry, which Request hands back as ThisComputerOnly.
    listen_->setCurrentIndex(proposed.listen.isEmpty() ? 0 : 1);
    code_->setText(proposed.code);
    for (int p = 1; p <= 4; ++p)
        remote_[std::size_t(p)]->setChecked(proposed.remote[std::size_t(p)]);
    addresses_->clear();
    message_->clear();
    attempts_->clear();
    attempts_->hide();
    ShowSeats();
}

// Reads the fields as they are now, without judging them; the new game button is what Check holds
// back. A seat that is out counts as not remote even if its hidden box is still ticked.
HostRequest HostDialog::Request() const {
    HostRequest r;
    r.port = quint16(port_->value());
    r.listen = listen_->currentIndex() == 0 ? QString() : QString::fromLatin1(ThisComputerOnly);
    r.code = code_->text().trimmed();
    for (int p = 1; p <= 4; ++p)
        r.remote[std::size_t(p)] =
            seats_[std::size_t(p)].kind != Seat::Out && remote_[std::size_t(p)]->isChecked();
    return r;
}

// May be called again whenever something changes. The message is left as it was, so a word shown
// earlier survives a change of seats.
void HostDialog::ShowHosting(const std::array<SeatState, 5>& seats, quint16 port,
                             const QString& addresses, bool gameRunning) {
    hosting_ = true;
    port_->setValue(port);
    running_ = gameRunning;
    seats_ = seats;
    addresses_->setText(addresses);
    ShowSeats();
}

void HostDialog::ShowAttempts(int failed, const QString& lastAddress, const QString& lastReason,
                              int lockOuts) {
    // With no failures the label is hidden and takes no height; the first failure brings it back.
    attempts_->setVisible(failed > 0);
    if (failed == 0) {
        attempts_->clear();
        return Refit();
    }
    attempts_->setText(Tr(QT_TRANSLATE_NOOP("HostDialog", "Neúspěšné pokusy o připojení: %1\n"
                                                          "Poslední z %2: %3\n"
                                                          "Zablokováno adres: %4"))
                           .arg(failed)
                           .arg(lastAddress, AttemptReasonText(lastReason))
                           .arg(lockOuts));
    Refit();
}

// A reason without a wording of its own is shown as the raw word in brackets, so a new one still
// tells the host something.
QString HostDialog::AttemptReasonText(const QString& reason) {
    const auto is = [&](std::string_view word) {
        return reason == QLatin1String(word.data(), qsizetype(word.size()));
    };
    if (is(net::Reason::Code)) return Tr(QT_TRANSLATE_NOOP("HostDialog", "špatný kód hry"));
    if (is(net::Reason::Greeting)) return Tr(QT_TRANSLATE_NOOP("HostDialog", "chybný pozdrav"));
    return Tr(QT_TRANSLATE_NOOP("HostDialog", "jiný důvod (%1)")).arg(reason);
}

void HostDialog::ShowMessage(const QString& text) {
    message_->setText(text);
    Refit();
}

// A window does not ask its layout for the height its wrapping labels need
// at its width: without this they are cut at the top and bottom.
void HostDialog::Refit() {
    QLayout* l = layout();
    // The resize below sends a resizeEvent, which calls Refit again; the flag ends that inner call
    // at once.
    if (!l || refitting_) return;
    refitting_ = true;
    // Texts and visibility may have changed just now; the layout has to take them in before it is
    // measured.
    l->activate();
    const int need =
        l->hasHeightForWidth() ? l->totalHeightForWidth(width()) : l->totalMinimumSize().height();
    setMinimumSize(l->totalMinimumSize().width(), need);
    // Only ever grows the window. With 240 needed, a height of 200 becomes 240; with 180 needed it
    // stays 200, and just the minimum drops to 180.
    if (height() < need) resize(width(), need);
    refitting_ = false;
}

void HostDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A narrower window breaks the wrapping labels into more lines, so the height needed changes
    // with the width.
    Refit();
}

void HostDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Refit();
}

QString HostDialog::Message() const {
    return message_->text();
}

// Puts seats_, hosting_ and running_ on the widgets. Before hosting the ticks belong to the player
// and are left alone; while hosting they follow the seats.
void HostDialog::ShowSeats() {
    for (int p = 1; p <= 4; ++p) {
        const auto i = std::size_t(p);
        const SeatState& s = seats_[i];
        const bool in = s.kind != Seat::Out;
        remote_[i]->setVisible(in);
        state_[i]->setVisible(in && hosting_);
        // The name goes in last, so a "%1" inside a name is not taken for a place to fill.
        remote_[i]->setText(QStringLiteral("%1: %2").arg(p).arg(s.name));
        remote_[i]->setEnabled(!hosting_);
        // A seat given to the computer turns from Waiting to Computer and so loses its tick here.
        if (hosting_) remote_[i]->setChecked(s.kind == Seat::Waiting || s.kind == Seat::Joined);
        const char* word = "";
        switch (s.kind) {
        case Seat::Out:
            break;
        case Seat::Here:
            word = QT_TRANSLATE_NOOP("HostDialog", "hraje zde");
            break;
        case Seat::Computer:
            word = QT_TRANSLATE_NOOP("HostDialog", "počítač");
            break;
        case Seat::Waiting:
            word = QT_TRANSLATE_NOOP("HostDialog", "čeká na hráče");
            break;
        case Seat::Joined:
            word = QT_TRANSLATE_NOOP("HostDialog", "hraje přes síť");
            break;
        }
        state_[i]->setText(*word ? Tr(word) : QString());
        // Only a game under way goes on with the computer in a seat.
        give_[i]->setVisible(hosting_ && running_ && s.kind == Seat::Waiting);
    }
    port_->setEnabled(!hosting_);
    listen_->setEnabled(!hosting_);
    // Read-only rather than disabled, so that the code can still be selected and copied for the
    // other players.
    code_->setReadOnly(hosting_);
    stop_->setVisible(hosting_);
    addressesLabel_->setVisible(hosting_);
    addresses_->setVisible(hosting_);
    Check();
}

// A game needs a seat played over the network and a code one can type.
void HostDialog::Check() {
    bool anyRemote = false;
    // Hidden boxes keep their ticks, hence the test for seats that are out.
    for (int p = 1; p <= 4; ++p)
        anyRemote = anyRemote || (seats_[std::size_t(p)].kind != Seat::Out &&
                                  remote_[std::size_t(p)]->isChecked());
    const std::string code = code_->text().toStdString();
    // Hosting alone does not disable the button: between two games of one hosting it starts the
    // next, and only a running game blocks it.
    newGame_->setEnabled(!running_ && anyRemote && net::IsValidCode(code));
    // A short code of his own is allowed, but said to be easier to guess.
    const bool shortCode =
        net::IsValidCode(code) && net::NormalizeCode(code).size() < std::size_t(net::CodeLength);
    codeWarning_->setVisible(shortCode && !hosting_);
    // The 10 is written into the text and its translations; it does not follow net::CodeLength by
    // itself.
    codeWarning_->setText(shortCode
                              ? Tr(QT_TRANSLATE_NOOP("HostDialog", "Kód kratší než 10 znaků se dá "
                                                                   "snáze uhodnout."))
                              : QString());
    Refit();
}

void HostDialog::Retranslate() {
    setWindowTitle(Tr(QT_TRANSLATE_NOOP("HostDialog", "Založit síťovou hru")));
    // The letter after the ampersand is the keyboard shortcut; on a label it moves the focus to
    // the buddy set in the constructor.
    portLabel_->setText(Tr(QT_TRANSLATE_NOOP("HostDialog", "&Port:")));
    listenLabel_->setText(Tr(QT_TRANSLATE_NOOP("HostDialog", "Na&slouchat:")));
    listen_->setItemText(0, Tr(QT_TRANSLATE_NOOP("HostDialog", "na všech adresách počítače")));
    listen_->setItemText(1, Tr(QT_TRANSLATE_NOOP("HostDialog", "jen na tomto počítači")));
    codeLabel_->setText(Tr(QT_TRANSLATE_NOOP("HostDialog", "&Kód hry:")));
    seatsLabel_->setText(Tr(QT_TRANSLATE_NOOP("HostDialog", "Přes síť hrají:")));
    addressesLabel_->setText(Tr(QT_TRANSLATE_NOOP("HostDialog", "Adresy tohoto počítače:")));
    for (int p = 1; p <= 4; ++p)
        give_[std::size_t(p)]->setText(Tr(QT_TRANSLATE_NOOP("HostDialog", "Dát po&čítači")));
    newGame_->setText(Tr(QT_TRANSLATE_NOOP("HostDialog", "&Nová hra")));
    stop_->setText(Tr(QT_TRANSLATE_NOOP("HostDialog", "&Ukončit hostování")));
    close_->setText(Tr(QT_TRANSLATE_NOOP("HostDialog", "&Zavřít")));
    // The seat words and the code warning are texts too, and are made anew in the current language
    // on this way.
    ShowSeats();
}

void HostDialog::changeEvent(QEvent* event) {
    // Qt sends this event when a translator is installed or removed, so an open dialog changes its
    // language in place.
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QDialog::changeEvent(event);
}

} // namespace gubra

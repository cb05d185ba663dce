/*
 * Shows a wrapped text above a column of buttons and passes each click on as a signal; starting or
 * resuming a game is left to TGubraForm, which also decides through the setters what is offered.
 * Retranslate fills in all the words, and both it and a change of the resume button end in Fit,
 * which sets the height anew.
 */
#include "WelcomeWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gubra {

namespace {

// Callers mark the literal with QT_TRANSLATE_NOOP so that Qt's tools find it; the context there
// must match this one.
QString Tr(const char* source) {
    return QCoreApplication::translate("WelcomeWindow", source);
}

} // namespace

WelcomeWindow::WelcomeWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), text_(new QLabel(this)), computer_(new QPushButton(this)),
      two_(new QPushButton(this)), help_(new QPushButton(this)), resume_(new QPushButton(this)) {
    setObjectName(QStringLiteral("WelcomeWindow"));
    computer_->setObjectName(QStringLiteral("WelcomeComputer"));
    two_->setObjectName(QStringLiteral("WelcomeTwoPlayers"));
    help_->setObjectName(QStringLiteral("WelcomeHelp"));
    resume_->setObjectName(QStringLiteral("WelcomeResume"));
    resume_->hide();
    text_->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->addWidget(text_);
    column->addWidget(resume_);
    column->addWidget(computer_);
    column->addWidget(two_);
    column->addWidget(help_);
    column->addStretch(1);
    connect(computer_, &QPushButton::clicked, this, &WelcomeWindow::computerGame);
    connect(two_, &QPushButton::clicked, this, &WelcomeWindow::twoPlayerGame);
    connect(help_, &QPushButton::clicked, this, &WelcomeWindow::helpAsked);
    connect(resume_, &QPushButton::clicked, this, &WelcomeWindow::resumeAsked);
    // Narrow enough to stand beside the specified window on a small screen.
    setFixedWidth(240);
    // Comes last, as it needs the widgets, the layout and the fixed width that Fit measures with.
    Retranslate();
}

// Both buttons change together: StartFromWelcome tests only the computer button for either game.
void WelcomeWindow::SetGamesOffered(bool on) {
    computer_->setEnabled(on);
    two_->setEnabled(on);
}

void WelcomeWindow::SetResumeOffered(bool on) {
    // isVisibleTo ignores whether the window itself is shown. With isVisible, withdrawing the
    // offer while the window is hidden would look already done and leave the button in place.
    if (resume_->isVisibleTo(this) == on) return;
    resume_->setVisible(on);
    Fit();
}

void WelcomeWindow::Fit() {
    // The text wraps: as tall as it needs at this width.
    layout()->activate();
    resize(width(), layout()->totalHeightForWidth(width()));
}

void WelcomeWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QWidget::changeEvent(event);
}

void WelcomeWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Closing only hides the window, so TGubraForm's pointer stays valid and can show it
        // again.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WelcomeWindow::Retranslate() {
    setWindowTitle(Tr(QT_TRANSLATE_NOOP("WelcomeWindow", "Vítejte")));
    text_->setText(Tr(QT_TRANSLATE_NOOP(
        "WelcomeWindow",
        "Gubra je závod figurek do protějšího tábora: kdo tam první převede všechny své "
        "figurky, vyhrává. Figurka táhne na sousední pole nebo skáče přes jiné figurky.\n\n"
        "Za kteréhokoli hráče může hrát počítač (Nastavení → Počítač hraje za), hrát se dá i "
        "po síti (Hra → Připojit se k síťové hře…) a desku si upravíte v nabídce Zobrazení.")));
    computer_->setText(Tr(QT_TRANSLATE_NOOP("WelcomeWindow", "Hra proti &počítači")));
    two_->setText(Tr(QT_TRANSLATE_NOOP("WelcomeWindow", "Hra pro &dva hráče")));
    help_->setText(Tr(QT_TRANSLATE_NOOP("WelcomeWindow", "&Nápověda")));
    resume_->setText(Tr(QT_TRANSLATE_NOOP("WelcomeWindow", "Pokračovat v &rozehrané hře")));
    Fit();
}

} // namespace gubra

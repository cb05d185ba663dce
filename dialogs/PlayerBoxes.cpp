/*
 * Lays out and labels the window that the two dialogs share, using plain functions that keep no
 * state of their own. BuildDialogFrame creates the widgets and hands them back through its
 * reference arguments, so the caller can later retext them with TranslateDialogFrame and show or
 * hide them by BoxShown.
 */
#include "PlayerBoxes.h"

#include "UnitTahy.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace gubra {

bool BoxShown(int tag, int box, bool current) {
    if (tag < 1 || tag > 4 || box < 1 || box > 4) return current;
    return TakesPart(box, tag);
}

QFrame* BuildDialogFrame(QDialog* dialog, const char* caption, const QString& panelName,
                         std::array<QFrame*, 5>& bevels, QPushButton*& ok, QPushButton*& storno) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint);
    dialog->setFixedSize(200, 232);
    dialog->setModal(true);

    auto* panel = new QFrame(dialog);
    panel->setObjectName(panelName);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(8, 8, 185, 185);

    // Index 0 is unused, so a player's number is the index. The boxes run clockwise from the top
    // left, which puts 1 and 3, the two-player pair, on a diagonal.
    const int left[5] = {0, 13, 109, 109, 13};
    const int top[5] = {0, 13, 13, 109, 109};
    for (int n = 1; n <= 4; ++n) {
        auto* bevel = new QFrame(panel);
        bevel->setObjectName(QStringLiteral("BevelHrac%1").arg(n));
        bevel->setFrameShape(QFrame::Box);
        bevel->setFrameShadow(QFrame::Sunken);
        bevel->setGeometry(left[n], top[n], 64, 64);
        bevels[n] = bevel;
    }

    ok = new QPushButton(dialog);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setGeometry(8, 200, 80, 25);
    ok->setDefault(true);
    storno = new QPushButton(dialog);
    storno->setObjectName(QStringLiteral("ButtonStorno"));
    storno->setGeometry(112, 200, 80, 25);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(storno, &QPushButton::clicked, dialog, &QDialog::reject);
    // Comes last because it dereferences both buttons.
    TranslateDialogFrame(dialog, caption, ok, storno);
    return panel;
}

void TranslateDialogFrame(QDialog* dialog, const char* caption, QPushButton* ok,
                          QPushButton* storno) {
    dialog->setWindowTitle(QCoreApplication::translate("Texts", caption));
    ok->setText(QCoreApplication::translate("Texts", "OK"));
    storno->setText(QCoreApplication::translate("Texts", "Storno"));
}

void CentreOnParent(QDialog* dialog) {
    QRect area;
    if (QWidget* parent = dialog->parentWidget())
        area = parent->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // A parent frame at (100, 100) of 600 x 400 has its centre at (399, 299); less the dialog's
    // own centre (99, 115), the dialog goes to (300, 184). With neither parent nor screen the area
    // stays invalid and the dialog is not moved.
    if (area.isValid()) dialog->move(area.center() - dialog->rect().center());
}

} // namespace gubra

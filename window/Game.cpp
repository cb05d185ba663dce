#include "Game.h"

#include "Autosave.h"
#include "BoardView.h"
#include "HostedGame.h"
#include "NetworkRoom.h"
#include "SavedGamesView.h"
#include "ServerTablesView.h"
#include "WelcomeView.h"

#include <cstdio>

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace gubra {

int RunGame(MessageBoxes& boxes, ColourPicker& picker, const GubraFormOptions& options,
            const CommandLine& line) {
    // Nothing to continue: said before any window opens.
    if (line.resume &&
        !QFileInfo(options.autosaveFile.isEmpty() ? AutosavePath() : options.autosaveFile)
             .isFile()) {
        std::fprintf(stderr, "gubra: %s\n",
                     QCoreApplication::translate("CommandLine", "žádná rozehraná hra není uložena")
                         .toUtf8()
                         .constData());
        return 2;
    }
    TGubraForm form(boxes, picker, options);
    if (!form.View().ImagesLoaded()) {
        boxes.Show(MessageKind::Information,
                   QCoreApplication::translate(
                       "Texts", "Obrázky hry se nepodařilo načíst.\nGubra se ukončí."),
                   nullptr);
        return 1;
    }
    const bool plain = line.gameFile.isEmpty() && !line.join && !line.host && !line.resume &&
                       line.server.isEmpty();
    // Before the window is shown, so that it opens at its size with the note.
    if (plain) form.Games().OfferKeptGame();
    form.show();
    // Once the window is up, so that a refusal has a window to stand on.
    if (!line.gameFile.isEmpty())
        QTimer::singleShot(0, &form,
                           [&form, file = line.gameFile] { form.Games().OpenGameFile(file); });
    if (line.join)
        QTimer::singleShot(0, &form,
                           [&form, join = *line.join] { form.Room().JoinNetworkGame(join); });
    // A newcomer's first plain start says how to begin.
    if (line.resume) QTimer::singleShot(0, &form, [&form] { form.Games().ResumeGame(); });
    if (!line.server.isEmpty())
        QTimer::singleShot(0, &form, [&form, where = line.server, pin = line.serverPin] {
            form.Tables().Open(where, pin);
        });
    if (plain) QTimer::singleShot(0, &form, [&form] { form.Welcome().Offer(); });
    if (line.host)
        QTimer::singleShot(0, &form, [&form, host = *line.host] {
            const NetworkRoom::HostStart start = form.Room().HostNetworkGame(host);
            if (start != NetworkRoom::HostStart::Hosting) {
                // A script waiting for `listening` hears why, and the game
                // ends as gubra-server would: 1 when it cannot listen, 2 for
                // a request the game cannot take.
                const QString why =
                    form.Room().HostPanel() ? form.Room().HostPanel()->Message() : QString();
                std::fprintf(stderr, "gubra: %s\n", why.toUtf8().constData());
                QCoreApplication::exit(start == NetworkRoom::HostStart::CannotListen ? 1 : 2);
                return;
            }
            std::printf("listening %u\ncode %s\n", unsigned(form.Room().Hosted()->Port()),
                        net::FormatCode(form.Room().Hosted()->Session().Code()).c_str());
            std::fflush(stdout);
        });
    return QApplication::exec();
}

} // namespace gubra

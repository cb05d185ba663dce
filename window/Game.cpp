#include "Game.h"

#include <QApplication>
#include <QTimer>

namespace gubra {

int RunGame(MessageBoxes& boxes, ColourPicker& picker, const GubraFormOptions& options,
            const QString& gameFile, const std::optional<JoinRequest>& join) {
    TGubraForm form(boxes, picker, options);
    if (!form.ImagesLoaded()) {
        boxes.Show(MessageKind::Information,
                   QCoreApplication::translate(
                       "Texts", "Obrázky hry se nepodařilo načíst.\nGubra se ukončí."),
                   nullptr);
        return 1;
    }
    form.show();
    // Once the window is up, so that a refusal has a window to stand on.
    if (!gameFile.isEmpty())
        QTimer::singleShot(0, &form, [&form, gameFile] { form.OpenGameFile(gameFile); });
    if (join) QTimer::singleShot(0, &form, [&form, join] { form.JoinNetworkGame(*join); });
    return QApplication::exec();
}

} // namespace gubra

#include "Game.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

namespace gubra {

bool LoadQtCzech() {
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

int RunGame(MessageBoxes& boxes, ColourPicker& picker, const GubraFormOptions& options,
            const QString& gameFile) {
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
    return QApplication::exec();
}

} // namespace gubra

#include "Game.h"

#include <QApplication>

namespace gubra {

int RunGame(MessageBoxes& boxes, ColourPicker& picker, const GubraFormOptions& options) {
    TGubraForm form(boxes, picker, options);
    if (!form.ImagesLoaded()) {
        boxes.Show(MessageKind::Information, "Obrázky hry se nepodařilo načíst.\rGubra se ukončí.",
                   nullptr);
        return 1;
    }
    form.show();
    return QApplication::exec();
}

} // namespace gubra

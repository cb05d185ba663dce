#include "Language.h"

#include "Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <map>
#include <memory>

namespace gubra {

namespace {

// The translators in use; none for the game's own texts in Czech.
std::unique_ptr<QTranslator> own;
std::unique_ptr<QTranslator> qt;
// Nothing is installed before the first window chooses.
std::string current;

QString Code(std::string_view code) {
    return QString::fromLatin1(code.data(), qsizetype(code.size()));
}

// The game's translation into `code`; nothing for Czech, which needs none.
std::unique_ptr<QTranslator> OwnTranslation(std::string_view code, bool& ok) {
    ok = true;
    if (code == StandardLanguage) return nullptr;
    auto t = std::make_unique<QTranslator>();
    ok = t->load(QStringLiteral(":/i18n/gubra_") + Code(code));
    return ok ? std::move(t) : nullptr;
}

} // namespace

bool UseLanguage(std::string_view code) {
    if (!FindLanguage(code)) return false;
    bool ok = false;
    std::unique_ptr<QTranslator> nextOwn = OwnTranslation(code, ok);
    if (!ok) return false;
    auto nextQt = std::make_unique<QTranslator>();
    if (!nextQt->load(QLocale(Code(code)), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        nextQt.reset();
    if (own) QCoreApplication::removeTranslator(own.get());
    if (qt) QCoreApplication::removeTranslator(qt.get());
    own = std::move(nextOwn);
    qt = std::move(nextQt);
    if (qt) QCoreApplication::installTranslator(qt.get());
    if (own) QCoreApplication::installTranslator(own.get());
    QLocale::setDefault(QLocale(Code(code)));
    current = std::string(code);
    return true;
}

std::string CurrentLanguage() {
    return current;
}

QString StandardNameIn(std::string_view code, int p) {
    // Asked at every change of the settings: each language's translation is
    // loaded once.
    static std::map<std::string, QString, std::less<>> loaded;
    auto it = loaded.find(code);
    if (it == loaded.end()) {
        // The source text is Czech: with no translation it is the Czech name.
        const char* source = QT_TRANSLATE_NOOP("Texts", "HRÁČ%1");
        bool ok = false;
        const std::unique_ptr<QTranslator> t = OwnTranslation(code, ok);
        QString text = t ? t->translate("Texts", source) : QString();
        if (text.isEmpty()) text = QString::fromUtf8(source);
        it = loaded.emplace(std::string(code), text).first;
    }
    return it->second.arg(p);
}

QString InLanguageInUse(const QString& name, int p) {
    if (p < 1 || p > 4) return name;
    for (const Language& l : Languages)
        if (l.code != current && name == StandardNameIn(l.code, p))
            return StandardNameIn(current, p);
    return name;
}

} // namespace gubra
